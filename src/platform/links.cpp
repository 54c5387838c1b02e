// Following symbolic links by hand, with the rule for links in shared sticky folders.
#include "platform/links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>

#include "platform/regularfile.h"

namespace {

// A link that lies in a folder everyone may write, with the sticky bit, and that belongs to
// somebody else than the player, root or the folder's owner: anyone could have put it there.
bool Untrusted(const std::string& Link, const struct stat& LinkInfo) {
  const uid_t Owner = LinkInfo.st_uid;
  if (Owner == geteuid() || Owner == 0) return false;
  struct stat Folder {};
  if (stat(FolderOf(Link).c_str(), &Folder) != 0) return false;
  const bool Shared = (Folder.st_mode & S_ISVTX) != 0 && (Folder.st_mode & S_IWOTH) != 0;
  return Shared && Owner != Folder.st_uid;
}

}  // namespace

std::string FolderOf(const std::string& Name) {
  const auto Slash = Name.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return Name.substr(0, Slash);
}

std::string BaseOf(const std::string& Name) {
  const auto Slash = Name.rfind('/');
  return Slash == std::string::npos ? Name : Name.substr(Slash + 1);
}

Destination FollowLinks(const std::string& Name) {
  Destination D;
  D.Path = Name;
  for (int Links = 0;; ++Links) {
    struct stat Info {};
    if (lstat(D.Path.c_str(), &Info) != 0) {
      // Nothing there: the file is made at this place.
      if (errno != ENOENT) D.Err = errno;
      return D;
    }
    if (!S_ISLNK(Info.st_mode)) {
      D.Exists = true;
      D.Kind = Info.st_mode;
      return D;
    }
    if (Links == MostLinks) {
      D.Err = ELOOP;
      return D;
    }
    if (Untrusted(D.Path, Info)) {
      D.Err = UntrustedLink;
      return D;
    }
    std::string Text(static_cast<std::size_t>(Info.st_size > 0 ? Info.st_size : PATH_MAX) + 1,
                     '\0');
    const ssize_t Length = readlink(D.Path.c_str(), Text.data(), Text.size());
    if (Length < 0) {
      D.Err = errno;
      return D;
    }
    // A link that grew in between: looked at again next time round.
    if (static_cast<std::size_t>(Length) >= Text.size()) continue;
    Text.resize(static_cast<std::size_t>(Length));
    D.Path = !Text.empty() && Text[0] == '/' ? Text : FolderOf(D.Path) + "/" + Text;
  }
}
