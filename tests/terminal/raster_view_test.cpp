// What the terminal is found to show, and a raster turned into terminal
// bytes through chafa.
#include "platform/terminal/raster_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "platform/terminal/capabilities.h"

namespace lora::platform::terminal {
namespace {

TEST(TerminalReplies, AttributesKittyAndCellSize) {
  // attributes counts the complete replies ending in c. sixelFirst tells whether the first of them
  // lists a 4, sixelLater whether a later one does, since inside tmux the two come from different
  // terminals. The size reply has the height first: 6;20;10 is 10 wide and 20 high.
  struct Case {
    std::string bytes;
    int attributes;
    bool sixelFirst, sixelLater, kitty;
    int cellW, cellH;
  };
  const std::vector<Case> cases = {
      {"\x1b[?62;4;22c", 1, true, false, false, 0, 0},
      {"\x1b[?1;2c", 1, false, false, false, 0, 0},
      {"\x1b[?64;1;9;15;22c", 1, false, false, false, 0, 0},  // 4 only as a whole number
      {"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c", 1, false, false, true, 10, 20},
      {"\x1b_Gi=31;ENOENT:unsupported\x1b\\\x1b[?62c", 1, false, false, false, 0, 0},
      {"x\x1b[?1;2c\x1b[?62;4c", 2, false, true, false, 0, 0},  // tmux first, the terminal outside later
      {"\x1b[6;0;0t\x1b[?62;4", 0, false, false, false, 0, 0},   // cut off, no size
  };
  for (const Case& c : cases) {
    const ReplyFacts f = ParseReplies(c.bytes);
    // PrintToString escapes the control bytes, which would otherwise act on the terminal that
    // shows the failure.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(f.attributeReplies, c.attributes);
    EXPECT_EQ(f.sixelFirst, c.sixelFirst);
    EXPECT_EQ(f.sixelLater, c.sixelLater);
    EXPECT_EQ(f.kitty, c.kitty);
    EXPECT_EQ(f.cellWidth, c.cellW);
    EXPECT_EQ(f.cellHeight, c.cellH);
  }
}

TEST(TerminalCapabilitiesTest, ProtocolFromRepliesAndEnvironment) {
  // passthrough is expected only where the pictures are for the terminal outside tmux. In "tmux,
  // sixel outside" the first reply lacks the 4 and the second has it, so the bytes must be
  // wrapped; when tmux's own reply has the 4, they go to tmux as they are. A kitty variable alone
  // does not count inside tmux, where an answer to the query is needed.
  struct Case {
    const char* name;
    std::vector<const char*> env;
    std::string replies;
    PixelProtocol pixels;
    bool passthrough;
  };
  const std::vector<Case> cases = {
      {"xterm with sixel", {"TERM=xterm-256color"}, "\x1b[?63;1;4c", PixelProtocol::Sixel, false},
      {"xterm without", {"TERM=xterm-256color"}, "\x1b[?63;1c", PixelProtocol::None, false},
      {"kitty answers", {"TERM=xterm-256color"}, "\x1b_Gi=31;OK\x1b\\\x1b[?62c", PixelProtocol::Kitty, false},
      {"kitty by name", {"TERM=xterm-kitty"}, "", PixelProtocol::Kitty, false},
      {"iTerm2", {"TERM_PROGRAM=iTerm.app"}, "\x1b[?62c", PixelProtocol::Iterm2, false},
      {"tmux alone", {"TERM=tmux-256color", "TMUX=/tmp/x,1,0"}, "\x1b[?1;2c", PixelProtocol::None, false},
      {"tmux, sixel outside", {"TERM=screen", "TMUX=/tmp/x,1,0"}, "\x1b[?1;2c\x1b[?62;4c", PixelProtocol::Sixel, true},
      {"tmux with its own sixel", {"TMUX=/tmp/x,1,0"}, "\x1b[?62;4c", PixelProtocol::Sixel, false},
      {"tmux, kitty outside", {"TMUX=/tmp/x,1,0", "KITTY_WINDOW_ID=1"}, "\x1b[?1;2c\x1b_Gi=31;OK\x1b\\", PixelProtocol::Kitty, true},
      {"tmux, kitty by name only", {"TMUX=/tmp/x,1,0", "KITTY_WINDOW_ID=1"}, "\x1b[?1;2c", PixelProtocol::None, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> env = c.env;
    // Combine walks the array up to a null pointer, as with environ. It is added to a copy because
    // the cases are const.
    env.push_back(nullptr);
    const TerminalCapabilities caps = Combine(256, false, env.data(), ParseReplies(c.replies), 0, 0);
    EXPECT_EQ(caps.pixels, c.pixels) << c.name;
    EXPECT_EQ(caps.tmuxPassthrough, c.passthrough) << c.name;
  }
}

TEST(TerminalCapabilitiesTest, ColourAndCellSize) {
  const char* truecolour[] = {"COLORTERM=truecolor", nullptr};
  const char* none[] = {nullptr};
  EXPECT_TRUE(Combine(256, false, truecolour, {}, 0, 0).directColour);
  // The second argument alone is enough for direct colour, without any variable.
  EXPECT_TRUE(Combine(256, true, none, {}, 0, 0).directColour);
  EXPECT_FALSE(Combine(256, false, none, {}, 0, 0).directColour);
  ReplyFacts sized;
  sized.cellWidth = 10;
  sized.cellHeight = 20;
  auto a = Combine(8, false, none, sized, 9, 18);  // the window size first
  // Folds both numbers into one so that a single check covers them: 9 * 100 + 18 is 918, and
  // swapped values would give 1809.
  EXPECT_EQ(a.cellWidth * 100 + a.cellHeight, 918);
  auto b = Combine(8, false, none, sized, 0, 0);  // then the reply
  EXPECT_EQ(b.cellWidth * 100 + b.cellHeight, 1020);
  auto c = Combine(8, false, none, {}, 0, 0);  // else 8 x 16
  EXPECT_EQ(c.cellWidth * 100 + c.cellHeight, 816);
}

TEST(TerminalCapabilitiesTest, QueriesAndPassthrough) {
  // The wrapping opens with ESC P tmux; and closes with ESC \, and each ESC of the content is
  // doubled so that tmux does not take it for the end.
  EXPECT_EQ(TmuxPassthrough("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  const std::string plain = QueryBytes(false);
  // The attribute query has to come last. Its reply is what ends the wait for answers, so the
  // replies to the other queries should have come in before it.
  EXPECT_TRUE(plain.ends_with("\x1b[c"));
  EXPECT_EQ(plain.find("tmux;"), std::string::npos);
  const std::string tmux = QueryBytes(true);
  EXPECT_NE(tmux.find(TmuxPassthrough("\x1b[c")), std::string::npos);
  EXPECT_TRUE(tmux.ends_with("\x1b[16t\x1b[c")) << "tmux answers the last one itself";
}

// The character type of a locale while the object lives.
class ScopedLocale {
 public:
  // A null name only asks for the current locale. The answer is copied into a string at once,
  // because the next setlocale call may overwrite the memory it points to.
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    // A failed call returns null and leaves the locale as it was, so tests check Ok before relying
    // on it.
    ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  bool Ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

// The mode must be one GeometryOfMode knows, as its result is used unchecked. Box includes both
// corners, hence the - 1.
Raster Filled(int mode, int colour) {
  Raster r(*GeometryOfMode(mode));
  r.Box(0, 0, r.Width() - 1, r.Height() - 1, colour);
  return r;
}

// The rows an output places (ESC [ row ; 1 H).
std::vector<int> PlacedRows(const std::string& out) {
  std::vector<int> rows;
  for (std::size_t i = out.find("\x1b["); i != std::string::npos; i = out.find("\x1b[", i + 2)) {
    std::size_t semi = out.find(";1H", i);
    if (semi == std::string::npos) break;
    // If the nearest ";1H" belongs to a later sequence, the text in between is not a plain number
    // and this start is passed over. In ESC [0m ESC [3;1H the first round gets "0m", ESC and "[3"
    // and skips it, and the second gets 3.
    const std::string num = out.substr(i + 2, semi - i - 2);
    if (!num.empty() && num.find_first_not_of("0123456789") == std::string::npos) rows.push_back(std::stoi(num));
  }
  return rows;
}

TEST(RasterView, SymbolsInTheTrueVgaColoursKeepingAFourToThreeShape) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Ok());
  TerminalCapabilities caps;
  caps.colours = 256;
  caps.directColour = true;
  // 24 rows of 16 pixels are 384 high, and 384 * 4 / 3 is 512 pixels or 64 columns, which fits
  // into 80. The picture therefore uses all 24 rows.
  auto out = RasterToTerminal(Filled(12, 12), caps, 80, 24);
  ASSERT_TRUE(out);
  EXPECT_NE(out->find("255;85;85"), std::string::npos) << "light red as the VGA has it";
  // 80 x 24 cells of 8 x 16 pixels: 4:3 is 64 x 24 cells.
  std::vector<int> expected;
  for (int r = 1; r <= 24; ++r) expected.push_back(r);
  EXPECT_EQ(PlacedRows(*out), expected);
  EXPECT_TRUE(out->ends_with("\x1b[0m"));

  // A wide and low window: the height decides.
  auto low = RasterToTerminal(Filled(12, 12), caps, 200, 10);
  ASSERT_TRUE(low);
  EXPECT_EQ(PlacedRows(*low).size(), 10u);

  // Two colours come out as black and white only.
  Raster two = Filled(2, 0);
  // Covers the left half of the 640 x 200 picture, so that both colours occur. In this mode 15
  // comes out as plain white, and so does the 1 used in the next test.
  two.Box(0, 0, 319, 199, 15);
  auto bw = RasterToTerminal(two, caps, 80, 24);
  ASSERT_TRUE(bw);
  EXPECT_NE(bw->find("255;255;255"), std::string::npos);
  EXPECT_EQ(bw->find("85;"), std::string::npos) << "no palette colour in the two-colour mode";

  // 256 colours: indexed, no direct colour.
  caps.directColour = false;
  auto indexed = RasterToTerminal(Filled(12, 12), caps, 80, 24);
  ASSERT_TRUE(indexed);
  // Indexed colours are written as 38;5;n or 48;5;n, direct ones as 38;2;r;g;b, so the digit after
  // the first semicolon tells them apart.
  EXPECT_EQ(indexed->find(";2;255;85;85"), std::string::npos);
  EXPECT_NE(indexed->find(";5;"), std::string::npos);
}

// Colour codes only of the kinds the terminal has: the eight colours of
// 30-37 and 40-47, or none at all on a terminal without colours (mode 2
// is offered there too).
TEST(RasterView, SymbolsOnTerminalsWithFewColoursOrNone) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Ok());
  Raster chart = Filled(12, 9);
  chart.Box(100, 100, 400, 300, 14);
  chart.Box(420, 100, 600, 300, 15);
  // Collects the parameters of the sequences that end in m: ESC [0;31m gives "0;31", while ESC
  // [1;1H ends in H and is left out.
  auto sgrs = [](const std::string& out) {
    std::vector<std::string> codes;
    for (std::size_t i = out.find("\x1b["); i != std::string::npos; i = out.find("\x1b[", i + 2)) {
      const std::size_t end = out.find_first_not_of("0123456789;", i + 2);
      if (end != std::string::npos && out[end] == 'm') codes.push_back(out.substr(i + 2, end - i - 2));
    }
    return codes;
  };
  TerminalCapabilities caps;
  caps.colours = 8;
  auto eight = RasterToTerminal(chart, caps, 80, 24);
  ASSERT_TRUE(eight);
  bool coloured = false;
  std::string foreign;  // the first code an 8-colour terminal lacks
  for (const std::string& code : sgrs(*eight)) {
    std::size_t start = 0;
    // The <= lets an empty code or an empty last parameter still be read once, as 0. "0;37;40" is
    // read as 0, 37 and 40.
    while (start <= code.size() && foreign.empty()) {
      std::size_t end = code.find(';', start);
      if (end == std::string::npos) end = code.size();
      const int n = end > start ? std::stoi(code.substr(start, end - start)) : 0;
      // 38 and 48 introduce the 256-colour and direct forms, and 90 to 107 are the bright colours;
      // an eight-colour terminal has none of them. 49 only restores the default background.
      if (n >= 38 && !(n >= 40 && n <= 47) && n != 49) foreign = code;
      coloured = coloured || (n >= 30 && n <= 47);
      start = end + 1;
    }
  }
  EXPECT_EQ(foreign, "") << "a colour code beyond the eight colours";
  EXPECT_TRUE(coloured);

  Raster two = Filled(2, 0);
  two.Box(0, 0, 319, 199, 1);
  caps.colours = 0;
  auto none = RasterToTerminal(two, caps, 80, 24);
  ASSERT_TRUE(none);
  std::string colourCode;
  // Only the reset may appear, so this would also catch bold or reverse video. The picture must be
  // carried by the shape of the characters alone.
  for (const std::string& code : sgrs(*none))
    if (code != "0" && !code.empty() && colourCode.empty()) colourCode = code;
  EXPECT_EQ(colourCode, "") << "a colour code on a terminal without colours";
  EXPECT_NE(none->find("\u2588"), std::string::npos) << "the white half as full blocks";
}

// Block symbols are UTF-8; in a locale without it the picture is drawn in
// ASCII characters, still one line per row.
TEST(RasterView, AsciiCharactersInALocaleWithoutUtf8) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  // A diagonal and a box on a filled ground give the symbol search edges to follow, so that blocks
  // other than plain spaces are likely in the UTF-8 output.
  Raster chart = Filled(12, 9);
  chart.Line(0, 479, 639, 0, 15);
  chart.Box(100, 300, 300, 400, 14);
  TerminalCapabilities caps;
  caps.colours = 256;
  caps.directColour = true;
  std::string ascii, blocks;
  {
    // The locale belongs to the whole process, so each one gets its own block and is put back
    // before the next is set.
    ScopedLocale plain("C");
    ASSERT_TRUE(plain.Ok());
    // A failed conversion becomes an empty string, which the checks below turn into a test
    // failure.
    ascii = RasterToTerminal(chart, caps, 80, 24).value_or("");
  }
  {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Ok());
    blocks = RasterToTerminal(chart, caps, 80, 24).value_or("");
  }
  auto beyondAscii = [](const std::string& out) {
    // Where char is signed, bytes from 0x80 up are negative and the comparison would never hold
    // without the cast.
    return std::count_if(out.begin(), out.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
  };
  ASSERT_FALSE(ascii.empty());
  EXPECT_EQ(beyondAscii(ascii), 0);
  EXPECT_EQ(PlacedRows(ascii).size(), 24u);
  EXPECT_GT(beyondAscii(blocks), 0) << "block symbols with UTF-8";
}

TEST(RasterView, SixelAtTheTopLeftAndThroughTmux) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  TerminalCapabilities caps;
  caps.colours = 256;
  caps.pixels = PixelProtocol::Sixel;
  auto out = RasterToTerminal(Filled(9, 9), caps, 80, 24);
  ASSERT_TRUE(out);
  // The picture is a device control string opened by ESC P, placed after a move to the top left
  // cell. It needs an ASSERT, as the later checks mean little if the start is wrong.
  ASSERT_TRUE(out->starts_with("\x1b[1;1H\x1bP")) << out->substr(0, 20);
  EXPECT_NE(out->find('q'), std::string::npos);
  EXPECT_TRUE(out->ends_with("\x1b\\"));
  caps.tmuxPassthrough = true;
  auto wrapped = RasterToTerminal(Filled(9, 9), caps, 80, 24);
  ASSERT_TRUE(wrapped);
  // The cursor move stays outside the wrapping, because tmux has to carry it out itself; only the
  // picture goes through.
  EXPECT_TRUE(wrapped->starts_with("\x1b[1;1H\x1bPtmux;\x1b\x1bP"));
  EXPECT_TRUE(wrapped->ends_with("\x1b\x1b\\\x1b\\"));
}

// Kitty keeps pictures in a layer of their own that text does not overwrite, so they need an
// explicit delete. With no pixel protocol there is nothing to remove. No picture is drawn here, so
// the test runs without chafa.
TEST(RasterView, KittyPicturesAreRemovedBeforeTheTextComesBack) {
  TerminalCapabilities caps;
  EXPECT_EQ(RemovePictureBytes(caps), "");
  caps.pixels = PixelProtocol::Kitty;
  EXPECT_EQ(RemovePictureBytes(caps), "\x1b_Ga=d,d=A\x1b\\");
  caps.tmuxPassthrough = true;
  EXPECT_EQ(RemovePictureBytes(caps), TmuxPassthrough("\x1b_Ga=d,d=A\x1b\\"));
}

}  // namespace
}  // namespace lora::platform::terminal
