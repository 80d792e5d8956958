/*
 * Follows the report from the spool file to the printer port. A scripted printer records the bytes
 * and the end of each transfer, and can change its status after a given number of bytes; a hook
 * makes file operations fail at a chosen point. The tests check what arrives, what the user sees
 * on the key lines and what the caller gets back. Steps are queued on the fixture and carried out
 * by Run, so checks of the screen stand inside Then, while those of files and of the printer can
 * follow Run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "platform/error.h"
#include "platform/pdf_document.h"
#include "print/report.h"
#include "print/spool_transfer.h"
#include "tests/print/print_fixture.h"
#include "tests/matchers.h"

namespace lora::testing {
namespace {

using ::testing::EndsWith;
using platform::ScriptedPrinter;

// Without the three blanks that the screen puts before it; the tests add them.
const std::string PrinterMessage = "Drucker das nächste Mal einschalten!";

// The general edition's spool file ends in a form feed without a line end. The transfer treats it
// as one more line, with two blanks before it and a line end after it.
TEST(Transfer, GeneralEditionEveryLineAfterTwoBlanksTheFormFeedAsALineOfItsOwn) {
  ProgramFixture f(sheet::GeneralEdition());
  FillWorkedExample(f);
  f.Key(keys::F(8)).Quit();
  f.Run();
  const std::string& got = f.printer.Received();
  EXPECT_EQ(got, PrinterBytes(f.dir.Read("LORANDIX.DRK"), false));
  // Two blanks from the transfer and three from the report itself.
  EXPECT_TRUE(got.starts_with("     Beispieltitel")) << "the title starts in column 6 of the paper";
  EXPECT_TRUE(got.ends_with("-\r\n  \f\r\n"));
  // 29 lines of the report and the one with the form feed.
  EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 30);
  ASSERT_EQ(f.printer.Transfers().size(), 1u);
  EXPECT_TRUE(f.printer.Transfers()[0].complete);
}

TEST(Transfer, VgaEditionFivePagesOfFiftyEightLinesEachFollowedByOneFormFeed) {
  ProgramFixture f(sheet::VgaEdition());
  FillWorkedExample(f);
  f.Key(keys::F(8)).Quit();
  f.Run();
  const std::string& got = f.printer.Received();
  EXPECT_EQ(got, PrinterBytes(f.dir.Read("LORANDIX.DRK"), true));
  std::vector<std::string> pages;
  std::size_t pos = 0, feed;
  // Cuts the bytes at each form feed. Text after the last one would not become a page, which is
  // why pos is compared with the size afterwards.
  while ((feed = got.find('\f', pos)) != std::string::npos) {
    pages.push_back(got.substr(pos, feed - pos));
    pos = feed + 1;
  }
  EXPECT_EQ(pos, got.size()) << "the last page ends with its form feed";
  ASSERT_EQ(pages.size(), 5u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(::testing::Message() << "page " << p + 1);
    const std::string& page = pages[p];
    // Counts the lines in what was sent, independently of PrinterBytes, which builds its
    // expectation from the same number.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 58);
    EXPECT_TRUE(page.ends_with("\r\n"));
  }
  EXPECT_TRUE(pages[1].starts_with("     DS-LADENPREIS")) << "two 29-line parts a page";
  EXPECT_THAT(pages[1], ContainsBytes("\r\n     DS-VERKAUFSAUFLAGE"));
}

TEST(Transfer, APrinterNotReadyGetsNothingAndTheUserIsToldTheSpoolFileIsComplete) {
  for (const auto* edition : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(edition->programName);
    ProgramFixture f(*edition);
    f.printer.SetStatus(ScriptedPrinter::SwitchedOff);
    FillWorkedExample(f);
    f.Key(keys::F(8)).Then([&] {
      // The message, and where the PDF went.
      EXPECT_EQ(f.Region(f.Ed().keyRow1, 1, 2, 80), R"(   Drucker das nächste Mal einschalten!
   LORANDIX.PDF geschrieben.)");
      EXPECT_EQ(f.Screen().CursorRow(), f.Ed().keyRow1);
      // Three blanks, the message's 36 characters and one blank fill 40 columns, so the cursor
      // stands in column 41.
      EXPECT_EQ(f.Screen().CursorCol(), 41) << "after the message and its blank";
      EXPECT_TRUE(f.Screen().CursorVisible());
    });
    f.Key("x").Then([&] {
      EXPECT_THAT(f.Row(f.Ed().keyRow2), EndsWith("F10 = Ende")) << "the key lines are back";
      EXPECT_EQ(f.Input(0), "    20.00");
    });
    f.Quit();
    f.Run();
    EXPECT_EQ(f.printer.Received(), "");
    // The status is asked for once; a printer that isn't ready at the start is not waited for,
    // unlike one that drops out midway.
    EXPECT_EQ(f.printer.StatusReads(), 1);
    const std::string expected = edition->edition == core::Edition::Vga ? "vga_worked_example.txt"
                                                                         : "general_worked_example.txt";
    // The spool file is written in full before the printer is asked, so it matches the stored
    // report although nothing was printed.
    EXPECT_EQ(MaskTime(f.dir.Read("LORANDIX.DRK")), ExpectedSpool(expected));
  }
}

TEST(Transfer, APrinterThatGoesOffLineMidwayIsWaitedForAndTheTransferCompletes) {
  ProgramFixture f(sheet::VgaEdition());
  FillWorkedExample(f);
  // Two interruptions in one report: the printer goes off-line after 5,000 bytes and, once it is
  // back, again after 10,000.
  f.printer.ChangeAt(5000, ScriptedPrinter::OffLine);
  f.printer.ChangeAt(10000, ScriptedPrinter::OffLine);
  // During the first wait a second passes and a key other than Esc is pressed; neither may end the
  // wait or send another byte.
  f.Key(keys::F(8)).Tick(1).Key("a").Then([&] {
    EXPECT_EQ(f.printer.Received().size(), 5000u);
    EXPECT_EQ(f.Text(f.Ed().titleRow, sheet::ClockCol, 8), "09:30:00") << "the clock is not serviced meanwhile";
    // Making the printer ready from within the script is what lets the transfer go on.
    f.printer.SetStatus(ScriptedPrinter::Ready);
  });
  f.Tick(0).Then([&] {
    EXPECT_EQ(f.printer.Received().size(), 10000u) << "off-line again, later in the report";
    // The second from the tick above, shown as soon as lines are being sent again.
    EXPECT_EQ(f.Text(f.Ed().titleRow, sheet::ClockCol, 8), "09:30:01") << "the clock caught up between two lines";
    f.printer.SetStatus(ScriptedPrinter::Ready);
  });
  f.Tick(0).Then([&] {
    EXPECT_EQ(f.Row(f.Ed().keyRow2), "   LORANDIX.PDF geschrieben.") << "no message, only where the PDF went";
  });
  f.Quit();
  f.Run();
  // Across both interruptions no byte is lost or sent twice, and it remains a single transfer.
  EXPECT_EQ(f.printer.Received(), PrinterBytes(f.dir.Read("LORANDIX.DRK"), true));
  ASSERT_EQ(f.printer.Transfers().size(), 1u);
  EXPECT_TRUE(f.printer.Transfers()[0].complete);
}

TEST(Transfer, WhileAReadyPrinterTakesTheReportTheClockGoesOnOnTheScreen) {
  ProgramFixture f(sheet::VgaEdition());
  FillWorkedExample(f);
  // Port 1 as the program sees it: a second passes while the printer takes
  // the first part of the report; what the terminal shows is noted later.
  struct Watched final : platform::PrinterPort {
    explicit Watched(ProgramFixture& f) : f(f) {}
    std::uint8_t Status() override { return f.printer.Status(); }
    bool Send(std::uint8_t byte) override {
      // The clock moves on at byte 3,000 and the screen is read at byte 6,000, which leaves the
      // program 3,000 bytes in which to show the new time. Both happen inside Send, so the
      // transfer is certainly still going on.
      if (++sent == 3000) f.clock.Advance(1);
      // ClockCol counts from 1, substr from 0.
      if (sent == 6000) shown = f.console.Shown().RowText(f.Ed().titleRow).substr(sheet::ClockCol - 1, 8);
      return f.printer.Send(byte);
    }
    // Passed on so that the fixture's printer records the end of the transfer, which the last
    // check reads.
    platform::PrintEnd EndTransfer(bool complete) override { return f.printer.EndTransfer(complete); }
    ProgramFixture& f;
    int sent = 0;
    std::string shown;
  } watched(f);
  f.machine.ConnectPrinter(1, watched);
  f.Key(keys::F(8)).Quit();
  f.Run();
  EXPECT_EQ(watched.shown, "09:30:01");
  EXPECT_TRUE(f.printer.Transfers().at(0).complete);
}

// The paper runs out after 1,000 bytes. "q" is passed over, Esc gives the transfer up.
TEST(Transfer, EscWhileWaitingForThePrinterStopsWithAPrefixSentAndTheMessage) {
  for (const auto* edition : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(edition->programName);
    ProgramFixture f(*edition);
    FillWorkedExample(f);
    f.printer.ChangeAt(1000, ScriptedPrinter::PaperOut);
    f.Key(keys::F(8)).Key("q").Key(keys::Esc).Then([&] {
      EXPECT_EQ(f.Row(f.Ed().keyRow1), "   " + PrinterMessage);
    });
    f.Key(keys::Enter).Quit();
    f.Run();
    const std::string full = PrinterBytes(f.dir.Read("LORANDIX.DRK"), edition->edition == core::Edition::Vga);
    // Exactly the first 1,000 bytes: nothing more goes out after the status changed, not even a
    // form feed to finish the page.
    EXPECT_EQ(f.printer.Received(), full.substr(0, 1000));
    ASSERT_EQ(f.printer.Transfers().size(), 1u);
    EXPECT_FALSE(f.printer.Transfers()[0].complete) << "a print queue withdraws the job";
    // The price typed before printing survives the transfer that was given up.
    EXPECT_EQ(f.P().record.inputs[0], 20.0);
  }
}

// An absent printer whose library is missing gets the usual message on the first key line. The
// second one names the library and, after it, the PDF, which is written regardless of the printer.
TEST(Transfer, APrintQueueWithoutItsLibraryIsNamedUnderThePrinterMessage) {
  for (const auto* edition : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(edition->programName);
    ProgramFixture f(*edition);
    f.printer.SetStatus(platform::printer_status::Absent);
    f.printer.SetMissingLibrary("libcups2");
    f.Key(keys::F(8)).Then([&] {
      EXPECT_EQ(f.Region(f.Ed().keyRow1, 1, 2, 80), R"(   Drucker das nächste Mal einschalten!
   Für die Druckerwarteschlange fehlt libcups2. LORANDIX.PDF geschrieben.)");
      EXPECT_EQ(f.Screen().CursorRow(), f.Ed().keyRow1) << "the cursor waits after the first line";
    });
    f.Key("x").Then([&] { EXPECT_THAT(f.Row(f.Ed().keyRow2), EndsWith("F10 = Ende")); });
    f.Quit();
    f.Run();
    EXPECT_TRUE(f.printer.Received().empty());
  }
}

// Where no PDF could be made (cairo missing), a port that prints documents
// gets the report's lines as they go to a printer, not a document of
// nothing.
TEST(Transfer, WithoutAPdfAPortThatPrintsDocumentsGetsTheLines) {
  for (const auto* edition : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(edition->programName);
    ProgramFixture f(*edition);
    FillWorkedExample(f);
    print::PrintResult result;
    f.Key(keys::F(8)).Then([&] {
      // Switched on after F8, so that the first report goes out as bytes. The second call is given
      // no PDF and must fall back to the lines although the port would take documents.
      f.printer.SetTakesPdf(true);
      result = print::SendSpoolToPrinter(f.P());
    });
    f.Quit();
    f.Run();
    // A default PrintResult stands for a report that was printed.
    EXPECT_EQ(result, print::PrintResult{});
    EXPECT_TRUE(f.printer.Documents().empty());
    ASSERT_EQ(f.printer.Transfers().size(), 2u) << "F8, then the spool file again without a PDF";
    EXPECT_EQ(f.printer.Transfers()[1].bytes,
              PrinterBytes(f.dir.Read("LORANDIX.DRK"), edition->edition == core::Edition::Vga));
    EXPECT_TRUE(f.printer.Transfers()[1].complete);
  }
}

// The printer takes all the bytes and says no at the end of the transfer, so the message appears
// although Received() is not empty.
TEST(Transfer, AFinishedJobThatTheQueueRefusesBringsTheMessage) {
  ProgramFixture f(sheet::GeneralEdition());
  f.printer.SetAcceptTransfers(false);
  f.Key(keys::F(8)).Then([&] { EXPECT_EQ(f.Row(f.Ed().keyRow1), "   " + PrinterMessage); });
  f.Key("x").Quit();
  f.Run();
  EXPECT_FALSE(f.printer.Received().empty());
}

// Whichever step fails, creating the file or writing it in the middle, four things must hold: the
// number is shown, nothing goes to the printer, the previous spool file stays and the sheet has
// its values back.
TEST(Transfer, ASpoolFileThatCannotBeWrittenShowsTheErrorNumberAndTheSheetGoesOn) {
  struct Case {
    const sheet::EditionSettings& edition;
    platform::FileOp op;
    int err;
    int failingLine;
    const char* shown;
  };
  const Case cases[] = {
      {sheet::GeneralEdition(), platform::FileOp::Create, EACCES, 1, "   Fehler-Nr. 70"},
      {sheet::GeneralEdition(), platform::FileOp::Write, ENOSPC, 20, "   Fehler-Nr. 61"},
      {sheet::VgaEdition(), platform::FileOp::Write, ENOSPC, 150, "   Fehler-Nr. 61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition.programName + " " + c.shown);
    ProgramFixture f(c.edition);
    f.dir.Write("LORANDIX.DRK", "the last report\r\n");
    FillWorkedExample(f);
    int writes = 0;
    f.Then([&] {
      // The disk fills up in the middle of the report (for the VGA edition
      // in a what-if block).
      f.files.SetFaultHook([&](platform::FileOp op, std::string_view) {
        if (op != c.op) return 0;
        // Counts calls of the chosen operation: with failingLine 20 the first 19 writes pass and
        // the 20th fails, as do those after it. With 1 the first attempt to create a file fails.
        return ++writes < c.failingLine ? 0 : c.err;
      });
    });
    f.Key(keys::F(8)).Then([&] {
      EXPECT_EQ(f.Row(f.Ed().keyRow1), c.shown);
      // Taken away while the message is up, so that later steps run without faults.
      f.files.SetFaultHook(nullptr);
    });
    f.Key("x").Then([&] {
      EXPECT_THAT(f.Row(f.Ed().keyRow2), EndsWith("F10 = Ende"));
      EXPECT_EQ(f.Input(0), "    20.00");
      EXPECT_EQ(f.Result(0), "       11,214.953");
    });
    f.Quit();
    f.Run();  // no fatal error
    EXPECT_EQ(f.printer.Received(), "") << "nothing of a report written in part is sent";
    // The printer's status isn't even asked for.
    EXPECT_EQ(f.printer.StatusReads(), 0);
    EXPECT_EQ(f.dir.Read("LORANDIX.DRK"), "the last report\r\n") << "the last complete report stays";
    EXPECT_EQ(f.P().record.inputs[0], 20.0);
    // In the VGA case the writing breaks off while the report calculates with other values; the
    // user's inputs must come back on this path too.
    EXPECT_EQ(f.P().record.inputs[1], 1000.0);
  }
}

// The directory stays writable, and there a rename could replace a read-only file. The file's own
// mode must stop the report nonetheless, with the number that EACCES gives above.
TEST(Transfer, AWriteProtectedSpoolFileIsReportedLikeAFullDisk) {
  ProgramFixture f(sheet::GeneralEdition());
  f.dir.Write("LORANDIX.DRK", "old");
  ::chmod((f.dir / "LORANDIX.DRK").c_str(), 0444);
  f.Key(keys::F(8)).Then([&] { EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Fehler-Nr. 70"); });
  f.Key("x").Quit();
  f.Run();
  EXPECT_EQ(f.dir.Read("LORANDIX.DRK"), "old");
  EXPECT_EQ(f.printer.Received(), "");
}

TEST(Transfer, ASpoolFileThatCannotBeReadBackSendsNothing) {
  ProgramFixture f(sheet::VgaEdition());
  FillWorkedExample(f);
  f.Then([&] {
    // Fails the opening of files but not their creation or writing, so the report is written and
    // the fault meets the reading back for the printer.
    f.files.SetFaultHook([](platform::FileOp op, std::string_view) { return op == platform::FileOp::Open ? EIO : 0; });
  });
  f.Key(keys::F(8)).Then([&] {
    EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Fehler-Nr. 57");
    f.files.SetFaultHook(nullptr);
  });
  f.Key("x").Then([&] { EXPECT_EQ(f.Input(0), "    20.00"); }).Quit();
  f.Run();
  EXPECT_EQ(f.printer.Received(), "");
  // No transfer is begun, so a print queue would not see an empty job.
  EXPECT_TRUE(f.printer.Transfers().empty());
}

// F8 says "Drucker das nächste Mal einschalten!" whatever kept the report
// from the printer; the caller learns which it was.
TEST(Transfer, TheReasonAReportWasNotPrintedReachesTheCaller) {
  using print::PrintOutcome;
  struct Case {
    const char* what;
    std::function<void(ProgramFixture&)> arrange;
    PrintOutcome outcome;
    bool esc = false;       // the printer is waited for until Esc
    bool document = false;  // the port prints documents: needs the report's PDF
  };
  // These two helpers build arrange steps. One sets the status found before the transfer, the
  // other the way the transfer ends, for bytes or for a document.
  const auto status = [](std::uint8_t s) { return [s](ProgramFixture& f) { f.printer.SetStatus(s); }; };
  const auto end = [](platform::PrintEnd e, bool document = false) {
    return [e, document](ProgramFixture& f) {
      f.printer.SetTransferEnd(e);
      f.printer.SetTakesPdf(document);
    };
  };
  const Case cases[] = {
      {"switched off", status(ScriptedPrinter::SwitchedOff), PrintOutcome::NotSelected},
      {"off-line", status(ScriptedPrinter::OffLine), PrintOutcome::NotSelected},
      {"out of paper", status(ScriptedPrinter::PaperOut), PrintOutcome::OutOfPaper},
      {"busy", status(ScriptedPrinter::Busy), PrintOutcome::Busy},
      {"an I/O error", status(ScriptedPrinter::Ready | platform::printer_status::IoError), PrintOutcome::IoError},
      {"the queue's library missing",
       [](ProgramFixture& f) {
         f.printer.SetStatus(platform::printer_status::Absent);
         f.printer.SetMissingLibrary("libcups2");
       },
       PrintOutcome::LibraryMissing},
      {"Esc while the paper is out", [](ProgramFixture& f) { f.printer.ChangeAt(100, ScriptedPrinter::PaperOut); },
       PrintOutcome::EscPressed, true},
      {"the queue refuses the job", end(platform::PrintEnd::Refused), PrintOutcome::Refused},
      {"the print server goes away", end(platform::PrintEnd::Gone), PrintOutcome::Gone},
      {"the queue refuses the document", end(platform::PrintEnd::Refused, true), PrintOutcome::Refused, false, true},
      {"the server goes away with the document", end(platform::PrintEnd::Gone, true), PrintOutcome::Gone, false, true},
      {"Esc while the server takes the document", end(platform::PrintEnd::GivenUp, true), PrintOutcome::EscPressed,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaves out just this case; the ones that send bytes need no PDF and still run.
    if (c.document && !platform::PdfDocument::Available()) continue;  // no PDF, no document to print
    ProgramFixture f(sheet::GeneralEdition());
    c.arrange(f);
    print::PrintResult result;
    // Calls WriteReport directly, because a press of F8 would not hand its result to the test.
    f.Then([&] { result = print::WriteReport(f.P()); });
    // Queued behind the step above, so it is read while WriteReport waits for the printer.
    if (c.esc) f.Key(keys::Esc);
    f.Then([&] { EXPECT_EQ(f.Row(f.Ed().keyRow1), "   " + PrinterMessage); });
    f.Key("x").Quit();
    f.Run();
    // With none of these reasons does an error number come along; that field keeps its default.
    EXPECT_EQ(result, (print::PrintResult{c.outcome}));
  }
}

// Two reports in one run: the first is printed, the second meets a fault when LORANDIX.DRK is
// created. A failed spool file brings its error number along with the outcome.
TEST(Transfer, APrintedReportAndASpoolFileThatCannotBeWrittenReachTheCallerToo) {
  ProgramFixture f(sheet::GeneralEdition());
  print::PrintResult printed, failed;
  f.Then([&] { printed = print::WriteReport(f.P()); }).Then([&] {
    f.files.SetFaultHook([](platform::FileOp op, std::string_view name) {
      return op == platform::FileOp::Create && name == "LORANDIX.DRK" ? EACCES : 0;
    });
    failed = print::WriteReport(f.P());
    f.files.SetFaultHook(nullptr);
  });
  // One key is enough, since just the failed report leaves a message waiting.
  f.Key("x").Quit();
  f.Run();
  EXPECT_EQ(printed, print::PrintResult{});
  EXPECT_EQ(failed, (print::PrintResult{print::PrintOutcome::SpoolFailed, platform::error::PermissionDenied}));
}

}  // namespace
}  // namespace lora::testing
