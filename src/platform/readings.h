// What the program reads from the platform that the program does not fix itself, as it comes in:
// the pointer and the buttons that a host posts, the keys that reach the buffer, and the bytes of
// each file the text-file layer reads. A recorder watches them here; a player may put the bytes
// of a file it recorded in place of the disk's.
#pragma once

#include <string>
#include <vector>

class ReadingsTap {
 public:
  virtual ~ReadingsTap() = default;
  // The mouse driver's state changed: the pointer moved, or the buttons held changed.
  virtual void PointerMoved(int X, int Y) = 0;
  virtual void ButtonsChanged(int Buttons) = 0;
  // A key went into the buffer (a full buffer drops a key, which then never comes here).
  virtual void KeyPosted(unsigned char Code, bool Extended) = 0;
  // A chunk of a file's bytes as the text-file layer read it (empty at the file's end): Name as
  // the program gave it. The tap may replace Bytes.
  virtual void FileChunkRead(const std::string& Name, std::vector<char>& Bytes) = 0;
};

// The tap in use, or none (nullptr): then nothing is watched and nothing costs more than a test.
void SetReadingsTap(ReadingsTap* Tap);
ReadingsTap* CurrentReadingsTap();
