// Checking a replay: the platform set as at power on, the player installed as the host, the
// program run until the replay ends, and the game's state then read.
#include "game/replay_check.h"

#include "besttimes/besttimes.h"
#include "field/field.h"
#include "game/program.h"
#include "menu/tables.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/playback.h"
#include "platform/replay.h"

ReplayProof CheckReplay(const ReplayLog& Log) {
  ResetPlatformForReplay();
  WinSeconds = 0;
  WinnerName.clear();
  ReplayProof Proof;
  ReplayHost Player(Log);
  UseHost(&Player);
  try {
    RunProgram();
  } catch (const ReplayEnded&) {
  } catch (const ReplayMismatch& Mismatch) {
    Proof.Mismatch = Mismatch;
  }
  if (GraphicsActive()) CloseGraph();
  UseHost(nullptr);
  Proof.PlayedOut = !Proof.Mismatch && Player.AtEnd();
  Proof.Solved = FieldUnsolved == 0;
  Proof.Level = MainMenu[CustomLevelCode].Checked != 0 ? 0 : WidthTens + 1;
  Proof.Seconds = WinSeconds;
  Proof.Name = WinnerName;
  return Proof;
}

bool ProvesItsWin(const ReplayLog& Log, const ReplayProof& Proof) {
  return Proof.PlayedOut && Proof.Solved && Proof.Level == Log.Level;
}
