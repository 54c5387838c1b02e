// A fresh temporary folder made the current directory for as long as the object lives, then
// removed: the tests that write toplist.dat (or anything else) never touch the tree's files or
// the user's. The folder is named vordelimus inside a temporary parent that stands in as
// XDG_DATA_HOME, so a game that keeps its table in the user's data folder keeps it here too, in
// the current folder, where the tests look for it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& Prefix = "vordelimus") {
    std::string Pattern = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
    if (mkdtemp(Pattern.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder for " << Prefix;
      return;
    }
    Parent = Pattern;
    Folder = Parent / "vordelimus";
    std::filesystem::create_directory(Folder);
    // Whatever the umask: a data folder that group or others may write is refused at start-up.
    std::filesystem::permissions(Folder, std::filesystem::perms(0755));
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    if (const char* Data = std::getenv("XDG_DATA_HOME")) PreviousDataHome = Data;
    setenv("XDG_DATA_HOME", Parent.c_str(), 1);
  }
  ~ScratchFolder() {
    if (Parent.empty()) return;
    if (PreviousDataHome) {
      setenv("XDG_DATA_HOME", PreviousDataHome->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code Ignored;
    std::filesystem::current_path(Previous, Ignored);
    std::filesystem::remove_all(Parent, Ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return Folder; }

 private:
  std::filesystem::path Parent;
  std::filesystem::path Folder;
  std::filesystem::path Previous;
  std::optional<std::string> PreviousDataHome;
};
