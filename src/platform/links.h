// Where a file's name leads: its symbolic links followed one by one, each link's text taken
// relative to the folder the link is in, as the system follows them, but with the rule that keeps
// a neighbour's link from steering our writes: in a folder that everyone may write and that has
// the sticky bit (/tmp, a lab's shared game folder), a link is followed only when it belongs to
// the player, to root or to the folder's owner. Elsewhere only those who may write the folder
// could have put the link there.
#pragma once

#include <sys/types.h>

#include <string>

struct Destination {
  int Err = 0;  // the name leads nowhere a file can be: a loop, a folder that is a file, a link
                // refused by the rule above (UntrustedLink), ...
  std::string Path;     // the path at the end of the links (the name itself when it is no link)
  bool Exists = false;  // something other than a link stands at Path
  mode_t Kind = 0;      // what stands there (its st_mode)
};

// The most symbolic links followed from the name to the file, as many as the system follows.
inline constexpr int MostLinks = 40;

Destination FollowLinks(const std::string& Name);

// The folder part of a path ("." for a bare name, "/" at the root) and the name in it.
std::string FolderOf(const std::string& Name);
std::string BaseOf(const std::string& Name);
