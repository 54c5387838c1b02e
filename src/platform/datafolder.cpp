// The per-user data folder from the environment, folders made on demand, and a file's first use
// tried over plain descriptors, whose errors are numbers rather than the runtime's report.
#include "platform/datafolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/filebytes.h"
#include "platform/links.h"
#include "platform/regularfile.h"

#ifdef __EMSCRIPTEN__
// On the page there is no home: the page keeps the current folder's files in the browser's
// storage, and that is where the table belongs.
std::string UserDataFolder(std::string_view /*App*/) {
  return "";
}
#else
namespace {

bool IsAbsolute(const char* Path) {
  return Path != nullptr && Path[0] == '/';
}

bool IsFolder(const char* Path) {
  struct stat Info {};
  return IsAbsolute(Path) && stat(Path, &Info) == 0 && S_ISDIR(Info.st_mode);
}

// A home that is there: system users often have one that does not exist (/nonexistent).
std::string HomeFolder() {
  if (const char* Home = std::getenv("HOME"); IsFolder(Home)) return Home;
  if (const passwd* User = getpwuid(getuid()); User != nullptr && IsFolder(User->pw_dir)) {
    return User->pw_dir;
  }
  return "";
}

}  // namespace

std::string UserDataFolder(std::string_view App) {
  std::string Base;
  if (const char* Data = std::getenv("XDG_DATA_HOME"); IsAbsolute(Data)) {
    Base = Data;
  } else {
    const std::string Home = HomeFolder();
    if (Home.empty()) return "";
    Base = Home + "/.local/share";
  }
  while (Base.size() > 1 && Base.back() == '/') Base.pop_back();
  return Base + "/" + std::string(App);
}
#endif

int MakeFolders(const std::string& Folder) {
  for (std::size_t Slash = Folder.find('/', 1);; Slash = Folder.find('/', Slash + 1)) {
    const std::string Part = Folder.substr(0, Slash);
    if (mkdir(Part.c_str(), 0700) != 0) {
      // A folder that is there may still refuse mkdir with another error than EEXIST (a
      // read-only file system, a folder above we may not write); only a missing one counts.
      const int Err = errno;
      struct stat Info {};
      if (Err != EEXIST && (stat(Part.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode))) return Err;
    }
    if (Slash == std::string::npos) return 0;
  }
}

bool PlayersOwnFolder(const std::string& Folder) {
  struct stat Info {};
  return stat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == geteuid() &&
         (Info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// Makes Path with Bytes: they go to a new file of a name nobody can guess beside it (the pattern
// of a replacement's temporary files, "<file>.<pid>-<x>.tmp", so that the next save removes one a
// kill left), which is then linked to Path. The link fails when something took Path meanwhile,
// and that stays; only where the file system has no links is the file renamed into its place.
int CreateWhole(const std::string& Path, std::string_view Bytes) {
  std::string Temporary;
  int Fd = -1;
  for (unsigned Try = 0; Try < 100 && Fd < 0; ++Try) {
    Temporary = TemporaryNameBeside(Path);
    Fd = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd < 0 && errno != EEXIST) return errno;
  }
  if (Fd < 0) return EEXIST;
  const FileSizeSignalIgnored SizeLimitIsAnError;
  int Err = WriteAndFlush(Fd, Bytes);
  if (close(Fd) != 0 && Err == 0 && errno != EINTR) Err = errno;
  if (Err == 0 && link(Temporary.c_str(), Path.c_str()) != 0 && errno != EEXIST) {
    Err = errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK
              ? (rename(Temporary.c_str(), Path.c_str()) == 0 ? 0 : errno)
              : errno;
  }
  unlink(Temporary.c_str());
  return Err;
}

}  // namespace

int TryFirstUse(const std::string& Name, std::string_view Bytes) {
  const Destination To = FollowLinks(Name);
  if (To.Err != 0) return To.Err;
  if (!To.Exists) return CreateWhole(To.Path, Bytes);
  if (!S_ISREG(To.Kind)) return KindError(To.Kind);
  struct stat Info {};
  const int Fd = OpenRegular(To.Path, O_RDONLY, Info);
  if (Fd < 0) return errno;
  close(Fd);
  return 0;
}

bool EntryExists(const std::string& Name) {
  struct stat Info {};
  return lstat(Name.c_str(), &Info) == 0;
}
