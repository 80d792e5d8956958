// The print queue port against a real scheduler of its own (see
// tests/cups_sandbox.h); skipped, with the reason, where cupsd cannot start.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/printers/cups_printer.h"
#include "tests/cups_sandbox.h"
#include "tests/matchers.h"

namespace lora::platform {
namespace {

using lora::testing::ContainsBytes;

namespace bits = printer_status;

// One scheduler for the suite: the library keeps the server it first
// talked to for the rest of the process.
class CupsQueue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sandbox = new testing::CupsSandbox; }
  static void TearDownTestSuite() {
    delete sandbox;
    sandbox = nullptr;
  }
  void SetUp() override {
    if (!cups.Started()) GTEST_SKIP() << "SKIPPED: no CUPS scheduler for this test: " << cups.Problem();
    if (!CupsPrinter::LibraryAvailable()) GTEST_SKIP() << "SKIPPED: libcups.so.2 cannot be loaded";
  }

  void SendAll(PrinterPort& port, std::string_view bytes) {
    for (char c : bytes)
      ASSERT_TRUE(port.Send(static_cast<std::uint8_t>(c))) << "the byte " << testing::Visible(std::string(1, c));
  }

  static testing::CupsSandbox* sandbox;
  testing::CupsSandbox& cups = *sandbox;
};

testing::CupsSandbox* CupsQueue::sandbox = nullptr;

TEST_F(CupsQueue, ReadyOnlyWithADefaultQueueThatAcceptsJobsAndIsNotStopped) {
  CupsPrinter port("TEST");
  ASSERT_TRUE(cups.AddTextQueue("st").Ok());
  ASSERT_TRUE(cups.SetDefault("st").Ok());
  EXPECT_EQ(int(port.Status()), int(bits::Ready));
  ASSERT_TRUE(cups.Run("cupsdisable st").Ok());
  EXPECT_EQ(int(port.Status()), int(bits::Absent)) << "stopped";
  ASSERT_TRUE(cups.Run("cupsenable st").Ok());
  ASSERT_TRUE(cups.Run("cupsreject st").Ok());
  EXPECT_EQ(int(port.Status()), int(bits::Absent)) << "not accepting jobs";
  ASSERT_TRUE(cups.Run("cupsaccept st").Ok());
  EXPECT_EQ(int(port.Status()), int(bits::Ready));
  ASSERT_TRUE(cups.Run("lpadmin -x st").Ok());
  EXPECT_EQ(int(port.Status()), int(bits::Absent)) << "no default queue";
}

// Five pages, as many as the VGA edition's report: several times the
// piece the port hands the library at a time, every byte once.
TEST_F(CupsQueue, OneTransferIsOneJobWhoseCodePage437BytesReachTheTextPrinter) {
  ASSERT_TRUE(cups.AddTextQueue("txt").Ok());
  ASSERT_TRUE(cups.SetDefault("txt").Ok());
  CupsPrinter port("TEST");
  std::string pages;
  for (int p = 1; p <= 5; ++p) {
    for (int i = 0; i < 58; ++i)
      pages += "  Seite " + std::to_string(p) + " Zeile " + std::to_string(i) + " Erl\x94se \x81\x84\xE1\r\n";
    pages += "\f";
  }
  ASSERT_GT(pages.size(), 2u * 4096);
  ASSERT_EQ(int(port.Status()), int(bits::Ready));
  SendAll(port, pages);
  EXPECT_EQ(port.EndTransfer(true), PrintEnd::Printed);
  EXPECT_GT(port.LastJob(), 0);
  ASSERT_TRUE(cups.WaitForJobs()) << cups.Log();
  EXPECT_EQ(cups.ReadOut("txt.prn"), pages) << cups.Log();
}

TEST_F(CupsQueue, AGivenUpTransferWithdrawsItsJobAndTheNextOneIsANewJob) {
  ASSERT_TRUE(cups.AddTextQueue("cut").Ok());
  ASSERT_TRUE(cups.SetDefault("cut").Ok());
  CupsPrinter port("TEST");
  ASSERT_EQ(int(port.Status()), int(bits::Ready));
  SendAll(port, "  halb gesendet\r\n");
  EXPECT_EQ(port.EndTransfer(false), PrintEnd::GivenUp);
  const int withdrawn = port.LastJob();
  ASSERT_TRUE(cups.WaitForJobs());
  EXPECT_THAT(cups.Run("lpstat -W completed -l -o").out, ContainsBytes("cut-" + std::to_string(withdrawn)));
  EXPECT_FALSE(std::filesystem::exists(cups.Out("cut.prn")) && !cups.ReadOut("cut.prn").empty())
      << cups.ReadOut("cut.prn");

  ASSERT_EQ(int(port.Status()), int(bits::Ready));
  SendAll(port, "  ganz\r\n\f");
  EXPECT_EQ(port.EndTransfer(true), PrintEnd::Printed);
  EXPECT_GT(port.LastJob(), withdrawn);
  ASSERT_TRUE(cups.WaitForJobs());
  EXPECT_EQ(cups.ReadOut("cut.prn"), "  ganz\r\n\f");
}

// Stays the last test of the suite: it ends the scheduler.
TEST_F(CupsQueue, ASchedulerThatGoesAwayMidJobFailsTheTransferWithoutEndingTheProgram) {
  ASSERT_TRUE(cups.AddTextQueue("gone").Ok());
  ASSERT_TRUE(cups.SetDefault("gone").Ok());
  CupsPrinter port("TEST");
  ASSERT_EQ(int(port.Status()), int(bits::Ready));
  SendAll(port, "  erste Zeile\r\n");
  // The library ignores SIGPIPE when it starts; a program that installs
  // signal handlers of its own afterwards (the terminal's rescue) undoes that.
  ::signal(SIGPIPE, SIG_DFL);
  cups.Stop();
  // Enough to make the port write to the closed connection (SIGPIPE). The
  // broken job never goes on: the rest is taken without a wait for it.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("block " + std::to_string(i + 1) + " of 4096 bytes");
    EXPECT_EQ(int(port.Status()), int(bits::Ready));
    for (int j = 0; j < 4096; ++j) ASSERT_TRUE(port.Send('x')) << "byte " << j;
  }
  EXPECT_EQ(port.EndTransfer(true), PrintEnd::Gone) << "not printed: the scheduler went away";
  EXPECT_EQ(int(port.Status()), int(bits::Absent)) << "no scheduler any more";
}

}  // namespace
}  // namespace lora::platform
