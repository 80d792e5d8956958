// F8 on a computer whose printer is the default print queue: a program on
// the headless platform with the system's printer port 1, against a CUPS
// scheduler of the test's own (tests/cups_sandbox.h). Skipped, with the
// reason, where cupsd cannot start.
#include <gtest/gtest.h>

#include "platform/printers/cups_printer.h"
#include "platform/printers/system_printer.h"
#include "platform/pdf_document.h"
#include "print/report.h"
#include "print/report_pdf.h"
#include "tests/cups_sandbox.h"
#include "tests/print/pdf_tools.h"
#include "tests/print/print_fixture.h"
#include "tests/matchers.h"

namespace lora::testing {
namespace {

class CupsPrint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sandbox = new CupsSandbox; }
  static void TearDownTestSuite() {
    delete sandbox;
    sandbox = nullptr;
  }
  void SetUp() override {
    if (!cups.Started()) GTEST_SKIP() << "SKIPPED: no CUPS scheduler for this test: " << cups.Problem();
    if (!platform::CupsPrinter::LibraryAvailable()) GTEST_SKIP() << "SKIPPED: libcups.so.2 cannot be loaded";
  }

  // A program whose port 1 is this computer's, without printer devices.
  std::unique_ptr<ProgramFixture> Program(const sheet::EditionSettings& edition) {
    auto f = std::make_unique<ProgramFixture>(edition);
    lpt1 = std::make_unique<platform::SystemPrinter>(1, edition.programName, noDevices.Path());
    f->machine.ConnectPrinter(1, *lpt1);
    return f;
  }

  static CupsSandbox* sandbox;
  CupsSandbox& cups = *sandbox;
  TempDir noDevices;
  std::unique_ptr<platform::SystemPrinter> lpt1;
};

CupsSandbox* CupsPrint::sandbox = nullptr;

TEST_F(CupsPrint, TheQueuesJobIsTheReportsPdfAndPaperAndFileLookAlike) {
  if (!platform::PdfDocument::Available()) GTEST_SKIP() << "SKIPPED: no cairo for the PDF";
  if (!HavePdfTools()) GTEST_SKIP() << "SKIPPED: poppler-utils are not installed";
  ASSERT_TRUE(cups.AddPdfQueue("same").Ok());
  ASSERT_TRUE(cups.SetDefault("same").Ok());
  auto f = Program(sheet::VgaEdition());
  FillWorkedExample(*f);
  f->Key(keys::F(8)).Then([&] {
    EXPECT_EQ(f->Row(f->Ed().keyRow2), "   LORANDIX.PDF geschrieben.") << "no message, only where the PDF went";
  });
  f->Quit();
  f->Run();
  ASSERT_TRUE(cups.WaitForJobs(std::chrono::seconds(60))) << cups.Log();
  const std::string pdf = f->dir.Read("LORANDIX.PDF");
  ASSERT_TRUE(pdf.starts_with("%PDF-"));
  // The document the scheduler received, kept in its spool.
  std::vector<std::filesystem::path> documents;
  for (const auto& e : std::filesystem::directory_iterator(cups.Dir() / "spool"))
    if (e.path().filename().string().starts_with("d")) documents.push_back(e.path());
  std::sort(documents.begin(), documents.end());
  ASSERT_FALSE(documents.empty()) << cups.Log();
  EXPECT_TRUE(ReadFile(documents.back()) == pdf) << "the job is LORANDIX.PDF as it is";
  EXPECT_THAT(cups.Log(), ContainsBytes("application/pdf"));
  // What the printer made of it: the same pages with the same text.
  const auto printed = cups.Out("same.pdf");
  EXPECT_EQ(PdfInfoField(printed, "Pages"), "5");
  EXPECT_EQ(PdfTextPages(printed), PdfTextPages(f->dir / "LORANDIX.PDF"));
}

TEST_F(CupsPrint, OnAPdfPrinterTheGeneralReportIsOneA4PageAndTheVgaReportFive) {
  struct Case {
    const sheet::EditionSettings& edition;
    const char* queue;
    const char* pages;
  };
  const Case cases[] = {
      {sheet::GeneralEdition(), "pdf1", "Pages:           1\n"},
      {sheet::VgaEdition(), "pdf5", "Pages:           5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    ASSERT_TRUE(cups.AddPdfQueue(c.queue).Ok());
    ASSERT_TRUE(cups.SetDefault(c.queue).Ok());
    auto f = Program(c.edition);
    FillWorkedExample(*f);
    f->Key(keys::F(8)).Quit();
    f->Run();
    ASSERT_TRUE(cups.WaitForJobs(std::chrono::seconds(60))) << cups.Log();
    const auto pdf = cups.Out(std::string(c.queue) + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << cups.Log();
    lora::testing::CommandRun info = cups.Run("pdfinfo '" + pdf.string() + "'");
    ASSERT_TRUE(info.Ok()) << info.out;
    EXPECT_THAT(info.out, ContainsBytes(c.pages));
    EXPECT_THAT(info.out, ContainsBytes("(A4)"));
  }
}

TEST_F(CupsPrint, AStoppedQueueGetsNoJobAndTheUserIsTold) {
  ASSERT_TRUE(cups.AddTextQueue("stopped").Ok());
  ASSERT_TRUE(cups.SetDefault("stopped").Ok());
  ASSERT_TRUE(cups.Run("cupsdisable stopped").Ok());
  auto f = Program(sheet::GeneralEdition());
  f->Key(keys::F(8)).Then([&] {
    EXPECT_EQ(f->Row(f->Ed().keyRow1), "   Drucker das nächste Mal einschalten!");
  });
  f->Key("x").Quit();
  f->Run();
  EXPECT_NE(f->dir.Read("LORANDIX.DRK"), "");
  EXPECT_EQ(cups.Run("lpstat -W all -o stopped").out, "");
}

// Stays the last test of the suite: it ends the scheduler.
TEST_F(CupsPrint, ASchedulerThatGoesAwayMidReportBringsTheMessageWithoutAWait) {
  ASSERT_TRUE(cups.AddTextQueue("gone").Ok());
  ASSERT_TRUE(cups.SetDefault("gone").Ok());
  auto f = Program(sheet::VgaEdition());
  // Port 1 as the program sees it: the scheduler ends once part of the
  // report is on its way.
  struct Ending final : platform::PrinterPort {
    Ending(platform::PrinterPort& port, CupsSandbox& cups) : port(port), cups(cups) {}
    std::uint8_t Status() override { return port.Status(); }
    bool Send(std::uint8_t byte) override {
      if (++sent == 6000) cups.Stop();
      return port.Send(byte);
    }
    platform::PrintEnd EndTransfer(bool complete) override { return port.EndTransfer(complete); }
    platform::PrinterPort& port;
    CupsSandbox& cups;
    int sent = 0;
  } ending(*lpt1, cups);
  f->machine.ConnectPrinter(1, ending);
  FillWorkedExample(*f);
  // No key between F8 and the message: the program does not wait for the
  // broken job.
  f->Key(keys::F(8)).Then([&] {
    EXPECT_EQ(f->Row(f->Ed().keyRow1), "   Drucker das nächste Mal einschalten!");
  });
  f->Key("x").Then([&] { EXPECT_EQ(f->Input(0), "    20.00"); }).Quit();
  f->Run();
  EXPECT_GT(ending.sent, 20000) << "the whole report was handed over";
}

}  // namespace
}  // namespace lora::testing
