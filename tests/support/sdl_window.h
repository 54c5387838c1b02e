// The SDL host's only window, for tests that reach past the host to SDL or the X server.
//
// SDL 2 numbers its windows from 1; SDL 3, under SDL 2's interface, numbers them among its
// displays and other objects, so the window's number is looked for.
#pragma once

#include <SDL.h>

inline SDL_Window* HostWindow() {
  for (Uint32 Id = 1; Id <= 64; ++Id) {
    if (SDL_Window* Found = SDL_GetWindowFromID(Id)) return Found;
  }
  return nullptr;
}
