// SIGTERM and SIGINT, the signals that ask the program to quit. SDL turns them into SDL_QUIT while
// it is up, and the program then ends at its next input poll with exit code 0; while SDL starts
// and stops the host holds them (sdl_start.cpp), and the X11 wait lets them in only while it
// sleeps (x11_window.cpp).
#pragma once

#include <signal.h>

// The two as one signal set, made once.
inline const sigset_t& QuitSignals() {
  static const sigset_t Set = [] {
    sigset_t Made;
    sigemptyset(&Made);
    sigaddset(&Made, SIGTERM);
    sigaddset(&Made, SIGINT);
    return Made;
  }();
  return Set;
}
