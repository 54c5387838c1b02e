// Every menu table with its start values, and the writable copies the game runs on. Each table
// carries its entry 0 in front with the code that an action outside its entries delivers. Those
// codes come from the old layout, where all tables lay in one block and entry 0 was whatever
// stood just ahead: the fill pattern's last bytes, the previous table's last code, a padding byte.
#include "menu/tables.h"

#include "platform/codepage.h"

const FillPatternType SolidPattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

namespace {

// Entry 0 is the end of the fill pattern, 0xFF 0xFF: the board events of the settings
// menu arrive as -1.
const std::array<MenuEntry, 13> StartMainMenu = {{
    {"", 0, 0, -1},
    {Cp(" Kezelési infó"), 1, 0, 1},
    {Cp("──────────────── "), 0, 0, 2},
    {Cp(" Kezdöknek"), 1, 1, 3},
    {Cp(" Haladóknak"), 1, 0, 4},
    {Cp(" Gyakorlottaknak "), 1, 0, 5},
    {Cp(" Izlés szerint"), 1, 0, 6},
    {Cp("──────────────── "), 0, 0, 7},
    {Cp(" Színek"), 1, 0, 8},
    {Cp("──────────────── "), 0, 0, 9},
    {Cp(" A legjobb idök"), 1, 0, 10},
    {Cp("──────────────── "), 0, 0, 11},
    {Cp(" Kilépés"), 1, 0, 12},
}};

// Entry 0 is the exit entry of the settings menu: a click outside the size menu closes it.
// The separators are ten box lines and a space.
const std::array<MenuEntry, 12> StartSizeMenu = {{
    {"", 0, 0, 12},
    {Cp("Szélesség: "), 1, 0, 13},
    {Cp("    08     "), 0, 0, 14},
    {Cp("────────── "), 0, 0, 15},
    {Cp("Magasság:  "), 1, 0, 16},
    {Cp("    08     "), 0, 0, 17},
    {Cp("────────── "), 0, 0, 18},
    {Cp("  Aknák:   "), 1, 0, 19},
    {Cp("   010      "), 0, 0, 20},
    {Cp("────────── "), 0, 0, 21},
    {Cp("   Kész    "), 1, 0, 22},
    {Cp("────────── "), 0, 0, 23},
}};

// Entry 0 is the high byte of the size menu's last code and a padding byte.
const std::array<MenuEntry, 5> StartColourMenu = {{
    {"", 0, 0, 0},
    {Cp(" Szürke  "), 1, 0, 24},
    {Cp(" Lila    "), 1, 0, 25},
    {Cp(" Zöld    "), 1, 1, 26},
    {Cp(" Fakó    "), 1, 0, 27},
}};

// Entry 0 is the last colour scheme, so a click outside the help window picks that scheme.
// Every line is 37 characters; only the last one can be chosen.
const std::array<MenuEntry, 21> StartHelpMenu = {{
    {"", 0, 0, 27},
    {Cp("Kezelés:                             "), 0, 0, 28},
    {Cp(" Egérrel és billentyüzettel egyaránt "), 0, 0, 29},
    {Cp(" vezérelhetö. Egér nem, de egérmeg-  "), 0, 0, 30},
    {Cp(" hajtó program szükséges ! Vezérlö   "), 0, 0, 31},
    {Cp(" billentyük:   E - fel      X - le   "), 0, 0, 32},
    {Cp("  S - balra  D - jobbra  \\ - jelölés "), 0, 0, 33},
    {Cp("  zászlóval   SPACE - mezöre lépés.  "), 0, 0, 34},
    {Cp("     Aknák számának nullázása:       "), 0, 0, 35},
    {Cp("  az \"izlés szerint\" menüben állítsd "), 0, 0, 36},
    {Cp("  a szélességet vagy a magasságot    "), 0, 0, 37},
    {Cp("  \"1\"-re, lépj ki a \"Kész\" menüelem  "), 0, 0, 38},
    {Cp("  segítségével,majd lépj vissza. Az  "), 0, 0, 39},
    {Cp("  aknák száma nullázódott.           "), 0, 0, 40},
    {Cp("                                     "), 0, 0, 41},
    {Cp(" Állítható menüelemek gyors állítása "), 0, 0, 42},
    {Cp(" az \"ENTER\" nyomvatartásával érhetö  "), 0, 0, 43},
    {Cp(" el. A menükben a nyílbillentyükkel  "), 0, 0, 44},
    {Cp(" mozoghatsz, ENTER-re végrehajtás.   "), 0, 0, 45},
    {Cp("        Jó szórakozást !!!           "), 0, 0, 46},
    {Cp("              TOVáBB                 "), 1, 0, 47},
}};

// Entry 0 is the last help line.
const std::array<MenuEntry, 2> StartContinueMenu = {{
    {"", 0, 0, 47},
    {Cp("                    TOVáBB                        "), 1, 0, 48},
}};

// Entry 0 is the high byte of the continue button's code and a padding byte: a no.
const std::array<MenuEntry, 3> StartAgainMenu = {{
    {"", 0, 0, 0},
    {Cp("  Igen...  "), 1, 0, 1},
    {Cp("  Nem....  "), 1, 0, 2},
}};

}  // namespace

std::array<MenuEntry, 13> MainMenu = StartMainMenu;
std::array<MenuEntry, 12> SizeMenu = StartSizeMenu;
std::array<MenuEntry, 5> ColourMenu = StartColourMenu;
std::array<MenuEntry, 21> HelpMenu = StartHelpMenu;
std::array<MenuEntry, 2> ContinueMenu = StartContinueMenu;
std::array<MenuEntry, 3> AgainMenu = StartAgainMenu;

void RestoreMenuTables() {
  MainMenu = StartMainMenu;
  SizeMenu = StartSizeMenu;
  ColourMenu = StartColourMenu;
  HelpMenu = StartHelpMenu;
  ContinueMenu = StartContinueMenu;
  AgainMenu = StartAgainMenu;
}
