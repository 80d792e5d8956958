// A queue job whose document is refused the moment it starts: the library
// that stands in for libcups (tests/platform/refusing_cups.cpp) answers the
// start so, while the scheduler has created the job. A process of its own,
// since the library is loaded once and the first one loaded stays.
#include <dlfcn.h>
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

// The job is withdrawn rather than left waiting for a document that never
// comes, for a report sent as text and for one sent as a PDF.
TEST(CupsRefusedStart, TheJobIsWithdrawn) {
  ASSERT_NE(::dlopen(REFUSING_CUPS, RTLD_NOW | RTLD_LOCAL), nullptr) << ::dlerror();
  testing::CupsSandbox cups;
  if (!cups.Started()) GTEST_SKIP() << "SKIPPED: no CUPS scheduler for this test: " << cups.Problem();
  ASSERT_TRUE(CupsPrinter::LibraryAvailable());
  ASSERT_TRUE(cups.AddTextQueue("start").Ok());
  ASSERT_TRUE(cups.SetDefault("start").Ok());

  CupsPrinter port("TEST");
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "a PDF" : "text");
    ASSERT_EQ(int(port.Status()), int(bits::Ready));
    if (pdf) {
      EXPECT_EQ(port.PrintPdf("%PDF-1.5\n%%EOF\n"), PrintEnd::Refused);
    } else {
      for (char c : std::string_view("  Zeile\r\n\f"))
        EXPECT_TRUE(port.Send(static_cast<std::uint8_t>(c))) << "the byte " << testing::Visible(std::string(1, c));
      EXPECT_EQ(port.EndTransfer(true), PrintEnd::Refused);
    }
    EXPECT_TRUE(cups.WaitForJobs(std::chrono::seconds(5))) << "the job is withdrawn\n"
                                                           << cups.Run("lpstat -W not-completed -o").out;
  }
  EXPECT_THAT(cups.Run("lpstat -W completed -o").out, ContainsBytes("start-2")) << "both jobs were created";
  EXPECT_EQ(cups.ReadOut("start.prn"), "");
}

}  // namespace
}  // namespace lora::platform
