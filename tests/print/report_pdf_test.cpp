// LORANDIX.PDF beside the spool file on every F8, read back with
// poppler-utils, and the print queue's side of it with a port that takes
// documents.
#include "print/report_pdf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>

#include "platform/error.h"

#include "print/report.h"
#include "print/spool_transfer.h"
#include "tests/print/pdf_tools.h"
#include "tests/print/print_fixture.h"
#include "tests/matchers.h"

namespace lora::testing {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using platform::PdfDocument;

// The lines of a page without the blanks they all have at their start
// (the extraction counts columns from the page's edge) and at their end,
// empty lines at the end dropped.
std::vector<std::string> WithoutIndent(const std::vector<std::string>& lines) {
  // The maximum of size_t stands for "no indent found yet", so the first line with text sets the
  // minimum. Lines of blanks alone don't count; otherwise an empty line would bring the common
  // indent down to 0.
  std::size_t common = std::string::npos;
  for (const std::string& line : lines)
    if (line.find_first_not_of(' ') != std::string::npos) common = std::min(common, line.find_first_not_of(' '));
  std::vector<std::string> out;
  for (std::string line : lines) {
    // For a line of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    // The cut is limited to the line's length because substr throws when its start lies beyond the
    // end. That happens for emptied lines, and for any line when common is still npos.
    out.push_back(line.substr(std::min(common, line.size())));
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// Tests on this fixture make a real PDF and read it back with outside tools. A skip in SetUp keeps
// the test's body from running, so a machine without the library or the tools reports a skip, not
// a failure.
class ReportPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    // Missing() is dereferenced where Available() has said no.
    if (!PdfDocument::Available()) GTEST_SKIP() << "SKIPPED: " << PdfDocument::Missing()->name << " cannot be loaded";
    if (!HavePdfTools()) GTEST_SKIP() << "SKIPPED: poppler-utils are not installed";
  }
};

// Calls ReportPages directly, without a program or a PDF, and so runs as a plain TEST without the
// fixture's skips. In the VGA layout 290 lines make 5 pages of 58, and 59 lines make 58 and 1. In
// the general layout a form feed ends the page: "a", "b\f", "c" gives pages of 2 and 1, and a form
// feed standing alone at the end adds neither a line nor a page. No lines at all still give one
// page, an empty one.
TEST(ReportPages, OnePageUpToTheFormFeedOrPagesOfFiftyEightLinesEachLineAfterTheMargin) {
  struct Case {
    std::vector<std::string> lines;
    bool vga;
    std::vector<std::size_t> pageSizes;
  };
  std::vector<std::string> vga(290, "x");
  std::vector<std::string> general(30, "x");
  general.push_back("\f");
  std::vector<std::string> early = {"a", "b\f", "c"};
  const Case cases[] = {
      {general, false, {30}},
      {vga, true, {58, 58, 58, 58, 58}},
      {std::vector<std::string>(59, "x"), true, {58, 1}},
      {early, false, {2, 1}},
      {{}, false, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pageSizes));
    const auto pages = print::ReportPages(c.lines, c.vga);
    std::vector<std::size_t> sizes;
    for (const auto& page : pages) sizes.push_back(page.size());
    EXPECT_EQ(sizes, c.pageSizes);
  }
  const auto pages = print::ReportPages(early, false);
  EXPECT_EQ(pages[0], (std::vector<std::string>{"  a", "  b"})) << "the text before a form feed stays";
}

// Runs the program once for each edition and filling, then checks the PDF from outside in three
// steps: its document fields, its fonts and its text. The text is held against the spool file of
// the same run, so the test needs no stored copy of the pages.
TEST_F(ReportPdf, F8WritesTheReportsPagesWithItsLinesInAnEmbeddedTypefaceOnA4) {
  struct Case {
    const sheet::EditionSettings& edition;
    void (*fill)(ProgramFixture&);
    const char* name;
    const char* title;
    std::size_t pages;
  };
  const Case cases[] = {
      {sheet::GeneralEdition(), FillWorkedExample, "general worked example", "Beispieltitel: Kalkulation für ein Buch", 1},
      {sheet::GeneralEdition(), FillEdgeCases, "general edge cases", "", 1},
      {sheet::VgaEdition(), FillWorkedExample, "vga worked example", "Beispieltitel: Kalkulation für ein Buch", 5},
      {sheet::VgaEdition(), FillEdgeCases, "vga edge cases", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f(c.edition);
    c.fill(f);
    f.Key(keys::F(8)).Quit();
    f.Run();
    const auto pdf = f.dir / "LORANDIX.PDF";
    // Stops here if the file is missing, since the remaining checks all read it.
    ASSERT_TRUE(std::filesystem::is_regular_file(pdf));

    EXPECT_EQ(PdfInfoField(pdf, "Pages"), std::to_string(c.pages));
    // 595.276 by 841.89 points at 72 to the inch are 210 by 297 mm.
    EXPECT_EQ(PdfInfoField(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
    // ExampleTitle is in code page 437 and ends in 26 blanks; the title expected here is UTF-8
    // without them. The edge cases set no title, so theirs is empty.
    EXPECT_EQ(PdfInfoField(pdf, "Title"), c.title);
    EXPECT_EQ(PdfInfoField(pdf, "Creator"), c.edition.programName);

    // Every font in the file, and only the one typeface.
    CommandRun fonts = RunTool("pdffonts " + Quoted(pdf));
    ASSERT_TRUE(fonts.Ok()) << fonts.out;
    int rows = 0;
    // The font rows start below the line of dashes. From here pos stands on a line feed, and a row
    // runs from pos + 1 up to the next one; an empty row ends the table.
    std::size_t pos = fonts.out.find("---\n");
    for (pos = fonts.out.find('\n', pos); pos + 1 < fonts.out.size(); pos = fonts.out.find('\n', pos + 1)) {
      const std::string row = fonts.out.substr(pos + 1, fonts.out.find('\n', pos + 1) - pos - 1);
      if (row.empty()) break;
      ++rows;
      // Each check shows the font's row.
      EXPECT_THAT(row, ContainsBytes("DejaVuSansMono "));
      EXPECT_THAT(row, ContainsBytes(" yes yes yes ")) << "embedded, subset, with Unicode";
    }
    // Without this a table with no rows would pass, because the checks in the loop would not run.
    EXPECT_GE(rows, 1) << fonts.out;

    // The text read back: the spool file's lines, page for page.
    const std::vector<std::string> spool = print::SpoolLines(f.dir.Read("LORANDIX.DRK"));
    // ReportPages splits the spool lines into the pages the PDF should have; its own rules are
    // checked in the ReportPages test above.
    const auto expected = print::ReportPages(spool, c.edition.edition == core::Edition::Vga);
    const auto got = PdfTextPages(pdf);
    // Both page counts must hold before the loop, which indexes the two vectors with the same i.
    ASSERT_EQ(got.size(), c.pages);
    ASSERT_EQ(expected.size(), c.pages);
    for (std::size_t i = 0; i < c.pages; ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      std::vector<std::string> want;
      for (const std::string& line : expected[i]) want.push_back(platform::Cp437ToUtf8(line));
      // Both sides lose their common indent: the expected lines carry the margin of two blanks,
      // the extracted ones a distance from the paper's edge. Indents of the lines relative to each
      // other are still compared.
      EXPECT_EQ(WithoutIndent(got[i]), WithoutIndent(want));
    }
    if (c.pages == 5) {
      EXPECT_EQ(expected[1].size(), 58u);
    }
  }
}

// Takes characters beyond ASCII through the whole path: code page 437 in the record, glyphs in the
// PDF, UTF-8 in the extracted text and in the document's title.
TEST_F(ReportPdf, UmlautsAndBoxCharactersOfTheTitleComeBackAsTheyAre) {
  ProgramFixture f(sheet::GeneralEdition());
  // The literal is split after \xE1 because a hex escape takes in every hex digit that follows,
  // and the "e" of "Größe" is one.
  f.Then([&] { f.P().record.titleLine = "\xDA\xC4\xBF Gr\x94\xE1" "e \x84\x94\x81\x8E\x99\x9A \xB3\xB0\xDB \xC0\xC4\xD9"; });
  f.Key(keys::F(8)).Quit();
  f.Run();
  const auto pages = PdfTextPages(f.dir / "LORANDIX.PDF");
  ASSERT_FALSE(pages.empty());
  ASSERT_FALSE(pages[0].empty());
  // Compares just the start of the line, as the heading goes on with the time after the title.
  EXPECT_THAT(WithoutIndent(pages[0])[0], StartsWith("┌─┐ Größe äöüÄÖÜ │░█ └─┘"));
  EXPECT_EQ(PdfInfoField(f.dir / "LORANDIX.PDF", "Title"), "┌─┐ Größe äöüÄÖÜ │░█ └─┘");
}

// A PDF that cannot be written, and a name taken by anything but an earlier
// PDF (which is never opened, never replaced): left out without a word,
// what stands there stays as it was, and the report is printed.
TEST_F(ReportPdf, APdfThatCannotBeWrittenIsLeftOutWithoutAWordAndPrintingGoesOn) {
  // Begins with the PDF signature, so the program takes it for an earlier PDF that it may replace.
  // The fault cases thus show that a failed write leaves even a replaceable file untouched.
  const std::string lastGood = "%PDF-1.4 the last good one";
  struct Case {
    const char* name;
    std::function<void(ProgramFixture&)> arrange;
    std::function<void(ProgramFixture&)> check;  // what stands there afterwards
  };
  // Builds an arrange step that puts an earlier PDF in place and makes its replacement fail:
  // EACCES strikes when the file is created, any other error when it is written. The name is
  // compared so that the spool file is still written. The number is captured by value because the
  // returned function outlives this call.
  const auto faultOf = [&](int fault) {
    return [&, fault](ProgramFixture& f) {
      f.dir.Write("LORANDIX.PDF", lastGood);
      f.files.SetFaultHook([fault](platform::FileOp op, std::string_view name) {
        return name == "LORANDIX.PDF" && (fault == EACCES ? op == platform::FileOp::Create : op == platform::FileOp::Write)
                   ? fault
                   : 0;
      });
    };
  };
  // Compares with == and shows 40 bytes at most, so a failure doesn't print a whole PDF into the
  // log.
  const auto kept = [](const std::string& bytes) {
    return [bytes](ProgramFixture& f) {
      const std::string now = f.dir.Read("LORANDIX.PDF");
      EXPECT_TRUE(now == bytes) << "now: " << now.substr(0, 40);
    };
  };
  // Text without the PDF signature, standing for a user's own file that happens to have the name.
  const std::string calculation = "Titel\r\n 20 \r\n";
  const Case cases[] = {
      {"a full disk", faultOf(ENOSPC), kept(lastGood)},
      {"a read-only folder", faultOf(EACCES), kept(lastGood)},
      {"a directory of the name", [](ProgramFixture& f) { std::filesystem::create_directory(f.dir / "LORANDIX.PDF"); },
       [](ProgramFixture& f) { EXPECT_TRUE(std::filesystem::is_directory(f.dir / "LORANDIX.PDF")); }},
      {"a file that is no PDF", [&](ProgramFixture& f) { f.dir.Write("LORANDIX.PDF", calculation); },
       kept(calculation)},
      {"a pipe (opening it would hang)",
       [](ProgramFixture& f) { ASSERT_EQ(::mkfifo((f.dir / "LORANDIX.PDF").c_str(), 0644), 0); },
       [](ProgramFixture& f) { EXPECT_TRUE(std::filesystem::is_fifo(f.dir / "LORANDIX.PDF")); }},
      {"a link to a PDF elsewhere",
       [&](ProgramFixture& f) {
         f.dir.Write("ANDERS.PDF", lastGood);
         // The link's target is relative and so resolves inside the test's directory. The check
         // looks at both ends: the link must still be a link, and ANDERS.PDF must keep its bytes,
         // which writing through the link would change.
         std::filesystem::create_symlink("ANDERS.PDF", f.dir / "LORANDIX.PDF");
       },
       [&](ProgramFixture& f) {
         EXPECT_TRUE(std::filesystem::is_symlink(f.dir / "LORANDIX.PDF"));
         EXPECT_EQ(f.dir.Read("ANDERS.PDF"), lastGood);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f(sheet::VgaEdition());
    // The obstacle has to stand before Run, where F8 tries to write the PDF.
    c.arrange(f);
    FillWorkedExample(f);
    f.Key(keys::F(8)).Then([&] {
      // The usual keys on the second line show that neither an error nor the "geschrieben" notice
      // is there.
      EXPECT_THAT(f.Row(f.Ed().keyRow2), EndsWith("F10 = Ende")) << "no message: " << f.Row(f.Ed().keyRow1);
    });
    f.Quit();
    f.Run();
    EXPECT_EQ(f.printer.Received(), PrinterBytes(f.dir.Read("LORANDIX.DRK"), true)) << "the report was printed";
    c.check(f);
    // Lists what the directory holds after the run; a temporary file left behind would show up as
    // an extra name. ANDERS.PDF belongs to the link case and is left out, and the names are sorted
    // because directory_iterator promises no order.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(f.dir.Path()))
      if (e.path().filename() != "ANDERS.PDF") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LORANDIX.DRK", "LORANDIX.PDF"})) << "nothing half-written left";
  }
}

// Where F8 printed, the second key line says where the PDF went until the
// next key the sheet acts on; that key does what it always does, and the
// keys are back.
TEST_F(ReportPdf, WherePrintedTheSecondKeyLineNamesThePdfUntilTheNextKey) {
  for (const auto* edition : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(edition->programName);
    ProgramFixture f(*edition);
    FillWorkedExample(f);
    std::string keys1;
    int row = 0;
    // Notes the first key line and the cursor's row before F8, to be compared with what stands
    // there afterwards.
    f.Then([&] {
      keys1 = f.Row(f.Ed().keyRow1);
      row = f.Screen().CursorRow();
    });
    f.Key(keys::F(8)).Then([&] {
      EXPECT_EQ(f.Row(f.Ed().keyRow2), "   LORANDIX.PDF geschrieben.");
      EXPECT_EQ(f.Row(f.Ed().keyRow1), keys1) << "the first key line keeps its keys";
      EXPECT_TRUE(f.dir.Read("LORANDIX.PDF").starts_with("%PDF-"));
    });
    // Typing into the field is no key the sheet acts on; Enter is.
    f.Type("2").Then([&] { EXPECT_EQ(f.Row(f.Ed().keyRow2), "   LORANDIX.PDF geschrieben."); });
    f.Key(keys::Enter).Then([&] {
      EXPECT_THAT(f.Row(f.Ed().keyRow2), EndsWith("F10 = Ende"));
      EXPECT_EQ(f.Screen().CursorRow(), row + 1) << "Enter went on to the next field";
    });
    f.Quit();
    f.Run();
    EXPECT_EQ(f.printer.Received(), PrinterBytes(f.dir.Read("LORANDIX.DRK"), edition == &sheet::VgaEdition()))
        << "pages of 58 lines in the VGA edition";
  }
}

// Only a PDF that cannot be written is left out; memory that runs out or a
// fault of the program while it is written is not swallowed.
TEST_F(ReportPdf, WhatThePdfsWritingDoesNotExpectIsNotSwallowed) {
  // The hook throws from inside the write of the PDF, once std::bad_alloc and once
  // std::logic_error. Each must come out of Run with its type unchanged, and the flag in the
  // handlers tells whether it was the one thrown.
  for (bool memory : {true, false}) {
    SCOPED_TRACE(memory ? "memory runs out" : "a fault of the program");
    ProgramFixture f(sheet::GeneralEdition());
    f.files.SetFaultHook([memory](platform::FileOp op, std::string_view name) -> int {
      if (op != platform::FileOp::Write || name != "LORANDIX.PDF") return 0;
      if (memory) throw std::bad_alloc();
      throw std::logic_error("a fault of the program");
    });
    // No Quit follows, since Run is expected to end by the exception.
    f.Key(keys::F(8));
    try {
      f.Run();
      ADD_FAILURE() << "swallowed";
    } catch (const std::bad_alloc&) {
      EXPECT_TRUE(memory);
    } catch (const std::logic_error&) {
      EXPECT_FALSE(memory);
    }
    // Even on this way out nothing may stand under the PDF's name.
    EXPECT_FALSE(std::filesystem::exists(f.dir / "LORANDIX.PDF"));
  }
}

// cairo's failure is told by the step that met it, in cairo's words, and a
// document that failed gives no file: a picture wider than cairo takes.
TEST_F(ReportPdf, AFailureOfCairoIsToldOnceAndLeavesNoFile) {
  PdfDocument pdf({"Titel", "LORANDIX"});
  pdf.TextPage({"  Zeile"});
  // 40,000 is past 32,767, the longest side cairo takes for an image.
  const platform::Raster tooWide(platform::RasterGeometry{12, 40000, 2, 16, 16});
  try {
    // The failure must come out of PicturePage itself; if the call returns, ADD_FAILURE reports
    // it.
    pdf.PicturePage(tooWide, {"  Bild"});
    ADD_FAILURE() << "no failure told";
  } catch (const platform::LibraryError& e) {
    EXPECT_THAT(std::string(e.what()), StartsWith("cairo: "));
  }
  // The document remembers its failure: Finish throws too, although the text page before the
  // picture went well.
  EXPECT_THROW(pdf.Finish(), platform::LibraryError) << "no file of a failed document";
}

// Both reports are made in one run, so the second F8 finds the PDF of the first and has to replace
// it. The title changed in between tells the two apart.
TEST_F(ReportPdf, TheNextF8ReplacesThePdf) {
  ProgramFixture f(sheet::GeneralEdition());
  f.Key(keys::F(8)).Then([&] { f.P().record.titleLine = "Zweiter Bericht"; }).Key(keys::F(8)).Quit();
  f.Run();
  EXPECT_EQ(PdfInfoField(f.dir / "LORANDIX.PDF", "Title"), "Zweiter Bericht");
}

// A printer port that prints documents, as the print queue does.
class DocumentPort final : public platform::PrinterPort {
 public:
  // Reports ready, so that the transfer is not turned away before the port is asked about
  // documents.
  std::uint8_t Status() override { return platform::printer_status::Ready; }
  // Collects the bytes so that the test can show that none came.
  bool Send(std::uint8_t byte) override {
    bytes += static_cast<char>(byte);
    return true;
  }
  bool TakesPdf() override { return true; }
  platform::PrintEnd PrintPdf(std::string_view pdf) override {
    // Copies the document, because the view need not stay valid after the call. It is recorded
    // before the answer, so a refused one counts as well.
    documents.emplace_back(pdf);
    return accept ? platform::PrintEnd::Printed : platform::PrintEnd::Refused;
  }
  std::vector<std::string> documents;
  std::string bytes;
  bool accept = true;
};

TEST_F(ReportPdf, APortThatPrintsDocumentsGetsThePdfItselfAndNoBytes) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "printed" : "refused");
    ProgramFixture f(sheet::VgaEdition());
    DocumentPort port;
    port.accept = accept;
    // Takes the place of the fixture's own printer on port 1.
    f.machine.ConnectPrinter(1, port);
    FillWorkedExample(f);
    f.Key(keys::F(8)).Then([&] {
      if (accept) {
        EXPECT_EQ(f.Row(f.Ed().keyRow2), "   LORANDIX.PDF geschrieben.") << f.Row(f.Ed().keyRow1);
      } else {
        // A refusal brings the printer message, but the PDF has been written all the same and the
        // line below still says so.
        EXPECT_EQ(f.Region(f.Ed().keyRow1, 1, 2, 80), R"(   Drucker das nächste Mal einschalten!
   LORANDIX.PDF geschrieben.)");
      }
    });
    // The message waits for a key. After a successful print nothing waits, and the "x" would go to
    // the sheet instead.
    if (!accept) f.Key("x");
    f.Then([&] { EXPECT_EQ(f.Input(0), "    20.00"); }).Quit();
    f.Run();
    ASSERT_EQ(port.documents.size(), 1u);
    // The port gets the same bytes that stand in the file.
    EXPECT_EQ(port.documents[0], f.dir.Read("LORANDIX.PDF"));
    EXPECT_EQ(port.bytes, "");
  }
}

}  // namespace
}  // namespace lora::testing
