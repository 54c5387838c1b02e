// SIGTERM, SIGINT and SIGHUP, the signals that ask the program to quit. SDL turns the first two
// into SDL_QUIT while it is up, and the program then ends at its next input poll with exit code 0;
// SIGHUP (the terminal or the session gone) is answered as SIGTERM is: the host's handler passes
// it on as one (sdl_start.cpp). While SDL starts and stops the host holds them (sdl_start.cpp),
// and the X11 wait lets them in only while it sleeps (x11_window.cpp).
#pragma once

#include <signal.h>

// The three as one signal set, made once.
inline const sigset_t& QuitSignals() {
  static const sigset_t Set = [] {
    sigset_t Made;
    sigemptyset(&Made);
    sigaddset(&Made, SIGTERM);
    sigaddset(&Made, SIGINT);
    sigaddset(&Made, SIGHUP);
    return Made;
  }();
  return Set;
}
