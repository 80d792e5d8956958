// --pdf: the handout as one PDF, read back with poppler-utils.
#include "cli/pdf_option.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "charts/draw_chart.h"
#include "tests/cli/cli_fixture.h"
#include "cli/named_calculation.h"
#include "platform/pdf_document.h"
#include "print/report.h"
#include "print/report_pdf.h"
#include "tests/print/pdf_tools.h"
#include "tests/print/print_fixture.h"

namespace lora::cli::testing {
namespace {

using lora::testing::HavePdfTools;
using lora::testing::PdfInfoField;
using lora::testing::PdfTextPages;
using lora::testing::Quoted;
using lora::testing::RunTool;
using lora::testing::ToolResult;

class PdfOption : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::PdfDocument::Available()) GTEST_SKIP() << "SKIPPED: no cairo for the PDF";
    if (!HavePdfTools()) GTEST_SKIP() << "SKIPPED: poppler-utils are not installed";
  }
};

// Without the blanks every line of the page has at its start, and with the
// heading's time of day masked (the report and the handout are made at
// different moments).
std::vector<std::string> Comparable(std::vector<std::string> lines, bool firstPage) {
  std::size_t common = std::string::npos;
  for (const std::string& line : lines)
    if (line.find_first_not_of(' ') != std::string::npos) common = std::min(common, line.find_first_not_of(' '));
  for (std::string& line : lines) {
    line.erase(0, std::min(common, line.size()));
    line.erase(line.find_last_not_of(' ') + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (firstPage && !lines.empty() && lines[0].size() >= 8) lines[0].replace(lines[0].size() - 8, 8, "hh:mm:ss");
  return lines;
}

struct Case {
  const sheet::EditionSettings& edition;
  const char* price;
  int reportPages;
  std::vector<std::string> captions;  // of the charts drawn, in order
  std::vector<std::string> leftOut;
};

TEST_F(PdfOption, TheReportsPagesThenEveryChartTheSheetDrawsTheOthersNamedWithTheReason) {
  const std::string price = "Ladenpreis-Grafik: Gesamtumsatz und Gesamtkosten je Ladenpreis";
  const std::string run = "Auflagen-Grafik: Gesamtumsatz und Gesamtkosten je Verkaufsauflage";
  const Case cases[] = {
      {sheet::GeneralEdition(), " 20 ", 1, {price}, {"Auflagen-Grafik entfällt: Daten für VA-Grafik nicht ausreichend"}},
      {sheet::GeneralEdition(), " 45 ", 1, {price, run}, {}},
      {sheet::VgaEdition(),
       " 20 ",
       5,
       {price, "DB-Grafik: Gesamtumsatz und Gesamtkosten je Verkaufsauflage bis zur DB-Verkaufsauflage"},
       {"Auflagen-Grafik entfällt: Daten für VA-Grafik nicht ausreichend",
        "DB-Grafik je Ladenpreis entfällt: Daten für LP-Grafik nicht ausreichend"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition.programName + " price" + c.price);
    TempDir dir;
    std::map<int, std::string> inputs = WorkedExample;
    inputs[0] = c.price;
    dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", inputs, true));
    const Outcome out = RunOptions(c.edition, dir.Path(), {"--pdf", "ALPHA"});
    ASSERT_EQ(out.status, 0) << out.err;
    const int pages = c.reportPages + static_cast<int>(c.captions.size());
    EXPECT_EQ(out.out, "ALPHA.PDF: " + std::to_string(pages) + " Seiten\n");
    std::string warnings;
    std::string program = c.edition.programName;
    for (char& ch : program) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& line : c.leftOut) warnings += program + ": " + line + ".\n";
    EXPECT_EQ(out.err, warnings);

    const auto pdf = dir / "ALPHA.PDF";
    EXPECT_EQ(PdfInfoField(pdf, "Pages"), std::to_string(pages));
    EXPECT_EQ(PdfInfoField(pdf, "Title"), "Wanderführer Allgäu");
    const auto text = PdfTextPages(pdf);
    ASSERT_EQ(static_cast<int>(text.size()), pages);

    // The report's pages: the lines of --bericht.
    const Outcome report = RunOptions(c.edition, dir.Path(), {"--bericht", "ALPHA"});
    const auto reportPages = print::ReportPages(print::SpoolLines(platform::Utf8ToCp437(report.out)),
                                                c.edition.edition == core::Edition::Vga);
    ASSERT_EQ(static_cast<int>(reportPages.size()), c.reportPages);
    for (int i = 0; i < c.reportPages; ++i) {
      std::vector<std::string> want;
      for (const std::string& line : reportPages[i]) want.push_back(platform::Cp437ToUtf8(line));
      EXPECT_EQ(Comparable(text[i], i == 0), Comparable(want, i == 0)) << "page " << i + 1;
    }
    // Each chart page across, with its caption; the reasons under the last.
    for (std::size_t k = 0; k < c.captions.size(); ++k) {
      const int page = c.reportPages + static_cast<int>(k) + 1;
      const auto& lines = text[page - 1];
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(Comparable(lines, false)[0], c.captions[k]);
      const std::string size = RunTool("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                       Quoted(pdf)).output;
      EXPECT_NE(size.find("841.89 x 595.276 pts"), std::string::npos) << size;
      std::string rest;
      for (const std::string& line : lines) rest += line + "\n";
      for (const std::string& reason : c.leftOut) {
        EXPECT_EQ(rest.find(reason) != std::string::npos, k + 1 == c.captions.size()) << reason;
      }
    }
  }
}

// The first chart page of either edition is the chart as the sheet draws
// it in the edition's best mode, 640 x 480 in 16 colours, pixel for pixel.
TEST_F(PdfOption, AChartPageIsTheChartsRasterPixelForPixel) {
  struct Case {
    const sheet::EditionSettings& edition;
    int page;  // after the report's pages
  };
  for (const Case& c : {Case{sheet::GeneralEdition(), 2}, Case{sheet::VgaEdition(), 6}}) {
    SCOPED_TRACE(c.edition.programName);
    TempDir dir;
    dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", WorkedExample, true));
    NamedCalculation calculation(c.edition, dir.Path(), "ALPHA", [](const std::string&) {});
    // Both at the same time of day, which the general edition's head line shows.
    const Handout handout = MakeHandout(calculation.Calc(), "09:30:00");
    dir.Write("ALPHA.PDF", handout.pdf);
    const sheet::ChartScreen& best = c.edition.chartScreens.front();
    ASSERT_EQ(best.mode, 12);
    platform::Raster raster(*platform::GeometryOfMode(12, best.textRows));
    ASSERT_EQ(raster.Width(), 640);
    ASSERT_EQ(raster.Height(), 480);
    charts::DrawChartOnto(calculation.Calc(), {best, 1.0, "09:30:00"}, {'L', 'G', false}, raster);

    // Rendered at 4 pixels a point, each raster pixel is a block of 4 x 4.
    constexpr int Scale = 4;
    const auto box = platform::PdfDocument::PictureBox(raster.Width(), raster.Height(), 1);
    ASSERT_EQ(box.width, raster.Width()) << "one point a pixel";
    const std::string prefix = (dir / "page").string();
    const std::string page = std::to_string(c.page);
    ToolResult r = RunTool("pdftoppm -r " + std::to_string(72 * Scale) + " -f " + page + " -l " + page + " -x " +
                           std::to_string(static_cast<int>(box.x) * Scale) + " -y " +
                           std::to_string(static_cast<int>(box.y) * Scale) + " -W " +
                           std::to_string(raster.Width() * Scale) + " -H " + std::to_string(raster.Height() * Scale) +
                           " " + Quoted(dir / "ALPHA.PDF") + " " + Quoted(prefix));
    ASSERT_TRUE(r.ok) << r.output;
    const std::string ppm = lora::testing::ReadBytes(prefix + "-" + page + ".ppm");
    const std::string header = "P6\n" + std::to_string(raster.Width() * Scale) + " " +
                               std::to_string(raster.Height() * Scale) + "\n255\n";
    ASSERT_TRUE(ppm.starts_with(header)) << ppm.substr(0, 20);
    ASSERT_EQ(ppm.size(), header.size() + 3u * raster.Width() * Scale * raster.Height() * Scale);
    const auto& palette = platform::VgaPalette();
    int wrong = 0;
    std::string first;
    for (int y = 0; y < raster.Height() * Scale; ++y)
      for (int x = 0; x < raster.Width() * Scale; ++x) {
        const std::size_t at = header.size() + 3u * (static_cast<std::size_t>(y) * raster.Width() * Scale + x);
        const platform::Rgb want = palette[raster.At(x / Scale, y / Scale)];
        const platform::Rgb got{static_cast<std::uint8_t>(ppm[at]), static_cast<std::uint8_t>(ppm[at + 1]),
                                static_cast<std::uint8_t>(ppm[at + 2])};
        if (got != want && wrong++ == 0) first = "first at " + std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(wrong, 0) << first;
    int colours[16] = {};
    for (std::uint8_t colour : raster.Pixels()) ++colours[colour & 15];
    EXPECT_GE(std::count_if(std::begin(colours), std::end(colours), [](int n) { return n > 0; }), 4)
        << "a chart with its areas, not a blank";
  }
}

TEST_F(PdfOption, DateiNamesTheFileAndNothingElseInTheFolderChanges) {
  Folder f;
  f.dir.Write("LORANDIX.DRK", "der letzte Bericht\r\n");
  f.dir.Write("LORANDIX.PDF", "das letzte PDF");
  std::filesystem::create_directory(f.dir / "mappe");
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(f.dir.Path()))
    if (e.is_regular_file()) before[e.path().filename()] = f.dir.Read(e.path().filename());

  Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--pdf", "gamma", "mappe/Vorlage.pdf"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "mappe/Vorlage.pdf: 2 Seiten\n");
  EXPECT_TRUE(lora::testing::ReadBytes(f.dir / "mappe" / "Vorlage.pdf").starts_with("%PDF-"));
  out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--pdf", "beta.dat"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "beta.PDF: 2 Seiten\n");

  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::directory_iterator(f.dir.Path()))
    if (e.is_regular_file() && e.path().filename() != "beta.PDF") after[e.path().filename()] = f.dir.Read(e.path().filename());
  EXPECT_EQ(after, before);
}

TEST_F(PdfOption, MistakesAndAFileThatCannotBeWrittenGiveAGermanMessageAndStatusTwo) {
  Folder f;
  struct Mistake {
    std::vector<std::string> args;
    std::string message;
  };
  const Mistake mistakes[] = {
      {{"--pdf"}, "lorandix: Bei --pdf fehlt der Dateiname.\n"},
      {{"--pdf", "ALPHA", "A.PDF", "B.PDF"}, "lorandix: Zu --pdf NAME [DATEI] geh\u00f6rt keine weitere Option.\n"},
      {{"--pdf", "FEHLT"}, "lorandix: Datei FEHLT nicht gefunden.\n"},
      {{"--pdf", "ALPHA", "fehlt/ALPHA.PDF"},
       "lorandix: Datei fehlt/ALPHA.PDF kann nicht geschrieben werden: Fehler-Nr. 76, Pfad nicht gefunden\n"},
  };
  for (const Mistake& m : mistakes) {
    SCOPED_TRACE(m.args.back());
    const Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), m.args);
    EXPECT_EQ(out.status, 2);
    EXPECT_TRUE(out.err.starts_with(m.message)) << out.err;
    EXPECT_EQ(out.out, "");
  }
}

// DATEI is written under its name as typed, and only where nothing stands
// or an earlier PDF: whatever else has the name is named with what it is,
// status 2, and nothing in the folder changes.
TEST_F(PdfOption, TheFileIsWrittenOnlyInThePlaceOfAnEarlierPdf) {
  const std::string earlier = "%PDF-1.4 das letzte PDF";
  const std::string longName = std::string(240, 'x') + ".pdf";  // its hidden file would be longer than a name may be
  struct Case {
    const char* what;
    std::function<void(TempDir&)> arrange;
    std::string target;
    std::string message;  // empty: written
  };
  const Case cases[] = {
      {"an earlier PDF", [&](TempDir& d) { d.Write("ALT.PDF", earlier); }, "ALT.PDF", ""},
      {"a calculation", [](TempDir&) {}, "ALPHA.DAT", "Datei ALPHA.DAT wird nicht \u00fcberschrieben: kein PDF."},
      {"a calculation in another case: a file of its own", [](TempDir&) {}, "alpha.dat", ""},
      {"a PDF in another case: a file of its own", [&](TempDir& d) { d.Write("ALT.PDF", earlier); }, "alt.pdf", ""},
      {"a folder", [](TempDir& d) { std::filesystem::create_directory(d / "MAPPE.PDF"); }, "MAPPE.PDF",
       "Datei MAPPE.PDF wird nicht \u00fcberschrieben: ein Verzeichnis."},
      {"a pipe", [](TempDir& d) { ASSERT_EQ(::mkfifo((d / "ROHR.PDF").c_str(), 0644), 0); }, "ROHR.PDF",
       "Datei ROHR.PDF wird nicht \u00fcberschrieben: eine benannte Pipe."},
      {"a link to an earlier PDF",
       [&](TempDir& d) {
         d.Write("ALT.PDF", earlier);
         std::filesystem::create_symlink("ALT.PDF", d / "LINK.PDF");
       },
       "LINK.PDF", "Datei LINK.PDF wird nicht \u00fcberschrieben: ein symbolischer Link."},
      {"a name of 244 bytes", [](TempDir&) {}, longName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    c.arrange(f.dir);
    // Each entry of the folder with what it is: a link's target, a file's
    // first bytes, size and check sum.
    const auto entries = [&] {
      std::map<std::string, std::string> all;
      for (const auto& e : std::filesystem::directory_iterator(f.dir.Path())) {
        const std::string bytes = e.is_regular_file() ? f.dir.Read(e.path().filename()) : "";
        const std::string summary = bytes.substr(0, 8) + "... " + std::to_string(bytes.size()) + " bytes #" +
                                    std::to_string(std::hash<std::string>()(bytes));
        all[e.path().filename()] = e.is_symlink()        ? "-> " + std::filesystem::read_symlink(e.path()).string()
                                   : !e.is_regular_file() ? "(kein Inhalt)"
                                                          : summary;
      }
      return all;
    };
    std::map<std::string, std::string> before = entries();
    const Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--pdf", "ALPHA", c.target});
    std::map<std::string, std::string> after = entries();
    if (c.message.empty()) {
      EXPECT_EQ(out.status, 0) << out.err;
      EXPECT_EQ(out.out, c.target + ": 2 Seiten\n");
      EXPECT_TRUE(f.dir.Read(c.target).starts_with("%PDF-1.5")) << f.dir.Read(c.target).substr(0, 20);
      after.erase(c.target);
      before.erase(c.target);
    } else {
      EXPECT_EQ(out.status, 2);
      EXPECT_EQ(out.err, "lorandix: " + c.message + "\n");
      EXPECT_EQ(out.out, "");
    }
    EXPECT_EQ(after, before) << "nothing else changes, no hidden file is left";
  }
}

TEST_F(PdfOption, ACalculationWithoutAnyChartGetsTheReasonsOnAPageOfTheirOwn) {
  TempDir dir;
  dir.Write("LEER.DAT", CalcFile("Leer", {}, true));
  const Outcome out = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--pdf", "LEER"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "LEER.PDF: 2 Seiten\n");
  const auto text = PdfTextPages(dir / "LEER.PDF");
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(Comparable(text[1], false),
            (std::vector<std::string>{"Ladenpreis-Grafik entfällt: Daten für LP-Grafik nicht ausreichend",
                                      "Auflagen-Grafik entfällt: Daten für VA-Grafik nicht ausreichend"}));
}

// What keeps the PDF from being made, named with the Debian package that
// brings it. Each in a process of its own, as the programs meet it: the
// libraries are looked for once in a process.
class PdfCannotBeMade : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // Makes the handout of ALPHA in a folder of its own and ends the process
  // with the status, after the error stream's lines.
  [[noreturn]] static void PdfOfAlpha(const std::function<void(const TempDir&)>& before = {}) {
    int status;
    {
      Folder f;
      if (before) before(f.dir);
      const Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--pdf", "ALPHA"});
      std::fputs(out.err.c_str(), stderr);
      status = out.status == 2 && out.out.empty() && !f.dir.Exists("ALPHA.PDF") ? 2 : 1;
    }
    std::exit(status);
  }

  // The line as a pattern of its own.
  static std::string Exactly(const std::string& line) {
    std::string pattern = "^";
    for (char c : line) {
      if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
    return pattern + "\n$";
  }
};

TEST_F(PdfCannotBeMade, WithoutAnyFontTheTypefaceAndItsPackageAreNamed) {
  EXPECT_EXIT(PdfOfAlpha([](const TempDir& dir) {
                // fontconfig without a folder of fonts
                dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + (dir / "cache").string() +
                                            "</cachedir></fontconfig>\n");
                ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
              }),
              ::testing::ExitedWithCode(2),
              Exactly("lorandix: F\u00fcr --pdf fehlt die Schrift DejaVu Sans Mono (Debian-Paket fonts-dejavu-core)."));
}

TEST_F(PdfCannotBeMade, WithoutCairoTheLibraryAndItsPackageAreNamed) {
  // Read when the process starts: set for the process the test starts.
  const char* before = std::getenv("LD_LIBRARY_PATH");
  const std::string saved = before ? before : "";
  ::setenv("LD_LIBRARY_PATH", NO_CAIRO_DIR, 1);
  EXPECT_EXIT(PdfOfAlpha(), ::testing::ExitedWithCode(2),
              Exactly("lorandix: F\u00fcr --pdf fehlt die Bibliothek libcairo.so.2 (Debian-Paket libcairo2)."));
  if (before)
    ::setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
  else
    ::unsetenv("LD_LIBRARY_PATH");
}

}  // namespace
}  // namespace lora::cli::testing
