// Writing and flushing a file's bytes, the file-size signal held off meanwhile, and our temporary
// files' names.
#include "platform/filebytes.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/links.h"

namespace {

// 64 bits nobody can foresee, from the system's generator (getentropy, which is getrandom on
// Linux and the browser's crypto in the page). Where it gives none, the clock's nanoseconds and a
// count still make a name no earlier one had.
std::uint64_t UnforeseeableNumber() {
  std::uint64_t Number = 0;
  if (getentropy(&Number, sizeof Number) == 0) return Number;
  static std::uint64_t Count = 0;
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return (static_cast<std::uint64_t>(Now.tv_sec) * 1000000000u +
          static_cast<std::uint64_t>(Now.tv_nsec)) ^
         (++Count * 0x9E3779B97F4A7C15u);
}

}  // namespace

int WriteAndFlush(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Put = write(Fd, Bytes.data(), Bytes.size());
    if (Put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (Put == 0) return ENOSPC;
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
  }
  return fsync(Fd) == 0 ? 0 : errno;
}

FileSizeSignalIgnored::FileSizeSignalIgnored() {
  struct sigaction Ignore {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  Saved = sigaction(SIGXFSZ, &Ignore, &Old) == 0;
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
  if (Saved) sigaction(SIGXFSZ, &Old, nullptr);
}

std::string TemporaryNameBeside(const std::string& Target) {
  char Random[17];
  std::snprintf(Random, sizeof Random, "%016llx",
                static_cast<unsigned long long>(UnforeseeableNumber()));
  return FolderOf(Target) + "/" + BaseOf(Target) + "." + std::to_string(getpid()) + "-" + Random +
         std::string(TemporarySuffix);
}
