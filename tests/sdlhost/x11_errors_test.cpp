// The X error handler held while SDL is up: an event sent to a window that is gone is no error,
// and every other error goes on to the handler that was there before, which is back afterwards.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/x11_window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

std::vector<int> Passed;

int Record(Display* /*Display*/, XErrorEvent* Error) {
  Passed.push_back(Error->request_code);
  return 0;
}

XErrorEvent Error(int Code, int Request) {
  XErrorEvent Event{};
  Event.type = 0;
  Event.error_code = static_cast<unsigned char>(Code);
  Event.request_code = static_cast<unsigned char>(Request);
  return Event;
}

TEST(X11QuietAboutWindowsGone, DropsOnlyEventsSentToWindowsGone) {
  Passed.clear();
  const XErrorHandler Outside = XSetErrorHandler(Record);
  {
    const X11QuietAboutWindowsGone Quiet;
    // Xlib hands out the handler in force only by replacing it.
    const XErrorHandler Held = XSetErrorHandler(nullptr);
    XSetErrorHandler(Held);
    ASSERT_NE(Held, &Record);
    XErrorEvent Gone = Error(BadWindow, X_SendEvent);
    XErrorEvent OtherRequest = Error(BadWindow, X_GetProperty);
    XErrorEvent OtherError = Error(BadValue, X_SendEvent);
    EXPECT_EQ(Held(nullptr, &Gone), 0);
    Held(nullptr, &OtherRequest);
    Held(nullptr, &OtherError);
    EXPECT_EQ(Passed, (std::vector<int>{X_GetProperty, X_SendEvent}));
  }
  EXPECT_EQ(XSetErrorHandler(Outside), &Record);
}

}  // namespace
#endif
