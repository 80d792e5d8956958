/*
 * Checks by tables of cases how PC colour attributes become what curses can draw. ChooseScheme
 * picks a scheme from the terminal's offer, SchemePairs lists the colour pairs of that scheme, and
 * LookOf turns an attribute byte into a pair number with bold, reverse and underline. The pair
 * number doubles as the index into that list, so the tests of pairs and of looks depend on the
 * same numbering. No terminal is opened and the tests share no state, so they can run in any
 * order.
 */
#include "platform/terminal/colours.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/matchers.h"

namespace lora::platform::terminal {
namespace {

using lora::testing::Attr;
namespace colour = lora::testing::colour;

TEST(Colours, SchemeFromWhatTheTerminalOffers) {
  struct Case {
    TerminalOffer offer;
    ColourScheme expected;
  };
  // Rows sit on both sides of each limit. Pairs count as much as colours: 16 x 16 combinations
  // need 256 pairs, so 256 colours with 255 pairs drop to Eight; 8 x 8 need 64, so 63 pairs leave
  // Mono. Underline is chosen only where reverse is missing, and with neither the result is Mono
  // again.
  const Case cases[] = {
      {{false, 0, 0, true, true}, ColourScheme::Mono},
      {{false, 0, 0, false, true}, ColourScheme::MonoUnderline},
      {{false, 0, 0, false, false}, ColourScheme::Mono},
      {{true, 1 << 24, 65536, true, true}, ColourScheme::Direct},
      {{true, 256, 65536, true, true}, ColourScheme::Sixteen},
      {{true, 16, 256, true, true}, ColourScheme::Sixteen},
      {{true, 256, 255, true, true}, ColourScheme::Eight},
      {{true, 8, 64, true, true}, ColourScheme::Eight},
      {{true, 88, 64, true, true}, ColourScheme::Eight},
      {{true, 8, 63, true, true}, ColourScheme::Mono},
      {{true, 2, 4, false, true}, ColourScheme::MonoUnderline},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseScheme(c.offer), c.expected)
        << "colours " << c.offer.colours << ", pairs " << c.offer.pairs << ", hasColours " << c.offer.hasColours
        << ", reverse " << c.offer.reverse << ", underline " << c.offer.underline;
}

TEST(Colours, VgaPaletteForDirectColour) {
  EXPECT_EQ(VgaRgb(0), 0x000000);
  EXPECT_EQ(VgaRgb(1), 0x0000AA) << "blue";
  EXPECT_EQ(VgaRgb(4), 0xAA0000) << "red";
  // Brown leaves the pattern of the dark colours: its green is 0x55, where a plain dark yellow
  // would have 0xAA.
  EXPECT_EQ(VgaRgb(6), 0xAA5500) << "brown";
  EXPECT_EQ(VgaRgb(12), 0xFF5555) << "light red";
  EXPECT_EQ(VgaRgb(14), 0xFFFF55) << "yellow";
  EXPECT_EQ(VgaRgb(15), 0xFFFFFF) << "bright white";
  const auto pairs = SchemePairs(ColourScheme::Direct);
  // With 256 entries every attribute byte is a valid index, which the lookups below rely on.
  ASSERT_EQ(pairs.size(), 256u);
  const std::uint8_t whiteOnBlue = Attr(colour::BrightWhite, colour::Blue);
  const std::uint8_t whiteOnRed = Attr(colour::BrightWhite, colour::Red);
  EXPECT_EQ(pairs[whiteOnBlue], (PairColours{whiteOnBlue, 0xFFFFFF, 0x0000AA}));
  EXPECT_EQ(pairs[whiteOnRed], (PairColours{whiteOnRed, 0xFFFFFF, 0xAA0000}));
}

TEST(Colours, PcColoursOntoCursesColours) {
  // PC: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey.
  // curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // The mapping swaps the blue and red bits (1 and 4) and keeps green (2) and brightness (8):
  // light red 12 = 8 + 4 becomes 8 + 1 = 9, while 10 stays 10.
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColour(pc), expected[pc]) << "PC colour " << pc;
}

// The pairs a scheme sets up: numbered without gaps from 0, each colour
// within what the scheme may use (init_pair fails for a colour the terminal
// does not have).
void CheckPairs(ColourScheme scheme, int count, int colourLimit) {
  auto pairs = SchemePairs(scheme);
  // A wrong size returns before the loop can index past the end, but only from this helper: the
  // calling test goes on to its next scheme.
  ASSERT_EQ(static_cast<int>(pairs.size()), count);
  std::set<std::pair<int, int>> combinations;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(pairs[i].pair, i) << "pair " << i;
    EXPECT_LT(pairs[i].fore, colourLimit) << "pair " << i;
    EXPECT_LT(pairs[i].back, colourLimit) << "pair " << i;
    combinations.insert({pairs[i].fore, pairs[i].back});
  }
  // For colours numbered from 0, this also proves that none is missing, as count is the square of
  // colourLimit: 64 different pairs of 8 colours are all there are.
  EXPECT_EQ(static_cast<int>(combinations.size()), count) << "every pair a combination of its own";
}

TEST(Colours, PairsOfEachScheme) {
  CheckPairs(ColourScheme::Sixteen, 256, 16);
  CheckPairs(ColourScheme::Eight, 64, 8);
  EXPECT_TRUE(SchemePairs(ColourScheme::Mono).empty());
  // Black on black is pair 0 in both; the console draws it with a spare pair
  // where the terminal has one, else through assume_default_colors.
  EXPECT_EQ(SchemePairs(ColourScheme::Sixteen)[0], (PairColours{0, 0, 0}));
  EXPECT_EQ(SchemePairs(ColourScheme::Eight)[0], (PairColours{0, 0, 0}));
}

TEST(Colours, LookOfTheSheetsAttributes) {
  using namespace lora::testing::colour;
  struct Case {
    const char* what;
    ColourScheme scheme;
    int attr;
    int fore, back;  // curses colours of the pair; -1: no pair
    bool bold, reverse;
    // Rows that leave this out still check that underline is off.
    bool underline = false;
  };
  // With eight colours a bright foreground becomes its dark colour plus bold, and a bright
  // background just loses its brightness: light blue on bright white, 9 on 15, gives PC colours 1
  // on 7, which are curses 4 on 7. Without colours, bold still stands for a bright foreground, and
  // the red, light red and grey backgrounds here turn into reverse, or into underline under
  // MonoUnderline; blue and black do not.
  const Case cases[] = {
      {"white on blue, 16", ColourScheme::Sixteen, Attr(BrightWhite, Blue), 15, 4, false, false},
      {"white on red, 16", ColourScheme::Sixteen, Attr(BrightWhite, Red), 15, 1, false, false},
      {"white on light red, 16", ColourScheme::Sixteen, Attr(BrightWhite, LightRed), 15, 9, false, false},
      {"yellow on blue, 16", ColourScheme::Sixteen, Attr(Yellow, Blue), 11, 4, false, false},
      {"black on black, 16", ColourScheme::Sixteen, Attr(Black, Black), 0, 0, false, false},
      {"white on blue, 8: bold white", ColourScheme::Eight, Attr(BrightWhite, Blue), 7, 4, true, false},
      {"white on light red, 8: red background", ColourScheme::Eight, Attr(BrightWhite, LightRed), 7, 1, true, false},
      {"grey on black, 8", ColourScheme::Eight, Attr(LightGrey, Black), 7, 0, false, false},
      {"dark grey on cyan, 8: bold black", ColourScheme::Eight, Attr(DarkGrey, Cyan), 0, 6, true, false},
      {"light blue on bright white, 8", ColourScheme::Eight, Attr(LightBlue, BrightWhite), 4, 7, true, false},
      {"white on blue (the sheet), mono: bold", ColourScheme::Mono, Attr(BrightWhite, Blue), -1, -1, true, false},
      {"yellow on blue (help), mono: bold", ColourScheme::Mono, Attr(Yellow, Blue), -1, -1, true, false},
      {"white on red (the field being edited), mono: reverse", ColourScheme::Mono, Attr(BrightWhite, Red), -1, -1, true, true},
      {"white on light red (key lines), mono: reverse", ColourScheme::Mono, Attr(BrightWhite, LightRed), -1, -1, true, true},
      {"grey on black, mono: plain", ColourScheme::Mono, Attr(LightGrey, Black), -1, -1, false, false},
      {"black on grey, mono: reverse", ColourScheme::Mono, Attr(Black, LightGrey), -1, -1, false, true},
      {"the field being edited, underline only", ColourScheme::MonoUnderline, Attr(BrightWhite, Red), -1, -1, true, false, true},
      {"the sheet, underline only", ColourScheme::MonoUnderline, Attr(BrightWhite, Blue), -1, -1, true, false, false},
      {"white on blue, direct", ColourScheme::Direct, Attr(BrightWhite, Blue), 0xFFFFFF, 0x0000AA, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CellLook look = LookOf(c.scheme, static_cast<std::uint8_t>(c.attr));
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.underline, c.underline);
    // Mono has an empty pair list, so these rows must stop before the lookup below.
    if (c.fore < 0) {
      EXPECT_EQ(look.pair, 0);
      continue;
    }
    const auto pairs = SchemePairs(c.scheme);
    ASSERT_GE(look.pair, 0);
    ASSERT_LT(look.pair, static_cast<int>(pairs.size()));
    // Compares the colours behind the pair, not its number, so a scheme may number its pairs
    // differently without breaking this table.
    EXPECT_EQ(pairs[look.pair].fore, c.fore);
    EXPECT_EQ(pairs[look.pair].back, c.back);
  }
}

}  // namespace
}  // namespace lora::platform::terminal
