// The scratch folder: mkdtemp under the temporary folder, chdir into it and XDG_DATA_HOME set to
// it; undone in the opposite order.
#include "platform/scratch_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr const char* DataHome = "XDG_DATA_HOME";

}  // namespace

ScratchRunFolder::ScratchRunFolder() {
  std::error_code Err;
  const std::filesystem::path Current = std::filesystem::current_path(Err);
  if (!Err) Before = Current.string();
  const std::filesystem::path Temporary = std::filesystem::temp_directory_path(Err);
  if (Err) {
    Failure = "no temporary folder: " + Err.message();
    return;
  }
  std::string Template = (Temporary / "vordelimus-XXXXXX").string();
  if (mkdtemp(Template.data()) == nullptr) {
    Failure = Template + ": " + std::strerror(errno);
    return;
  }
  Folder = Template;
  if (const char* Value = std::getenv(DataHome)) DataHomeBefore = Value;
  if (chdir(Folder.c_str()) != 0) {
    Failure = Folder + ": " + std::strerror(errno);
    return;
  }
  Entered = true;
  if (setenv(DataHome, Folder.c_str(), 1) != 0)
    Failure = std::string(DataHome) + ": " + std::strerror(errno);
}

ScratchRunFolder::~ScratchRunFolder() {
  if (DataHomeBefore) {
    setenv(DataHome, DataHomeBefore->c_str(), 1);
  } else {
    unsetenv(DataHome);
  }
  // A folder of before that has gone meanwhile leaves the program in the temporary folder's
  // parent rather than in a removed one.
  if (Entered && (Before.empty() || chdir(Before.c_str()) != 0)) {
    std::error_code Err;
    std::filesystem::current_path(std::filesystem::path(Folder).parent_path(), Err);
  }
  if (!Folder.empty()) {
    std::error_code Err;
    std::filesystem::remove_all(Folder, Err);
  }
}
