// What stands at a name in a folder, told as a test expects it: each link on the way, then the
// kind of what is at the end, or what the test makes of a regular file there.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>

// The folder of Path as written ("." for a bare name).
inline std::string FolderOf(const std::string& Path) {
  const auto Slash = Path.rfind('/');
  return Slash == std::string::npos ? "." : Path.substr(0, Slash);
}

// What stands at Name, its links followed one by one: "link to T, " for each, then "nothing",
// "a loop", "an unreadable link", "pipe", "device", "socket" or "folder", or for a regular file
// what RegularFile says of it (given its path and its status).
inline std::string DescribeFileAt(
    const std::string& Name,
    const std::function<std::string(const std::string& Path, const struct stat& Info)>&
        RegularFile) {
  std::string Text;
  std::string Path = Name;
  std::set<std::string> Seen;
  for (;;) {
    struct stat Info {};
    if (lstat(Path.c_str(), &Info) != 0) return Text + "nothing";
    if (S_ISLNK(Info.st_mode)) {
      if (!Seen.insert(Path).second) return Text + "a loop";
      char Link[4096];
      const ssize_t Length = readlink(Path.c_str(), Link, sizeof Link);
      if (Length < 0) return Text + "an unreadable link";
      const std::string To(Link, static_cast<std::size_t>(Length));
      Text += "link to " + To + ", ";
      const std::string In = FolderOf(Path);
      Path = To[0] == '/' || In == "." ? To : In + "/" + To;
      continue;
    }
    if (S_ISFIFO(Info.st_mode)) return Text + "pipe";
    if (S_ISCHR(Info.st_mode)) return Text + "device";
    if (S_ISSOCK(Info.st_mode)) return Text + "socket";
    if (S_ISDIR(Info.st_mode)) return Text + "folder";
    return Text + RegularFile(Path, Info);
  }
}
