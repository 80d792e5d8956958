// The chart dialog and the chart in the running program: the messages, the
// answers and keys, the chart shown and saved as a picture, the clock in
// its head line, and the sheet as it was afterwards.
#include "charts/chart_dialog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "charts/draw_chart.h"
#include "platform/error.h"
#include "sheet/sheet.h"
#include "tests/charts/chart_raster.h"
#include "tests/program_fixture.h"
#include "tests/matchers.h"

namespace lora::charts {
namespace {

using lora::testing::ContainsBytes;
using namespace sheet;
using lora::testing::ProgramFixture;
using lora::testing::TextAt;
namespace colour = lora::testing::colour;
namespace keys = platform::keys;

struct Typed {
  int field;
  const char* text;
};
// The worked example: price 20, 1000 copies …; `price` replaces the 20.
std::vector<Typed> WorkedExample(const EditionSettings& ed, const char* price = "20") {
  std::vector<Typed> v = {{0, price}, {1, "1000"}, {2, "50"},   {3, "40"},    {4, ".5"},   {5, "1000"},
                          {6, "3000"}, {7, "4"},   {13, "10"}, {17, "1500"}, {18, "200"}, {19, "100"}};
  if (ed.edition == core::Edition::Vga)
    for (Typed t : std::vector<Typed>{{20, "7"}, {21, "10"}, {22, "5"}, {23, "20"}, {24, "10"}, {25, "2000"}})
      v.push_back(t);
  return v;
}

// Types the values from field 0 down; the general edition's rates are set
// as its constants.
void TypeFields(ProgramFixture& f, const std::vector<Typed>& values) {
  if (f.Ed().edition == core::Edition::General)
    f.Then([&f] {
      const double rates[] = {7, 10, 5, 20, 10};
      for (int n = 1; n <= 5; ++n) f.P().record.constants[n] = rates[n - 1];
    });
  int field = 0;
  for (const Typed& t : values) {
    for (; field < t.field; ++field) f.Key(keys::Enter);
    f.Enter(t.text);
    ++field;
  }
}

// The text screen without the clock, which comes back with its next tick.
std::vector<platform::Cell> WithoutClock(const platform::TextScreen& s, int titleRow) {
  std::vector<platform::Cell> cells;
  for (int r = 1; r <= s.Rows(); ++r)
    for (int c = 1; c <= 80; ++c)
      if (!(r == titleRow && c >= ClockCol && c < ClockCol + 8)) cells.push_back(s.At(r, c));
  return cells;
}

TEST(ChartDialog, WorkedPriceChartShownSavedAndTheSheetBackAsItWas) {
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    TypeFields(f, WorkedExample(*ed));
    f.Key(keys::F(2)).Type("Wanderf\x81hrer Uckermark").Key(keys::Enter);  // the banner gives way to the title
    std::vector<platform::Cell> before;
    f.Then([&] { before = WithoutClock(f.Screen(), f.Ed().titleRow); });
    f.Key(keys::F(7)).Then([&] {
      EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Warnung: Daten für VA-Grafik nicht ausreichend");
      EXPECT_TRUE(f.Screen().CursorVisible());
    });
    f.Key("x").Then([&] {
      EXPECT_EQ(f.Region(f.Ed().keyRow1, 1, 2, 80), R"(   L(adenpreis)   V(erkaufsauflage)  L/V:        F10:  Grafik anzeigen
   G(esamtkosten) S(tückkosten)      G/S:        Esc:  Grafik beenden)");
      EXPECT_EQ(f.Screen().CursorCol(), 43);
    });
    f.Type("L").Key(keys::Enter).Type("G").Key(keys::F(10)).Then([&] {
      ASSERT_TRUE(f.console.ShowingRaster());
      const platform::Raster& shown = f.console.Rasters().back();
      EXPECT_EQ(shown.Height(), 480);
      const int fh = shown.Geometry().fontHeight;
      EXPECT_EQ(fh, ed->edition == core::Edition::Vga ? 8 : 16);
      const int xRow = fh == 8 ? 57 : 28;
      EXPECT_EQ(TextAt(shown, xRow, 74, 5, colour::Yellow), "42.22");
      // The picture beside the calculation files is the chart as drawn.
      auto picture = lora::testing::DecodePicture(lora::testing::ReadFile(f.dir.Path() / PictureFileName),
                                                  shown.Geometry());
      ASSERT_TRUE(picture) << "LORANDIX.PNG";
      EXPECT_TRUE(*picture == shown);
    });
    f.Key("x").Key(keys::F(1)).Then([&] { EXPECT_TRUE(f.console.ShowingRaster()) << "other keys are ignored"; });
    f.Key(keys::Esc).Then([&] {
      EXPECT_FALSE(f.console.ShowingRaster());
      EXPECT_EQ(f.Screen().Rows(), f.Ed().screenRows);
      const auto after = WithoutClock(f.Screen(), f.Ed().titleRow);
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < after.size(); ++i)
        if (!(after[i] == before[i])) {
          ADD_FAILURE() << "cell " << i << " differs after the chart: '" << after[i].ch << "' instead of '" << before[i].ch << "'";
          break;
        }
      EXPECT_EQ(f.P().record.inputs[0], 20);
      EXPECT_TRUE(f.machine.TickerRunning());
    });
    f.Quit();
    f.Run();
  }
}

// After the warning that the chart over the copies sold lacks data, V with
// either scale draws nothing; L still does.
TEST(ChartDialog, VIsRefusedAfterTheWarningForTheRunChart) {
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    TypeFields(f, WorkedExample(*ed));
    f.Key(keys::F(7)).Then([&] {
      EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Warnung: Daten für VA-Grafik nicht ausreichend");
    });
    f.Key("x").Type("V").Key(keys::Enter).Type("G").Key(keys::F(10)).Then([&] {
      EXPECT_TRUE(f.console.Rasters().empty()) << "V G";
      EXPECT_EQ(f.Screen().CursorRow(), f.Ed().keyRow2);
    });
    f.Type("S").Key(keys::F(10)).Then([&] { EXPECT_TRUE(f.console.Rasters().empty()) << "V S"; });
    f.Key(keys::Up).Type("L").Key(keys::Down).Type("S").Key(keys::F(10)).Then([&] {
      ASSERT_EQ(f.console.Rasters().size(), 1u);
      EXPECT_TRUE(f.console.ShowingRaster());
    });
    f.Key(keys::Esc).Quit();
    f.Run();
  }
}

TEST(ChartDialog, NotEnoughDataForEitherChart) {
  ProgramFixture f(GeneralEdition());
  f.Key(keys::F(7)).Then([&] {
    EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Daten für Grafik nicht ausreichend!");
    EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
  });
  f.Key("x").Then([&] {
    EXPECT_EQ(f.Region(f.Ed().keyRow1, 1, 2, 80), R"(   F1 = Hilfe   F2 = Titel    F3 = Konstanten   F4 = Rechnen    F5  = Sichern
   F6 = Laden   F7 = Grafik   F8 = Drucken      F9 = Stück-R    F10 = Ende)") << "the sheet's key lines";
    EXPECT_TRUE(f.console.Rasters().empty());
  });
  f.Quit();
  f.Run();
}

TEST(ChartDialog, BothChartsAllowedAnswersInAnyCaseAndF10IgnoredWithoutValidAnswers) {
  ProgramFixture f(GeneralEdition());
  TypeFields(f, WorkedExample(GeneralEdition(), "45"));
  f.Key(keys::F(7)).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 12), "L(adenpreis)") << "no warning";
  });
  // F10 with the L/V answer blank; then with L and X as the G/S answer.
  f.Key(keys::F(10)).Type("L").Key(keys::Down).Type("X").Key(keys::F(10)).Then([&] {
    EXPECT_TRUE(f.console.Rasters().empty());
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().keyRow2);
  });
  // Up to the L/V answer, which is kept; "v" and "s": per copy over copies.
  f.Key(keys::Up).Type("v").Key(keys::Down).Type("s").Key(keys::F(10)).Then([&] {
    ASSERT_EQ(f.console.Rasters().size(), 1u);
    EXPECT_EQ(TextAt(f.console.Rasters().back(), 30, 4, 15, colour::LightRed), "Auflagen-Grafik");
    EXPECT_THAT(TextAt(f.console.Rasters().back(), 30, 40, 41, colour::LightRed), ContainsBytes("St\x81" "ckumsatz"));
  });
  f.Key(keys::Enter);
  // Esc in the dialog goes back without a chart.
  f.Key(keys::F(7)).Key(keys::Esc).Then([&] {
    EXPECT_EQ(f.console.Rasters().size(), 1u);
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
  });
  f.Quit();
  f.Run();
}

TEST(ChartDialog, F7DoesNothingWithoutAGraphicsMode) {
  ProgramFixture f(GeneralEdition(), {});
  TypeFields(f, WorkedExample(GeneralEdition()));
  platform::TextScreen before;
  f.Then([&] { before = f.Screen(); });
  f.Key(keys::F(7)).Then([&] {
    EXPECT_EQ(f.P().GraphicsMode, 0);
    EXPECT_TRUE(f.Screen() == before);
  });
  f.Quit();
  f.Run();
  EXPECT_TRUE(f.console.Rasters().empty());
}

TEST(ChartDialog, VgaF3DrawsTheContributionMarginChart) {
  ProgramFixture f(VgaEdition());
  TypeFields(f, WorkedExample(VgaEdition()));
  // DB-Ladenpreis 28.675 is below Mindest-Lp I 33.272: only the chart over
  // the copies sold.
  f.Key(keys::F(3)).Then([&] {
    EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Warnung: Daten für LP-Grafik nicht ausreichend");
  });
  f.Key("x").Type("L").Key(keys::Enter).Type("G").Key(keys::F(10)).Then([&] {
    EXPECT_FALSE(f.console.ShowingRaster()) << "the price chart is refused";
  });
  f.Key(keys::Up).Type("V").Key(keys::F(10)).Then([&] {
    ASSERT_TRUE(f.console.ShowingRaster());
    EXPECT_EQ(TextAt(f.console.Rasters().back(), 57, 75, 4, colour::Yellow), "2077") << "DB-Verkaufsauflage";
  });
  f.Key(keys::Enter).Quit();
  f.Run();
}

TEST(ChartDialog, TheClockTicksInTheHeadLineOfModes12And9Only) {
  for (int mode : {12, 2}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    ProgramFixture f(GeneralEdition(), {mode});
    TypeFields(f, WorkedExample(GeneralEdition()));
    f.Key(keys::F(7)).Key("x").Type("L").Key(keys::Enter).Type("G").Key(keys::F(10)).Tick().Then([&] {
      ASSERT_TRUE(f.console.ShowingRaster());
      const platform::Raster& shown = f.console.Rasters().back();
      if (mode == 12)
        EXPECT_EQ(TextAt(shown, 1, ClockCol, 8, colour::LightRed), "09:30:01");
      else
        EXPECT_EQ(shown.Height(), 200);
      EXPECT_EQ(f.machine.TickerRunning(), mode == 12);
    });
    f.Key(keys::F(10)).Then([&] { EXPECT_TRUE(f.machine.TickerRunning()); }).Quit();
    f.Run();
  }
}

// A display that no longer takes the mode found at start-up: no chart, the
// key lines back, the clock running again, no picture.
TEST(ChartDialog, AModeThatCannotBeEnteredAnyMoreGivesTheSheetBack) {
  ProgramFixture f(GeneralEdition());
  TypeFields(f, WorkedExample(GeneralEdition()));
  f.Then([&] { f.console.SetModes({}); });
  f.Key(keys::F(7)).Key("x").Type("L").Key(keys::Enter).Type("G").Key(keys::F(10)).Then([&] {
    EXPECT_TRUE(f.console.Rasters().empty());
    EXPECT_EQ(f.machine.Mode(), 0);
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
    EXPECT_TRUE(f.machine.TickerRunning());
  });
  f.Quit();
  f.Run();
  EXPECT_FALSE(f.files.Exists(PictureFileName));
}

// What stands under the picture's name: nothing, a folder, a PNG, or the
// bytes of another file.
std::string WhatStands(const ProgramFixture& f) {
  const std::filesystem::path path = f.dir.Path() / PictureFileName;
  if (!std::filesystem::exists(path)) return "nothing";
  if (std::filesystem::is_directory(path)) return "a folder";
  const std::string bytes = f.dir.Read(PictureFileName);
  return bytes.substr(1, 3) == "PNG" ? "a PNG" : bytes;
}

// The chart is shown whether or not LORANDIX.PNG can be written, and the
// console is told what became of it, with the error number where it failed;
// with the sheet back it is told no more. What stood there before stays.
TEST(ChartDialog, TheConsoleIsToldWhatBecameOfThePicture) {
  using Outcome = platform::RasterFile::Outcome;
  struct Case {
    const char* what;
    std::function<void(ProgramFixture&)> prepare;
    platform::RasterFile told;
    std::string left;  // what stands under the name afterwards
  };
  const auto faultOn = [](platform::FileOp fault, int err) {
    return [fault, err](ProgramFixture& f) {
      f.files.SetFaultHook([fault, err](platform::FileOp op, std::string_view name) {
        return op == fault && name == PictureFileName ? err : 0;
      });
    };
  };
  const Case cases[] = {
      {"written", [](ProgramFixture&) {}, {Outcome::Written}, "a PNG"},
      {"a folder of the name",
       [](ProgramFixture& f) { std::filesystem::create_directory(f.dir.Path() / PictureFileName); },
       {Outcome::Failed, platform::error::PathFileAccessError}, "a folder"},
      {"a write-protected file",
       [](ProgramFixture& f) {
         f.dir.Write(PictureFileName, "alt");
         std::filesystem::permissions(f.dir.Path() / PictureFileName, std::filesystem::perms::owner_read);
       },
       {Outcome::Failed, platform::error::PermissionDenied}, "alt"},
      {"a full disk", faultOn(platform::FileOp::Write, ENOSPC), {Outcome::Failed, platform::error::DiskFull},
       "nothing"},
      {"a folder that cannot be written", faultOn(platform::FileOp::Create, EACCES),
       {Outcome::Failed, platform::error::PermissionDenied}, "nothing"},
      {"memory that runs out for the picture",
       [](ProgramFixture& f) {
         f.files.SetFaultHook([](platform::FileOp op, std::string_view name) -> int {
           if (op == platform::FileOp::Write && name == PictureFileName) throw std::bad_alloc();
           return 0;
         });
       },
       {Outcome::Failed, platform::error::OutOfMemory}, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f(GeneralEdition());
    c.prepare(f);
    TypeFields(f, WorkedExample(GeneralEdition()));
    f.Key(keys::F(7)).Key("x").Type("L").Key(keys::Enter).Type("G").Key(keys::F(10)).Then([&] {
      EXPECT_TRUE(f.console.ShowingRaster());
      EXPECT_EQ(f.console.RasterFileNoted(), c.told);
    });
    f.Key(keys::Esc).Then([&] {
      EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
      EXPECT_EQ(f.console.RasterFileNoted(), platform::RasterFile{}) << "the sheet is back";
    });
    f.Quit();
    f.Run();
    EXPECT_EQ(WhatStands(f), c.left);
  }
}

// What the picture's writing does not expect, a fault of the program, is
// not passed off as a file that could not be written.
TEST(ChartDialog, AFaultOfTheProgramWhileThePictureIsWrittenIsNotTakenForAFailedFile) {
  ProgramFixture f(GeneralEdition());
  f.files.SetFaultHook([](platform::FileOp op, std::string_view name) -> int {
    if (op == platform::FileOp::Write && name == PictureFileName) throw std::logic_error("a fault of the program");
    return 0;
  });
  TypeFields(f, WorkedExample(GeneralEdition()));
  f.Key(keys::F(7)).Key("x").Type("L").Key(keys::Enter).Type("G").Key(keys::F(10));
  EXPECT_THROW(f.Run(), std::logic_error);
}

}  // namespace
}  // namespace lora::charts
