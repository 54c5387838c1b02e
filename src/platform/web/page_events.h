// The events that the page (shell.html) queues for the web host, as the page and the host both
// read them: the build writes these numbers into the page (tools/pagegen), so the two cannot
// disagree.
#pragma once

// The kinds of event: a pointer position in canvas pixels (a, b), the buttons held (a: 1 left,
// 2 right, 4 middle, the mouse driver's bits), a key press (key, code, mods), a button of the
// replay's bar pressed (a: the PlaybackKey it stands for). 0 is no event.
enum PageEventKind {
  NoEvent = 0,
  PointerMoved = 1,
  ButtonsChanged = 2,
  KeyDown = 3,
  PlaybackAsked = 4,
};

// The modifier bits of a key event.
enum PageKeyModifier { ShiftHeld = 1, CtrlHeld = 2, AltHeld = 4, AltGraphHeld = 8, MetaHeld = 16 };
