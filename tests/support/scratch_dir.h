// Helpers of the tests that read and write toplist.dat: every test runs in a fresh temporary
// folder of its own, so the tree's toplist.dat is never touched; and a forked child whose exit
// code and standard error the test can read.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

// Every test in a temporary folder of its own, made the current directory.
class ScratchDirTest : public testing::Test {
 protected:
  ScratchFolder Folder{"besttimes"};
};

void WriteFileBytes(const std::string& Name, const std::string& Bytes);
std::string ReadFileBytes(const std::string& Name);
// The names in the current folder, sorted, without "." and "..".
std::vector<std::string> FolderNames();
ino_t InodeOf(const std::string& Name);

struct ChildResult {
  bool Exited = false;  // ended by itself (not by a signal)
  int ExitCode = -1;
  std::string Stderr;
};

// Runs Body in a forked child with its standard error captured. The child ends with Body's
// return value, or with the code of a ProgramExit thrown out of it.
ChildResult RunInChild(const std::function<int()>& Body);

// Players are not root: when the tests run as root, the permission cases play as nobody
// (65534); otherwise as the tests' own user, and cases that need a second user cannot be set up.
bool TestsRunAsRoot();
uid_t PlayerUid();
gid_t PlayerGid();
// In a forked child: takes on the player's user and group, with no supplementary groups. The
// saved user id stays root's, so that BackToRoot can look at the files afterwards; until then
// only the player's rights count. Nothing to do when the tests do not run as root.
bool BecomePlayer();
bool BackToRoot();
