// The per-user data folder from the environment, and folders made on demand.
#include "platform/datafolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

void MakeFolders(const std::string& Folder) {
  for (std::size_t Slash = Folder.find('/', 1);; Slash = Folder.find('/', Slash + 1)) {
    const std::string Part = Folder.substr(0, Slash);
    if (mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (Slash == std::string::npos) return;
  }
}

bool EntryExists(const std::string& Name) {
  struct stat Info {};
  return lstat(Name.c_str(), &Info) == 0;
}
