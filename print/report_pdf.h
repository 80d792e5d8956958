// The report as a PDF: A4 pages in a monospaced typeface embedded in the
// file, one page for each page the printer gets (the general edition's one
// page, the VGA edition's pages of 58 lines), each line after the printer's
// margin of two blanks, the title and the program in the document's
// properties. F8 leaves it beside the spool file as LORANDIX.PDF, and the
// print queue gets it as its job.
#pragma once

#include <string>
#include <vector>

#include "platform/pdf_document.h"
#include "sheet/calculation.h"

namespace lora::print {

inline constexpr const char* PdfFileName = "LORANDIX.PDF";

// The spool file's lines (without their line ends, the general edition's
// form feed as a line of its own) as the printer's pages: a form feed ends a
// page, and a paged report (the VGA edition's) starts a new one after every
// 58 lines. A page holds the lines as the printer gets them, after the
// margin.
std::vector<std::vector<std::string>> ReportPages(const std::vector<std::string>& spoolLines, bool paged);

// The document's properties: the title (blanks at the end left out) and
// the program.
platform::PdfInfo ReportInfo(const sheet::Calculation& p);

// The report's pages into `pdf`.
void AddReportPages(platform::PdfDocument& pdf, const sheet::Calculation& p, const std::vector<std::string>& spoolLines);

// The bytes of the report's PDF; empty where no PDF can be made (cairo or
// fontconfig missing, a failure that cairo reports). Memory that runs out
// is not swallowed (std::bad_alloc).
std::string ReportPdf(const sheet::Calculation& p, const std::vector<std::string>& spoolLines);

}  // namespace lora::print
