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

using ::testing::StartsWith;
using lora::testing::HavePdfTools;
using lora::testing::PdfInfoField;
using lora::testing::PdfTextPages;
using lora::testing::Quoted;
using lora::testing::RunTool;

// Base of the PDF tests. A skip raised in SetUp keeps the test body from running, so a machine
// without cairo or poppler-utils reports these tests as skipped, not failed.
class PdfOption : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::PdfDocument::Available()) GTEST_SKIP() << "SKIPPED: no cairo for the PDF";
    if (!HavePdfTools()) GTEST_SKIP() << "SKIPPED: poppler-utils are not installed";
  }
};

// The line of the output for the file written: its name and its pages.
std::string Written(const std::string& name, const std::filesystem::path& pdf) {
  return name + ": " + PdfInfoField(pdf, "Pages") + " Seiten\n";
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
  EXPECT_EQ(out.out, Written("mappe/Vorlage.pdf", f.dir / "mappe" / "Vorlage.pdf"));
  EXPECT_TRUE(lora::testing::ReadFile(f.dir / "mappe" / "Vorlage.pdf").starts_with("%PDF-"));
  out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--pdf", "beta.dat"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, Written("beta.PDF", f.dir / "beta.PDF"));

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
      {{"--pdf", "ALPHA", "A.PDF", "B.PDF"},
       "lorandix: Zu --pdf mit mehreren Kalkulationen geh\u00f6rt --datei DATEI (--pdf A B C --datei MAPPE.PDF).\n"},
      {{"--pdf", "ALPHA", "--datei"}, "lorandix: Bei --datei fehlt der Dateiname.\n"},
      {{"--pdf", "ALPHA", "--waehrung", "Schweizer Franken"},
       "lorandix: --waehrung: Die W\u00e4hrung ist ein kurzer Text von 1 bis 8 Zeichen (CHF, USD, \u20ac).\n"},
      {{"--pdf", "ALPHA", "--waehrung", "  "},
       "lorandix: --waehrung: Die W\u00e4hrung ist ein kurzer Text von 1 bis 8 Zeichen (CHF, USD, \u20ac).\n"},
      {{"--pdf", "ALPHA", "--druckauflagen", "10"},
       "lorandix: --druckauflagen: 10 ist kleiner als die 50 Freiexemplare von ALPHA.DAT.\n"},
      {{"--pdf", "ALPHA", "beta", "--datei", "fehlt/ALPHA.PDF"},
       "lorandix: Datei fehlt/ALPHA.PDF kann nicht geschrieben werden: Fehler-Nr. 76, Pfad nicht gefunden\n"},
      {{"--rechnen", "ALPHA", "--datei", "X.PDF"}, "lorandix: Zu --rechnen NAME geh\u00f6rt keine weitere Option.\n"},
      {{"--pdf", "FEHLT"}, "lorandix: Datei FEHLT nicht gefunden.\n"},
      {{"--pdf", "ALPHA", "fehlt/ALPHA.PDF"},
       "lorandix: Datei fehlt/ALPHA.PDF kann nicht geschrieben werden: Fehler-Nr. 76, Pfad nicht gefunden\n"},
  };
  for (const Mistake& m : mistakes) {
    SCOPED_TRACE(m.args.back());
    const Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), m.args);
    EXPECT_EQ(out.status, 2);
    EXPECT_THAT(out.err, StartsWith(m.message));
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
      EXPECT_EQ(out.out, Written(c.target, f.dir / c.target));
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
  static std::string Exactly(const std::string& line) { return "^" + RegexEscaped(line) + "\n$"; }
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
