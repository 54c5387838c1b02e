// The scratch folder: mkdtemp under the temporary folder ($TMPDIR, else /tmp), chdir into it and
// XDG_DATA_HOME set to it; undone in the opposite order. Plain POSIX calls, which the page's
// build carries for a few hundred bytes where the C++ library's file system would take 30 KB.
#include "platform/scratch_folder.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr const char* DataHome = "XDG_DATA_HOME";

// The working folder's name, or an empty one when it cannot be read.
std::string WorkingFolder() {
  std::string Name(256, '\0');
  for (;;) {
    if (getcwd(Name.data(), Name.size()) != nullptr) {
      Name.resize(std::strlen(Name.c_str()));
      return Name;
    }
    if (errno != ERANGE || Name.size() > (1u << 20)) return {};
    Name.resize(Name.size() * 2);
  }
}

int RemoveOne(const char* Path, const struct stat* /*Status*/, int /*Kind*/, struct FTW* /*At*/) {
  // What cannot go stays; the rest goes all the same.
  remove(Path);
  return 0;
}

}  // namespace

ScratchRunFolder::ScratchRunFolder() {
  Before = WorkingFolder();
  const char* Temporary = std::getenv("TMPDIR");
  std::string Template = Temporary != nullptr && *Temporary == '/' ? Temporary : "/tmp";
  if (Template.size() > 1 && Template.back() == '/') Template.pop_back();
  Template += "/vordelimus-XXXXXX";
  if (mkdtemp(Template.data()) == nullptr) {
    Failure = Template + ": " + std::strerror(errno);
    return;
  }
  Folder = Template;
  if (const char* Value = std::getenv(DataHome)) DataHomeBefore = Value;
  if (chdir(Folder.c_str()) != 0) {
    Failure = Folder + ": " + std::strerror(errno);
    return;
  }
  Entered = true;
  if (setenv(DataHome, Folder.c_str(), 1) != 0)
    Failure = std::string(DataHome) + ": " + std::strerror(errno);
}

ScratchRunFolder::~ScratchRunFolder() {
  if (DataHomeBefore) {
    setenv(DataHome, DataHomeBefore->c_str(), 1);
  } else {
    unsetenv(DataHome);
  }
  // A folder of before that has gone meanwhile leaves the program in the temporary folder's
  // parent rather than in a removed one.
  if (Entered && (Before.empty() || chdir(Before.c_str()) != 0)) {
    const std::string Parent = Folder.substr(0, Folder.rfind('/'));
    if (chdir(Parent.empty() ? "/" : Parent.c_str()) != 0) {
      // Nowhere to go: the program stays where it is.
    }
  }
  // Depth first and without following links, so that only what lies inside goes.
  if (!Folder.empty()) nftw(Folder.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}
