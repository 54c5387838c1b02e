// The program: start-up, the game loop and shutdown. A game has no loop of its own: the game loop
// opens the settings menu and the whole game is played inside that RunMenu call.
#include "game/program.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "besttimes/besttimes.h"
#include "field/field.h"
#include "game/board.h"
#include "game/events.h"
#include "input/mouse.h"
#include "menu/engine.h"
#include "menu/tables.h"
#include "platform/codepage.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "screen/clock.h"
#include "screen/defaults.h"

std::int16_t QuitAfterGame = 1;

void SetDefaults() {
  // The tables' start values are the program's initial data; restoring them makes every run start
  // from them, also a second run in the same process. Each layer below sets its own state.
  RestoreMenuTables();
  SetScreenDefaults();
  SetFieldDefaults();
  BoardFocus = 0;
}

namespace {

void StartUp() {
  SetDefaults();

  // Neither the graphics result nor the mouse reset is examined: the program goes on either way.
  int GraphDriver = Detect;
  int GraphMode = 0;
  InitGraph(GraphDriver, GraphMode, "");
  std::uint8_t Present = 0;
  std::uint16_t ButtonCount = 0;
  MouseReset(Present, ButtonCount);

  ChooseBestTimesFile();
  BestTimesBackground.assign(
      ImageSize(BestTimesViewX1, BestTimesViewY1, BestTimesViewX2, BestTimesViewY2), 0);
}

// One game, from its set-up to the screen cleared after it.
void PlayGame() {
  FieldUnsolved = 2;
  QuitAfterGame = 1;
  FlagsLeft = static_cast<std::int16_t>(MineCount());

  // The digits as they stand, without the limit of "   Kész    ": the counters may have left more
  // mines than cells, which PlaceMines clamps. Unlike NewGame this leaves the size texts and the
  // level marks alone.
  ClearGrids();
  PlaceMines(static_cast<std::int16_t>(MineCount()), static_cast<std::int16_t>(FieldWidth()),
             static_cast<std::int16_t>(FieldHeight()));
  CountNeighbours();

  // The game loop draws under left justification, so its shifts differ from the handler's (0, 0).
  DrawScreen(31, 40, true);
  DrawBoard(true);
  MouseShow();
  ResetClock();

  constexpr auto MainTitle = Cp("Beállitások");
  RunMenu(SettingsMenuLeft, SettingsMenuTop, MainTitle, &MainMenu[1], 12, HandleEvent);

  if (QuitAfterGame == 0) {
    RecordWin();
    MouseShow();
    constexpr auto AgainTitle = Cp("   Újra ?  ");
    RunMenu(370, 298, AgainTitle, &AgainMenu[1], 2, HandleAgainAnswer);
  }
  ClearDevice();
}

}  // namespace

int RunProgram() {
  try {
    StartUp();
    do {
      PlayGame();
    } while (QuitAfterGame != 1);
    CloseGraph();
  } catch (const ProgramExit& Exit) {
    return Exit.Code;
  } catch (const std::bad_alloc&) {
    // The heap ran out (the saved screen under a menu is the only block the game takes): the
    // runtime's out-of-memory report.
    if (GraphicsActive()) CloseGraph();
    std::fputs("Runtime error 203: out of memory\n", stderr);
    return 203;
  }
  return 0;
}
