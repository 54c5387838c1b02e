// The best times of the three preset levels: toplist.dat (six CR LF lines: three times in seconds,
// then their holders' names), the table on screen and the entry of a new record after a win.
#include "besttimes/besttimes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "besttimes/toplist_format.h"
#include "field/field.h"
#include "menu/tables.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/datafolder.h"
#include "platform/filelock.h"
#include "platform/graph.h"
#include "platform/recording.h"
#include "platform/regularfile.h"
#include "platform/replacement.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "screen/cells.h"
#include "screen/clock.h"
#include "screen/layout.h"

std::array<std::string, 7> BestTimesLines;
std::int16_t Level = 0;
std::int32_t WinSeconds = 0;
std::string WinnerName;
std::vector<std::uint8_t> BestTimesBackground;
std::string BestTimesFile{BestTimesName};

namespace {

const std::string LocalName{BestTimesName};

const std::array<std::string, 7> DefaultTable = {"",
                                                 std::string(DefaultTableLines[0]),
                                                 std::string(DefaultTableLines[1]),
                                                 std::string(DefaultTableLines[2]),
                                                 std::string(DefaultTableLines[3]),
                                                 std::string(DefaultTableLines[4]),
                                                 std::string(DefaultTableLines[5])};

constexpr auto Congratulation = Cp("Gratulálok ! Megtaláltad az összes aknát !");

std::string PrintableOnly(std::string_view Typed) {
  std::string Name;
  for (const char Ch : Typed) {
    if (IsNameByte(static_cast<unsigned char>(Ch))) Name.push_back(Ch);
  }
  return Name;
}

// The file's bytes for a table: its six lines, each ended by CR LF.
std::string TableBytes(const std::array<std::string, 7>& Lines) {
  std::string Bytes;
  for (std::size_t I = 1; I <= 6; ++I) Bytes += Lines[I] + "\r\n";
  return Bytes;
}

// The current folder's path, for a message; "." where the system cannot tell it.
std::string CurrentFolder() {
  std::vector<char> Path(PATH_MAX + 1);
  return getcwd(Path.data(), Path.size()) != nullptr ? Path.data() : ".";
}

// Why the data folder cannot hold the table, said as the start-up's line has it; empty when it
// can. It is made, looked at, and its table opened or made with the defaults.
std::string DataFolderFault(const std::string& Folder) {
  int Err = MakeFolders(Folder);
  if (Err == 0 && !PlayersOwnFolder(Folder)) {
    return "bad owner or permissions on " + Folder +
           " (it must be yours, and neither group nor others may write it)";
  }
  if (Err == 0) Err = TryFirstUse(BestTimesFile, TableBytes(DefaultTable));
  if (Err == 0) return "";
  return "cannot keep the best times in " + BestTimesFile + ": " + ErrorCause(Err);
}

// The table as it was read at the win (or at the last view): a record is written only over it.
FileIdentity TableRead;

// The per-user folder, made at start-up, is made again if it has gone since; a folder that cannot
// be made shows in the error report of the file's creation.
void MakeTableFolder() {
  if (BestTimesFile != LocalName) MakeFolders(BestTimesFile.substr(0, BestTimesFile.rfind('/')));
}

// Begins the table's replacement with Lines written; the close of F puts them in its place.
void BeginTable(TextFile& F, const std::array<std::string, 7>& Lines) {
  MakeTableFolder();
  CreateTextFile(F, BestTimesFile);
  for (int I = 1; I <= 6; ++I) WriteTextLine(F, Lines[static_cast<std::size_t>(I)]);
}

void WriteTable(const std::array<std::string, 7>& Lines) {
  TextFile F;
  BeginTable(F, Lines);
  CloseTextFile(F);
}

// Whether a replay can be put at Name: a regular file there that we may write, or none and a
// folder that takes a new file. A record is not lost for its replay: where the folder takes the
// table only in place (a folder the player may not write), it is saved without one.
bool ReplayPlaceTakesIt(const std::string& Name) {
  struct stat Info {};
  if (stat(Name.c_str(), &Info) == 0) {
    return S_ISREG(Info.st_mode) && access(Name.c_str(), W_OK) == 0;
  }
  if (errno != ENOENT) return false;
  const std::size_t Slash = Name.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "."
                             : Slash == 0               ? "/"
                                                        : Name.substr(0, Slash);
  return access(Folder.c_str(), W_OK | X_OK) == 0;
}

// The table of Now saved, and with it the replay of the won field when the run is recorded. The
// replay goes in with the table's own care, and only with the table: both replacements are begun
// before either is put in place, the table's first, so a table that fails leaves the old table
// and the old replay. A recording that was cut cannot replay the field, nor can a replay go where
// its place takes none: then the level's old replay, which shows another time, is removed where
// the folder lets it. Without a recorder the replays are left alone.
void SaveTableAndReplay(const std::array<std::string, 7>& Now) {
  const RecordingHost* Recorder = CurrentRecording();
  const std::string Replay = Recorder != nullptr ? Recorder->FieldReplayText(Level) : "";
  const std::string ReplayName = BestTimeReplayFile(Level);
  const bool Replaced = !Replay.empty() && ReplayPlaceTakesIt(ReplayName);
  TextFile Table;
  BeginTable(Table, Now);
  FileReplacement ReplayFile;
  if (Replaced) ReplayFile.Begin(ReplayName);
  CloseTextFile(Table);
  if (Replaced) {
    ReplayFile.Finish(Replay);
  } else if (Recorder != nullptr) {
    // No replay of this record: none of an older one stays beside it where it can go.
    unlink(ReplayName.c_str());
  }
}

void ReadTable(TextFile& F, std::array<std::string, 7>& Lines) {
  for (int I = 1; I <= 6; ++I) Lines[static_cast<std::size_t>(I)] = ReadTextLine(F);
  CloseTextFile(F);
}

// The new record of Level, after its name was typed, under the lock that every game takes for its
// save: the table is read again, since another game may have saved meanwhile, and only a time
// still strictly better than the one stored now is written, with only its own time and name
// changed and every other line as it was read. Nothing is read or written when the name no longer
// leads to the table read at the win. BestTimesLines ends as the table now stored.
void SaveRecord() {
  FileLock Lock;
  MakeTableFolder();
  Lock.Take(BestTimesFile);
  const int Err = CheckSameFile(BestTimesFile, TableRead);
  if (Err != 0) RunError(OpenErrorCode(Err), BestTimesFile, ErrorCause(Err));
  std::array<std::string, 7> Now = DefaultTable;
  TextFile F;
  OpenFailure Why = OpenFailure::None;
  if (TryOpenTextFile(F, BestTimesFile, Why)) {
    ReadTable(F, Now);
  } else if (Why != OpenFailure::Missing) {
    OpenTextFile(F, BestTimesFile);
  }
  BestTimesLines = Now;
  if (TimeValue(Now[static_cast<std::size_t>(Level)]) <= WinSeconds) return;
  Now[static_cast<std::size_t>(Level)] = std::to_string(WinSeconds);
  Now[static_cast<std::size_t>(Level + 3)] = WinnerName;
  BestTimesLines = Now;
  SaveTableAndReplay(Now);
}

}  // namespace

std::int16_t TimeValue(std::string_view Text) {
  std::size_t I = 0;
  while (I < Text.size() && Text[I] == ' ') ++I;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    Negative = Text[I] == '-';
    ++I;
  }
  if (I == Text.size()) return 0;
  long Value = 0;
  for (; I < Text.size(); ++I) {
    if (Text[I] < '0' || Text[I] > '9') return 0;
    // Saturating keeps a line of a thousand digits from overflowing; it is out of range anyway.
    if (Value <= 32768) Value = Value * 10 + (Text[I] - '0');
  }
  if (Negative) Value = -Value;
  if (Value < -32768 || Value > 32767) return 0;
  return static_cast<std::int16_t>(Value);
}

std::string BestTimeReplayFile(int TheLevel) {
  const std::size_t Slash = BestTimesFile.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "" : BestTimesFile.substr(0, Slash + 1);
  return Folder + "toplist-" + std::to_string(TheLevel) + ".replay";
}

void ChooseBestTimesFile() {
  // A table in the current folder, however it stands there, is the one the game has always used.
  const std::string Folder = UserDataFolder("vordelimus");
  BestTimesFile = EntryExists(LocalName) || Folder.empty() ? LocalName : Folder + "/" + LocalName;
  if (BestTimesFile == LocalName) return;
  // The data folder is made and its table opened, or made with the defaults, now, as the first
  // view would: a place that cannot hold the table is said at once, not at the first win.
  const std::string Fault = DataFolderFault(Folder);
  if (Fault.empty()) return;
  // The next place there is: the current folder. Where that cannot hold the table either, the
  // data folder's stays, and the first view or win ends the game with its error report.
  const int LocalErr = TryFirstUse(LocalName, TableBytes(DefaultTable));
  if (LocalErr == 0) BestTimesFile = LocalName;
  const std::string Here = CurrentFolder() + "/" + LocalName;
  const std::string Instead =
      LocalErr == 0 ? "they are kept in " + Here : "nor in " + Here + ": " + ErrorCause(LocalErr);
  std::fprintf(stderr, "vordelimus: %s; %s\n", Fault.c_str(), Instead.c_str());
  std::fflush(stderr);
}

void LoadBestTimes() {
  TextFile F;
  OpenFailure Why = OpenFailure::None;
  if (!TryOpenTextFile(F, BestTimesFile, Why)) {
    // Only a table that is not there is made with the defaults. One that is there but cannot be
    // read (or is no file at all) ends the game with the error report of the open and stays as
    // it is: emptying it would lose its records. The defaults are made under the lock of the
    // saves, and only if no other game made the table meanwhile, so that they never replace a
    // record that another game has just saved.
    if (Why == OpenFailure::Missing) {
      FileLock Lock;
      MakeTableFolder();
      Lock.Take(BestTimesFile);
      if (!TryOpenTextFile(F, BestTimesFile, Why) && Why == OpenFailure::Missing) {
        BestTimesLines = DefaultTable;
        WriteTable(BestTimesLines);
      }
    }
    if (F.Mode != TextFile::FileMode::Reading) OpenTextFile(F, BestTimesFile);
  }
  TableRead = IdentityOf(BestTimesFile, F.Handle);
  ReadTable(F, BestTimesLines);
}

void SaveBestTimes() {
  WriteTable(BestTimesLines);
}

void DrawBestTimes(std::uint8_t Centred) {
  const int C = Centred;
  SetFillPattern(SolidPattern, 7);
  Bar(200, 145, 633 - 22 * C, 289);
  // The rim reaches one row lower than the fill, so its bottom line lies on the fill's last row.
  // It leaves the drawing colour at dark grey (raised) or white (sunken): the texts take that.
  DrawBevel(200, 145, static_cast<std::int16_t>(633 - 22 * C), 290, FrameStyle);
  // The anchors move with Centred so that the centred texts land near the left-justified ones.
  OutTextXY(220 + 180 * C, 160, Cp("A  L E G Ü G Y E S E B B E K  J E G Y Z É K E"));
  OutTextXY(220 + 180 * C, 168, std::string(45, '\xC4'));
  OutTextXY(220 + 180 * C, 195, Cp(" Szint          Idö (sec.)     Személy"));
  OutTextXY(220 + 180 * C, 203, Cp(" ─────          ──────────     ───────"));
  OutTextXY(230 + 60 * C, 220, Cp("Kezdö      :"));
  OutTextXY(230 + 60 * C, 240, Cp("Haladó     :"));
  OutTextXY(230 + 60 * C, 260, Cp("Gyakorlott :"));
  for (int I = 1; I <= 3; ++I) {
    const int Y = 200 + 20 * I;
    OutTextXY(370 + 30 * C, Y, BestTimesLines[static_cast<std::size_t>(I)]);
    OutTextXY(470 + 60 * C, Y, BestTimesLines[static_cast<std::size_t>(I + 3)]);
  }
}

void RecordWin() {
  // The whole time played, as the clock last read it: the display's hours start again after a
  // day, the time recorded does not.
  WinSeconds = ClockElapsedSeconds > static_cast<std::uint64_t>(LongestTime)
                   ? LongestTime
                   : static_cast<std::int32_t>(ClockElapsedSeconds);
  LoadBestTimes();
  DrawBestTimes(0);
  // A custom field has no table line: the box stays empty.
  if (MainMenu[CustomLevelCode].Checked != 0) {
    DrawMessageBox();
    return;
  }
  Level = static_cast<std::int16_t>(WidthTens + 1);
  const std::int16_t Stored = TimeValue(BestTimesLines[static_cast<std::size_t>(Level)]);
  if (Stored > WinSeconds) {
    DrawMessageBox();
    OutTextXY(230, 420, Congratulation);
    OutTextXY(230, 440, Cp("Feliratkozhatsz !!"));
    OutTextXY(230, 373, Cp("Ird be a neved:"));
    GotoXY(46, 24);
    // Colour 0 now shows light green like the box, so the echo's cells blend into it; the side
    // panel and the sprite backgrounds turn light green too until the next game's screen.
    SetBkColor(10);
    WinnerName = PrintableOnly(ReadLine()).substr(0, NameCapacity);
    // The table drawn again is the one stored now: with the new record, or with the better time
    // that another game saved while the name was typed.
    SaveRecord();
    DrawBestTimes(0);
  } else {
    DrawMessageBox();
    OutTextXY(230, 420, Congratulation);
  }
}
