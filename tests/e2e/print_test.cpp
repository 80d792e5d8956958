// F8 in the built programs in a real terminal: with no printer at all, and
// with the default queue of a scheduler the test starts itself.
#include <gtest/gtest.h>

#include <memory>

#include "tests/cups_sandbox.h"
#include "tests/matchers.h"
#include "tests/print/pdf_tools.h"
#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace lora::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Not;

// Drives the built programs through a tmux pane: a test starts one with the print server of its
// choice, presses F8, and judges the result by the screen, the files in its folder or what came
// out of the queue. Each test ends with F10 and Escape and waits for the shell's exit line, so a
// crash or a non-zero status after printing fails it too. The tests that need a scheduler or PDF
// tools skip themselves where these are missing.
class PrintE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Installed()) GTEST_SKIP() << "SKIPPED: tmux is not installed";
  }

  // The program in the test's directory, talking to the scheduler at
  // `socket` (none there: no queue at all).
  TmuxSession& Start(const char* program, int rows, const std::string& socket) {
    // CUPS_SERVER is set for the program alone. The echo turns its exit status into text to wait
    // for, "[exit 0]" after a clean end, and the sleep keeps the pane open so that this line can
    // still be captured.
    tmux = std::make_unique<TmuxSession>("cd " + ShellQuote(dir.Path().string()) + " && CUPS_SERVER=" +
                                             ShellQuote(socket) + " " + ShellQuote(program) +
                                             "; echo \"[exit $?]\"; sleep 600",
                                         80, rows);
    // EXPECT, not ASSERT: gtest's fatal assertions need a function returning void.
    EXPECT_TRUE(tmux->WaitFor("F10 = Ende")) << tmux->Capture();
    return *tmux;
  }

  TempDir dir;
  // Declared after the folder and so destroyed first: the session goes before the directory its
  // shell works in.
  std::unique_ptr<TmuxSession> tmux;
};

TEST_F(PrintE2e, WithoutAPrinterTheUserIsToldAndTheReportStaysInTheSpoolFile) {
  TmuxSession& t = Start(LORANDIX, 25, (dir.Path() / "no-scheduler.sock").string());
  t.Keys("F8");
  EXPECT_TRUE(t.WaitFor("Drucker das nächste Mal einschalten!")) << t.Capture();
  EXPECT_TRUE(dir.Exists("LORANDIX.DRK"));
  // The report to take along instead: the same page as a PDF.
  if (HavePdfTools()) {
    EXPECT_EQ(PdfInfoField(dir / "LORANDIX.PDF", "Pages"), "1");
  }
  t.Keys("x");
  EXPECT_TRUE(t.WaitFor("F8 = Drucken")) << t.Capture();
  // Checked only after the key line is back, so the capture shows the screen after the message.
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("einschalten")));
  t.Keys("F10");
  t.Keys("Escape");
  EXPECT_TRUE(t.WaitFor("[exit 0]")) << t.Capture();
}

TEST_F(PrintE2e, TheVgaEditionPrintsItsFivePagesOnTheDefaultQueue) {
  if (!HavePdfTools()) GTEST_SKIP() << "SKIPPED: poppler-utils are not installed";
  CupsSandbox cups;
  if (!cups.Started()) GTEST_SKIP() << "SKIPPED: no CUPS scheduler for this test: " << cups.Problem();
  ASSERT_TRUE(cups.AddPdfQueue("pdf").Ok());
  ASSERT_TRUE(cups.SetDefault("pdf").Ok());
  TmuxSession& t = Start(LORAPIX, 43, cups.Socket());
  t.Keys("F8");
  // The file alone is not enough, as it may exist while the job is still writing it; the jobs must
  // have ended as well.
  ASSERT_TRUE(tmux->WaitUntil([&] { return std::filesystem::exists(cups.Out("pdf.pdf")) && cups.WaitForJobs(1s); }))
      << cups.Log();
  const auto printed = cups.Out("pdf.pdf");
  EXPECT_EQ(PdfInfoField(printed, "Pages"), "5");
  std::string text;
  for (const auto& page : PdfTextPages(printed))
    for (const auto& line : page) text += line + "\n";
  // The newline in the expected text ties the match to the end of a line.
  EXPECT_THAT(text, ContainsBytes("Aufgeteilte KOSTEN und ERLÖSE         STÜCKRECHNUNG\n"));
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("einschalten")));
  t.Keys("F10");
  t.Keys("Escape");
  EXPECT_TRUE(t.WaitFor("[exit 0]")) << t.Capture();
}

TEST_F(PrintE2e, AServerThatAsksForAPasswordNeverPromptsOverTheScreen) {
  CupsSandbox cups(true);
  if (!cups.Started()) GTEST_SKIP() << "SKIPPED: no CUPS scheduler for this test: " << cups.Problem();
  ASSERT_TRUE(cups.AddTextQueue("text").Ok());
  ASSERT_TRUE(cups.SetDefault("text").Ok());
  TmuxSession& t = Start(LORANDIX, 25, cups.Server());
  t.Keys("F8");
  EXPECT_TRUE(t.WaitFor("Drucker das nächste Mal einschalten!")) << t.Capture();
  // By now the print attempt has ended in its message; right after F8 this check could pass before
  // a prompt had time to appear.
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("Password")));
  t.Keys("x");
  EXPECT_TRUE(t.WaitFor("F8 = Drucken")) << t.Capture();
  EXPECT_EQ(cups.ReadOut("text.prn"), "");
  t.Keys("F10");
  t.Keys("Escape");
  EXPECT_TRUE(t.WaitFor("[exit 0]")) << t.Capture();
}

}  // namespace
}  // namespace lora::testing
