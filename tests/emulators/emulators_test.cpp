// The built programs in the terminal emulators Debian ships that show
// pictures, headless under Xvfb, plain and inside tmux, both editions: the
// sample's price and print-run charts as the window shows them, compared
// with LORANDIX.PNG of the same run. The screenshots stay in the build tree
// (tests/emulators/shots) for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/emulators/x_session.h"
#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace lora::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t SheetBlue = 0x0000AA;  // the sheet's background
constexpr std::uint32_t ChartBlue = 0x5555FF;  // the chart's background

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}
bool White(std::uint32_t c) { return (c >> 16 & 0xFF) >= 0xF0 && (c >> 8 & 0xFF) >= 0xF0 && (c & 0xFF) >= 0xF0; }

double Share(const Image& image, std::uint32_t colour) {
  std::size_t n = 0;
  for (std::uint32_t p : image.pixels) n += Near(p, colour);
  return image.pixels.empty() ? 0 : static_cast<double>(n) / static_cast<double>(image.pixels.size());
}

// Where the pixels of a colour lie.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
Box BoxOf(const Image& image, std::uint32_t colour) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Near(image.At(x, y), colour)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Where the window shows the raster and at what scale: found by the chart's
// background, which reaches all four sides of the plot's rows, and then the
// picture's size of whole pixels that matches the raster best.
struct Placed {
  double x = 0, y = 0, sx = 0, sy = 0;
  // The window's pixel that shows raster pixel (x, y) first.
  std::optional<std::uint32_t> At(const Image& shot, double rx, double ry) const {
    const int px = static_cast<int>(x + std::ceil(rx * sx - 1e-6));
    const int py = static_cast<int>(y + std::ceil(ry * sy - 1e-6));
    if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return std::nullopt;
    return shot.At(px, py);
  }
};
Placed PlacedIn(const Image& shot, const Image& raster) {
  const Box inRaster = BoxOf(raster, ChartBlue), inShot = BoxOf(shot, ChartBlue);
  Placed best;
  if (inRaster.w == 0 || inShot.w == 0) return best;
  const int w0 = static_cast<int>(std::lround(640.0 * inShot.w / inRaster.w));
  const int h0 = static_cast<int>(std::lround(480.0 * inShot.h / inRaster.h));
  int bestSame = -1;
  for (int w = w0 - 3; w <= w0 + 3; ++w)
    for (int h = h0 - 3; h <= h0 + 3; ++h) {
      Placed p;
      p.sx = w / 640.0;
      p.sy = h / 480.0;
      p.x = inShot.x - std::ceil(inRaster.x * p.sx - 1e-6);
      p.y = inShot.y - std::ceil(inRaster.y * p.sy - 1e-6);
      int same = 0;
      for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3) {
          const auto c = p.At(shot, x, y);
          same += c && Near(*c, raster.At(x, y));
        }
      if (same > bestSame) {
        bestSame = same;
        best = p;
      }
    }
  return best;
}

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
  return text;
}

// Whether two pictures are the same below row `from`; where not, the first
// pixel that differs.
::testing::AssertionResult SameBelow(const Image& a, const Image& b, int from) {
  if (a.width != b.width || a.height != b.height)
    return ::testing::AssertionFailure() << "the sizes differ: " << a.width << " x " << a.height << " and " << b.width
                                         << " x " << b.height;
  for (int y = std::max(from, 0); y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") below row " << from << " is #"
                                             << Hex(a.At(x, y)) << " and then #" << Hex(b.At(x, y));
  return ::testing::AssertionSuccess();
}

// Whether two pictures of the sheet differ only where the clock ticks and
// where the cursor blinks: in two places at most, each within a text row;
// where not, the places that differ.
::testing::AssertionResult SameButClockAndCursor(const Image& a, const Image& b, int rowHeight) {
  if (a.width != b.width || a.height != b.height)
    return ::testing::AssertionFailure() << "the sizes differ: " << a.width << " x " << a.height << " and " << b.width
                                         << " x " << b.height;
  struct Place {
    int left, top, right, bottom;
  };
  std::vector<Place> places;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      // (emulators that smooth their glyphs blend them a little differently
      // over what stood there before)
      if (Near(a.At(x, y), b.At(x, y), 48)) continue;
      auto near = std::find_if(places.begin(), places.end(), [&](const Place& p) {
        return x >= p.left - rowHeight && x <= p.right + rowHeight && y >= p.top - rowHeight && y <= p.bottom + rowHeight;
      });
      if (near == places.end()) {
        places.push_back({x, y, x, y});
        continue;
      }
      near->left = std::min(near->left, x);
      near->right = std::max(near->right, x);
      near->top = std::min(near->top, y);
      near->bottom = std::max(near->bottom, y);
    }
  if (places.size() <= 2 && std::all_of(places.begin(), places.end(), [&](const Place& p) {
        return p.bottom - p.top <= rowHeight && p.right - p.left <= 8 * rowHeight;
      }))
    return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << places.size() << " places differ (rows of " << rowHeight << " pixels):";
  for (const Place& p : places)
    failure << " (" << p.left << ", " << p.top << ")-(" << p.right << ", " << p.bottom << ")";
  return failure;
}

// A line one pixel thin in the raster: white, of some length, with no
// white beside it.
struct Line {
  bool vertical;
  int at, from, to;  // the column (row) and the rows (columns) it runs, `to` included
};
std::vector<Line> ThinLines(const Image& raster) {
  std::vector<Line> lines;
  auto white = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < raster.width && y < raster.height && raster.At(x, y) == 0xFFFFFF;
  };
  for (int x = 0; x < raster.width; ++x) {
    int start = -1;
    for (int y = 0; y <= raster.height; ++y) {
      const bool on = white(x, y) && !white(x - 1, y) && !white(x + 1, y);
      if (on && start < 0) start = y;
      if (!on && start >= 0) {
        if (y - start >= 12) lines.push_back({true, x, start, y - 1});
        start = -1;
      }
    }
  }
  for (int y = 0; y < raster.height; ++y) {
    int start = -1;
    for (int x = 0; x <= raster.width; ++x) {
      const bool on = white(x, y) && !white(x, y - 1) && !white(x, y + 1);
      if (on && start < 0) start = x;
      if (!on && start >= 0) {
        if (x - start >= 5) lines.push_back({false, y, start, x - 1});
        start = -1;
      }
    }
  }
  return lines;
}

// One emulator with its options.
struct Emulator {
  const char* name;
  const char* program;
  const char* term;   // xterm: the TERM it announces
  const char* extra;  // more options (a font)
};

struct Case {
  const char* name;
  Emulator emulator;
  const char* program;  // LORANDIX or LORAPIX
  int rows;             // of the window
  bool tmux;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string EmulatorCommand(const Emulator& e, int rows, const std::string& inner, const std::string& windowClass) {
  const std::string size = "80x" + std::to_string(rows);
  const std::string name = e.program;
  if (name == "xterm")
    return "exec xterm -class " + windowClass + " -ti vt340 -tn " + e.term + " " + e.extra +
           " -bg '#204060' -fg white -geometry " + size + " -e sh -c " + ShellQuote(inner);
  if (name == "mlterm")
    return "exec mlterm " + std::string(e.extra) + " -O none -b '#204060' -f white -g " + size + " -e sh -c " +
           ShellQuote(inner);
  return "LIBGL_ALWAYS_SOFTWARE=1 MESA_GL_VERSION_OVERRIDE=3.3 exec kitty --config NONE --class " + windowClass +
         " -o background=#204060 -o cursor_blink_interval=0 -o remember_window_size=no -o initial_window_width=80c"
         " -o initial_window_height=" +
         std::to_string(rows) + "c " + e.extra + " sh -c " + ShellQuote(inner);
}

class InEmulator : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    for (const char* needed : {c.emulator.program, "xdotool", "xwd"})
      if (!HasProgram(needed)) GTEST_SKIP() << needed << " is not installed: see tools/setup-packages.sh";
    if (c.tmux && !TmuxSession::Installed()) GTEST_SKIP() << "tmux is not installed";
    x_ = std::make_unique<XServer>();
    if (x_->Display().empty()) GTEST_SKIP() << x_->Error();
    std::filesystem::copy_file(SAMPLE_DAT, dir_.Path() / "LORANDIX.DAT");
    shots_ = std::filesystem::path(SHOTS_DIR) / c.name;
    std::filesystem::remove_all(shots_);
    std::filesystem::create_directories(shots_);
    socket_ = "lora-emu-" + std::to_string(::getpid()) + "-" + c.name;
    std::string inner = "cd " + ShellQuote(dir_.Path().string()) + " && exec env LANG=C.UTF-8 LC_ALL= ";
    if (c.tmux) {
      dir_.Write("tmux.conf",
                 "set -g allow-passthrough on\nset -g status off\nset -sg escape-time 10\n"
                 "set -g default-terminal tmux-256color\nset -g exit-unattached on\n");
      inner += "tmux -L " + socket_ + " -f tmux.conf new-session " + ShellQuote(std::string("exec ") + c.program);
    } else {
      inner += c.program;
    }
    window_ = std::make_unique<EmulatorWindow>(*x_, EmulatorCommand(c.emulator, c.rows, inner, "LoraEmu"),
                                               "LoraEmu");
    if (!window_->Found()) GTEST_SKIP() << c.emulator.program << " did not start under Xvfb";
  }
  void TearDown() override {
    window_.reset();
    if (GetParam().tmux) RunCommand("tmux -L " + socket_ + " kill-server >/dev/null 2>&1");
    x_.reset();
  }

  // The window once `ready` holds and it stands still (below `band(shot)`
  // pixels from the top, where the clock ticks) for a moment.
  Image Await(const std::function<bool(const Image&)>& ready, const std::function<int(const Image&)>& band,
              const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::optional<Image> last;
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(250ms);
      std::optional<Image> shot = window_->Shot();
      if (!shot) continue;
      if (ready(*shot) && last && SameBelow(*last, *shot, band(*shot))) return *shot;
      last = std::move(shot);
    }
    ADD_FAILURE() << what << " did not show";
    return last.value_or(Image{});
  }
  Image Keep(const Image& image, const std::string& name) {
    WritePng(image, shots_ / (name + ".png"));
    return image;
  }

  Image Sheet(const std::string& name) {
    const int rows = GetParam().rows;
    return Keep(Await([](const Image& i) { return Share(i, SheetBlue) > 0.3 || (i.width > 0 && Share(i, ChartBlue) < 0.02); },
                      [rows](const Image& i) { return i.height * 3 / rows; }, "the sheet"),
                name);
  }

  // The chart asked for with `axis`, checked against its LORANDIX.PNG.
  void CheckChart(const std::string& axis) {
    SCOPED_TRACE("chart " + axis);
    std::filesystem::remove(dir_.Path() / "LORANDIX.PNG");
    const Image before = Sheet("sheet-" + axis);
    window_->Keys("F7");
    std::this_thread::sleep_for(400ms);
    window_->Keys(axis + " Return g F10");
    // Above the chart's background: its head line, where the clock ticks.
    auto headBand = [](const Image& i) { return BoxOf(i, ChartBlue).y; };
    const Image chart = Keep(Await(
                                 [&](const Image& i) {
                                   return std::filesystem::exists(dir_.Path() / "LORANDIX.PNG") &&
                                          Share(i, ChartBlue) > 0.2;
                                 },
                                 headBand, "the chart"),
                             "chart-" + axis);
    const std::optional<Image> raster = ReadPng(dir_.Path() / "LORANDIX.PNG");
    ASSERT_TRUE(raster);
    ASSERT_EQ(raster->width, 640);
    ASSERT_EQ(raster->height, 480);
    const Placed at = PlacedIn(chart, *raster);
    ASSERT_GT(at.sx, 0.2);
    RecordProperty("scale_" + axis, std::to_string(std::min(at.sx, at.sy)));
    EXPECT_NEAR(at.sx, at.sy, 0.06) << "the raster's shape";
    auto pixel = [&](double x, double y) { return at.At(chart, x, y); };
    if (at.sx >= 1 && at.sy >= 1) {
      // The first pixel each raster pixel is shown as.
      int same = 0;
      Image differ = *raster;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const auto p = pixel(x, y);
          const bool ok = p && Near(*p, raster->At(x, y));
          same += ok;
          if (!ok) differ.pixels[static_cast<std::size_t>(y) * 640 + x] = 0xFF00FF;
        }
      Keep(differ, "chart-" + axis + "-differences");
      EXPECT_GE(same, 640 * 480 * 99 / 100) << "pixels as in LORANDIX.PNG: " << same * 100.0 / (640 * 480) << " %";
    }
    // Every line of one pixel, at every size: a white pixel where each of
    // its pixels falls, give or take one.
    const std::vector<Line> lines = ThinLines(*raster);
    EXPECT_GT(lines.size(), 20u);
    for (const Line& l : lines) {
      int found = 0;
      const double across = l.vertical ? at.sx : at.sy;
      for (int t = l.from; t <= l.to; ++t) {
        bool lit = false;
        for (double d = -1; d <= across + 1 && !lit; d += 0.5)
          for (double along = -1; along <= 1 && !lit; along += 1) {
            const auto p = l.vertical ? pixel(l.at + d / at.sx, t + 0.5 + along / at.sy)
                                      : pixel(t + 0.5 + along / at.sx, l.at + d / at.sy);
            lit = p && White(*p);
          }
        found += lit;
      }
      EXPECT_GE(found * 100, (l.to - l.from + 1) * 95)
          << (l.vertical ? "column " : "row ") << l.at << " from " << l.from << " to " << l.to << ": " << found;
    }
    // A tick of the clock changes the head line only.
    std::this_thread::sleep_for(1200ms);
    const std::optional<Image> ticked = window_->Shot();
    ASSERT_TRUE(ticked);
    Keep(*ticked, "chart-" + axis + "-tick");
    EXPECT_TRUE(SameBelow(chart, *ticked, headBand(chart))) << "the picture after a tick";
    window_->Keys("Escape");
    const Image after = Sheet("sheet-" + axis + "-after");
    EXPECT_TRUE(SameButClockAndCursor(before, after, after.height / GetParam().rows)) << "the sheet after Esc";
  }

  std::unique_ptr<XServer> x_;
  TempDir dir_;
  std::filesystem::path shots_;
  std::string socket_;
  std::unique_ptr<EmulatorWindow> window_;
};

TEST_P(InEmulator, ChartsShowEveryLineOfTheRaster) {
  Sheet("start");
  window_->Keys("F6");
  std::this_thread::sleep_for(500ms);
  window_->Keys("F10");
  std::this_thread::sleep_for(500ms);
  ASSERT_NO_FATAL_FAILURE(CheckChart("l"));
  ASSERT_NO_FATAL_FAILURE(CheckChart("v"));
}

// xterm's own font (6 x 13) shrinks the charts to three quarters, below the
// size where their texts are drawn anew; 10 x 20, mlterm in 30 rows and
// kitty in 44 rows show them at 1:1 or more; kitty's 80 x 25 shrinks them
// a little.
const Emulator Xterm256{"xterm", "xterm", "xterm-256color", ""};
const Emulator Xterm16Large{"xterm16", "xterm", "xterm-16color", "-fn 10x20"};
const Emulator Mlterm{"mlterm", "mlterm", "", ""};
const Emulator Kitty{"kitty", "kitty", "", ""};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  struct Window {
    Emulator e;
    int lorandixRows, lorapixRows;
  };
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const char* e : {"xterm", "xterm16", "mlterm", "kitty"})
      for (const char* p : {"lorandix", "lorapix"})
        for (const char* t : {"plain", "tmux"}) n.push_back(std::string(e) + "_" + p + "_" + t);
    return n;
  }();
  std::size_t i = 0;
  for (const Window& w : {Window{Xterm256, 26, 44}, Window{Xterm16Large, 26, 44}, Window{Mlterm, 30, 44},
                          Window{Kitty, 25, 44}})
    for (const bool lorapix : {false, true})
      for (const bool tmux : {false, true})
        cases.push_back({names[i++].c_str(), w.e, lorapix ? LORAPIX : LORANDIX,
                         lorapix ? w.lorapixRows : w.lorandixRows, tmux});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Emulators, InEmulator, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lora::testing
