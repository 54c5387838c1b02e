// The fixed parts of the game screen: the dark grey background around the settings menu, the
// status line, the side panel with the title and the credits, and the end-of-game message box.
// Texts follow the justification in force; the shifts make both callers' layouts nearly agree.
#include "screen/layout.h"

#include "menu/tables.h"
#include "platform/codepage.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "screen/cells.h"

void DrawScreenLayout(std::uint8_t TopShift, std::uint8_t PanelShift, std::string_view FlagCount) {
  // Colour 0 shows the scheme colour from here on: the side panel, the sprite backgrounds and
  // whatever lies behind the settings menu.
  SetBkColor(SchemeColour);
  // Everything but the hole (31, 16)-(176, 175) that the settings menu covers; the bars reach
  // past the screen and are clipped. The menu's outer rim lines x = 30 and y = 15 get painted.
  SetFillPattern(SolidPattern, 8);
  Bar(177, 0, 800, 680);
  Bar(30, 0, 177, 15);
  Bar(30, 176, 177, 680);
  Bar(0, 0, 30, 480);
  SetFillPattern(SolidPattern, SchemeColour);
  SetColor(15);

  const int Top = TopShift;
  OutTextXY(255 - Top, 16, Cp("Zászlók:"));
  OutTextXY(320 - Top, 16, FlagCount);
  OutTextXY(440 - Top, 16, Cp("Eltelt idö:"));
  OutTextXY(532 - Top, 16, Cp("00:00:00"));

  SetColor(15);
  SetFillPattern(SolidPattern, 0);
  Bar(30, 210, 177, 469);
  const int Panel = PanelShift;
  OutTextXY(100 - Panel, 230, Cp("VORDELIMUS"));
  OutTextXY(100 - Panel, 242, Cp("----------"));

  SetColor(5);
  OutTextXY(90 - Panel, 292, Cp("Az eredeti"));
  OutTextXY(90 - Panel, 312, Cp("DOS-os játék"));
  OutTextXY(90 - Panel, 342, Cp("C++ átirata"));
  SetColor(6);
  // What the program runs on, as the host names it.
  OutTextXY(90 - Panel, 372, CurrentHost().PlatformCredit());
  SetColor(15);
  OutTextXY(90 - Panel, 402, Cp("Jó szórakozást"));
  OutTextXY(90 - Panel, 422, Cp("kívánunk!"));
}

std::string FlagCountText(std::int16_t Flags) {
  return std::to_string(Flags).substr(0, 3);
}

void RedrawFlagCount(std::int16_t Flags) {
  SetFillPattern(SolidPattern, 8);
  Bar(290, 16, 360, 32);
  SetFillPattern(SolidPattern, SchemeColour);
  SetColor(15);
  // Drawn inside a handler call, so the menu engine's centring puts the count on x = 320.
  OutTextXY(320, 16, FlagCountText(Flags));
}

void DrawMessageBox() {
  SetFillPattern(SolidPattern, 10);
  Bar(200, 345, 633, 470);
  // Leaves colour 8 (raised) or 15 (sunken) in force for the messages written into the box.
  DrawBevel(200, 345, 633, 470, FrameStyle);
}
