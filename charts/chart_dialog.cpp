/*
 * Runs the questions asked before a chart is drawn. ChartDialog first brings the results up to
 * date, because the chart rules judge them, and then gives up, warns, or loops over the two key
 * lines. Both lines edit the same answer text; after each key but Esc it is copied into the choice
 * that belongs to its line. F10 passes both choices on to DrawChart.
 */
#include "charts/chart_dialog.h"

#include <string>

#include "charts/draw_chart.h"
#include "core/chart_rules.h"
#include "core/number_text.h"
#include "platform/cp437.h"
#include "sheet/sheet.h"
#include "support/form_input.h"

namespace lora::charts {
namespace {

using namespace sheet;

constexpr int AnswerCol = 43;

void PrintAt(Program& p, int row, int col, const std::string& text) {
  p.screen.Locate(row, col);
  p.screen.Print(text);
}

// An empty field counts as a space, which matches none of the letters asked for.
char Upper(const std::string& answer) { return platform::Cp437Upper(answer.empty() ? ' ' : answer[0]); }

}  // namespace

void ChartDialog(Program& p, bool dbChart) {
  Calculate(p);
  core::ApplyResultRanges(p.results);
  ShowResults(p);
  ClearKeyLines(p);

  // Which chart the threshold rows allow.
  const core::ChartBlocks blocks = core::ChartsBlocked(p.ed.edition, p.results, dbChart);
  const bool priceBlocked = blocks.PriceChartBlocked, runBlocked = blocks.RunChartBlocked;

  const int row1 = p.ed.keyRow1, row2 = p.ed.keyRow2;
  if (priceBlocked && runBlocked) {
    p.screen.SetCursorVisible(true);
    PrintAt(p, row1, LabelCol, "Daten f\x81r Grafik nicht ausreichend! ");
    p.machine.WaitKey();
    p.screen.SetCursorVisible(false);
    ShowKeyLines(p);
    return;
  }
  if (priceBlocked || runBlocked) {
    p.screen.SetCursorVisible(true);
    PrintAt(p, row1, LabelCol, "Warnung: Daten f\x81r ");
    p.screen.Print(priceBlocked ? "LP-Grafik " : "VA-Grafik ");
    p.screen.Print("nicht ausreichend ");
    p.machine.WaitKey();
    p.screen.SetCursorVisible(false);
    PrintAt(p, row1, 1, std::string(79, ' '));
  }

  p.screen.SetCursorVisible(false);
  PrintAt(p, row1, LabelCol, "L(adenpreis)   V(erkaufsauflage)  L/V:");
  p.screen.Print("        F10:  Grafik anzeigen");
  PrintAt(p, row2, LabelCol, "G(esamtkosten) S(t\x81" "ckkosten)      G/S:");
  p.screen.Print("        Esc:  Grafik beenden ");

  std::string answer = " ";
  char axisChoice = ' ', scaleChoice = ' ';
  int row = row1;
  const KeyTable& k = p.keys;
  for (;;) {
    const std::string key = support::BASFORMINPUT(p.machine, answer, row, AnswerCol, EditAttr, NormalAttr);
    if (key == k.Esc) break;
    p.screen.SetCursorVisible(false);
    if (row == row1)
      axisChoice = Upper(answer);
    else
      scaleChoice = Upper(answer);
    // F10 with a missing or blocked choice does nothing and the questions go on: with only the
    // price chart blocked, L with G stays here, while V with G draws.
    if (key == k.F[10] && (scaleChoice == 'G' || scaleChoice == 'S')) {
      if ((axisChoice == 'L' && !priceBlocked) || (axisChoice == 'V' && !runBlocked)) {
        DrawChart(p, ChartChoice{axisChoice, scaleChoice, dbChart});
        // No ShowKeyLines on this way out: DrawChart puts the sheet or the key lines back itself.
        return;
      }
    }
    // The answer is reloaded from the choice of the line moved to, so neither letter is lost on
    // the way.
    if (key == k.Up && row == row2) {
      row = row1;
      answer = std::string(1, axisChoice);
    } else if ((key == k.Down || key == k.Enter) && row == row1) {
      row = row2;
      answer = std::string(1, scaleChoice);
    }
  }
  ShowKeyLines(p);
}

}  // namespace lora::charts
