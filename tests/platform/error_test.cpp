// What the platform reports of a failed system call. Which number each
// kind of failure gets is checked where the user reads it (the save dialog).
#include "platform/error.h"
#include "tests/matchers.h"

#include <gtest/gtest.h>

#include <string>

namespace lora::platform {
namespace {

using lora::testing::ContainsBytes;

// What the platform reports carries the number and, for a programmer, the
// file it was about; the programs word the number themselves.
TEST(ErrorNumbers, AnErrorCarriesItsNumberAndNamesItsSubject) {
  PlatformError e(61, "LORANDIX.DAT");
  EXPECT_EQ(e.Number(), 61);
  EXPECT_THAT(std::string(e.what()), ContainsBytes("LORANDIX.DAT"));
  EXPECT_EQ(PlatformError(70).Number(), 70);
}

}  // namespace
}  // namespace lora::platform
