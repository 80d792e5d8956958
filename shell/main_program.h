// A main program of either edition, from start-up to its end.
#pragma once

#include "core/calc_record.h"
#include "platform/machine.h"
#include "platform/rescue_file.h"
#include "sheet/edition.h"
#include "sheet/program.h"

namespace lora::shell {

// Exit status of the process.
enum ExitStatus {
  ExitNormal = 0,   // "Auf Wiedersehen"
  ExitFatal = 1,    // the fatal-error screen
  ExitRefused = 2,  // the program cannot run here (no VGA display, …)
  ExitMisuse = 3,   // a routine was called with arguments it refuses
};

class MainProgram {
 public:
  MainProgram(const sheet::EditionSettings& settings, platform::Machine& machine);

  // Start-up, the editing loop and the end; the final screen is left to the
  // console. Returns the exit status.
  //
  // The fatal-error trap: from the proof that the folder can be written on,
  // a platform::PlatformError that no dialog handled ends the program on the
  // fatal-error screen with its number (ExitFatal). A routine called with
  // arguments it refuses has said so on the screen (ExitMisuse); a session
  // ended from the terminal's side ends as after Esc in the save dialog.
  // Nothing else is caught: memory that runs out or a fault of the program
  // leaves Run (the terminal's main() names it on standard error).
  int Run();

  sheet::Program& State() { return p_; }
  // The calculation a signal would take with it, written by the signal
  // rescue of the terminal backend (or by a test, as a signal would).
  platform::RescueFile& Rescue() { return rescue_; }

 private:
  int StartAndEdit();
  void RefuseWithoutVga();

  sheet::Program p_;
  platform::RescueFile rescue_;
  core::CalcRecord rescued_;  // the record the rescue holds
};

// F10: offers to save, then the farewell screen. Returns false when the save
// failed, or when Esc left changes unsaved and the user did not confirm
// ending without them, so that the calculation is not lost and the sheet
// goes on.
bool EndProgram(sheet::Program& p);

// The farewell screen of the end of the program.
void ShowFarewell(sheet::Program& p);

// The fatal-error screen with the error number.
void FatalError(sheet::Program& p, int number);

}  // namespace lora::shell
