// F8: the report written into the spool file LORANDIX.DRK and sent to the
// printer.
//
// General edition, one page: heading, the sheet, the constants and the
// detail items above 0, then a form feed without a line end. VGA edition,
// 290 lines: heading and the sheet, the itemised page with the per-copy
// figures, and eight what-if blocks in which the retail price or the print
// run sold is set to one of the thresholds (and put back afterwards).
//
// Every value is written in its picture's range. F8 brings the stored
// values into that range as the report shows them, as on the sheet; the
// writing itself only reads the calculation. The report is complete on disk
// before anything is sent; a spool file that cannot be written leaves the
// last complete report in place, shows the error number in the key lines
// until a key is pressed, and the sheet carries on with its calculation.
// Beside the spool file F8 leaves the same pages as LORANDIX.PDF
// (print/report_pdf.h), which the print queue gets as its job.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "sheet/calculation.h"
#include "print/spool_transfer.h"
#include "sheet/program.h"

namespace lora::print {

inline constexpr const char* SpoolFileName = "LORANDIX.DRK";

// Returns how the report reached the printer, or why not (spool_transfer.h).
PrintResult WriteReport(sheet::Program& p);

// Takes each what-if block's calculation as it is written (F8 shows it on
// the sheet meanwhile).
using WhatIfShown = std::function<void(const core::CalcRecord&, const core::ResultTable&)>;

// The lines of the report of `c` (calculated, its values as the sheet shows
// them) with the time of day `timeOfDay` ("hh:mm:ss") in its heading, as
// WriteReport writes them into the spool file.
void WriteReportTo(const sheet::Calculation& c, const std::string& timeOfDay, platform::OutFile& out,
                   const WhatIfShown& shown = {});

// The bytes WriteReportTo gives, as the spool file would hold them (each line
// ended by carriage return and line feed), without writing a file.
std::string ReportBytes(const sheet::Calculation& c, const std::string& timeOfDay);

// The lines of a spool file's bytes as they are read back: each without
// its line end; what follows the last line end (the form feed) is a line of
// its own.
std::vector<std::string> SpoolLines(std::string_view bytes);

// The heading of a what-if block for a result label: three blanks, the label
// from its third character on with its trailing points turned into blanks,
// letters a to z in upper case.
std::string WhatIfHeading(const std::string& resultLabel);

}  // namespace lora::print
