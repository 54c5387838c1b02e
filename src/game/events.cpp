// HandleEvent, the one handler of the settings menu and of every menu opened from it (help, size,
// colours, best times), and HandleAgainAnswer, the handler of the play-again question.
#include "game/events.h"

#include <string_view>

#include "besttimes/besttimes.h"
#include "field/field.h"
#include "game/board.h"
#include "game/program.h"
#include "game/sizes.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "menu/engine.h"
#include "menu/tables.h"
#include "platform/codepage.h"
#include "platform/graph.h"
#include "screen/cells.h"
#include "screen/clock.h"

namespace {

// Set by HandleEvent itself for Tab and the steering letters: no menu has an entry with it, so
// these keys always reach the board, whatever entry the engine reported with them.
constexpr std::int16_t BoardKeyCode = 50;

bool IsBoardKey(char Key) {
  return Key == '\t' || SteeringPosition(Key) != 0;
}

// Opens the help window or the colour menu over the board at (50, 30). The engine expects
// the pointer visible, and the settings menu stays open however the nested one closed.
void RunNestedMenu(std::uint8_t& Done, std::string_view Title, MenuEntry* Entries,
                   std::int16_t Count) {
  MouseShow();
  RunMenu(50, 30, Title, Entries, Count, HandleEvent);
  Done = 0;
}

// Codes 24 to 27. Code 27 is also what a click beside the help window delivers, so such a click
// changes the scheme to " Fakó    " and closes the help window.
void ChooseColourScheme(int Code) {
  constexpr std::int16_t SchemeColours[4] = {7, 13, 2, 3};
  SchemeColour = SchemeColours[Code - 24];
  // Only a recolouring: the flag counter and GameOver keep their values, and the clock shows
  // "00:00:00" until the next event although it runs on.
  DrawScreen(0, 0, false);
  for (int Entry = 1; Entry <= 4; ++Entry) ColourMenu[Entry].Checked = 0;
  ColourMenu[Code - 23].Checked = 1;
  DrawBoard(false);
}

}  // namespace

void HandleEvent(std::uint8_t& Done, std::int16_t Code, std::int16_t Buttons, std::int16_t X,
                 std::int16_t Y, char Key) {
  RefreshClock();
  if (IsBoardKey(Key)) Code = BoardKeyCode;
  MouseHide();
  switch (Code) {
    case 1: {
      constexpr auto Title = Cp("Kezelési utmutató");
      RunNestedMenu(Done, Title, &HelpMenu[1], 20);
      break;
    }
    case 3:
    case 4:
    case 5:
      ChoosePreset(Done, Code);
      break;
    case 6:
      OpenSizeMenu(Done);
      break;
    case 8: {
      constexpr auto Title = Cp("Szín");
      RunNestedMenu(Done, Title, &ColourMenu[1], 4);
      break;
    }
    case 10:
      ShowBestTimes(Done);
      break;
    case 12:  // " Kilépés", and a click beside the size menu: the delivering menu closes
      break;
    case 13:
    case 16:
    case 19:
      StepSizeCounter(Done, Code);
      break;
    case 22:
      ConfirmCustomSize(Done);
      break;
    case 24:
    case 25:
    case 26:
    case 27:
      ChooseColourScheme(Code);
      break;
    case 47:  // the help window's "TOVáBB", and a click beside the best-times button
    case 48:  // the best-times view's "TOVáBB"
      break;
    default:
      // The board: -1 from the settings menu, 0 from a click beside the colour menu, 50 for the
      // board keys, and any code of an entry that cannot be chosen.
      HandleBoardEvent(Done, Buttons, X, Y, Key);
      break;
  }
  MouseShow();
}

void ShowBestTimes(std::uint8_t& Done) {
  LoadBestTimes();
  // The block is taken at start-up; should it be missing, the view must still not write past it.
  const unsigned Needed =
      ImageSize(BestTimesViewX1, BestTimesViewY1, BestTimesViewX2, BestTimesViewY2);
  if (BestTimesBackground.size() < Needed) BestTimesBackground.resize(Needed);
  GetImage(BestTimesViewX1, BestTimesViewY1, BestTimesViewX2, BestTimesViewY2,
           BestTimesBackground.data());
  DrawBestTimes(1);
  MouseShow();
  // The continue button's box, (200, 117)-(612, 145), sits on the table's top edge.
  RunMenu(200, 117, "", &ContinueMenu[1], 1, HandleEvent);
  PutImage(BestTimesViewX1, BestTimesViewY1, BestTimesBackground.data(), CopyPut);
  Done = 0;
}

void HandleAgainAnswer(std::uint8_t& /*Done*/, std::int16_t Code, std::int16_t /*Buttons*/,
                       std::int16_t /*X*/, std::int16_t /*Y*/, char /*Key*/) {
  // Only "  Igen...  " plays on; "  Nem....  " and a click or board key beside the entries (code
  // 0) end the program. Esc never gets here: it closes the menu with QuitAfterGame still 0.
  QuitAfterGame = Code == 1 ? 0 : 1;
}
