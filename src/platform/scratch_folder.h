// A folder of its own for a replayed run: made empty in the system's temporary folder, the
// current folder and XDG_DATA_HOME while it lives, so that whatever the replayed program saves
// (its table of best times, their replays) never touches the viewer's files. The folder, the
// working folder and XDG_DATA_HOME as they were come back when it goes.
#pragma once

#include <optional>
#include <string>

class ScratchRunFolder {
 public:
  // Makes the folder and moves into it; Ok() tells whether it went, Error() why not.
  ScratchRunFolder();
  // Back to the folder and the XDG_DATA_HOME of before, and the scratch folder removed with all
  // it holds.
  ~ScratchRunFolder();
  ScratchRunFolder(const ScratchRunFolder&) = delete;
  ScratchRunFolder& operator=(const ScratchRunFolder&) = delete;

  bool Ok() const { return Error().empty(); }
  const std::string& Error() const { return Failure; }
  const std::string& Path() const { return Folder; }

 private:
  std::string Folder;  // empty when none was made
  std::string Before;  // the working folder before (empty when it could not be read)
  std::optional<std::string> DataHomeBefore;
  bool Entered = false;
  std::string Failure;
};
