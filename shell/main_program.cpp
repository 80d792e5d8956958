#include "shell/main_program.h"

#include "shell/editing_loop.h"

#include "files/rescued.h"
#include "files/save_dialog.h"
#include "platform/error.h"
#include "sheet/sheet.h"
#include "support/error_text.h"
#include "support/form_input.h"

namespace lora::shell {
using namespace sheet;
namespace {

constexpr int TextRows = 25;
const char* const ProbeFileName = "X2345678.ABC";

}  // namespace

MainProgram::MainProgram(const EditionSettings& settings, platform::Machine& machine)
    : p_(settings, machine), rescue_(files::MakeRescueFile(machine.Files())) {}

int MainProgram::Run() {
  int status;
  try {
    status = StartAndEdit();
  } catch (const support::ParameterError&) {
    status = ExitMisuse;  // the message is on the screen
  } catch (const platform::SessionEnded& e) {
    // Ended from the terminal's side (the user from the small-window notice,
    // or the terminal is gone): as after Esc in the save dialog at the end.
    // Work that is not saved goes only when the user said so; a terminal
    // that went away leaves it in a rescue file.
    if (e.GetReason() == platform::SessionEnded::Reason::TerminalGone) {
      files::KeepRescued(p_, rescue_, rescued_);
      rescue_.Write();
    }
    p_.machine.StopTicker();
    ShowFarewell(p_);
    status = ExitNormal;
  } catch (...) {
    // A fault of the program: what was not saved is kept as after a signal
    // (the rescue holds it from the last wait for a key), and the fault goes
    // on to main().
    rescue_.Write();
    throw;
  }
  p_.machine.StopTicker();
  p_.machine.Finish();
  return status;
}

void MainProgram::RefuseWithoutVga() {
  p_.machine.TextMode(TextRows);
  p_.screen.Clear();
  p_.screen.PrintLine("LORAPIX-Version NUR f\x81" "r VGA-Grafik");
  p_.machine.WaitKey();
}

int MainProgram::StartAndEdit() {
  Program& p = p_;

  // The graphics mode of the charts: the best of the edition's chart
  // screens that the display can enter.
  if (p.ed.requiresVga) {
    p.GraphicsMode = p.ed.chartScreens.front().mode;
    if (!p.machine.EnterMode(p.GraphicsMode)) {
      RefuseWithoutVga();
      return ExitRefused;
    }
  } else {
    p.GraphicsMode = 0;
    for (const ChartScreen& screen : p.ed.chartScreens) {
      if (p.machine.EnterMode(screen.mode)) {
        p.GraphicsMode = screen.mode;
        break;
      }
    }
  }
  p.machine.TextMode(TextRows);

  try {
    // The current directory must take the calculation files.
    p.machine.Files().ProveWritable(ProbeFileName);

    p.machine.TextMode(p.ed.screenRows);
    p.screen.SetColor(TextFore, TextBack);
    p.screen.Clear();

    // The first screen shows the banner in the title row until it is next
    // redrawn.
    p.record.titleLine = p.ed.banner;
    p.record.titleLine.resize(core::TitleLength, ' ');
    DrawFrame(p);
    p.record.titleLine = std::string(core::TitleLength, ' ');
    MarkSaved(p);
    p.machine.SetUnsavedChangesQuery([&p] { return HasUnsavedChanges(p); });
    // At every rest the rescue holds what a signal would cost.
    rescue_.Activate();
    p.machine.SetBeforeWait([this] { files::KeepRescued(p_, rescue_, rescued_); });
    Calculate(p);
    ShowSheet(p);
    p.machine.SetTicker([&p](const platform::LocalTime& now) { ShowClock(p, now); });
    p.machine.StartTicker();
    files::ShowRescuedFiles(p);

    EditingLoop(p);
    return ExitNormal;
  } catch (const platform::PlatformError& e) {
    FatalError(p, e.Number());
    return ExitFatal;
  }
}

bool EndProgram(Program& p) {
  p.machine.StopTicker();
  files::SaveOutcome outcome = files::SaveDialog(p);
  if (outcome == files::SaveOutcome::Failed || outcome == files::SaveOutcome::Refused) {
    // Nothing was saved although the user asked for it: back to the sheet.
    p.machine.StartTicker();
    return false;
  }
  // Esc with changes that are not saved: they are thrown away only when the
  // user says so.
  if (outcome == files::SaveOutcome::Cancelled && HasUnsavedChanges(p) &&
      !AskInKeyLines(p, "Kalkulation nicht gespeichert! J = Ende ohne Speichern, sonst zur\x81" "ck", "")) {
    ShowKeyLines(p);
    p.machine.StartTicker();
    return false;
  }
  ShowFarewell(p);
  return true;
}

void ShowFarewell(Program& p) {
  if (p.ed.requiresVga) {
    p.machine.TextMode(TextRows);
  } else {
    p.screen.SetColor(7, 0);
  }
  p.screen.Clear();
  p.screen.PrintLine("Auf Wiedersehen");
}

void FatalError(Program& p, int number) {
  p.machine.StopTicker();
  p.machine.TextMode(TextRows);
  if (p.ed.fatalListsRequirements) p.screen.SetColor(7, 0);
  p.screen.Clear();
  platform::TextScreen& s = p.screen;
  s.PrintLine("Programmabbruch durch technischen Fehler");
  s.PrintLine(std::string(40, '='));
  s.PrintLine("");
  if (p.ed.fatalListsRequirements) {
    s.PrintLine("Technische Voraussetzungen");
    s.PrintLine("");
    s.PrintLine("- IBM-PS/2  mit VGA  640 x 480 color");
    s.PrintLine("- IBM-XT/AT mit EGA  640 x 350 color");
    s.PrintLine("- IBM XT/AT mit CGA  640 x 200 s/w");
    s.PrintLine("- Drucker am Anschlu\xE1 LPT 1");
    s.PrintLine("");
  }
  s.PrintLine(support::ErrorText(number, support::ErrorWording::Printed));
  s.PrintLine(support::ErrorName(number));
}

}  // namespace lora::shell
