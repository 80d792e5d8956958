// Alt+A on the sheet: the print runs asked for in the key lines, the grid of
// the sheet's own calculation over the result panel until a key, and the
// sheet as it was afterwards.
#include <gtest/gtest.h>

#include "tests/editions.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "files/calc_file.h"
#include "sheet/print_run.h"
#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

using lora::testing::Editions;

// The worked example as a calculation file in the fixture's folder.
void WriteExample(ProgramFixture& f, double price = 20) {
  core::CalcRecord r = core::MakeCalcRecord(f.Ed().edition);
  const std::pair<int, double> inputs[] = {{0, price}, {1, 1000}, {2, 50},   {3, 40},   {4, 0.5},  {5, 1000},
                                           {6, 3000},  {7, 4},    {13, 10}, {17, 1500}, {18, 200}, {19, 100}};
  for (auto [field, value] : inputs) r.inputs[field] = value;
  const double rates[] = {7, 10, 5, 20, 10};
  for (int n = 1; n <= 5; ++n) {
    if (core::HasConstants(r.edition))
      r.constants[n] = rates[n - 1];
    else
      r.inputs[core::FirstRateField + n - 1] = rates[n - 1];
  }
  files::WriteCalcFile(r, f.files, "T.DAT");
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The panel's rows as UTF-8, from the results' labels to the frame.
std::vector<std::string> Panel(ProgramFixture& f) {
  std::vector<std::string> rows;
  for (int row = f.Ed().firstRow; row <= f.Ed().lastRow; ++row) rows.push_back(f.Text(row, ResultLabelCol, 39));
  return rows;
}

// A figure in whole units, as the panel shows it.
std::string Whole(double value) { return std::to_string(std::llround(value)); }

TEST(PrintRunKey, AltAShowsTheGridOfTheSheetOverTheResultPanelUntilAKey) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    WriteExample(f);
    std::vector<std::string> before, left;
    f.Key(keys::F(6)).Key(keys::F(10)).Key(keys::Down).Then([&] {
      before = Panel(f);
      for (int row = ed->firstRow; row <= ed->lastRow; ++row) left.push_back(f.Text(row, 1, ResultLabelCol - 1));
    });
    f.Key(keys::AltA).Then([&] {
      // The sheet's print run is offered: 1000 sold and 50 free copies.
      EXPECT_EQ(f.Row(ed->keyRow1), "   ESC = Abbruch, Druckauflagen: 1050");
      EXPECT_EQ(f.Row(ed->keyRow2), "   Bis zu 4 Druckauflagen, durch Leerzeichen getrennt; Alt+T leert");
      EXPECT_EQ(f.Screen().At(ed->keyRow1, LabelCol + 30).attr, Attr(colour::BrightWhite, colour::Red));
    });
    f.Key(keys::AltT).Type("1050 2000 3000").Key(keys::Enter).Then([&] {
      const PrintRunGrid grid = ComputePrintRunGrid(f.P(), {1050, 2000, 3000}, DefaultSellThrough());
      const std::vector<std::string> panel = Panel(f);
      EXPECT_EQ(panel[0], "Gewinn je Druckauflage und Abverkauf   ");
      EXPECT_EQ(Words(panel[1]), (std::vector<std::string>{"Abverk.", "1050", "2000", "3000"}));
      for (std::size_t l = 0; l < grid.levels.size(); ++l) {
        SCOPED_TRACE(grid.levels[l]);
        std::vector<std::string> expected = {std::to_string(static_cast<int>(grid.levels[l])), "%"};
        for (std::size_t c = 0; c < 3; ++c)
          expected.push_back(Whole(grid.columns[c].profit[l]) + (grid.best[l] == c ? "*" : ""));
        EXPECT_EQ(Words(panel[3 + l]), expected);
      }
      // Sold out, the sheet's own print run gives the sheet's profit.
      EXPECT_EQ(Words(panel[9])[2], "-3510");
      EXPECT_EQ(panel[11].rfind("Verkauf n\u00f6tig f\u00fcr Deckungsbeitrag 0  ", 0), 0u);
      EXPECT_EQ(Words(panel[12]), (std::vector<std::string>{"-", std::to_string(static_cast<int>(*grid.columns[1].marginZero)),
                                                          std::to_string(static_cast<int>(*grid.columns[2].marginZero))}));
      EXPECT_EQ(Words(panel[14])[0], "-") << "no profit within the sheet's own print run";
      EXPECT_EQ(panel[15].rfind("* h\u00f6chster Gewinn der Zeile", 0), 0u);
      EXPECT_EQ(panel[16].rfind("- nicht erreichbar in dieser Auflage", 0), 0u);
      EXPECT_THAT(panel[18], ContainsBytes("50 Freiexemplare")) << "the legend fits the panel";
      // The inputs stay; the field the key ended is shown in its picture.
      for (int row = ed->firstRow; row <= ed->lastRow; ++row)
        if (row != ed->firstRow + 1) {
          EXPECT_EQ(f.Text(row, 1, ResultLabelCol - 1), left[row - ed->firstRow]) << "row " << row;
        }
      EXPECT_EQ(f.Input(1), "  1000.00");
      EXPECT_EQ(f.Row(ed->keyRow1), "   Druckauflagen: 1050 2000 3000");
      EXPECT_EQ(f.Row(ed->keyRow2), "   Weiter mit einer Taste.");
    });
    f.Key("x").Then([&] {
      EXPECT_EQ(Panel(f), before) << "the results are back";
      EXPECT_EQ(f.Text(ed->keyRow1, LabelCol, 10), "F1 = Hilfe");
      EXPECT_EQ(f.Screen().CursorRow(), ed->firstRow + 1) << "in the field the key was pressed in";
      EXPECT_EQ(f.Input(1), "1000     ") << "edited again, without the key that ended the grid";
      EXPECT_FALSE(HasUnsavedChanges(f.P()));
    });
    // The runs typed are offered again.
    f.Key(keys::AltA).Then([&] { EXPECT_EQ(f.Row(ed->keyRow1), "   ESC = Abbruch, Druckauflagen: 1050 2000 3000"); });
    f.Key(keys::Esc).Then([&] {
      EXPECT_EQ(Panel(f), before);
      EXPECT_EQ(f.Text(ed->keyRow1, LabelCol, 10), "F1 = Hilfe");
    });
    f.Quit();
    f.Run();
  }
}

// Alt+A ends the field being typed in like Enter: its value is stored and
// calculated before the grid is made of it.
TEST(PrintRunKey, AltAInAFieldTakesItsValueFirst) {
  ProgramFixture f(GeneralEdition());
  WriteExample(f);
  f.Key(keys::F(6)).Key(keys::F(10)).Key(keys::AltT).Type("45").Key(keys::AltA);
  f.Key(keys::Enter).Then([&] {
    EXPECT_EQ(f.P().record.inputs[core::PriceField], 45);
    // Sold out at 45: the sheet's profit with the price typed.
    core::CalcRecord r = f.P().record;
    core::ResultTable results = f.P().results;
    core::Calculate(r, results);
    EXPECT_EQ(Words(Panel(f)[9]), (std::vector<std::string>{"100", "%", Whole(results.values[core::ProfitRow]) + "*"}));
  });
  f.Key(keys::Esc).Then([&] {
    EXPECT_EQ(f.Input(0), "45       ") << "the field edited again";
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow);
  });
  f.Quit();
  f.Run();
}

// What the prompt refuses, in the second key line until a key; then the
// prompt again with what was typed.
TEST(PrintRunKey, APrintRunThatCannotBeShownIsNamedAndAskedForAgain) {
  struct Case {
    const char* typed;
    const char* message;  // UTF-8
    double price = 20;
  };
  const Case cases[] = {
      {"40", "Druckauflage 40 ist kleiner als die 50 Freiexemplare!"},
      {"3000 3000x", "3000x ist keine Zahl!"},
      {"1000000", "1000000 ist zu gro\u00df (h\u00f6chstens 999999.99)!"},
      {"", "Keine Druckauflage angegeben!"},
      {"1100 1200 1300 1400 1500", "H\u00f6chstens 4 Druckauflagen!"},
      // Figures of eight digits leave no room for four runs.
      {"900000 950000 990000 999999", "F\u00fcr diese Zahlen ist die Tafel zu schmal: weniger Druckauflagen!", 900},
  };
  for (const EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.typed);
      ProgramFixture f(*ed);
      WriteExample(f, c.price);
      std::vector<std::string> before;
      f.Key(keys::F(6)).Key(keys::F(10)).Then([&] { before = Panel(f); });
      f.Key(keys::AltA).Key(keys::AltT).Type(c.typed).Key(keys::Enter).Then([&] {
        EXPECT_EQ(f.Row(ed->keyRow2), std::string("   ") + c.message);
        EXPECT_EQ(Panel(f), before) << "no grid";
      });
      f.Key("x").Then([&] {
        std::string prompt = std::string("   ESC = Abbruch, Druckauflagen: ") + c.typed;
        prompt.erase(prompt.find_last_not_of(' ') + 1);
        EXPECT_EQ(f.Row(ed->keyRow1), prompt);
      });
      f.Key(keys::Esc).Then([&] { EXPECT_EQ(Panel(f), before); });
      f.Quit();
      f.Run();
    }
  }
}

}  // namespace
}  // namespace lora::shell
