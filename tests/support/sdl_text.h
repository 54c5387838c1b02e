// Text typed on the keyboard, put into SDL's event queue behind the events already there, as the
// video driver puts what a key types behind the key.
//
// SDL 2 takes an SDL_TEXTINPUT from the program as it is. SDL 2's interface over SDL 3
// (sdl2-compat, Debian's libsdl2-2.0-0 from its next release on) turns every SDL_TEXTINPUT the
// program pushes into no event at all, which SDL 3 then reads through, and one added with
// SDL_PeepEvents into an SDL 3 event whose text pointer is made of the text's own bytes. The only
// text that reaches a program there is SDL 3's own, which sdl2-compat copies into the SDL 2 event
// the program reads. So where SDL 3 is loaded, the text goes into SDL 3's queue as its keyboard
// puts it there, and the program under test reads it through SDL 2's interface as it reads a typed
// key's text.
#pragma once

#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <deque>
#include <string>

namespace SdlText {

// SDL 3's text event (SDL_TextInputEvent in an SDL_Event of 128 bytes).
struct TextEvent3 {
  std::uint32_t Type;
  std::uint32_t Reserved;
  std::uint64_t Timestamp;
  std::uint32_t WindowId;
  const char* Text;
};
union Event3 {
  TextEvent3 Text;
  std::uint8_t Padding[128];
};
static_assert(sizeof(Event3) == 128, "SDL 3's event has 128 bytes");

// SDL 3's SDL_PushEvent when SDL 3 is in the process (under sdl2-compat), or nothing.
using PushEvent3 = bool (*)(Event3*);
inline PushEvent3 Sdl3PushEvent() {
  static const PushEvent3 Push = [] {
    void* const Sdl3 = dlopen("libSDL3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return Sdl3 == nullptr ? nullptr : reinterpret_cast<PushEvent3>(dlsym(Sdl3, "SDL_PushEvent"));
  }();
  return Push;
}

// Pushes Utf8 as the text of one SDL_TEXTINPUT for window WindowId; false when SDL refuses it.
inline bool PushText(const char* Utf8, Uint32 WindowId) {
  const PushEvent3 Push3 = Sdl3PushEvent();
  if (Push3 == nullptr) {
    SDL_Event Event{};
    Event.type = SDL_TEXTINPUT;
    Event.text.windowID = WindowId;
    SDL_strlcpy(Event.text.text, Utf8, sizeof Event.text.text);
    return SDL_PushEvent(&Event) == 1;
  }
  // SDL 3's queue keeps the pointer, not the text, until the event is read: the texts stay for
  // the whole run (a deque does not move what it holds when it grows).
  static std::deque<std::string> Kept;
  Kept.emplace_back(Utf8);
  Event3 Event{};
  Event.Text.Type = SDL_TEXTINPUT;  // the same number in SDL 3
  Event.Text.WindowId = WindowId;
  Event.Text.Text = Kept.back().c_str();
  return Push3(&Event);
}

}  // namespace SdlText
