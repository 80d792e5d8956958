// The spool file to the printer on port 1, line by line, each line after a
// margin of two blanks and ended by carriage return and line feed; the VGA
// edition puts a form feed after every 58 lines. A printer that is not
// ready, or a wait for it given up with Esc, brings the message
// "Drucker das nächste Mal einschalten! "; the spool file stays. A print
// queue gets the report's PDF as one job instead of the lines; its waits on
// the server are bounded and Esc gives them up.
#pragma once

#include <string>

#include "sheet/program.h"

namespace lora::print {

inline constexpr int PrinterNumber = 1;
inline constexpr int PageLines = 58;
// Every line reaches the paper after two blanks.
inline const std::string PrinterMargin = "  ";

// `pdf`: the report as a PDF, which a print queue gets instead of the
// lines; empty where there is none (the queue then gets the lines as text).
void SendSpoolToPrinter(sheet::Program& p, const std::string& pdf = {});

}  // namespace lora::print
