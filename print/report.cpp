#include "print/report.h"

#include <algorithm>
#include <utility>

#include "core/chart_rules.h"
#include "core/number_text.h"
#include "platform/error.h"
#include "print/report_pdf.h"
#include "print/spool_transfer.h"
#include "sheet/sheet.h"
#include "support/error_text.h"

namespace lora::print {
namespace {

using core::FormatInputPicture;
using core::FormatResultPicture;
using sheet::Program;

const std::string Indent = "   ";
// The literal is split after \x9A because the C that follows is a hexadecimal digit and would be
// read as part of the escape.
const std::string ItemisedHeading = "   Aufgeteilte KOSTEN und ERL\x99SE         ST\x9A" "CKRECHNUNG";

class Report {
 public:
  Report(const sheet::EditionSettings& ed, const std::string& timeOfDay, platform::OutFile& out)
      : ed_(ed), time_(timeOfDay), out_(out) {}

  void Heading(const core::CalcRecord& record) {
    std::string title = record.titleLine;
    title.resize(core::TitleLength, ' ');
    out_.WriteLine(Indent + title + " " + time_);
  }

  void DashLine() { out_.WriteLine(Indent + std::string(74, '-')); }

  void SheetLine(const core::CalcRecord& record, const core::ResultTable& results, int i) {
    out_.WriteLine(Indent + record.inputLabels[i] + FormatInputPicture(core::InputRange(record.inputs[i])) + Indent +
                   results.labels[i] + FormatResultPicture(core::ResultRange(results.values[i])));
  }

  void Block(const core::CalcRecord& record, const core::ResultTable& results) {
    DashLine();
    for (int i = 0; i < ed_.ResultCount(); ++i) SheetLine(record, results, i);
    DashLine();
  }

  void ConstantLine(const core::CalcRecord& record, int k) {
    out_.WriteLine(Indent + record.constantLabels[k] + FormatInputPicture(core::InputRange(record.constants[k])));
  }

  void DetailLine(const core::CalcRecord& record, int j) {
    const double value = core::InputRange(record.details[j]);
    if (value > 0) out_.WriteLine(Indent + record.detailLabels[j] + FormatInputPicture(value));
  }

  // Detail item i + 1 on the left for i below 20, blanks of its width below
  // them; result i on the right.
  void ItemisedLine(const core::CalcRecord& record, const core::ResultTable& results, int i) {
    std::string left;
    if (i < core::DetailCount) {
      const int item = core::FirstDetail + i;
      left = Indent + record.detailLabels[item] + FormatInputPicture(core::InputRange(record.details[item]));
    } else {
      left = Indent + std::string(record.detailLabels[core::FirstDetail].size(), ' ') +
             std::string(core::FieldTextLength, ' ');
    }
    out_.WriteLine(left + Indent + results.labels[i] + FormatResultPicture(core::ResultRange(results.values[i])));
  }

  void Line(const std::string& text) { out_.WriteLine(text); }
  void Bytes(const std::string& bytes) { out_.Write(bytes); }

 private:
  const sheet::EditionSettings& ed_;
  const std::string& time_;
  platform::OutFile& out_;
};

void WriteOnePage(const sheet::Calculation& c, const std::string& time, platform::OutFile& out) {
  Report r(c.ed, time, out);
  r.Heading(c.record);
  r.DashLine();
  for (int i = 0; i < c.ed.FieldCount(); ++i) r.SheetLine(c.record, c.results, i);
  r.DashLine();
  for (int k = core::FirstConstant; k < core::FirstConstant + core::ConstantCount; ++k) r.ConstantLine(c.record, k);
  r.DashLine();
  for (int j = core::FirstDetail; j < core::FirstDetail + core::DetailCount; ++j) r.DetailLine(c.record, j);
  r.Bytes("\f");
}

// The sheet, the itemised page with the per-copy figures, then a block for
// every what-if: the retail price or the copies sold set to a threshold of
// the calculation, on a trial of its own.
void WriteWithWhatIfs(const sheet::Calculation& c, const std::string& time, platform::OutFile& out,
                      const WhatIfShown& shown) {
  Report r(c.ed, time, out);
  // The sheet's values as shown, from which the per-copy view and the
  // what-ifs are calculated.
  core::CalcRecord record = c.record;
  core::ResultTable results = c.results;
  core::ApplyShownRanges(record, results);
  r.Heading(record);
  r.Block(record, results);
  r.Line(ItemisedHeading);
  core::ResultTable perCopy = results;
  core::Calculate(record, perCopy);
  core::DivideByCopiesSold(record, perCopy);
  r.DashLine();
  for (int i = 0; i < c.ed.ResultCount(); ++i) r.ItemisedLine(record, perCopy, i);
  r.DashLine();
  core::Calculate(record, results);
  for (const core::WhatIf& w : core::WhatIfBlocks(c.ed.edition)) {
    sheet::Trial trial(record, results);
    trial.Set({{w.field, results.values[w.row]}}).CalculateAndShow();
    if (shown) shown(trial.Record(), trial.Results());
    r.Line(WhatIfHeading(results.labels[w.row]));
    r.Block(trial.Record(), trial.Results());
  }
}

// Writes into the spool file and keeps a copy of what was written.
class KeptFile final : public platform::OutFile {
 public:
  explicit KeptFile(platform::OutFile& out) : out_(out) {}
  void WriteLine(std::string_view cp437) override {
    // Written before it is copied: when out_ throws, the copy does not hold the line.
    out_.WriteLine(cp437);
    bytes_.append(cp437);
    bytes_ += "\r\n";
  }
  void Write(std::string_view bytes) override {
    out_.Write(bytes);
    bytes_.append(bytes);
  }
  void Close() override { out_.Close(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  platform::OutFile& out_;
  std::string bytes_;
};

// The report's bytes in memory.
class MemoryFile final : public platform::OutFile {
 public:
  void WriteLine(std::string_view cp437) override {
    bytes.append(cp437);
    bytes += "\r\n";
  }
  void Write(std::string_view b) override { bytes.append(b); }
  void Close() override {}
  std::string bytes;
};

}  // namespace

std::string ReportBytes(const sheet::Calculation& c, const std::string& timeOfDay) {
  MemoryFile report;
  WriteReportTo(c, timeOfDay, report);
  return std::move(report.bytes);
}

// A carriage return, a line feed or the pair ends a line. "ab\r\n\f" gives "ab" and "\f"; a line
// end at the very end adds no empty line, while an empty line in between is kept.
std::vector<std::string> SpoolLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
    lines.emplace_back(bytes.substr(pos, end - pos));
    pos = end;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

// "A Kosten.." becomes three blanks, "KOSTEN" and two blanks. Points inside the label stay, bytes
// outside a to z, such as code page 437 umlauts, are not changed, and a label of two characters or
// fewer leaves only the indent.
std::string WhatIfHeading(const std::string& resultLabel) {
  std::string text = Indent + (resultLabel.size() > 2 ? resultLabel.substr(2) : std::string());
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '.'; --i) text[i - 1] = ' ';
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void WriteReportTo(const sheet::Calculation& c, const std::string& timeOfDay, platform::OutFile& out,
                   const WhatIfShown& shown) {
  if (c.ed.whatIfReport)
    WriteWithWhatIfs(c, timeOfDay, out, shown);
  else
    WriteOnePage(c, timeOfDay, out);
}

PrintResult WriteReport(Program& p) {
  const bool whatIfs = p.ed.whatIfReport;
  if (whatIfs) p.screen.SetCursorVisible(false);
  sheet::Calculate(p);
  core::ApplyResultRanges(p.results);
  sheet::ShowResults(p);
  // The values the report shows take its range, as on the sheet.
  core::ApplyInputRanges(p.record);
  core::ApplyReportedRanges(p.record);
  const std::string time = sheet::TimeOfDay(p);
  // The what-if blocks show on the sheet while they are written.
  const WhatIfShown showOnSheet = [&p](const core::CalcRecord& record, const core::ResultTable& results) {
    sheet::ShowInputs(p, record);
    sheet::ShowResults(p, results);
  };
  std::string spool;
  try {
    // Written beside the old report and put in its place once complete.
    p.machine.Files().Replace(SpoolFileName, [&](platform::OutFile& out) {
      KeptFile kept(out);
      WriteReportTo(p, time, kept, showOnSheet);
      spool = kept.Bytes();
    });
  } catch (const platform::PlatformError& e) {
    // Nothing is sent; the sheet shows the calculation as it stands.
    if (whatIfs) {
      sheet::Calculate(p);
      core::ApplyShownRanges(p.record, p.results);
      sheet::ShowSheet(p);
    }
    sheet::ShowKeyLineMessage(p, support::ErrorText(e.Number(), support::ErrorWording::Printed));
    return {PrintOutcome::SpoolFailed, e.Number()};
  }
  // The same pages as a PDF beside it, replaced as a whole and only in the
  // place of an earlier PDF; one that cannot be written (or whose name is
  // taken by anything else) is left out without a word.
  const std::string pdf = ReportPdf(p, SpoolLines(spool));
  bool pdfWritten = false;
  if (!pdf.empty()) {
    try {
      p.machine.Files().Replace(PdfFileName, [&](platform::OutFile& out) { out.Write(pdf); },
                                {.requiredHead = platform::PdfSignature});
      pdfWritten = true;
    } catch (const platform::PlatformError&) {
      // Refused or not written: what stands under the name stays.
    }
  }
  // Where the PDF went: beside the printer's message, or where the report
  // was printed in the second key line until the next key the sheet acts on.
  const std::string note = pdfWritten ? std::string(PdfFileName) + " geschrieben." : std::string();
  const PrintResult result = SendSpoolToPrinter(p, pdf, note);
  if (result.outcome == PrintOutcome::Printed && pdfWritten) {
    sheet::ShowKeyLines(p);
    sheet::ShowKeyLineNote(p, note);
  }
  return result;
}

}  // namespace lora::print
