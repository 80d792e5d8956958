#include "apps/terminal_main.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "apps/chart_protocol.h"
#include "apps/data_dir.h"
#include "charts/draw_chart.h"
#include "cli/command_line.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/printers/system_printer.h"
#include "platform/terminal/curses_console.h"
#include "platform/terminal/raster_view.h"
#include "platform/terminal/signal_rescue.h"
#include "platform/terminal/window_size.h"
#include "shell/main_program.h"
#include "support/error_text.h"

namespace lora::apps {

platform::terminal::ConsoleTexts ConsoleTexts() {
  using platform::Utf8ToCp437;
  const std::string picture = charts::PictureFileName;
  const std::string noChafa = Utf8ToCp437("Für die Grafik fehlt libchafa");
  const std::string notWritten = picture + " nicht geschrieben: ";
  platform::terminal::ConsoleTexts t;
  t.tooSmall = Utf8ToCp437("Fenster zu klein: bitte auf mindestens 80 x {rows} Zeichen vergrößern");
  t.endKey = "F10 = Programmende";
  t.unsavedWarning = "Die Kalkulation ist nicht gesichert! Nochmals F10 = Ende ohne Sichern";
  t.noPicture = noChafa + ". Weiter mit Esc.";
  t.noPictureWritten = noChafa + ". Sie steht in " + picture + ". Weiter mit Esc.";
  t.noPictureNoLibrary = noChafa + "; " + notWritten + "libpng fehlt.";
  t.noPictureFailed = noChafa + "; " + notWritten + "{error}.";
  t.fileNoLibrary = notWritten + "libpng fehlt.";
  t.fileFailed = notWritten + "{error}.";
  t.errorNumber = [](int number) { return support::ErrorText(number, support::ErrorWording::InText); };
  t.noPassthrough = Utf8ToCp437("tmux lässt keine Bildpunkte durch: set -g allow-passthrough on");
  return t;
}

std::string TerminalProblemText(const platform::TerminalProblem& problem) {
  using Kind = platform::TerminalProblem::Kind;
  switch (problem.kind) {
    case Kind::NoTerminal: return "Das Programm braucht ein Terminal (Bildschirm und Tastatur).";
    case Kind::NoStreams: return "Kein Terminal: Ein- oder Ausgabe fehlt";
    case Kind::InUse: return "Das Terminal wird schon benutzt";
    case Kind::TypeNotSet: return "Der Terminaltyp ist unbekannt (TERM ist nicht gesetzt)";
    case Kind::UnknownType:
      return "Das Terminal \"" + problem.term + "\" ist unbekannt oder für eine Bildschirmmaske nicht geeignet";
  }
  return "Das Terminal kann nicht benutzt werden";
}

int RunInTerminal(const sheet::EditionSettings& edition) {
  const char* name = edition.programName.c_str();
  // Checked before the terminal is asked anything: a terminal type that
  // cannot show the sheet is named, rather than sent queries it cannot read.
  if (const auto why = platform::CursesConsole::WhyUnavailable({})) {
    std::fprintf(stderr, "%s: %s\n", name, TerminalProblemText(*why).c_str());
    return shell::ExitRefused;
  }
  // A file-size limit (ulimit -f) fails the write that exceeds it with a
  // disk-full error instead of killing the program with the calculation.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    // What the terminal can show is asked as full-screen mode starts; the
    // sheet does not wait for the replies.
    platform::CursesConsole::Options options;
    options.askTerminal = true;
    // The user may name how charts reach the terminal, where it cannot be
    // asked (sixel behind tmux) or was guessed wrong.
    if (const char* named = std::getenv("LORANDIX_GRAFIK")) options.pictures = ChartProtocolNamed(named);
    options.texts = ConsoleTexts();
    platform::CursesConsole console(options);
    platform::SystemClock clock;
    platform::FileSystem files(".");
    platform::Machine machine(console, clock, files);
    platform::SystemPrinter lpt1(1, edition.programName), lpt2(2, edition.programName), lpt3(3, edition.programName);
    machine.ConnectPrinter(1, lpt1);
    machine.ConnectPrinter(2, lpt2);
    machine.ConnectPrinter(3, lpt3);
    shell::MainProgram program(edition, machine);
    program.State().InstalledDataDir = InstalledDataDir();
    return program.Run();
  } catch (const platform::TerminalError& e) {
    std::fprintf(stderr, "%s: %s\n", name, TerminalProblemText(e.Problem()).c_str());
    return shell::ExitRefused;
  } catch (const std::exception& e) {
    // What the program did not expect (memory that ran out, a fault of the
    // program): the console has left the terminal as it was, and the reason
    // goes to standard error for whoever reports it.
    std::fprintf(stderr, "%s: Programmfehler: %s\n", name, e.what());
    return shell::ExitFatal;
  }
}

int Main(const sheet::EditionSettings& edition, int argc, char** argv) {
  if (argc > 1) {
    // A signal that ends a command removes the hidden file of a replace it
    // interrupted (the handout's PDF), and the command still ends by it.
    platform::terminal::SignalRescue rescue(-1);
    // The tables take the width of the window the output goes to.
    cli::Output output;
    if (const auto size = platform::terminal::ReportedSize(fileno(stdout))) output.width = size->cols;
    try {
      return cli::RunCommandLine(edition, std::vector<std::string>(argv + 1, argv + argc), ".", output);
    } catch (const std::exception& e) {
      // A fault of the program (memory gone, say): said as the sheet says it.
      std::fprintf(stderr, "%s: Programmfehler: %s\n", edition.programName.c_str(), e.what());
      return shell::ExitFatal;
    }
  }
  return RunInTerminal(edition);
}

}  // namespace lora::apps
