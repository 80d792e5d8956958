// The code page 437 table that the terminal, the printer queue and file
// names convert through.
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <set>
#include <string>

#include "platform/terminal/characters.h"

namespace lora::platform {
namespace {

std::string Hex(int b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> glyphs;
  for (int b = 1; b < 256; ++b) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(glyphs.insert(u).second) << Hex(b) << " shares its glyph with another byte";
    EXPECT_EQ(UnicodeToCp437(u), std::optional<std::uint8_t>(b)) << Hex(b);
  }
  // 0 is shown as a blank, which reads back as the blank.
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(UnicodeToCp437(U' '), std::optional<std::uint8_t>(0x20));
}

TEST(Cp437, WholeTextsRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Cp437ToUtf8("\x84\x94\x81\xE1\x15\xC4\xDA"), "äöüß§─┌");
}

TEST(Cp437, LookAlikesAndStrangers) {
  struct Case {
    char32_t in;
    std::optional<std::uint8_t> expected;
  };
  const Case cases[] = {
      {U'β', 0xE1}, {U'ẞ', 0xE1}, {U'\u03BC', 0xE6}, {U'\u00B5', 0xE6},  // Greek mu, micro sign
      {U'\u03A9', 0xEA}, {U'\u2126', 0xEA},  // Greek omega, ohm sign
      {U'∑', 0xE4}, {U'∈', 0xEE}, {U'ε', 0xEE}, {U'€', std::nullopt}, {U'ł', std::nullopt},
      {U'\u00AD', std::nullopt}, {U'\t', 0x09}, {U'\x1b', 0x1B},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnicodeToCp437(c.in), c.expected) << "U+" << std::hex << static_cast<unsigned>(c.in);
  EXPECT_EQ(Utf8ToCp437("Preis €5 ä\xff"), "Preis 5 \x84") << "what cannot be converted is dropped";
}

// glibc's converter maps 0x00-0x1F and 0x7F to control codes, not to the PC's
// glyphs, so only the upper half can be compared with it.
TEST(Cp437, UpperHalfAgreesWithIconv) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP437";
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &ip, &inLeft, &op, &outLeft), static_cast<std::size_t>(-1)) << Hex(b);
    std::string ours;
    AppendUtf8(ours, Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(std::string(out, op), ours) << Hex(b);
  }
  iconv_close(cd);
}

// What the terminal is sent for code page 437 text of the programs' own
// (the final lines, notes): each byte's glyph in the locale's characters,
// the PC's graphic glyphs of the control codes and of 0x7F among them, never
// a control code; what the locale cannot show is a question mark.
TEST(ToLocale, EveryByteAsItsGlyphOrAQuestionMark) {
  struct Case {
    const char* locale;
    std::string cp437;
    std::string sent;
  };
  const Case cases[] = {
      {"C.UTF-8", "Erl\x94se", "Erlöse"},
      {"C.UTF-8", "\x7F", "\u2302"},
      {"C.UTF-8", "\x01\x1B\x15", "\u263A\u2190\u00A7"},
      {"C.UTF-8", "\xC4\xDA", "\u2500\u250C"},
      {"C", "Erl\x94se", "Erl?se"},
      {"C", "\x7F\x01", "??"},
  };
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + ::testing::PrintToString(c.cp437));
    ASSERT_NE(std::setlocale(LC_CTYPE, c.locale), nullptr);
    EXPECT_EQ(terminal::ToLocale(c.cp437), c.sent);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace lora::platform
