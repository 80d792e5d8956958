// The spool file to the printer on port 1, line by line, each line after a
// margin of two blanks and ended by carriage return and line feed; the VGA
// edition puts a form feed after every 58 lines. A printer that is not
// ready, a wait for it given up with Esc, or a job the print queue refuses
// or that breaks off brings the message "Drucker das nächste Mal
// einschalten! "; the spool file stays, and the caller learns the reason. A
// print queue gets the report's PDF as one job instead of the lines; its
// waits on the server are bounded and Esc gives them up.
#pragma once

#include <string>

#include "sheet/program.h"

namespace lora::print {

inline constexpr int PrinterNumber = 1;
inline constexpr int PageLines = 58;
// Every line reaches the paper after two blanks.
inline const std::string PrinterMargin = "  ";

// How F8's report reached the printer, or why not. The key lines keep the
// original's words whatever the reason ("Drucker das nächste Mal
// einschalten! ", with the missing library named under it); the reason is
// for the caller.
enum class PrintOutcome {
  Printed,
  // Switched off or off-line; no printer device or default queue; a queue
  // stopped or not accepting jobs.
  NotSelected,
  OutOfPaper,
  IoError,
  Busy,
  EscPressed,      // the wait for the printer or the print server given up with Esc
  Refused,         // the print queue refused the job
  Gone,            // the print server went away or did not answer in time
  LibraryMissing,  // the print queue would serve, but its library is not installed
  SpoolFailed,     // the spool file could not be written or read back: nothing was sent
};

struct PrintResult {
  PrintOutcome outcome = PrintOutcome::Printed;
  int error = 0;  // SpoolFailed: the error number shown in the key lines
  bool operator==(const PrintResult&) const = default;
};

// `pdf`: the report as a PDF, which a print queue gets instead of the
// lines; empty where there is none (the queue then gets the lines as text).
// `note`: what the second key line adds to the printer's message where the
// report was not printed ("LORANDIX.PDF geschrieben.").
PrintResult SendSpoolToPrinter(sheet::Program& p, const std::string& pdf = {}, const std::string& note = {});

}  // namespace lora::print
