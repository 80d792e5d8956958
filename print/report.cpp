#include "print/report.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/chart_rules.h"
#include "core/number_text.h"
#include "platform/error.h"
#include "print/report_pdf.h"
#include "print/spool_transfer.h"
#include "sheet/sheet.h"

namespace lora::print {
namespace {

using core::FormatInputPicture;
using core::FormatResultPicture;
using sheet::Program;

const std::string Indent = "   ";
const std::string ItemisedHeading = "   Aufgeteilte KOSTEN und ERL\x99SE         ST\x9A" "CKRECHNUNG";

class Report {
 public:
  Report(Program& p, platform::OutFile& out) : p_(p), out_(out) {}

  void Heading() {
    std::string title = p_.record.titleLine;
    title.resize(core::TitleLength, ' ');
    out_.WriteLine(Indent + title + " " + sheet::TimeOfDay(p_));
  }

  void DashLine() { out_.WriteLine(Indent + std::string(74, '-')); }

  void SheetLine(int i) {
    double& input = p_.record.inputs[i];
    double& result = p_.results.values[i];
    input = core::InputRange(input);
    result = core::ResultRange(result);
    out_.WriteLine(Indent + p_.record.inputLabels[i] + FormatInputPicture(input) + Indent + p_.results.labels[i] +
                   FormatResultPicture(result));
  }

  void Block() {
    DashLine();
    for (int i = 0; i < p_.ed.ResultCount(); ++i) SheetLine(i);
    DashLine();
  }

  void ConstantLine(int k) {
    double& value = p_.record.constants[k];
    value = core::InputRange(value);
    out_.WriteLine(Indent + p_.record.constantLabels[k] + FormatInputPicture(value));
  }

  void DetailLine(int j) {
    double& value = p_.record.details[j];
    value = core::InputRange(value);
    if (value > 0) out_.WriteLine(Indent + p_.record.detailLabels[j] + FormatInputPicture(value));
  }

  // Detail item i + 1 on the left for i below 20, blanks of its width below
  // them; result i on the right.
  void ItemisedLine(int i) {
    std::string left;
    if (i < core::DetailCount) {
      const int item = core::FirstDetail + i;
      double& value = p_.record.details[item];
      value = core::InputRange(value);
      left = Indent + p_.record.detailLabels[item] + FormatInputPicture(value);
    } else {
      left = Indent + std::string(p_.record.detailLabels[core::FirstDetail].size(), ' ') +
             std::string(core::FieldTextLength, ' ');
    }
    double& result = p_.results.values[i];
    result = core::ResultRange(result);
    out_.WriteLine(left + Indent + p_.results.labels[i] + FormatResultPicture(result));
  }

  void Line(const std::string& text) { out_.WriteLine(text); }
  void Bytes(const std::string& bytes) { out_.Write(bytes); }

 private:
  Program& p_;
  platform::OutFile& out_;
};

void WriteOnePage(Program& p, platform::OutFile& out) {
  Report r(p, out);
  r.Heading();
  r.DashLine();
  for (int i = 0; i < p.ed.FieldCount(); ++i) r.SheetLine(i);
  r.DashLine();
  for (int k = core::FirstConstant; k < core::FirstConstant + core::ConstantCount; ++k) r.ConstantLine(k);
  r.DashLine();
  for (int j = core::FirstDetail; j < core::FirstDetail + core::DetailCount; ++j) r.DetailLine(j);
  r.Bytes("\f");
}

// Sets the target field to a threshold for one block and always puts the
// user's value back, also when writing fails.
class TargetValue {
 public:
  TargetValue(Program& p, const core::WhatIf& w) : p_(p), field_(p.record.inputs[w.field]), saved_(field_) {
    field_ = p.results.values[w.row];
  }
  ~TargetValue() {
    field_ = saved_;
    sheet::Calculate(p_);
  }
  TargetValue(const TargetValue&) = delete;
  TargetValue& operator=(const TargetValue&) = delete;

 private:
  Program& p_;
  double& field_;
  double saved_;
};

void WriteWithWhatIfs(Program& p, platform::OutFile& out) {
  Report r(p, out);
  r.Heading();
  r.Block();
  r.Line(ItemisedHeading);
  sheet::PerCopyView(p);
  r.DashLine();
  for (int i = 0; i < p.ed.ResultCount(); ++i) r.ItemisedLine(i);
  r.DashLine();
  sheet::Calculate(p);
  for (const core::WhatIf& w : core::WhatIfBlocks(p.ed.edition)) {
    TargetValue target(p, w);
    r.Line(WhatIfHeading(p.results.labels[w.row]));
    sheet::Calculate(p);
    sheet::ShowInputs(p);
    sheet::ShowResults(p);
    r.Block();
  }
}

// Writes into the spool file and keeps a copy of what was written.
class KeptFile final : public platform::OutFile {
 public:
  explicit KeptFile(platform::OutFile& out) : out_(out) {}
  void WriteLine(std::string_view cp437) override {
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

std::string ReportBytes(sheet::Program& p) {
  MemoryFile report;
  WriteReportTo(p, report);
  return std::move(report.bytes);
}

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

std::string WhatIfHeading(const std::string& resultLabel) {
  std::string text = Indent + (resultLabel.size() > 2 ? resultLabel.substr(2) : std::string());
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '.'; --i) text[i - 1] = ' ';
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void WriteReportTo(Program& p, platform::OutFile& out) {
  if (p.ed.whatIfReport)
    WriteWithWhatIfs(p, out);
  else
    WriteOnePage(p, out);
}

void WriteReport(Program& p) {
  const bool whatIfs = p.ed.whatIfReport;
  if (whatIfs) p.screen.SetCursorVisible(false);
  sheet::Calculate(p);
  sheet::ShowResults(p);
  std::string spool;
  try {
    // Written beside the old report and put in its place once complete.
    p.machine.Files().Replace(SpoolFileName, [&](platform::OutFile& out) {
      KeptFile kept(out);
      WriteReportTo(p, kept);
      spool = kept.Bytes();
    });
  } catch (const platform::PlatformError& e) {
    // Nothing is sent; the sheet shows the calculation as it stands.
    if (whatIfs) {
      sheet::Calculate(p);
      sheet::ShowSheet(p);
    }
    sheet::ShowKeyLineMessage(p, "Fehler-Nr." + core::FormatNumber(e.Number()) + " ");
    return;
  }
  // The same pages as a PDF beside it, replaced as a whole and only in the
  // place of an earlier PDF; one that cannot be written (or whose name is
  // taken by anything else) is left out without a word, like the chart's
  // picture.
  const std::string pdf = ReportPdf(p, SpoolLines(spool));
  if (!pdf.empty()) {
    try {
      p.machine.Files().Replace(PdfFileName, [&](platform::OutFile& out) { out.Write(pdf); },
                                {.requiredHead = platform::PdfSignature});
    } catch (const std::exception&) {
    }
  }
  SendSpoolToPrinter(p, pdf);
}

}  // namespace lora::print
