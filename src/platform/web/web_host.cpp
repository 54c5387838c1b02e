// The browser host. The page's script only queues events and draws what the host hands it; the
// host pulls the queued events itself, and a wait suspends the program (asyncify) on a promise
// that the next queued event resolves: at rest nothing runs, not even a timer. A busy program
// gives the browser a turn every 16 ms, so the page paints and takes input meanwhile. Watching a
// replay, the host is the player's screen too (paced_playback.h): its waits end at the next event
// or at the time the player names, and only the keys and the bar's buttons that steer the playing
// are taken from the page's queue.
#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "platform/paced_playback.h"
#include "platform/pckeys.h"
#include "platform/picture_fit.h"
#include "platform/replacement.h"
#include "platform/replay.h"
#include "platform/run_mode.h"
#include "platform/runtime.h"
#include "platform/web/page_events.h"
#include "platform/web/web_keys.h"

// The page's side, as Module.page of the shell page (shell.html) offers it.
// clang-format off
EM_JS(int, PagePending, (), { return Module.page.queue.length; });
EM_JS(int, PageNextEvent, (int* Ints, char* Key, int KeySize, char* Code, int CodeSize), {
  const Event = Module.page.queue.shift();
  if (!Event) return 0;
  HEAP32[Ints >> 2] = Event.a | 0;
  HEAP32[(Ints >> 2) + 1] = Event.b | 0;
  HEAP32[(Ints >> 2) + 2] = Event.mods | 0;
  stringToUTF8(Event.key || "", Key, KeySize);
  stringToUTF8(Event.code || "", Code, CodeSize);
  return Event.kind;
});
EM_ASYNC_JS(void, PageWaitForEvent, (), { await Module.page.nextEvent(-1); });
EM_ASYNC_JS(void, PageWaitForEventOrTime, (double Ms), { await Module.page.nextEvent(Ms); });
EM_ASYNC_JS(void, PageGiveTurn, (), { await Module.page.turn(); });
EM_JS(void, PageDraw, (const void* Pixels, int X, int Y, int Width, int Height), {
  Module.page.draw(HEAPU8, Pixels, X, Y, Width, Height);
});
EM_JS(void, PagePointer, (int X, int Y, int Shown), { Module.page.pointer(X, Y, Shown !== 0); });
EM_JS(void, PageGraphics, (int On), { Module.page.graphics(On !== 0); });
EM_JS(void, PageLineInput, (int Reading), { Module.page.lineInput(Reading !== 0); });
EM_JS(void, PageCounters, (int Waits, int Presents), { Module.page.counters(Waits, Presents); });
EM_JS(void, PageKeep, (const char* Names, int Watching), {
  Module.page.keep(UTF8ToString(Names).split("\n"), Watching !== 0);
});
EM_JS(void, PageStore, (const char* Name, const void* Bytes, int Length), {
  Module.page.store(UTF8ToString(Name), HEAPU8.slice(Bytes, Bytes + Length));
});
EM_JS(void, PageEnded, (int Code), { Module.page.ended(Code); });
EM_JS(int, PageWatchedLength, (), {
  return Module.page.watched ? Module.page.watched.length : -1;
});
EM_JS(void, PageWatched, (char* Bytes, int Length), {
  HEAPU8.set(Module.page.watched.subarray(0, Length), Bytes);
});
EM_JS(void, PagePlayback, (const char* Speed, int Paused, int Ended, double AtMs, double LengthMs), {
  Module.page.playback({ speed: UTF8ToString(Speed), paused: Paused !== 0, ended: Ended !== 0,
                         atMs: AtMs, lengthMs: LengthMs });
});
EM_JS(double, PageNow, (), { return performance.now(); });
EM_JS(double, PageSeed, (), { return Module.page.seed; });
EM_JS(double, PageTimeOfDay, (), {
  const Now = new Date();
  return ((Now.getHours() * 60 + Now.getMinutes()) * 60 + Now.getSeconds()) * 100 +
         Math.floor(Now.getMilliseconds() / 10);
});
// clang-format on

namespace {

// At most this long between two turns of the browser while the program is busy.
constexpr double TurnIntervalMs = 16;

class WebHost final : public Host, public PlaybackScreen {
 public:
  // Watching: the replay's milliseconds at its start, from which the bar counts.
  explicit WebHost(std::uint64_t TheStartMs = 0) : StartMs(TheStartMs) {}

  void Pump(bool Wait) override;
  void Present() override;
  std::uint64_t Milliseconds() override { return static_cast<std::uint64_t>(PageNow()); }
  std::uint32_t TimeOfDayCentiseconds() override;
  void WarpPointer(int /*X*/, int /*Y*/) override {}
  void GraphicsModeChanged(bool On) override;
  void LineInputChanged(bool Reading) override { PageLineInput(Reading ? 1 : 0); }
  std::string_view PlatformCredit() const override { return WebCredit; }

  // PlaybackScreen
  PlaybackKey WaitForPlaybackKey(std::optional<std::uint64_t> TimeoutMs) override;
  void ShowPlaybackState(const PlaybackState& State) override;
  std::uint64_t RealMilliseconds() override { return static_cast<std::uint64_t>(PageNow()); }

 private:
  // True when the event changed the buttons: the pump then stops, so that the motion behind a
  // press waits for the next pump and the program reads the press where the pointer was.
  bool ApplyEvent(int Kind, const int (&Ints)[3], const char* Key, const char* Code);
  void RefreshPalette();
  void Draw(const PixelRect& Rect);
  void SyncPointer(bool WithVisibility);

  std::vector<std::uint32_t> Rgba = std::vector<std::uint32_t>(ScreenWidth * ScreenHeight);
  std::array<std::uint32_t, 16> Colours{};
  bool PaletteTaken = false;
  bool Shown = false;
  bool RedrawPending = false;
  int Buttons = 0;
  int PointerX = -1;
  int PointerY = -1;
  int PointerShown = -1;
  int Waits = 0;
  int Presents = 0;
  double LastTurn = 0;
  const std::uint64_t StartMs;
};

// The press of a queued key event: its key, code and modifier bits.
BrowserKey PressedKey(const int (&Ints)[3], const char* Key, const char* Code) {
  BrowserKey Pressed{Key, Code};
  const int Mods = Ints[2];
  Pressed.Shift = (Mods & ShiftHeld) != 0;
  Pressed.Ctrl = (Mods & CtrlHeld) != 0;
  Pressed.Alt = (Mods & AltHeld) != 0;
  Pressed.AltGraph = (Mods & AltGraphHeld) != 0;
  Pressed.Meta = (Mods & MetaHeld) != 0;
  return Pressed;
}

std::uint32_t WebHost::TimeOfDayCentiseconds() {
  // A page parameter may fix it, so that Randomize gives a known field.
  const double Seed = PageSeed();
  if (Seed >= 0) return static_cast<std::uint32_t>(Seed);
  return static_cast<std::uint32_t>(PageTimeOfDay());
}

void WebHost::GraphicsModeChanged(bool On) {
  Shown = On;
  RedrawPending = On;
  PageGraphics(On ? 1 : 0);
}

void WebHost::RefreshPalette() {
  std::array<std::uint32_t, 16> Now{};
  for (int Value = 0; Value < 16; ++Value) {
    // The canvas takes bytes R, G, B, A: a little-endian word 0xAABBGGRR.
    const std::uint32_t Rgb = DisplayColour(Value);
    Now[static_cast<std::size_t>(Value)] =
        0xFF000000u | ((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | ((Rgb >> 16) & 0xFF);
  }
  if (PaletteTaken && Now == Colours) return;
  Colours = Now;
  PaletteTaken = true;
  RedrawPending = true;
}

void WebHost::Draw(const PixelRect& Rect) {
  const PixelRect Cut{std::max(Rect.X1, 0), std::max(Rect.Y1, 0),
                      std::min(Rect.X2, ScreenWidth - 1), std::min(Rect.Y2, ScreenHeight - 1)};
  if (Cut.Empty()) return;
  const std::uint8_t* Frame = FramePixels().data();
  for (int Y = Cut.Y1; Y <= Cut.Y2; ++Y) {
    const std::size_t Row = static_cast<std::size_t>(Y) * ScreenWidth;
    for (int X = Cut.X1; X <= Cut.X2; ++X) {
      Rgba[Row + static_cast<std::size_t>(X)] =
          Colours[Frame[Row + static_cast<std::size_t>(X)] & 15];
    }
  }
  PageDraw(Rgba.data(), Cut.X1, Cut.Y1, Cut.X2 - Cut.X1 + 1, Cut.Y2 - Cut.Y1 + 1);
}

void WebHost::Present() {
  const std::vector<PixelRect> Rects = TakeChangedRects();
  if (!Shown) return;
  RefreshPalette();
  if (RedrawPending) {
    RedrawPending = false;
    Draw({0, 0, ScreenWidth - 1, ScreenHeight - 1});
  } else {
    for (const PixelRect& Rect : Rects) Draw(Rect);
  }
  SyncPointer(true);
  PageCounters(Waits, ++Presents);
}

void WebHost::SyncPointer(bool WithVisibility) {
  const MouseDriverState& Mouse = MouseDriver();
  // The arrow is shown or hidden by the counter as it stands when the frame goes out, so the many
  // hide and show pairs around drawing never flicker; its place follows at once.
  const int NowShown = WithVisibility ? (Mouse.Visible() && Shown ? 1 : 0) : PointerShown;
  if (Mouse.X == PointerX && Mouse.Y == PointerY && NowShown == PointerShown) return;
  PointerX = Mouse.X;
  PointerY = Mouse.Y;
  PointerShown = NowShown;
  PagePointer(PointerX, PointerY, PointerShown == 1 ? 1 : 0);
}

bool WebHost::ApplyEvent(int Kind, const int (&Ints)[3], const char* Key, const char* Code) {
  switch (Kind) {
    case PointerMoved:
      PostMouseMotion(Ints[0], Ints[1]);
      return false;
    case ButtonsChanged: {
      // The page's bits are the driver's: 1 left, 2 right, 4 middle.
      const int Before = Buttons;
      Buttons = Ints[0] & 7;
      PostMouseButtons(Buttons);
      return Buttons != Before;
    }
    case KeyDown:
      for (const PcKeyCodes& Codes : CodesOfBrowserKey(PressedKey(Ints, Key, Code))) {
        PostPcKeyCodes(Codes);
      }
      return false;
    default:
      return false;
  }
}

void WebHost::Pump(bool Wait) {
  if (Wait) {
    SyncPointer(true);
    if (RedrawPending) Present();
    PageCounters(++Waits, Presents);
    if (PagePending() == 0) PageWaitForEvent();
    LastTurn = PageNow();
  } else if (PageNow() - LastTurn >= TurnIntervalMs) {
    PageGiveTurn();
    LastTurn = PageNow();
  }
  int Ints[3] = {};
  char Key[64];
  char Code[64];
  for (;;) {
    const int Kind = PageNextEvent(Ints, Key, sizeof Key, Code, sizeof Code);
    if (Kind == NoEvent || ApplyEvent(Kind, Ints, Key, Code)) break;
  }
  SyncPointer(false);
}

PlaybackKey WebHost::WaitForPlaybackKey(std::optional<std::uint64_t> TimeoutMs) {
  // The frame as it stands goes out where the page has lost it (a new palette, graphics mode
  // entered); what waits to be presented stays so, for the player decides on that.
  SyncPointer(true);
  if (Shown) {
    RefreshPalette();
    if (RedrawPending) {
      RedrawPending = false;
      Draw({0, 0, ScreenWidth - 1, ScreenHeight - 1});
    }
  }
  PageCounters(++Waits, Presents);
  const double Deadline = TimeoutMs ? PageNow() + static_cast<double>(*TimeoutMs) : 0;
  bool Looked = false;
  int Ints[3] = {};
  char Key[64];
  char Code[64];
  for (;;) {
    for (;;) {
      const int Kind = PageNextEvent(Ints, Key, sizeof Key, Code, sizeof Code);
      if (Kind == NoEvent) break;
      if (Kind == PlaybackAsked && Ints[0] > static_cast<int>(PlaybackKey::None) &&
          Ints[0] <= static_cast<int>(PlaybackKey::End)) {
        return static_cast<PlaybackKey>(Ints[0]);
      }
      if (Kind == KeyDown) {
        const PlaybackKey Asked = PlaybackKeyOfBrowserKey(PressedKey(Ints, Key, Code));
        if (Asked != PlaybackKey::None) return Asked;
      }
      // The pointer and the buttons reach nothing while a replay is watched.
    }
    if (!TimeoutMs) {
      PageWaitForEvent();
      continue;
    }
    const double Left = Deadline - PageNow();
    if (Left <= 0) {
      // No time to wait: the browser still gets its turn, to queue what the viewer pressed.
      if (Looked) return PlaybackKey::None;
      Looked = true;
      PageGiveTurn();
      continue;
    }
    Looked = true;
    PageWaitForEventOrTime(Left);
  }
}

void WebHost::ShowPlaybackState(const PlaybackState& State) {
  const auto Since = [this](std::uint64_t Ms) {
    return static_cast<double>(Ms > StartMs ? Ms - StartMs : 0);
  };
  const std::string Speed(SpeedName(State.Speed));
  PagePlayback(Speed.c_str(), State.Paused ? 1 : 0, State.Ended ? 1 : 0, Since(State.AtMs),
               Since(State.LengthMs));
}

// A file replaced in the program's folder goes to the page's storage at once, before the browser
// gets its next turn, so a tab closed right after a save keeps it.
void StoreReplaced(const std::string& Name, std::string_view Bytes) {
  PageStore(Name.c_str(), Bytes.data(), static_cast<int>(Bytes.size()));
}

}  // namespace

// The page lays the picture out by the program's fit (FitPicture), which it asks for here with its
// stage's size in device pixels, and reduces a fractional fit by its taps (SharpTapAt). They touch
// nothing of the program's, so the page may call them at any time, while the program waits too.
extern "C" EMSCRIPTEN_KEEPALIVE int WebFitWidth(int Width, int Height) {
  return FitPicture(Width, Height).Width;
}
extern "C" EMSCRIPTEN_KEEPALIVE int WebFitHeight(int Width, int Height) {
  return FitPicture(Width, Height).Height;
}
// The drawing scale, negative where the fit is fractional.
extern "C" EMSCRIPTEN_KEEPALIVE int WebFitDrawScale(int Width, int Height) {
  const PictureFit Fit = FitPicture(Width, Height);
  return Fit.Whole ? Fit.DrawScale : -Fit.DrawScale;
}
// Device pixel Out of Size showing Game game pixels: the game pixel times 512 and the weight
// (0 to 256) of the one after it.
extern "C" EMSCRIPTEN_KEEPALIVE int WebSharpTap(int Out, int Size, int Game, int DrawScale) {
  const SharpTap Tap = SharpTapAt(Out, Size, Game, DrawScale);
  return Tap.Index * 512 + Tap.Weight;
}

namespace {

// The replay that the page was started to show, if any: the page has checked it already.
RunRequest AskedRun() {
  RunRequest Request;
  const int Length = PageWatchedLength();
  if (Length < 0) return Request;
  std::string Text(static_cast<std::size_t>(Length), '\0');
  PageWatched(Text.data(), Length);
  if (ParseReplay(Text, Request.Replay).Ok) Request.What = RunRequest::Mode::Watch;
  return Request;
}

// The kept file's name and its replays' beside it, one a line: "toplist.dat", then
// "toplist-1.replay" to "toplist-3.replay", the best times' proofs of levels 1 to 3.
std::string KeptNames(const std::string& KeptFile) {
  const std::string Stem = KeptFile.substr(0, KeptFile.rfind('.'));
  std::string Names = KeptFile;
  for (int Level = 1; Level <= 3; ++Level) {
    Names += "\n" + Stem + "-" + std::to_string(Level) + ".replay";
  }
  return Names;
}

}  // namespace

int RunWithWebHost(int (*Program)(), const std::string& KeptFile) {
  const RunRequest Request = AskedRun();
  const bool Watching = Request.What == RunRequest::Mode::Watch;
  const ReplayLog& Log = Request.Replay;
  WebHost TheHost(Watching && Log.Start < Log.Events.size() ? Log.Events[Log.Start].Ms : 0);
  PageKeep(KeptNames(KeptFile).c_str(), Watching ? 1 : 0);
  // What a watched replay saves stays in its scratch folder: the page keeps the player's own.
  if (!Watching) ObserveReplacements(StoreReplaced);
  UseHost(&TheHost);
  const int Code = RunAsAsked(TheHost, &TheHost, Program, Request);
  UseHost(nullptr);
  ObserveReplacements(nullptr);
  PageEnded(Code);
  return Code;
}
