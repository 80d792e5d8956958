// A queue job whose document is not taken: the scheduler creates the job
// but takes its document only with a password (refused when the document is
// started or when it ends, as the answer comes). A process of its own,
// since the library keeps the server it first talked to.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/printers/cups_printer.h"
#include "tests/cups_sandbox.h"
#include "tests/matchers.h"

namespace lora::platform {
namespace {

using lora::testing::ContainsBytes;

namespace bits = printer_status;

// The transfer is not held up (the rest is taken and dropped), ends as not
// printed, and the job is withdrawn rather than left waiting for its
// document; the queue serves the next report as before.
TEST(CupsDocument, AJobWhoseDocumentCannotBeStartedIsWithdrawn) {
  testing::CupsSandbox cups(false, true);
  if (!cups.Started()) GTEST_SKIP() << "SKIPPED: no CUPS scheduler for this test: " << cups.Problem();
  if (!CupsPrinter::LibraryAvailable()) GTEST_SKIP() << "SKIPPED: libcups.so.2 cannot be loaded";
  ASSERT_TRUE(cups.AddTextQueue("doc").Ok());
  ASSERT_TRUE(cups.SetDefault("doc").Ok());
  ::setenv("CUPS_SERVER", cups.Server().c_str(), 1);

  CupsPrinter port("TEST");
  for (int report = 0; report < 2; ++report) {
    SCOPED_TRACE(report == 0 ? "first report" : "the next one");
    ASSERT_EQ(int(port.Status()), int(bits::Ready));
    for (char c : std::string_view("  Zeile\r\n\f")) {
      SCOPED_TRACE("the byte " + testing::Visible(std::string(1, c)));
      EXPECT_TRUE(port.Send(static_cast<std::uint8_t>(c)));
      EXPECT_EQ(int(port.Status()), int(bits::Ready)) << "not waited for";
    }
    EXPECT_EQ(port.EndTransfer(true), PrintEnd::Refused) << "not printed: the server wants a password";
    EXPECT_TRUE(cups.WaitForJobs(std::chrono::seconds(5))) << "the job is withdrawn\n"
                                                           << cups.Run("lpstat -W not-completed -o").out;
  }
  EXPECT_THAT(cups.Run("lpstat -W completed -o").out, ContainsBytes("doc-")) << "jobs were created";
  EXPECT_EQ(cups.ReadOut("doc.prn"), "");
}

}  // namespace
}  // namespace lora::platform
