// The pop-up menu engine: draws a framed box of entries over the screen, polls the pointer and
// the keyboard without pause until the menu closes, and hands every choice (and every button
// action with nothing highlighted) to the menu's handler. The game itself is played inside the
// settings menu's loop; nested menus run loops of their own while the outer one waits.
#include "menu/engine.h"

#include <cstdint>
#include <string>
#include <vector>

#include "input/keys.h"
#include "input/mouse.h"
#include "platform/console.h"
#include "platform/graph.h"

namespace {

// Everything one open menu keeps; a nested menu has its own.
struct OpenMenuState {
  std::int16_t Left = 0;
  std::int16_t Top = 0;
  std::string Title;
  MenuEntry* Entries = nullptr;  // entry 1; Entries[-1] is entry 0
  std::int16_t Count = 0;
  MenuHandler Handler = nullptr;
  std::int16_t MaxLen = 0;
  ViewPortType View;
  std::int16_t Highlighted = 0;
  std::int16_t PrevX = 0;
  std::int16_t PrevY = 0;
  std::int16_t X = 0;
  std::int16_t Y = 0;
  std::int16_t Buttons = 0;
  char Key = 'q';
  std::uint8_t Extended = 0;
  std::uint8_t Done = 0;
  bool CallHandler = false;
  bool AnySelectable = false;
};

// The innermost open menu, which DrawMenuEntry draws in.
OpenMenuState* OpenMenu = nullptr;

// Puts the outer menu back as the open one when a nested call returns, also on unwinding.
struct OpenMenuScope {
  OpenMenuState* Outer;
  explicit OpenMenuScope(OpenMenuState* Menu) : Outer(OpenMenu) { OpenMenu = Menu; }
  ~OpenMenuScope() { OpenMenu = Outer; }
  OpenMenuScope(const OpenMenuScope&) = delete;
  OpenMenuScope& operator=(const OpenMenuScope&) = delete;
};

MenuEntry& Entry(const OpenMenuState& Menu, int Index) {
  return Menu.Entries[Index - 1];
}

int BoxRight(const OpenMenuState& Menu) {
  return Menu.Left + 8 * Menu.MaxLen + 12;
}
int BoxBottom(const OpenMenuState& Menu) {
  return Menu.Top + 12 * Menu.Count + 16;
}

void DrawTitle(const OpenMenuState& Menu, int Colour) {
  SetColor(Colour);
  SetTextJustify(CenterText, TopText);
  OutTextXY((2 * Menu.Left + 8 * Menu.MaxLen + 12) / 2, Menu.Top + 3, Menu.Title);
}

bool IsSelectable(const OpenMenuState& Menu, int Index) {
  return Entry(Menu, Index).Selectable != 0;
}

// Up and Down with nothing highlighted start at the last or the first entry and search inward
// without wrapping; from a highlighted entry they wrap around the ends. In a table without a
// selectable entry the first search would run past the table's ends and the second would never
// end; there the keys leave the highlight alone.
void MoveHighlightUp(OpenMenuState& Menu) {
  if (!Menu.AnySelectable) return;
  if (Menu.Highlighted == 0) {
    Menu.Highlighted = Menu.Count;
    while (!IsSelectable(Menu, Menu.Highlighted)) --Menu.Highlighted;
  } else {
    DrawMenuEntry(Menu.Highlighted, 0);
    do {
      --Menu.Highlighted;
      if (Menu.Highlighted < 1) Menu.Highlighted = Menu.Count;
    } while (!IsSelectable(Menu, Menu.Highlighted));
  }
  DrawMenuEntry(Menu.Highlighted, 1);
}

void MoveHighlightDown(OpenMenuState& Menu) {
  if (!Menu.AnySelectable) return;
  if (Menu.Highlighted == 0) {
    Menu.Highlighted = 1;
    while (!IsSelectable(Menu, Menu.Highlighted)) ++Menu.Highlighted;
  } else {
    DrawMenuEntry(Menu.Highlighted, 0);
    do {
      ++Menu.Highlighted;
      if (Menu.Highlighted > Menu.Count) Menu.Highlighted = 1;
    } while (!IsSelectable(Menu, Menu.Highlighted));
  }
  DrawMenuEntry(Menu.Highlighted, 1);
}

void OpenBox(OpenMenuState& Menu, std::vector<std::uint8_t>& Background) {
  const int Right = BoxRight(Menu);
  const int Bottom = BoxBottom(Menu);
  Background.resize(ImageSize(Menu.Left, Menu.Top, Right, Bottom));
  MouseHide();
  GetImage(Menu.Left, Menu.Top, Right, Bottom, Background.data());
  SetFillStyle(SolidFill, 7);
  Bar(Menu.Left, Menu.Top, Right, Bottom);
  DrawFrame3D(Menu.Left - 1, Menu.Top - 1, Right + 1, Bottom + 1, 1);
  DrawFrame3D(Menu.Left, Menu.Top, Right, Bottom, 1);
  SetTextStyle(DefaultFont, HorizDir, 0);
  DrawTitle(Menu, 6);
  SetColor(8);
  Line(Menu.Left + 2, Menu.Top + 12, Menu.Left + 8 * Menu.MaxLen + 10, Menu.Top + 12);
  SetColor(15);
  Line(Menu.Left + 2, Menu.Top + 13, Menu.Left + 8 * Menu.MaxLen + 10, Menu.Top + 13);
  for (int I = 1; I <= Menu.Count; ++I) DrawMenuEntry(static_cast<std::int16_t>(I), 0);
  MouseShow();
}

void CallMenuHandler(OpenMenuState& Menu) {
  WaitButtonsUp();
  // The title is dimmed with the pointer showing; the handler finds colour 8 and centred text
  // as this leaves them.
  DrawTitle(Menu, 8);
  Menu.Handler(Menu.Done, Entry(Menu, Menu.Highlighted).Code, Menu.Buttons, Menu.X, Menu.Y,
               Menu.Key);
  DrawTitle(Menu, 6);
  // The handler may have rewritten texts and check marks, so every entry is drawn again.
  for (int I = 1; I <= Menu.Count; ++I) DrawMenuEntry(static_cast<std::int16_t>(I), 0);
  DrawMenuEntry(Menu.Highlighted, 1);
  MouseShow();
}

void RunPass(OpenMenuState& Menu) {
  std::int16_t Px = 0;
  std::int16_t Py = 0;
  MouseRead(Menu.Buttons, Px, Py);
  Menu.X = static_cast<std::int16_t>(Px - Menu.View.X1 - Menu.Left);
  Menu.Y = static_cast<std::int16_t>(Py - Menu.View.Y1 - Menu.Top);
  // The hit band of an entry lies four pixels above its bar: row 12i to 12i+11 is entry i, so
  // the lower two rows of a bar already count for the next entry.
  const auto Row = static_cast<std::int16_t>(Menu.Y / 12);
  const bool Inside = Menu.X >= 5 && Menu.X <= 8 * Menu.MaxLen + 5 && Menu.Y >= 13 &&
                      Menu.Y <= 12 * Menu.Count + 10;
  const bool Moved = Menu.X != Menu.PrevX || Menu.Y != Menu.PrevY;

  if (Inside && Moved && Menu.Highlighted != Row) {
    if (Menu.Highlighted > 0) DrawMenuEntry(Menu.Highlighted, 0);
    DrawMenuEntry(Row, 1);
    Menu.Highlighted = Row;
  }
  // Any highlight, one made with the keyboard too, goes once the pointer moves outside the hit
  // area; while the pointer rests it stays.
  if (!Inside && Moved && Menu.Highlighted != 0) {
    DrawMenuEntry(Menu.Highlighted, 0);
    Menu.Highlighted = 0;
  }

  Menu.Key = 'q';
  if (KeyPressed()) {
    Menu.Key = ReadKeyExt(Menu.Extended);
    if (Menu.Extended != 0 && Menu.Key == ScanCode::Up) MoveHighlightUp(Menu);
    if (Menu.Extended != 0 && Menu.Key == ScanCode::Down) MoveHighlightDown(Menu);
  }

  if (Menu.Extended == 0 && Menu.Key == CharCode::Enter && Menu.Highlighted != 0 &&
      IsSelectable(Menu, Menu.Highlighted)) {
    Menu.Done = 1;
    Menu.CallHandler = true;
  }
  // Esc closes without a call, unless a button is read down in the same pass: the button rule
  // below comes later and sets the call flag again.
  if (Menu.Extended == 0 && Menu.Key == CharCode::Esc) {
    Menu.Done = 1;
    Menu.CallHandler = false;
  }

  // The button keys look at the character alone, so an extended key with the same second code
  // counts too: Del comes as an extended 'S' and acts as the left button.
  if (SteeringPosition(Menu.Key) != 0 || Menu.Key == CharCode::Tab || Menu.Key == CharCode::Space) {
    Menu.Buttons = 1;
  } else if (Menu.Key == CharCode::Backslash) {
    Menu.Buttons = 2;
  }

  // Both buttons at once (word 3) or the middle button do nothing. A button with the pointer
  // outside the box still chooses an entry that the keyboard highlighted.
  if (Menu.Buttons == 1 || Menu.Buttons == 2) {
    if (Menu.Highlighted == 0 || IsSelectable(Menu, Menu.Highlighted)) {
      Menu.Done = 1;
      Menu.CallHandler = true;
    }
  }

  Menu.PrevX = Menu.X;
  Menu.PrevY = Menu.Y;

  if (Menu.Done != 0 && Menu.CallHandler) CallMenuHandler(Menu);
}

}  // namespace

void RunMenu(std::int16_t Left, std::int16_t Top, std::string_view Title, MenuEntry* Entries,
             std::int16_t Count, MenuHandler Handler) {
  OpenMenuState Menu;
  Menu.Left = Left;
  Menu.Top = Top;
  Menu.Title = std::string(Title.substr(0, 255));
  Menu.Entries = Entries;
  Menu.Count = Count;
  Menu.Handler = Handler;
  GetViewSettings(Menu.View);
  Menu.MaxLen = 0;
  for (int I = 1; I <= Count; ++I) {
    const auto Length = static_cast<std::int16_t>(Entry(Menu, I).Text.size());
    if (Length > Menu.MaxLen) Menu.MaxLen = Length;
    if (IsSelectable(Menu, I)) Menu.AnySelectable = true;
  }

  const OpenMenuScope Scope(&Menu);
  std::vector<std::uint8_t> Background;
  OpenBox(Menu, Background);

  // The previous position starts as the pointer's screen position, not the menu-relative one,
  // so for a menu away from the screen's corner the first pass counts as a move and highlights
  // the entry under the pointer at once.
  Menu.Highlighted = 0;
  MouseRead(Menu.Buttons, Menu.PrevX, Menu.PrevY);
  Menu.Done = 0;
  Menu.CallHandler = false;

  do {
    RunPass(Menu);
  } while (Menu.Done == 0);

  MouseHide();
  PutImage(Menu.Left, Menu.Top, Background.data(), CopyPut);
}

void DrawMenuEntry(std::int16_t Index, std::uint8_t Lit) {
  if (OpenMenu == nullptr || Index < 1 || Index > OpenMenu->Count) return;
  const OpenMenuState& Menu = *OpenMenu;
  const MenuEntry& Item = Entry(Menu, Index);
  const int RowTop = Menu.Top + 12 * Index;
  MouseHide();
  SetTextJustify(LeftText, TopText);
  SetFillStyle(SolidFill, Lit != 0 ? 14 : 7);
  Bar(Menu.Left + 2, RowTop + 4, Menu.Left + 8 * Menu.MaxLen + 9, RowTop + 13);
  SetColor(Item.Selectable != 0 ? 1 : 8);
  OutTextXY(Menu.Left + 10, RowTop + 5, Item.Text);
  if (Item.Checked != 0) OutTextXY(Menu.Left + 2, RowTop + 5, "\x07");
  MouseShow();
}

void DrawRim(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2, bool Raised) {
  // The outermost pixel row and column stay as they are; the top line stops short so that the
  // top-right and bottom-left corners belong to the second colour's lines, drawn last.
  SetColor(Raised ? 15 : 8);
  Line(X1 + 1, Y1 + 1, X2 - 2, Y1 + 1);
  Line(X1 + 1, Y1 + 1, X1 + 1, Y2 - 1);
  SetColor(Raised ? 8 : 15);
  Line(X2 - 1, Y1 + 1, X2 - 1, Y2 - 1);
  Line(X2 - 1, Y2 - 1, X1 + 1, Y2 - 1);
}

void DrawFrame3D(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
                 std::int16_t Raised) {
  MouseHide();
  DrawRim(X1, Y1, X2, Y2, Raised != 0);
  MouseShow();
}

void WaitButtonsUp() {
  std::int16_t Buttons = 0;
  std::int16_t X = 0;
  std::int16_t Y = 0;
  do {
    MouseRead(Buttons, X, Y);
  } while (Buttons != 0);
}
