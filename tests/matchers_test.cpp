/*
 * Pins the exact text Visible gives for control bytes, UTF-8 and incomplete characters, and the
 * wording ContainsBytes uses for a match, a miss and its description.
 */
#include "tests/matchers.h"

#include <gtest/gtest.h>

namespace lora::testing {
namespace {

TEST(Visible, ShowsTheSequencesAsTheyAreWritten) {
  // The last case passes its length, since a string built from the bare literal would end at the
  // zero byte and be empty.
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"\x1b[1;1H", "ESC[1;1H"},
      {"a\r\nb", "a\\r\\n\nb"},
      {"\x0f\x7f\\", "\\x0F\\x7F\\\\"},
      {"Erl\xc3\xb6se", "Erlöse"},                  // UTF-8 stays
      {"Erl\x94se", "Erl\\x94se"},                  // a cp437 byte
      {"\xe2\x94", "\\xE2\\x94"},                   // a character cut short
      {std::string("\0x", 2), "\\x00x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Visible(c.bytes), c.shown);
  }
}

TEST(ContainsBytes, SaysWhereTheNearestStartStandsWhenTheBytesAreMissing) {
  // The clear takes bytes 0 to 3, the cursor move 4 to 10, the colour 11 to 15 and the blanks 16
  // and 17, so 4711 starts at 18.
  const std::string sent = "\x1b[2J\x1b[3;28H\x1b[41m  4711.00";
  EXPECT_THAT(sent, ContainsBytes("\x1b[41m"));
  EXPECT_THAT(sent, ::testing::Not(ContainsBytes("\x1b[44m")));

  ::testing::StringMatchResultListener why;
  // Only the sixth byte differs from the move sent, 9 for 8, which leaves ESC[3;2 as the longest
  // start.
  EXPECT_FALSE(::testing::ExplainMatchResult(ContainsBytes("\x1b[3;29H"), sent, &why));
  EXPECT_EQ(why.str(),
            "not found in the 25 bytes; its first 5 bytes stand at byte 4: ESC[2JESC[3;28HESC[41m  4711.00\n"
            "all the bytes, made visible:\nESC[2JESC[3;28HESC[41m  4711.00");
  EXPECT_EQ(::testing::DescribeMatcher<std::string>(ContainsBytes("\r\n")), "contains the bytes \"\\r\\n\n\"");

  ::testing::StringMatchResultListener plain;
  // Gewinn matches from byte 7, past Umsatz and the line feed; then the colon meets an e.
  EXPECT_FALSE(::testing::ExplainMatchResult(ContainsBytes("Gewinn:"), "Umsatz\nGewinne", &plain));
  EXPECT_EQ(plain.str(), "not found in the 14 bytes; its first 6 bytes stand at byte 7: Umsatz\\n\nGewinne")
      << "a text without escapes is not shown twice";

  ::testing::StringMatchResultListener where;
  EXPECT_TRUE(::testing::ExplainMatchResult(ContainsBytes("4711"), sent, &where));
  EXPECT_EQ(where.str(), "found at byte 18: ESC[2JESC[3;28HESC[41m  4711.00");
}

}  // namespace
}  // namespace lora::testing
