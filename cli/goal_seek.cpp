#include "cli/goal_seek.h"

#include <algorithm>
#include <vector>

#include "cli/text_table.h"
#include "cli/variant.h"
#include "core/calc_record.h"
#include "platform/cp437.h"

namespace lora::cli {
namespace {

// The largest value a field of the sheet takes ("######.##").
constexpr double Largest = 999999.99;

struct Field {
  int index;
  const char* name;      // "Ladenpreis"
  const char* rising;    // "mit steigendem Ladenpreis"
  const char* of;        // "vom Ladenpreis"
};
constexpr Field Price{PriceField, "Ladenpreis", "mit steigendem Ladenpreis", "vom Ladenpreis"};
constexpr Field Copies{CopiesField, "Verkaufsauflage", "mit steigender Verkaufsauflage", "von der Verkaufsauflage"};

const char* Measure(Target target) { return target == Target::Profit ? "der Gewinn" : "die Gewinnspanne"; }

std::string Shown(Target target, double value) {
  return target == Target::Profit ? SheetResult(value) : SheetResult(value) + " %";
}

GoalAnswer Solve(Variant& variant, const Field& field, Target target, double goal) {
  // How far the profit (or the profit less the target margin of the
  // revenue) is from the target with `x` in the field: 0 at the answer.
  struct Point {
    double x, gap, revenue, credited;
  };
  auto at = [&](double x) {
    const std::vector<double>& r = variant.Calculated({{field.index, x}}).values;
    const double gap = target == Target::Profit ? r[core::ProfitRow] - goal
                                                : r[core::ProfitRow] - goal / core::PercentBase * r[core::RevenueRow];
    return Point{x, gap, r[core::RevenueRow], r[CreditedRoyaltiesRow]};
  };
  auto shownAt = [&](double x) {
    return variant.Results({{field.index, x}})[target == Target::Profit ? core::ProfitRow : core::ProfitPercentRow];
  };

  GoalAnswer answer;
  std::vector<Point> points = {at(0), at(Largest)};
  if (target == Target::Margin && !(points[1].revenue > 0)) {
    answer.reason = "ohne positiven Umsatz keine Gewinnspanne";
    return answer;
  }
  // The credited royalties are linear in the field; where they reach the
  // guarantee the royalty cost, and with it the profit, bends.
  const double guarantee = variant.File().inputs[GuaranteeField];
  const double slope = (points[1].credited - points[0].credited) / Largest;
  if (guarantee > 0 && slope != 0) {
    const double bend = (guarantee - points[0].credited) / slope;
    if (bend > 0 && bend < Largest) points.insert(points.begin() + 1, at(bend));
  }
  // The lowest value on a straight piece where the gap reaches 0.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[i + 1];
    double x;
    if (a.gap == 0) {
      x = a.x;
    } else if ((a.gap < 0) != (b.gap < 0) || b.gap == 0) {
      x = std::clamp(a.x - a.gap * (b.x - a.x) / (b.gap - a.gap), a.x, b.x);
    } else {
      continue;
    }
    // A margin needs revenue: at 0 the sheet shows none.
    if (target == Target::Margin && !(at(x).revenue > 0)) continue;
    answer.reached = true;
    answer.value = x;
    answer.shown = shownAt(x);
    return answer;
  }
  const auto best = std::max_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.gap < b.gap; });
  const std::string measure = Measure(target);
  if (std::all_of(points.begin(), points.end(), [&](const Point& p) { return p.gap == points[0].gap; })) {
    answer.reason = measure + " h\u00e4ngt hier nicht " + field.of + " ab";
  } else if (points[0].gap > 0) {
    answer.reason = measure + " liegt schon bei " + field.name + " 0 dar\u00fcber (" + Shown(target, shownAt(0)) + ")";
  } else if (best == points.begin()) {
    answer.reason = measure + " sinkt " + field.rising;
  } else {
    // The most the sheet shows: for the profit where the gap is least; a
    // margin is a ratio, monotone on each piece, so at one of their ends
    // (at 0 there is no revenue and no margin).
    double x = best->x, most = shownAt(x);
    if (target == Target::Margin) {
      most = shownAt(points[1].x);
      for (const Point& p : points)
        if (p.x > 0 && shownAt(p.x) > most) most = shownAt(x = p.x);
    }
    answer.reason = "h\u00f6chstens " + Shown(target, most) + " bei " + field.name + " " + SheetResult(x);
  }
  return answer;
}

}  // namespace

GoalResult SolveGoal(sheet::Program& p, Target target, double goal) {
  GoalResult result;
  result.target = target;
  result.goal = goal;
  Variant variant(p);
  result.filePrice = variant.File().inputs[PriceField];
  result.fileCopies = variant.File().inputs[CopiesField];
  result.price = Solve(variant, Price, target, goal);
  result.copies = Solve(variant, Copies, target, goal);
  return result;
}

std::string GoalTable(const GoalResult& result, const std::string& file, const std::string& titleCp437) {
  const std::string measure = result.target == Target::Profit ? "Gewinn" : "Gewinnspanne";
  std::string out = file + "  " + platform::Cp437ToUtf8(TrimRight(titleCp437)) + "\n" + "Ziel: " + measure + " " +
                    Shown(result.target, result.goal) + ", alles \u00fcbrige wie in der Datei\n\n";
  const std::string heads[] = {"Ladenpreis bei Verkaufsauflage " + SheetInput(result.fileCopies) + ":",
                               "Verkaufsauflage bei Ladenpreis " + SheetInput(result.filePrice) + ":"};
  const GoalAnswer* answers[] = {&result.price, &result.copies};
  const int headWidth = std::max(Width(heads[0]), Width(heads[1]));
  int valueWidth = 0;
  for (const GoalAnswer* a : answers)
    if (a->reached) valueWidth = std::max(valueWidth, Width(SheetResult(a->value)));
  for (int i = 0; i < 2; ++i) {
    const GoalAnswer& a = *answers[i];
    const std::string text = a.reached ? PadLeft(SheetResult(a.value), valueWidth) + "  (" + measure + " dann " +
                                             Shown(result.target, a.shown) + ")"
                                       : "nicht erreichbar: " + a.reason;
    out += PadRight(heads[i], headWidth) + "  " + text + "\n";
  }
  return out;
}

std::string GoalCsv(const GoalResult& result) {
  std::string out(CsvStart);
  out += CsvText("Gesucht") + ";" + CsvText("Wert") + ";" + CsvText("Hinweis");
  out += CsvLineEnd;
  const std::pair<const char*, const GoalAnswer*> rows[] = {{"Ladenpreis", &result.price},
                                                            {"Verkaufsauflage", &result.copies}};
  for (const auto& [name, a] : rows) {
    out += CsvText(name) + ";" + (a->reached ? Unrounded(a->value) : "") + ";" +
           (a->reached ? "" : CsvText("nicht erreichbar: " + a->reason));
    out += CsvLineEnd;
  }
  return out;
}

}  // namespace lora::cli
