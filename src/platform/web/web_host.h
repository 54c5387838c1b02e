// The browser host: the page's canvas holds exactly the 640 x 480 framebuffer through the
// palette, an overlay above it shows the mouse driver's arrow, and the pointer and key events
// that the page queues are pulled into the mouse driver and the key buffer. No emscripten header
// here, so that main.cpp stays free of it.
#pragma once

#include <string>

#include "platform/codepage.h"

// The browser build's credit line for the platform, in place of the desktop's "SDL2 alapon".
inline constexpr auto WebCredit = Cp("WebAssembly");
static_assert(WebCredit.size() <= 14, "a credit line has at most 14 characters");

// Installs the host, runs Program until it returns or ends the program (ProgramExit), tells the
// page how it ended and returns the exit code. KeptFile is the file in the program's folder that
// the page keeps for the player: the page puts its stored copy there before Program starts and
// offers it on its buttons. Every file that Program replaces goes to the page's storage as the
// replacement completes.
int RunWithWebHost(int (*Program)(), const std::string& KeptFile);
