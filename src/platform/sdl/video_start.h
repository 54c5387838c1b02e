// Starting SDL's video for the game. SDL reads two things from the environment while it starts
// that cost the game without giving it anything: the locale, by which Xlib picks the table of key
// compositions, and the session bus, which libdbus starts a daemon for when there is none.
#pragma once

// SDL_Init(SDL_INIT_VIDEO), with its return value.
//
// SDL sets the locale from the environment while it opens the keyboard's input method, and the
// table of compositions Xlib then reads is the locale's: half a megabyte of text for any UTF-8
// locale, a third of the program's start-up. Under the C locale it reads the table of Latin-1
// instead, a twentieth of it, which composes every letter the game's code page holds (dead keys
// typing á, é, ö, ü, ...); only compositions beyond Latin-1 are lost, and of those the code page
// holds none (the name entry writes ő as ö anyway, and a layout's own ő and ű keys still type
// them). LC_ALL is therefore C while SDL starts, and put back as it was right after; the
// program's own locale is not touched.
//
// With no session bus named (DBUS_SESSION_BUS_ADDRESS unset) and none at its standard place
// ($XDG_RUNTIME_DIR/bus), libdbus starts a bus of its own for SDL, whose daemon outlives the
// game. Nobody would listen on that bus: the screen saver and the input methods SDL looks for
// there are on the session's bus when the session has them. For this program the address is then
// "disabled:", which libdbus takes for no bus at all.
//
// The window's Wayland app id is the desktop entry's id (AppId), by which docks and task
// switchers find the entry and its icon; under X11 the window's class stays the program's name,
// which the entry's StartupWMClass names.
//
// Under Wayland the window's surface is the accelerated one (a texture SDL draws with OpenGL ES),
// as SDL 2's Wayland driver has no other; elsewhere it stays the driver's own, as the caller's
// SDL_HINT_FRAMEBUFFER_ACCELERATION says.
int StartSdlVideo();

// The desktop entry's id.
inline constexpr char AppId[] = "io.github.vordelimus.Vordelimus";
