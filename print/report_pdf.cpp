#include "print/report_pdf.h"

#include "platform/cp437.h"
#include "platform/error.h"
#include "print/spool_transfer.h"

namespace lora::print {

std::vector<std::vector<std::string>> ReportPages(const std::vector<std::string>& spoolLines, bool paged) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : spoolLines) {
    const std::size_t feed = line.find('\f');
    // A form feed at the start of a line only ends the page; "abc\f" first adds "abc" to it.
    if (feed != 0) pages.back().push_back(PrinterMargin + line.substr(0, feed));
    // In a paged report 290 lines give five pages of 58; the sixth, begun after the last line, is
    // empty and is dropped below.
    if (feed != std::string::npos || (paged && static_cast<int>(pages.back().size()) == PageLines)) pages.emplace_back();
  }
  // A page left empty by the last form feed is no page; a report without
  // lines is one empty page.
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

platform::PdfInfo ReportInfo(const sheet::Calculation& p) {
  std::string title = p.record.titleLine;
  title.erase(title.find_last_not_of(' ') + 1);
  return {platform::Cp437ToUtf8(title), p.ed.programName};
}

void AddReportPages(platform::PdfDocument& pdf, const sheet::Calculation& p, const std::vector<std::string>& spoolLines) {
  for (const auto& page : ReportPages(spoolLines, p.ed.pagedReport)) pdf.TextPage(page);
}

std::string ReportPdf(const sheet::Calculation& p, const std::vector<std::string>& spoolLines) {
  if (!platform::PdfDocument::Available()) return {};
  try {
    platform::PdfDocument pdf(ReportInfo(p));
    AddReportPages(pdf, p, spoolLines);
    return pdf.Finish();
  } catch (const platform::LibraryError&) {
    // cairo failed: no PDF, as without cairo.
    return {};
  }
}

}  // namespace lora::print
