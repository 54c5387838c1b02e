// The user's data folder: XDG_DATA_HOME when it is an absolute path, else the home's
// .local/share, and nothing at all without a home that exists.
#include "platform/datafolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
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
  MakeFolders(Deep);
  struct stat Info {};
  ASSERT_EQ(stat(Deep.c_str(), &Info), 0);
  EXPECT_TRUE(S_ISDIR(Info.st_mode));
  EXPECT_EQ(Info.st_mode & 0777, 0700u);
  MakeFolders(Deep);  // already there: nothing happens
  EXPECT_TRUE(std::filesystem::is_directory(Deep));
}

}  // namespace
