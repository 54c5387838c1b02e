// The scratch folder of a replayed run: made empty, entered, and named by XDG_DATA_HOME while it
// lives; then the working folder and XDG_DATA_HOME are as they were (set or not) and the folder
// is gone with what the run left in it.
#include "platform/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

std::optional<std::string> DataHome() {
  const char* Value = std::getenv("XDG_DATA_HOME");
  return Value != nullptr ? std::optional<std::string>(Value) : std::nullopt;
}

TEST(ScratchRunFolder, TheRunWorksInAFolderOfItsOwnAndEverythingComesBack) {
  const std::optional<std::string> Outside = DataHome();
  for (const std::optional<std::string>& Before :
       {std::optional<std::string>("/somewhere/data"), std::optional<std::string>()}) {
    SCOPED_TRACE(Before ? "XDG_DATA_HOME set" : "XDG_DATA_HOME not set");
    if (Before) {
      setenv("XDG_DATA_HOME", Before->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    const std::filesystem::path Working = std::filesystem::current_path();
    std::string Made;
    {
      const ScratchRunFolder Scratch;
      ASSERT_TRUE(Scratch.Ok()) << Scratch.Error();
      Made = Scratch.Path();
      EXPECT_EQ(std::filesystem::path(Made).parent_path(), std::filesystem::temp_directory_path());
      EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(Made));
      EXPECT_EQ(DataHome(), Made);
      EXPECT_TRUE(std::filesystem::is_empty(Made));
      // What the replayed program saves stays in there.
      std::filesystem::create_directory("vordelimus");
      std::ofstream("vordelimus/toplist.dat") << "50\r\n";
    }
    EXPECT_EQ(std::filesystem::current_path(), Working);
    EXPECT_EQ(DataHome(), Before);
    EXPECT_FALSE(std::filesystem::exists(Made));
  }
  if (Outside) {
    setenv("XDG_DATA_HOME", Outside->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
