// Runs a main program in the terminal it was started from, or its command
// line.
#pragma once

#include <string>

#include "platform/terminal/curses_console.h"
#include "platform/terminal/notice.h"
#include "sheet/edition.h"

namespace lora::apps {

// What the terminal backend shows of its own: the notice of a small window,
// and the line that goes with a chart where it cannot be shown or its
// picture file cannot be written.
platform::terminal::ConsoleTexts ConsoleTexts();

// Why the terminal cannot show the sheet, as the program says it on
// standard error (UTF-8, one line).
std::string TerminalProblemText(const platform::TerminalProblem& problem);

// Returns the exit status of the process.
int RunInTerminal(const sheet::EditionSettings& edition);

// main() of a program: the sheet in the terminal, or with arguments the
// command line, which needs no terminal.
int Main(const sheet::EditionSettings& edition, int argc, char** argv);

}  // namespace lora::apps
