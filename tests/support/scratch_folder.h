// A fresh temporary folder made the current directory for as long as the object lives, then
// removed: the tests that write toplist.dat (or anything else) never touch the tree's files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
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
    Folder = Pattern;
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
  }
  ~ScratchFolder() {
    if (Folder.empty()) return;
    std::error_code Ignored;
    std::filesystem::current_path(Previous, Ignored);
    std::filesystem::remove_all(Folder, Ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return Folder; }

 private:
  std::filesystem::path Folder;
  std::filesystem::path Previous;
};
