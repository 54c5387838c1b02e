// The real host: an SDL2 window showing the framebuffer scaled by a whole number, the host's own
// cursor as the game's pointer, and the keyboard and mouse fed into the platform. No SDL header
// here, so that main.cpp stays free of it.
#pragma once

// Opens SDL and the window, installs the host, runs Program until it returns or ends the program
// (ProgramExit, a closed window), closes SDL and returns the exit code.
int RunWithSdlHost(int (*Program)());
