// What the terminal is found to show, and a raster turned into terminal
// bytes through chafa.
#include "platform/terminal/raster_view.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/png_picture.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/colours.h"
#include "tests/matchers.h"
#include "tests/platform/terminal/picture_decoder.h"

namespace lora::platform::terminal {
namespace {

using lora::testing::ContainsBytes;
using ::testing::Not;

TEST(TerminalReplies, AttributesKittyAndCellSize) {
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
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const ReplyFacts f = ParseReplies(c.bytes);
    EXPECT_EQ(f.attributeReplies, c.attributes);
    EXPECT_EQ(f.sixelFirst, c.sixelFirst);
    EXPECT_EQ(f.sixelLater, c.sixelLater);
    EXPECT_EQ(f.kitty, c.kitty);
    EXPECT_EQ(f.cellWidth, c.cellW);
    EXPECT_EQ(f.cellHeight, c.cellH);
  }
}

TEST(TerminalCapabilitiesTest, ProtocolFromRepliesAndEnvironment) {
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
  EXPECT_TRUE(Combine(256, true, none, {}, 0, 0).directColour);
  EXPECT_FALSE(Combine(256, false, none, {}, 0, 0).directColour);
  ReplyFacts sized;
  sized.cellWidth = 10;
  sized.cellHeight = 20;
  auto a = Combine(8, false, none, sized, 9, 18);  // the window size first
  EXPECT_EQ(a.cellWidth * 100 + a.cellHeight, 918);
  auto b = Combine(8, false, none, sized, 0, 0);  // then the reply
  EXPECT_EQ(b.cellWidth * 100 + b.cellHeight, 1020);
  auto c = Combine(8, false, none, {}, 0, 0);  // else 8 x 16
  EXPECT_EQ(c.cellWidth * 100 + c.cellHeight, 816);
}

TEST(TerminalCapabilitiesTest, QueriesAndPassthrough) {
  EXPECT_EQ(TmuxPassthrough("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
  const std::string plain = QueryBytes(false);
  EXPECT_THAT(plain, ::testing::EndsWith("\x1b[c"));
  EXPECT_THAT(plain, Not(ContainsBytes("tmux;")));
  const std::string tmux = QueryBytes(true);
  EXPECT_THAT(tmux, ContainsBytes(TmuxPassthrough("\x1b[c")));
  EXPECT_THAT(tmux, ::testing::EndsWith("\x1b[16t\x1b[c")) << "tmux answers the last one itself";
}

// The character type of a locale while the object lives.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  bool Ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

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
  auto out = RasterToTerminal(Filled(12, 12), caps, 80, 24);
  ASSERT_TRUE(out);
  EXPECT_THAT(*out, ContainsBytes("255;85;85")) << "light red as the VGA has it";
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
  two.Box(0, 0, 319, 199, 15);
  auto bw = RasterToTerminal(two, caps, 80, 24);
  ASSERT_TRUE(bw);
  EXPECT_THAT(*bw, ContainsBytes("255;255;255"));
  EXPECT_THAT(*bw, Not(ContainsBytes("85;"))) << "no palette colour in the two-colour mode";

  // 256 colours: indexed, no direct colour.
  caps.directColour = false;
  auto indexed = RasterToTerminal(Filled(12, 12), caps, 80, 24);
  ASSERT_TRUE(indexed);
  EXPECT_THAT(*indexed, Not(ContainsBytes(";2;255;85;85")));
  EXPECT_THAT(*indexed, ContainsBytes(";5;"));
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
    while (start <= code.size() && foreign.empty()) {
      std::size_t end = code.find(';', start);
      if (end == std::string::npos) end = code.size();
      const int n = end > start ? std::stoi(code.substr(start, end - start)) : 0;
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
  for (const std::string& code : sgrs(*none))
    if (code != "0" && !code.empty() && colourCode.empty()) colourCode = code;
  EXPECT_EQ(colourCode, "") << "a colour code on a terminal without colours";
  EXPECT_THAT(*none, ContainsBytes("\u2588")) << "the white half as full blocks";
}

// Block symbols are UTF-8; in a locale without it the picture is drawn in
// ASCII characters, still one line per row.
TEST(RasterView, AsciiCharactersInALocaleWithoutUtf8) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  Raster chart = Filled(12, 9);
  chart.Line(0, 479, 639, 0, 15);
  chart.Box(100, 300, 300, 400, 14);
  chart.Text(1, 1, "Kalkulation f\x81r B\x81" "cher", 12);
  TerminalCapabilities caps;
  caps.colours = 256;
  caps.directColour = true;
  std::string ascii, blocks;
  {
    ScopedLocale plain("C");
    ASSERT_TRUE(plain.Ok());
    ascii = RasterToTerminal(chart, caps, 80, 24).value_or("");
  }
  {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.Ok());
    blocks = RasterToTerminal(chart, caps, 80, 24).value_or("");
  }
  auto beyondAscii = [](const std::string& out) {
    return std::count_if(out.begin(), out.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
  };
  ASSERT_FALSE(ascii.empty());
  EXPECT_EQ(beyondAscii(ascii), 0);
  EXPECT_THAT(ascii, ContainsBytes("Kalkulation f?r B?cher")) << "the text, its umlauts as ?";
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
  ASSERT_TRUE(out->starts_with("\x1b[1;1H\x1bP")) << testing::Visible(out->substr(0, 20));
  EXPECT_THAT(*out, ContainsBytes("q"));
  EXPECT_TRUE(out->ends_with("\x1b\\"));
  caps.tmuxPassthrough = true;
  auto wrapped = RasterToTerminal(Filled(9, 9), caps, 80, 24);
  ASSERT_TRUE(wrapped);
  EXPECT_TRUE(wrapped->starts_with("\x1b[1;1H\x1bPtmux;\x1b\x1b[1;1H\x1b\x1bP"))
      << "placed for tmux and for the terminal outside";
  EXPECT_TRUE(wrapped->ends_with("\x1b\x1b\\\x1b\\"));
}

TEST(RasterView, KittyPicturesAreRemovedBeforeTheTextComesBack) {
  TerminalCapabilities caps;
  EXPECT_EQ(RemovePictureBytes(caps), "");
  caps.pixels = PixelProtocol::Kitty;
  EXPECT_EQ(RemovePictureBytes(caps), "\x1b_Ga=d,d=A,q=2\x1b\\");
  caps.tmuxPassthrough = true;
  EXPECT_EQ(RemovePictureBytes(caps), TmuxPassthrough("\x1b_Ga=d,d=A,q=2\x1b\\"));
}

// A chart's furniture: the background, axes, a filled area, a curve, the
// head line with the clock, figures on both axes and the caption, in the
// layout of the screen given.
Raster ChartLike(int mode, int textRows = 0) {
  Raster r(*GeometryOfMode(mode, textRows));
  const int fh = r.Geometry().fontHeight, rows = r.Geometry().TextRows();
  const int yb = r.Height() - 4 * fh;
  if (r.Colours() > 2) r.Box(0, 0, r.Width() - 1, r.Height() - 1, 9);
  r.Line(112, 2 * fh, 112, yb, 15);
  r.Line(112, yb, 624, yb, 15);
  for (int y = 2 * fh; y < yb; y += 2 * fh) r.Line(106, y, 118, y, 15);
  r.Line(112, yb, 624, 2 * fh, 15);
  r.Line(624, 2 * fh, 624, yb, 15);
  r.Fill(600, yb - 10, 10, 15);
  r.Text(1, 1, "   Kalkulation f\x81r B\x81" "cher   09:30:00   ", 12);
  r.Text(3, 6, "23677.13", 14);
  r.Text(7, 6, "19730.94", 14);
  r.Text(rows - 2, 15, "10.55", 14);
  r.Text(rows - 2, 64, "42.22", 14);
  r.Text(rows, 1, "   Ladenpreis-Grafik   (X-Achse = Preise, Y-Achse = Gesamtumsatz/Gesamtkosten)  ", 12);
  return r;
}

// The clock in the head line one second on.
void Tick(Raster& chart, int second) {
  const std::string s = second < 10 ? "0" + std::to_string(second) : std::to_string(second);
  chart.Text(1, 28, "09:30:" + s, 12);
}

TerminalCapabilities Colours(int colours, bool direct = false) {
  TerminalCapabilities caps;
  caps.colours = colours;
  caps.directColour = direct;
  return caps;
}

// Where block symbols stand, the raster's texts stand as characters: in the
// row that holds the middle of their character row and, 80 columns wide,
// in their own columns; in their colour on black where the terminal has
// colours, in the terminal's own where it has none.
TEST(RasterView, SymbolsCarryTheTextsAsCharactersInTheirCells) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Ok());
  struct Case {
    const char* name;
    int mode, textRows, cols, rows;
    TerminalCapabilities caps;
    int pictureRows;
    std::string headLook;  // the head line's colours: light red (white in mode 2) on black
  };
  const std::vector<Case> cases = {
      {"mode 12, 80 x 24, direct colour", 12, 0, 80, 24, Colours(256, true), 24, "38;2;255;85;85;48;2;0;0;0"},
      {"mode 12, 80 x 25, 256 colours", 12, 0, 80, 25, Colours(256), 25, "38;5;203;48;5;16"},
      {"mode 12, large window", 12, 0, 200, 60, Colours(256, true), 30, "38;2;255;85;85;48;2;0;0;0"},
      {"mode 9, 16 colours", 9, 0, 80, 24, Colours(16), 24, "91;40"},
      {"mode 2, 8 colours", 2, 0, 80, 24, Colours(8), 24, "37;40"},
      {"VGA edition, 60 text rows", 12, 60, 80, 42, Colours(256, true), 30, "38;2;255;85;85;48;2;0;0;0"},
      {"no colours", 12, 0, 80, 24, Colours(0), 24, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Raster chart = ChartLike(c.mode, c.textRows);
    const auto out = RasterToTerminal(chart, c.caps, c.cols, c.rows);
    ASSERT_TRUE(out);
    const testing::Replay screen = testing::ReplayBytes(*out);
    EXPECT_EQ(PlacedRows(*out).size(), static_cast<std::size_t>(c.pictureRows));
    const int textRows = chart.Geometry().TextRows();
    for (const TextRun& run : chart.TextRuns()) {
      const int row = (2 * run.row - 1) * c.pictureRows / (2 * textRows) + 1;
      const std::string want = Cp437ToUtf8(run.cp437);
      EXPECT_EQ(screen.Text(row, run.col, static_cast<int>(run.cp437.size())), want)
          << "text row " << run.row << " in terminal row " << row;
    }
    const std::string look = screen.looks.at({1, 4});
    if (c.headLook.empty())
      EXPECT_EQ(look.find_first_of("0123456789"), std::string::npos) << look;
    else
      EXPECT_TRUE(look.ends_with(c.headLook)) << look;
    EXPECT_THAT(screen.Text(c.pictureRows / 2, 1, 80), ContainsBytes("\xe2\x96")) << "the plot as blocks";
  }
}

// The block view keeps a line of one pixel where it crosses a filled area
// (a symbol in its colour in every row it runs through) and shows the
// raster's own colours as the sheet does, nothing mixed from them: on 16
// colours each its terminal colour, on 8 their dark shades; a fill of dots
// on black (the VGA edition's tile) stands as an area of the dots' colour.
TEST(RasterView, SymbolsKeepLinesOfOnePixelInTheRastersColours) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Ok());
  Raster chart(*GeometryOfMode(12));
  chart.Box(0, 0, 639, 479, 9);
  chart.Box(112, 200, 299, 400, 12);   // a loss area
  chart.Box(301, 200, 500, 400, 10);   // a profit area
  chart.Line(300, 100, 300, 416, 15);  // the break-even line between them, in the middle of a cell
  chart.Line(112, 416, 624, 416, 15);
  const Tile dots{{{0x00, 0x88, 0x00, 0x88}}};
  chart.Box(520, 40, 620, 150, 15);
  chart.Box(521, 41, 619, 149, 0);
  chart.Fill(560, 90, dots, 15);
  for (const int colours : {16, 8}) {
    SCOPED_TRACE(::testing::Message() << colours << " colours");
    const auto out = RasterToTerminal(chart, Colours(colours), 80, 25);
    ASSERT_TRUE(out);
    const testing::Replay screen = testing::ReplayBytes(*out);
    auto terminal = [&](int pc) { return colours == 16 ? CursesColour(pc) : CursesColour(pc) & 7; };
    std::set<int> allowed;
    for (int pc : {0, 9, 10, 12, 15}) allowed.insert(terminal(pc));
    std::string foreign;
    int dotted = 0;
    for (const auto& [cell, look] : screen.looks) {
      std::vector<int> codes;
      std::stringstream in(look);
      for (std::string n; std::getline(in, n, ';');)
        if (!n.empty()) codes.push_back(std::stoi(n));
      for (int n : codes) {
        const int colour = n >= 30 && n <= 37 ? n - 30 : n >= 40 && n <= 47 ? n - 40 : n >= 90 && n <= 97 ? n - 82
                           : n >= 100 && n <= 107 ? n - 92 : -1;
        if (colour < 0 || !allowed.contains(colour)) foreign = look;
      }
      // The cells well inside the dots (columns 67-76, rows 3-8).
      if (cell.second >= 67 && cell.second <= 76 && cell.first >= 3 && cell.first <= 8)
        dotted += look.find(std::to_string(colours == 16 ? 92 : 32)) != std::string::npos ||
                  look.find(std::to_string(colours == 16 ? 102 : 42)) != std::string::npos;
    }
    EXPECT_EQ(foreign, "") << "a colour the raster does not have";
    EXPECT_EQ(dotted, 60) << "the dots as an area of their colour";
    // Rows 6 to 21 hold the line (y 100 to 416 in 19.2 pixels a row), in
    // column 38 (x 296 to 303).
    for (int row = 7; row <= 21; ++row) {
      const std::string ch = screen.cells.at({row, 38});
      EXPECT_TRUE(ch == "\u258f" || ch == "\u2595") << "row " << row << ": " << ch;
      const std::string white = colours == 16 ? "97" : "37";
      EXPECT_THAT(screen.looks.at({row, 38}), ContainsBytes(white)) << "row " << row;
    }
  }
}

// The pictures the terminal gets, decoded: kitty and iTerm2 the raster's
// own PNG, sixel the raster in its own colours at the window's pixels,
// whatever colours the terminal has for text, also through tmux.
TEST(RasterView, PixelPicturesInTheirOwnColoursInEveryProtocol) {
  const Raster chart = ChartLike(12);
  const std::string png = EncodePng(chart);
  const auto& palette = VgaPalette();
  for (const PixelProtocol protocol : {PixelProtocol::Sixel, PixelProtocol::Kitty, PixelProtocol::Iterm2}) {
    for (const TerminalCapabilities& colours : {Colours(8), Colours(16), Colours(256), Colours(256, true)}) {
      for (const bool tmux : {false, true}) {
        TerminalCapabilities caps = colours;
        caps.pixels = protocol;
        caps.insideTmux = caps.tmuxPassthrough = tmux;
        SCOPED_TRACE(::testing::Message() << "protocol " << static_cast<int>(protocol) << ", " << caps.colours
                                        << " colours" << (caps.directColour ? " direct" : "") << (tmux ? ", tmux" : ""));
        // 80 x 30 cells of 8 x 16 pixels: the raster pixel for pixel.
        const auto out = RasterToTerminal(chart, caps, 80, 30);
        ASSERT_TRUE(out);
        int passthroughs = 0;
        const testing::Replay screen = testing::ReplayBytes(testing::Unwrap(*out, &passthroughs));
        ASSERT_EQ(screen.pictures.size(), 1u);
        const testing::Picture& p = screen.pictures[0];
        EXPECT_EQ(p.row * 100 + p.col, 101) << "at the top left";
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 480);
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
          for (int x = 0; x < 640; ++x) {
            const Rgb want = palette[static_cast<std::size_t>(chart.At(x, y))], got = p.At(x, y);
            wrong += std::abs(want.r - got.r) > 1 || std::abs(want.g - got.g) > 1 || std::abs(want.b - got.b) > 1;
          }
        EXPECT_EQ(wrong, 0);
        if (protocol == PixelProtocol::Sixel) {
          EXPECT_EQ(passthroughs, tmux ? 1 : 0);
        } else {
          EXPECT_EQ(p.png, png) << "the chart's PNG";
          EXPECT_LE(out->size(), 2 * png.size()) << "within twice the PNG";
        }
        if (protocol == PixelProtocol::Kitty) {
          EXPECT_EQ(p.keys.at("f"), "100");
          EXPECT_EQ(p.keys.at("c") + "x" + p.keys.at("r"), "80x30");
          EXPECT_EQ(p.keys.at("q"), "2") << "no replies to read";
          EXPECT_LE(screen.largestKittyChunk, 4096u);
          EXPECT_GT(screen.kittyChunks, 1);
          if (tmux) { EXPECT_EQ(passthroughs, screen.kittyChunks) << "each chunk in its own passthrough"; }
        }
        if (protocol == PixelProtocol::Iterm2) {
          EXPECT_EQ(p.keys.at("width") + "x" + p.keys.at("height"), "80x30");
          EXPECT_EQ(p.keys.at("size"), std::to_string(png.size()));
          if (tmux) { EXPECT_GT(passthroughs, 2) << "in parts, each its own passthrough"; }
        }
      }
    }
  }
}

// Shrunk to a window of 80 x 24 (64 x 24 cells for 4:3), every pixel
// protocol gets the picture at the size of its cells, made by the
// program's own scaler (kitty and iTerm2 would otherwise fit it into the
// cells themselves and drop lines of one pixel): the palette kept, and
// lines and letters one pixel thin: every pixel is a colour of the raster
// pixels it covers, and the thin lines are all there.
TEST(RasterView, PixelPicturesShrunkKeepColoursAndThinLines) {
  Raster chart = ChartLike(12);
  for (const PixelProtocol protocol : {PixelProtocol::Sixel, PixelProtocol::Kitty, PixelProtocol::Iterm2}) {
    SCOPED_TRACE(static_cast<int>(protocol));
    TerminalCapabilities caps = Colours(16);
    caps.pixels = protocol;
    const auto out = RasterToTerminal(chart, caps, 80, 24);
    ASSERT_TRUE(out);
    const testing::Replay screen = testing::ReplayBytes(*out);
    ASSERT_EQ(screen.pictures.size(), 1u);
    const testing::Picture& p = screen.pictures[0];
    ASSERT_EQ(p.width, 64 * 8);
    ASSERT_EQ(p.height, 24 * 16);
    if (protocol == PixelProtocol::Kitty) {
      EXPECT_EQ(p.keys.at("c") + "x" + p.keys.at("r"), "64x24");
    }
    if (protocol == PixelProtocol::Iterm2) {
      EXPECT_EQ(p.keys.at("width") + "x" + p.keys.at("height"), "64x24");
    }
    const auto& palette = VgaPalette();
    int foreign = 0, white = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const Rgb got = p.At(x, y);
        bool covered = false;
        for (int sy = y * 480 / p.height; sy <= (y + 1) * 480 / p.height && !covered; ++sy)
          for (int sx = x * 640 / p.width; sx <= (x + 1) * 640 / p.width && !covered; ++sx) {
            const Rgb want = palette[static_cast<std::size_t>(chart.At(sx, sy))];
            covered = std::abs(want.r - got.r) <= 1 && std::abs(want.g - got.g) <= 1 && std::abs(want.b - got.b) <= 1;
          }
        foreign += !covered;
        white += got.r == 255 && got.g == 255 && got.b == 255;
      }
    EXPECT_EQ(foreign, 0);
    // Every tick of the y axis (13 pixels wide, one high) is there, in the
    // row that covers it.
    for (int y = 32; y < 416; y += 32) {
      int lit = 0;
      for (int py = y * p.height / 480; py <= y * p.height / 480 + 1; ++py) {
        int row = 0;
        for (int x = 106 * p.width / 640; x <= 118 * p.width / 640; ++x) row += p.At(x, py).r == 255;
        lit = std::max(lit, row);
      }
      EXPECT_GE(lit, 9) << "tick at y " << y;
    }
    EXPECT_GT(white, 0);
    // The rising line, one pixel thin, has a pixel in every column it crosses.
    int gaps = 0;
    for (int x = 120 * p.width / 640; x < 620 * p.width / 640; ++x) {
      bool lit = false;
      for (int y = 32 * p.height / 480; y <= 416 * p.height / 480 - 2 && !lit; ++y) lit = p.At(x, y).r == 255;
      gaps += !lit;
    }
    EXPECT_EQ(gaps, 0);
  }
}

// Much smaller than the raster (two thirds of it in xterm's 6 x 13 cells),
// a picture's texts are drawn anew in their cells, each character with a
// gap to the next on the black of its cell, rather than shrunk with the
// picture, where they run together.
TEST(RasterView, TextsOfASmallPictureKeepTheirCharactersApart) {
  struct Case {
    const char* what;
    int cellWidth, cellHeight;
  };
  const Case cases[] = {{"6 x 13 cells: 0.68", 6, 13}, {"5 x 10 cells: 0.52", 5, 10}};
  Raster chart = ChartLike(12);
  chart.Text(5, 2, "18176.98", 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalCapabilities caps = Colours(256);
    caps.pixels = PixelProtocol::Sixel;
    caps.cellWidth = c.cellWidth;
    caps.cellHeight = c.cellHeight;
    const auto out = RasterToTerminal(chart, caps, 80, 25);
    ASSERT_TRUE(out);
    const testing::Replay screen = testing::ReplayBytes(*out);
    ASSERT_EQ(screen.pictures.size(), 1u);
    const testing::Picture& p = screen.pictures[0];
    // The label's cells: 8 characters from x 8, y 64 of the raster.
    const double sx = p.width / 640.0, sy = p.height / 480.0;
    const int x0 = static_cast<int>(8 * sx), x1 = static_cast<int>(std::ceil(72 * sx));
    const int y0 = static_cast<int>(std::ceil(64 * sy)), y1 = static_cast<int>(80 * sy);
    // Columns of the label with no pixel of its yellow: the gaps.
    int gaps = 0;
    bool inGap = false;
    for (int x = x0; x < x1; ++x) {
      bool ink = false;
      for (int y = y0; y < y1; ++y) ink = ink || (p.At(x, y).r > 240 && p.At(x, y).g > 240 && p.At(x, y).b < 120);
      if (!ink && !inGap) ++gaps;
      inGap = !ink;
    }
    EXPECT_GE(gaps, 8) << "a gap after each character";
  }
}

// Whatever the cell size and the window, a pixel picture fits the window's
// pixels and never exceeds MaxPictureWidth x MaxPictureHeight; a cell size
// no cell has counts as 8 x 16. Sixel as sent, kitty and iTerm2 by their
// cells.
TEST(RasterView, PixelPicturesStayWithinTheWindowAndTheLargestPicture) {
  struct Case {
    const char* what;
    int cellW, cellH, cols, rows;
    int width, height;  // the picture's pixels
  };
  const Case cases[] = {
      {"8 x 16, 80 x 24", 8, 16, 80, 24, 512, 384},
      {"a cell of 99999 x 99999", 99999, 99999, 80, 24, 512, 384},
      {"a cell of 2000 x 2000", 2000, 2000, 80, 24, 512, 384},
      {"a negative cell", -8, -16, 80, 24, 512, 384},
      {"the largest cell", 256, 512, 80, 24, 4096, 3072},
      {"a window of 65535 x 65535 cells", 8, 16, 65535, 65535, 4096, 3072},
      {"both", 256, 512, 65535, 65535, 4096, 3072},
      {"cells of one pixel", 1, 1, 80, 24, 32, 24},
  };
  const Raster chart = ChartLike(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalCapabilities caps = Colours(16);
    caps.cellWidth = c.cellW;
    caps.cellHeight = c.cellH;
    const bool known = c.cellW > 0 && c.cellW <= 256 && c.cellH > 0 && c.cellH <= 512;
    const int cw = known ? c.cellW : 8, ch = known ? c.cellH : 16;
    for (const PixelProtocol protocol : {PixelProtocol::Sixel, PixelProtocol::Kitty, PixelProtocol::Iterm2}) {
      SCOPED_TRACE(static_cast<int>(protocol));
      caps.pixels = protocol;
      const auto out = RasterToTerminal(chart, caps, c.cols, c.rows);
      ASSERT_TRUE(out);
      const testing::Replay screen = testing::ReplayBytes(*out);
      ASSERT_EQ(screen.pictures.size(), 1u);
      const testing::Picture& p = screen.pictures[0];
      int width = p.width, height = p.height;
      if (protocol == PixelProtocol::Kitty) {
        width = std::stoi(p.keys.at("c")) * cw;
        height = std::stoi(p.keys.at("r")) * ch;
      } else if (protocol == PixelProtocol::Iterm2) {
        width = std::stoi(p.keys.at("width")) * cw;
        height = std::stoi(p.keys.at("height")) * ch;
      }
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
      EXPECT_LE(width, static_cast<long long>(c.cols) * cw) << "within the window";
      EXPECT_LE(height, static_cast<long long>(c.rows) * ch);
      EXPECT_LE(width, MaxPictureWidth);
      EXPECT_LE(height, MaxPictureHeight);
    }
  }
}

// Block symbols take at most two rows per text row of the raster, however
// high the window and however flat its cells.
TEST(RasterView, SymbolsStayWithinTwoRowsPerTextRow) {
  if (!ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Ok());
  TerminalCapabilities caps = Colours(256);
  caps.cellWidth = 256;
  caps.cellHeight = 1;
  const auto out = RasterToTerminal(ChartLike(12), caps, 80, 65535);
  ASSERT_TRUE(out);
  EXPECT_EQ(PlacedRows(*out).size(), 60u) << "twice the 30 text rows";
}

// While a chart stands, the clock's tick costs the band of its head line
// only, in every protocol, placed where it stands; what the terminal then
// shows is the chart with the new time.
TEST(RasterView, AStandingChartSendsOnlyTheHeadLineBand) {
  const bool chafa = ChafaAvailable();
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Ok());
  for (const PixelProtocol protocol :
       {PixelProtocol::None, PixelProtocol::Sixel, PixelProtocol::Kitty, PixelProtocol::Iterm2}) {
    if (protocol == PixelProtocol::None && !chafa) continue;
    for (const bool tmux : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "protocol " << static_cast<int>(protocol) << (tmux ? ", tmux" : ""));
      TerminalCapabilities caps = Colours(256, true);
      caps.pixels = protocol;
      caps.insideTmux = caps.tmuxPassthrough = tmux && protocol != PixelProtocol::None;
      Raster chart = ChartLike(12);
      RasterView view(caps);
      const auto first = view.Update(chart, 80, 25);
      ASSERT_TRUE(first);
      EXPECT_EQ(view.Update(chart, 80, 25), std::string()) << "nothing changed, nothing sent";
      std::size_t most = 0;
      std::string last;
      for (int second = 1; second <= 5; ++second) {
        Tick(chart, second);
        const auto tick = view.Update(chart, 80, 25);
        ASSERT_TRUE(tick);
        most = std::max(most, tick->size());
        last = *tick;
      }
      EXPECT_LE(most, 4096u) << "bytes of one tick";
      EXPECT_GT(most, 0u);

      const testing::Replay band = testing::ReplayBytes(testing::Unwrap(last));
      const auto fresh = RasterToTerminal(chart, caps, 80, 25);
      ASSERT_TRUE(fresh);
      const testing::Replay whole = testing::ReplayBytes(testing::Unwrap(*fresh));
      if (protocol == PixelProtocol::None) {
        EXPECT_EQ(PlacedRows(last), std::vector<int>{1});
        EXPECT_EQ(band.Text(1, 28, 8), "09:30:05");
        for (const auto& [cell, ch] : band.cells)
          EXPECT_EQ(ch, whole.cells.at(cell)) << "row " << cell.first << " col " << cell.second;
        continue;
      }
      ASSERT_EQ(band.pictures.size(), 1u);
      const testing::Picture& b = band.pictures[0];
      const testing::Picture& w = whole.pictures.at(0);
      EXPECT_EQ(b.row * 100 + b.col, 101) << "the band at the head line";
      EXPECT_EQ(b.width, w.width);
      ASSERT_LT(b.height, w.height / 10) << "a band, not the picture";
      for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) ASSERT_EQ(b.At(x, y), w.At(x, y)) << x << "," << y;
      if (protocol == PixelProtocol::Kitty) {
        EXPECT_EQ(b.keys.at("i"), "2") << "an image of its own over the picture";
        EXPECT_EQ(b.keys.contains("z") ? b.keys.at("z") : "", "1") << "above it, not under it";
        EXPECT_EQ(b.keys.at("r"), "1");
        EXPECT_EQ(b.keys.at("c"), w.keys.at("c"));
        EXPECT_FALSE(band.kittyDeletes) << "nothing deleted: no flicker";
      }
      if (protocol == PixelProtocol::Iterm2) { EXPECT_EQ(b.keys.at("height"), "1"); }
    }
  }
}

// kitty's band is one image, replaced whole: a second change elsewhere
// widens it over both (here to the whole picture, which then replaces the
// picture and deletes the band), so that nothing shown goes stale.
TEST(RasterView, KittyBandsCoverEveryChangeSinceThePicture) {
  TerminalCapabilities caps = Colours(256, true);
  caps.pixels = PixelProtocol::Kitty;
  Raster chart = ChartLike(12);
  RasterView view(caps);
  ASSERT_TRUE(view.Update(chart, 80, 30));
  Tick(chart, 1);
  auto head = lora::testing::ReplayBytes(view.Update(chart, 80, 30).value_or(""));
  ASSERT_EQ(head.pictures.size(), 1u);
  EXPECT_EQ(head.pictures[0].keys.at("i") + "/" + head.pictures[0].keys.at("r"), "2/1");
  chart.Text(15, 30, "neu", 14);
  auto middle = lora::testing::ReplayBytes(view.Update(chart, 80, 30).value_or(""));
  ASSERT_EQ(middle.pictures.size(), 1u);
  EXPECT_EQ(middle.pictures[0].row, 1) << "from the head line";
  EXPECT_EQ(middle.pictures[0].keys.at("i") + "/" + middle.pictures[0].keys.at("r"), "2/15");
  chart.Text(30, 1, "unten", 12);
  auto whole = lora::testing::ReplayBytes(view.Update(chart, 80, 30).value_or(""));
  ASSERT_EQ(whole.pictures.size(), 1u);
  EXPECT_EQ(whole.pictures[0].keys.at("i") + "/" + whole.pictures[0].keys.at("r"), "1/30");
  EXPECT_TRUE(whole.kittyDeletes) << "the band is gone with the picture replaced";
  EXPECT_EQ(whole.pictures[0].png, EncodePng(chart));
}

TEST(RasterView, TheProtocolTheUserNames) {
  struct Named {
    const char* name;
    TerminalCapabilities found;
    PixelProtocol protocol;
    bool passthrough;
  };
  TerminalCapabilities tmux;
  tmux.insideTmux = true;
  TerminalCapabilities tmuxSixel = tmux;
  tmuxSixel.pixels = PixelProtocol::Sixel;
  TerminalCapabilities kittyOutside = tmux;
  kittyOutside.pixels = PixelProtocol::Kitty;
  kittyOutside.tmuxPassthrough = true;
  TerminalCapabilities plain;
  plain.pixels = PixelProtocol::Sixel;
  const std::vector<Named> cases = {
      {"sixel behind tmux", tmux, PixelProtocol::Sixel, true},
      {"tmux draws sixel itself", tmuxSixel, PixelProtocol::Sixel, false},
      {"kitty behind tmux", tmux, PixelProtocol::Kitty, true},
      {"symbols although kitty was found", kittyOutside, PixelProtocol::None, false},
      {"iTerm2 outside tmux over a wrong guess", plain, PixelProtocol::Iterm2, false},
  };
  for (const Named& c : cases) {
    const TerminalCapabilities caps = NameProtocol(c.found, c.protocol);
    EXPECT_EQ(caps.pixels, c.protocol) << c.name;
    EXPECT_EQ(caps.tmuxPassthrough, c.passthrough) << c.name;
    EXPECT_EQ(ProtocolFor(caps), c.protocol) << c.name << ": nothing guessed over it";
  }
}


// Whether a pixel of a sixel picture shows a palette colour: its VGA colour
// as far as the registers' percent can tell it.
bool Shows(const Rgb& got, int colour) {
  const Rgb want = VgaPalette()[static_cast<std::size_t>(colour)];
  return std::abs(want.r - got.r) <= 1 && std::abs(want.g - got.g) <= 1 && std::abs(want.b - got.b) <= 1;
}

// The sixel picture (or band) sent, decoded.
testing::Picture SixelPicture(const std::string& out) {
  const testing::Replay screen = testing::ReplayBytes(out);
  return screen.pictures.size() == 1 ? screen.pictures[0] : testing::Picture{};
}

// A sixel picture declares the pixels it paints (its raster attributes),
// paints every one of them, and moves down a row of six pixels only between
// its rows: a graphics new line after the last one would take the
// terminal's cursor below the picture, and a window whose last row the
// picture reaches would scroll. The whole picture and the band of a tick
// alike, in cells of a height that is a multiple of six and of others.
TEST(RasterView, SixelPicturesDeclareTheirSizeAndEndOnTheirLastRow) {
  for (const int cellHeight : {16, 12, 13}) {
    SCOPED_TRACE(::testing::Message() << "cells 8 x " << cellHeight);
    TerminalCapabilities caps = Colours(256);
    caps.pixels = PixelProtocol::Sixel;
    caps.cellHeight = cellHeight;
    Raster chart = ChartLike(12);
    RasterView view(caps);
    const auto whole = view.Update(chart, 80, 25);
    Tick(chart, 1);
    const auto band = view.Update(chart, 80, 25);
    ASSERT_TRUE(whole && band);
    const int rows = CellsFor(PixelProtocol::Sixel, chart, caps, 80, 25).rows;
    struct Sent {
      const char* what;
      testing::Picture picture;
      int height;
    };
    for (const Sent& sent : {Sent{"whole", SixelPicture(*whole), rows * cellHeight},
                             Sent{"band", SixelPicture(*band), cellHeight}}) {
      SCOPED_TRACE(sent.what);
      const testing::Picture& p = sent.picture;
      EXPECT_EQ(p.declaredHeight, sent.height);
      EXPECT_EQ(p.height, sent.height) << "painted as far as declared";
      EXPECT_EQ(p.declaredWidth, p.width);
      EXPECT_EQ(std::count(p.set.begin(), p.set.end(), false), 0) << "every pixel painted";
      EXPECT_EQ(p.newLines, (sent.height + 5) / 6 - 1);
      EXPECT_FALSE(p.endsWithNewLine);
    }
  }
}

// Shrunk, each pixel takes the most visible colour it covers, and the
// chart's background (9) is the least visible of all, then the black of
// the text cells: a line of one pixel in any other colour stays over them.
// The lines lie on raster rows that share a row of the picture with a row
// of the background (480 rows in 384).
TEST(RasterView, ShrinkingKeepsALineOfAnyColourOverTheBackgrounds) {
  for (const int background : {9, 0}) {
    SCOPED_TRACE(::testing::Message() << "background " << background);
    Raster chart(*GeometryOfMode(12));
    chart.Box(0, 0, 639, 479, background);
    std::vector<int> lines;
    for (int colour = 0; colour < 16; ++colour)
      if (colour != background && colour != 9) lines.push_back(colour);
    for (std::size_t i = 0; i < lines.size(); ++i)
      chart.Line(100, 24 + 25 * static_cast<int>(i), 500, 24 + 25 * static_cast<int>(i), lines[i]);
    TerminalCapabilities caps = Colours(256);
    caps.pixels = PixelProtocol::Sixel;
    const testing::Picture p = SixelPicture(RasterToTerminal(chart, caps, 80, 24).value_or(""));
    ASSERT_EQ(p.width * 1000 + p.height, 512384);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "a line of colour " << lines[i]);
      const int y = (24 + 25 * static_cast<int>(i)) * p.height / 480;
      int shown = 0;
      for (int x = 0; x < p.width; ++x) shown += Shows(p.At(x, y), lines[i]);
      EXPECT_GE(shown, 320) << "400 pixels of the raster, 320 of the picture";
    }
  }
}

// Shrunk across (640 columns in 512), a vertical line of one pixel stays in
// whichever column of the raster it stands.
TEST(RasterView, ShrinkingKeepsAVerticalLineOfOnePixelInEveryColumn) {
  for (int x = 300; x < 310; ++x) {
    SCOPED_TRACE(::testing::Message() << "a line at x " << x);
    Raster chart(*GeometryOfMode(12));
    chart.Box(0, 0, 639, 479, 9);
    chart.Line(x, 100, x, 299, 15);
    TerminalCapabilities caps = Colours(256);
    caps.pixels = PixelProtocol::Sixel;
    const testing::Picture p = SixelPicture(RasterToTerminal(chart, caps, 80, 24).value_or(""));
    ASSERT_EQ(p.width, 512);
    int shown = 0;
    for (int y = 0; y < p.height; ++y)
      for (int px = 0; px < p.width; ++px) shown += Shows(p.At(px, y), 15);
    EXPECT_EQ(shown, 160) << "200 rows of the raster, 160 of the picture, in one column";
  }
}

// A change sends the band of the cell rows it touches, from its first to
// its last, placed where it stands: low in the picture too, and a change on
// any pixel row of a cell row, its last among them. The band shows what the
// whole picture would.
TEST(RasterView, AChangeSendsTheBandOfItsCellRowsWhereverItIs) {
  struct Case {
    const char* what;
    std::function<void(Raster&)> change;
    int first, last;  // the band's cell rows, from 1
  };
  const Case cases[] = {
      {"a text low in the picture", [](Raster& r) { r.Text(25, 30, "neu", 14); }, 25, 25},
      {"the last pixel row of a cell row", [](Raster& r) { r.SetPixel(300, 10 * 16 - 1, 14); }, 10, 10},
      {"the first pixel row of a cell row", [](Raster& r) { r.SetPixel(300, 9 * 16, 14); }, 10, 10},
      {"two cell rows apart", [](Raster& r) {
         r.SetPixel(300, 100, 14);
         r.SetPixel(300, 300, 14);
       }, 7, 19},
  };
  for (const PixelProtocol protocol : {PixelProtocol::Sixel, PixelProtocol::Kitty, PixelProtocol::Iterm2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "protocol " << static_cast<int>(protocol) << ", " << c.what);
      TerminalCapabilities caps = Colours(256, true);
      caps.pixels = protocol;
      Raster chart = ChartLike(12);
      RasterView view(caps);
      ASSERT_TRUE(view.Update(chart, 80, 30));
      c.change(chart);
      const testing::Replay band = testing::ReplayBytes(view.Update(chart, 80, 30).value_or(""));
      ASSERT_EQ(band.pictures.size(), 1u);
      const testing::Picture& b = band.pictures[0];
      const int rows = c.last - c.first + 1;
      EXPECT_EQ(b.row, c.first) << "placed at its first cell row";
      EXPECT_EQ(b.height, rows * 16);
      if (protocol == PixelProtocol::Kitty) { EXPECT_EQ(b.keys.at("r"), std::to_string(rows)); }
      if (protocol == PixelProtocol::Iterm2) { EXPECT_EQ(b.keys.at("height"), std::to_string(rows)); }
      const testing::Replay whole = testing::ReplayBytes(RasterToTerminal(chart, caps, 80, 30).value_or(""));
      ASSERT_EQ(whole.pictures.size(), 1u);
      int wrong = 0;
      for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) wrong += b.At(x, y) != whole.pictures[0].At(x, (c.first - 1) * 16 + y);
      EXPECT_EQ(wrong, 0);
    }
  }
}

// kitty takes the payload in chunks of 4096 bytes of base64, each but the
// last marked m=1: a picture whose payload comes to whole chunks still ends
// with a chunk marked m=0, or the terminal waits for more. The raster is
// noise until its PNG is that long: two chunks of 4096.
TEST(RasterView, AKittyPictureOfWholeChunksEndsWithItsLastChunk) {
  if (!PngAvailable()) GTEST_SKIP() << "libpng16.so.16 is not installed";
  Raster noise(RasterGeometry{0, 160, 128, 16, 0});
  std::uint32_t seed = 1;
  std::string png;
  bool whole = false;
  for (int i = 0; i < 160 * 128 && !whole; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.SetPixel(i % 160, i / 160, static_cast<int>((seed >> 16) % 16));
    png = EncodePng(noise);
    whole = (png.size() + 2) / 3 * 4 == 2 * 4096;
  }
  ASSERT_TRUE(whole) << "no noise gives a PNG of two chunks of base64";
  TerminalCapabilities caps = Colours(256);
  caps.pixels = PixelProtocol::Kitty;
  const testing::Replay screen = testing::ReplayBytes(RasterToTerminal(noise, caps, 20, 8).value_or(""));
  ASSERT_EQ(screen.pictures.size(), 1u) << "the picture ended";
  EXPECT_EQ(screen.pictures[0].png, png);
  EXPECT_EQ(screen.kittyChunks, 2);
}

// The cells a picture takes keep the 4:3 shape as closely as whole cells
// can: rows (and columns) are rounded to the nearest, not down.
TEST(RasterView, PictureCellsAreRoundedToTheNearestCell) {
  struct Case {
    const char* what;
    PixelProtocol protocol;
    int cellW, cellH, cols, rows;
    int pictureCols, pictureRows;
  };
  const Case cases[] = {
      // 680 pixels across: 510 down is 31.875 rows of 16.
      {"pixels, as wide as the window", PixelProtocol::Sixel, 8, 16, 85, 100, 85, 32},
      // 400 pixels down: 533 across is 66.7 columns of 8.
      {"pixels, as high as the window", PixelProtocol::Kitty, 8, 16, 200, 25, 67, 25},
      // 480 pixels across: 360 down is 27.7 rows of 13.
      {"symbols", PixelProtocol::None, 6, 13, 80, 60, 80, 28},
  };
  const Raster chart = ChartLike(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalCapabilities caps = Colours(256);
    caps.cellWidth = c.cellW;
    caps.cellHeight = c.cellH;
    const PictureCells cells = CellsFor(c.protocol, chart, caps, c.cols, c.rows);
    EXPECT_EQ(cells.cols, c.pictureCols);
    EXPECT_EQ(cells.rows, c.pictureRows);
  }
}

// Inside tmux what chafa's terminal database guesses from the environment
// (the terminal tmux was started in, or its TERM) is not what the terminal
// outside shows now: only what answered through tmux counts, else block
// symbols. Outside tmux the same environment is taken. chafa reads the
// environment once, as it is loaded: a fresh process of the test's own.
TEST(RasterView, InsideTmuxNothingIsGuessedFromTheEnvironment) {
  // Asked without loading chafa for the view, which would read the
  // environment before the test sets it.
  void* chafa = ::dlopen("libchafa.so.0", RTLD_NOW | RTLD_LOCAL);
  if (chafa == nullptr) GTEST_SKIP() << "libchafa.so.0 is not installed";
  ::dlclose(chafa);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("TERM", "xterm-kitty", 1);
        ::setenv("KITTY_WINDOW_ID", "1", 1);
        TerminalCapabilities tmux;
        tmux.insideTmux = true;
        const PixelProtocol inside = ProtocolFor(tmux);
        const PixelProtocol outside = ProtocolFor(TerminalCapabilities{});
        std::exit(static_cast<int>(inside) * 10 + static_cast<int>(outside));
      },
      ::testing::ExitedWithCode(static_cast<int>(PixelProtocol::None) * 10 + static_cast<int>(PixelProtocol::Kitty)),
      "");
}

}  // namespace
}  // namespace lora::platform::terminal
