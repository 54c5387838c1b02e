// The runtime: the host's steady clock, the random generator, ending the program and the
// input/output error report.
#include "platform/runtime.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/host.h"

namespace {

std::uint32_t RandSeed = 0;

}  // namespace

void Halt(int Code) {
  throw ProgramExit{Code};
}

int RunToExit(int (*Program)()) {
  try {
    return Program();
  } catch (const ProgramExit& Exit) {
    return Exit.Code;
  }
}

std::uint64_t SteadyMilliseconds() {
  return CurrentHost().Milliseconds();
}

void Randomize() {
  RandSeed = CurrentHost().TimeOfDayCentiseconds();
}

int Random(int Range) {
  if (Range < 1) return 0;
  // A 32-bit linear congruential generator; the high half of seed times range scales it to
  // 0..Range-1 without the bias that a plain remainder gives the low numbers.
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<int>(
      (static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(Range)) >> 32);
}

void SetRandomSeed(std::uint32_t Seed) {
  RandSeed = Seed;
}

void RunError(int Code, const std::string& FileName, const std::string& Cause) {
  if (GraphicsActive()) CloseGraph();
  std::fprintf(stderr, "Runtime error %d: %s: %s\n", Code, FileName.c_str(), Cause.c_str());
  std::fflush(stderr);
  throw ProgramExit{Code};
}
