// The user's data folder: XDG_DATA_HOME when it is an absolute path, else the home's
// .local/share, and nothing at all without a home that exists; the folders made, looked at, and
// the first use of a file there.
#include "platform/datafolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/regularfile.h"
#include "support/scratch_folder.h"

namespace {

TEST(DataFolderTest, TheDataHomeOrTheHomesLocalShare) {
  ScratchFolder Folder{"datafolder"};
  const std::string Home = (Folder.Path() / "home").string();
  std::filesystem::create_directory(Home);
  struct Case {
    const char* What;
    const char* DataHome;
    std::string HomeVar;
    std::string Expected;
  };
  const Case Cases[] = {
      {"an absolute data home", "/srv/data", Home, "/srv/data/vordelimus"},
      {"its trailing slashes go", "/srv/data//", Home, "/srv/data/vordelimus"},
      {"a relative data home counts as unset", "data", Home, Home + "/.local/share/vordelimus"},
      {"an empty data home counts as unset", "", Home, Home + "/.local/share/vordelimus"},
      {"no data home", nullptr, Home, Home + "/.local/share/vordelimus"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const EnvironmentWhile Data("XDG_DATA_HOME", C.DataHome);
    const EnvironmentWhile HomeEnv("HOME", C.HomeVar.c_str());
    EXPECT_EQ(UserDataFolder("vordelimus"), C.Expected);
  }
}

TEST(DataFolderTest, AHomeThatDoesNotExistGivesWayToTheUserDatabasesOne) {
  // Root's entry in the user database names a folder that is there; a HOME that is not, or is
  // relative, is passed over for it.
  if (geteuid() != 0) GTEST_SKIP() << "needs a user whose database entry is known: root's";
  const EnvironmentWhile Data("XDG_DATA_HOME", nullptr);
  for (const char* Home : {"/no/such/home", "relative/home"}) {
    SCOPED_TRACE(Home);
    const EnvironmentWhile HomeEnv("HOME", Home);
    EXPECT_EQ(UserDataFolder("vordelimus"), "/root/.local/share/vordelimus");
  }
}

TEST(DataFolderTest, MakeFoldersMakesEveryMissingFolderForTheUserAlone) {
  ScratchFolder Folder{"datafolder"};
  const std::string Deep = (Folder.Path() / "a" / "b" / "c").string();
  EXPECT_EQ(MakeFolders(Deep), 0);
  struct stat Info {};
  ASSERT_EQ(stat(Deep.c_str(), &Info), 0);
  EXPECT_TRUE(S_ISDIR(Info.st_mode));
  EXPECT_EQ(Info.st_mode & 0777, 0700u);
  EXPECT_EQ(MakeFolders(Deep), 0);  // already there: nothing happens
  EXPECT_TRUE(std::filesystem::is_directory(Deep));
  EXPECT_TRUE(PlayersOwnFolder(Deep));
  // A file on the way: the folder below it cannot be made, and the error says why.
  std::ofstream((Folder.Path() / "file").string()) << "x";
  EXPECT_EQ(MakeFolders((Folder.Path() / "file" / "sub").string()), ENOTDIR);
  EXPECT_FALSE(PlayersOwnFolder((Folder.Path() / "file").string()));
  EXPECT_FALSE(PlayersOwnFolder((Folder.Path() / "none").string()));
  for (const mode_t Mode : {0770, 0707, 0722}) {
    SCOPED_TRACE(Mode);
    chmod(Deep.c_str(), Mode);
    EXPECT_FALSE(PlayersOwnFolder(Deep)) << "group or others may write it";
  }
}

TEST(DataFolderTest, FirstUseMakesAMissingFileWholeAndLeavesOneThatIsThere) {
  ScratchFolder Folder{"datafolder"};
  const auto Bytes = [](const char* Name) {
    std::ifstream In(Name, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  };
  EXPECT_EQ(TryFirstUse("table", "new\r\n"), 0);
  EXPECT_EQ(Bytes("table"), "new\r\n");
  // A link that leads nowhere gets its file where it leads, and stays a link.
  ASSERT_EQ(symlink("end", "link"), 0);
  EXPECT_EQ(TryFirstUse("link", "new\r\n"), 0);
  EXPECT_EQ(Bytes("end"), "new\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink("link"));
  // One that is there is only opened: its bytes and its inode stay.
  std::ofstream("old") << "old";
  struct stat Before {};
  ASSERT_EQ(stat("old", &Before), 0);
  EXPECT_EQ(TryFirstUse("old", "new\r\n"), 0);
  struct stat After {};
  ASSERT_EQ(stat("old", &After), 0);
  EXPECT_EQ(Bytes("old"), "old");
  EXPECT_EQ(After.st_ino, Before.st_ino);
  // What is no regular file is said as the error report says it.
  ASSERT_EQ(mkdir("folder", 0700), 0);
  EXPECT_EQ(TryFirstUse("folder", "new\r\n"), EISDIR);
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_EQ(TryFirstUse("pipe", "new\r\n"), NotRegularFile);
  EXPECT_EQ(TryFirstUse("old/table", "new\r\n"), ENOTDIR);
  // No temporary file is left.
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(".")) {
    Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"end", "folder", "link", "old", "pipe", "table"}));
}

}  // namespace
