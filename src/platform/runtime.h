// The runtime: the steady clock, the random generator, ending the program, and the runtime's error
// report. A failing file operation leaves graphics mode, prints one line on standard error naming
// the file and the cause, and ends the program with a non-zero exit code.
#pragma once

#include <cstdint>
#include <string>

// Thrown to end the program; main (or a test) catches it and returns Code.
struct ProgramExit {
  int Code = 0;
};

[[noreturn]] void Halt(int Code);

// Runs Program to its end: what it returned, or the code of the ProgramExit that ended it.
int RunToExit(int (*Program)());

// Milliseconds of the host's steady clock.
std::uint64_t SteadyMilliseconds();

// Reseeds the generator from the time of day.
void Randomize();
// A uniformly distributed integer from 0 to Range - 1 (0 when Range < 1).
int Random(int Range);
// Seeds the generator directly (tests).
void SetRandomSeed(std::uint32_t Seed);

// Runtime error numbers of the input/output report.
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int FileAccessDenied = 5;
inline constexpr int DiskReadError = 100;
inline constexpr int DiskWriteError = 101;
inline constexpr int FileNotOpen = 103;

// "Runtime error 101: scores.txt: No space left on device" (the code, the file's name as the
// program gave it, the cause) on standard error, graphics mode left, ProgramExit thrown with Code.
[[noreturn]] void RunError(int Code, const std::string& FileName, const std::string& Cause);
