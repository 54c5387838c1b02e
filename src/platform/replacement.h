// Replacing a file whole: the new contents go to a temporary file in the same folder, which is
// flushed to the disk and then put in the old file's place, so a crash, a kill or a full disk
// leaves either the old file or the new one, never a half-written one. A symbolic link keeps its
// link: the file at its end (which may not exist yet) is the one replaced. Where the folder
// refuses the temporary file or the replacement, the existing file is written in place instead,
// as the old runtime always wrote it, but over its old bytes and cut to length only afterwards,
// never emptied first. Only a regular file is ever replaced, and every failure is the runtime's
// error report (RunError), naming the file as the program named it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// Told of every replacement that is finished, whichever way it went in: the name as Begin was
// given it and the file's whole new contents. A host that keeps files beyond the program's
// folder (the browser's storage) sets one; none is set at the start.
using ReplacementObserver = void (*)(const std::string& Name, std::string_view Bytes);
void ObserveReplacements(ReplacementObserver Observer);

class FileReplacement {
 public:
  FileReplacement() noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // One still begun is abandoned: the old file stays.
  ~FileReplacement();

  // Begins replacing Name: follows its links, removes the temporary files that killed
  // replacements of that file left, and makes the temporary file. A Name that exists but may
  // not be written fails at once, as emptying it in place would; so do a name that leads to
  // anything but a regular file and a name that leads nowhere a file can be (a loop, a folder
  // that is a file). An earlier replacement still begun is abandoned first.
  void Begin(const std::string& Name);
  // Puts Bytes, the whole new contents, in the old file's place: the file then holds either its
  // old contents or all of Bytes, also when this fails. It keeps the old file's permissions; a
  // new file gets the ones the process's umask leaves. Then the replacement is over, whichever
  // way it ended. The observer hears of it when it succeeded.
  void Finish(std::string_view Bytes);
  // Ends the replacement without it: the old file stays as it was, and no temporary file stays.
  void Abandon();
  // Finish and Abandon do nothing when no replacement is begun.

  // What a replacement under way holds: its own, in replacement.cpp.
  struct State;

 private:
  [[noreturn]] void Fail(int Code, int Err);
  void RewriteInPlace(std::string_view Bytes);

  std::unique_ptr<State> Current;
};
