// The checks that the fuzzer and the corpus test run on the bytes of one toplist.dat: they are
// written as toplist.dat into the current folder and read by LoadBestTimes, as the game reads its
// table; the six lines must come out as the line rules cut them, the file must stay as it was,
// every line's time must have the value the old runtime gave it, and the lines written back must
// read the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Every rule the bytes broke, one a line; empty when they read as the rules say.
std::string CheckToplistBytes(const std::uint8_t* Data, std::size_t Size);
