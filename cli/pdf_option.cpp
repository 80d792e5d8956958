#include "cli/pdf_option.h"

#include "charts/draw_chart.h"
#include "core/chart_rules.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/pdf_document.h"
#include "print/report.h"
#include "print/report_pdf.h"
#include "sheet/sheet.h"

namespace lora::cli {
namespace {

struct ChartKind {
  char axis;
  bool dbChart;
  const char* caption;  // code page 437
  const char* refused;  // code page 437: why it is left out
};

// In the order of the keys: F7 with L and V, then F3 with L and V.
constexpr ChartKind Kinds[] = {
    {'L', false, "Ladenpreis-Grafik: Gesamtumsatz und Gesamtkosten je Ladenpreis",
     "Ladenpreis-Grafik entf\x84llt: Daten f\x81r LP-Grafik nicht ausreichend"},
    {'V', false, "Auflagen-Grafik: Gesamtumsatz und Gesamtkosten je Verkaufsauflage",
     "Auflagen-Grafik entf\x84llt: Daten f\x81r VA-Grafik nicht ausreichend"},
    {'L', true, "DB-Grafik: Gesamtumsatz und Gesamtkosten je Ladenpreis bis zum DB-Ladenpreis",
     "DB-Grafik je Ladenpreis entf\x84llt: Daten f\x81r LP-Grafik nicht ausreichend"},
    {'V', true, "DB-Grafik: Gesamtumsatz und Gesamtkosten je Verkaufsauflage bis zur DB-Verkaufsauflage",
     "DB-Grafik je Verkaufsauflage entf\x84llt: Daten f\x81r VA-Grafik nicht ausreichend"},
};

const std::string Indent = "  ";

// What stands in the place of the PDF, for the message that leaves it be.
std::string WhatStandsThere(platform::EntryKind kind) {
  switch (kind) {
    case platform::EntryKind::Regular: return "kein PDF";
    case platform::EntryKind::Directory: return "ein Verzeichnis";
    case platform::EntryKind::Link: return "ein symbolischer Link";
    case platform::EntryKind::Pipe: return "eine benannte Pipe";
    case platform::EntryKind::Device: return "eine Ger\u00e4tedatei";
    case platform::EntryKind::Other: break;
  }
  return "keine gew\u00f6hnliche Datei";
}

}  // namespace

Handout MakeHandout(const sheet::Calculation& c, const std::string& timeOfDay) {
  if (const auto missing = platform::PdfDocument::Missing())
    throw Failure(std::string("F\u00fcr --pdf fehlt ") +
                  (missing->kind == platform::PdfMissing::Kind::Typeface ? "die Schrift " : "die Bibliothek ") +
                  missing->name + " (Debian-Paket " + missing->package + ").");
  Handout handout;
  try {
    platform::PdfDocument pdf(print::ReportInfo(c));
    const std::vector<std::string> lines = print::SpoolLines(print::ReportBytes(c, timeOfDay));
    print::AddReportPages(pdf, c, lines);
    handout.pages = static_cast<int>(print::ReportPages(lines, c.ed.pagedReport).size());

    // The charts in the edition's best mode (640 x 480 in 16 colours) of
    // the calculation as it comes, without the range rule of the shown
    // results.
    const sheet::ChartScreen& screen = c.ed.chartScreens.front();
    sheet::Calculation p = c;
    sheet::Calculate(p);
    struct Drawn {
      platform::Raster raster;
      std::string caption;
    };
    std::vector<Drawn> drawn;
    std::vector<std::string> notes;
    for (const ChartKind& kind : Kinds) {
      if (kind.dbChart && p.ed.f3 != sheet::F3Function::MarginChart) continue;
      const core::ChartBlocks blocks = core::ChartsBlocked(p.ed.edition, p.results, kind.dbChart);
      const bool allowedHere = !(kind.axis == 'L' ? blocks.PriceChartBlocked : blocks.RunChartBlocked);
      handout.charts.push_back({platform::Cp437ToUtf8(kind.caption), allowedHere ? "" : platform::Cp437ToUtf8(kind.refused)});
      if (!allowedHere) {
        notes.push_back(Indent + kind.refused);
        continue;
      }
      platform::Raster raster(*platform::GeometryOfMode(screen.mode, screen.textRows));
      charts::DrawChartOnto(p, {screen, 1.0, timeOfDay}, {kind.axis, 'G', kind.dbChart}, raster);
      drawn.push_back({std::move(raster), Indent + kind.caption});
    }

    // Each chart on a page of its own; the lines about the charts left out
    // under the last picture, or on a page of their own without one.
    for (std::size_t i = 0; i < drawn.size(); ++i)
      pdf.PicturePage(drawn[i].raster, {drawn[i].caption},
                      i + 1 == drawn.size() ? notes : std::vector<std::string>{});
    if (drawn.empty() && !notes.empty()) pdf.TextPage(notes);
    handout.pages += static_cast<int>(drawn.size()) + (drawn.empty() && !notes.empty() ? 1 : 0);
    handout.pdf = pdf.Finish();
  } catch (const platform::LibraryError&) {
    // cairo failed; it is told once, here.
    throw Failure("Das PDF kann nicht erzeugt werden.");
  }
  return handout;
}

std::string RunPdfOption(const sheet::EditionSettings& ed, const std::filesystem::path& directory,
                         const std::string& name, const std::string& target, const Warn& warn) {
  if (!target.empty()) CheckFileName(target);
  NamedCalculation calculation(ed, directory, name, warn);
  const Handout handout = MakeHandout(calculation.Calc(), TimeOfDayNow());

  // DATEI as given, else NAME with ".PDF" for its extension, beside it.
  std::filesystem::path path(target);
  if (target.empty()) {
    path = std::filesystem::path(name);
    path.replace_extension(".PDF");
  }
  const std::filesystem::path folder = directory / path.parent_path();
  const std::string file = path.filename().string();
  try {
    // Under its name as typed, and only in the place of an earlier PDF:
    // never over a calculation, a device, a pipe, a folder or a link.
    platform::FileSystem files(folder);
    files.Replace(platform::Utf8ToCp437(file), [&](platform::OutFile& out) { out.Write(handout.pdf); },
                  {.exactName = true, .requiredHead = platform::PdfSignature});
  } catch (const platform::TargetRefused& e) {
    throw Failure("Datei " + path.string() + " wird nicht \u00fcberschrieben: " + WhatStandsThere(e.Kind()) + ".");
  } catch (const platform::PlatformError& e) {
    throw Failure("Datei " + path.string() + " kann nicht geschrieben werden: " + NamedError(e.Number()));
  }
  for (const HandoutChart& chart : handout.charts)
    if (!chart.leftOut.empty()) warn(chart.leftOut + ".");
  return path.string() + ": " + std::to_string(handout.pages) + (handout.pages == 1 ? " Seite\n" : " Seiten\n");
}

}  // namespace lora::cli
