#include "cli/goal_seek.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/number_args.h"
#include "cli/print_run_table.h"
#include "cli/text_table.h"
#include "core/calc_record.h"
#include "platform/cp437.h"
#include "sheet/print_run.h"

namespace lora::cli {
namespace {

// The largest value a field of the sheet takes ("######.##").
constexpr double Largest = LargestListValue;
// The smallest value above 0 a field shows: where a margin's course begins
// (at 0 there is no revenue).
constexpr double SmallestShown = 0.01;
// A change of less than half the last decimal shown is none.
constexpr double Unchanged = 0.0005;

struct Field {
  int index;
  const char* name;    // "Ladenpreis"
  const char* rising;  // "mit steigendem Ladenpreis"
  const char* with;    // "mit dem Ladenpreis"
  const char* of;      // "vom Ladenpreis"
};
constexpr Field Price{core::PriceField, "Ladenpreis", "mit steigendem Ladenpreis", "mit dem Ladenpreis", "vom Ladenpreis"};
constexpr Field Copies{core::CopiesSoldField, "Verkaufsauflage", "mit steigender Verkaufsauflage", "mit der Verkaufsauflage",
                       "von der Verkaufsauflage"};

const char* Measure(Target target) { return target == Target::Profit ? "der Gewinn" : "die Gewinnspanne"; }

std::string Shown(Target target, double value) {
  return target == Target::Profit ? SheetResult(value) : SheetResult(value) + " %";
}

// A value of the field as the reasons name it.
std::string Place(const Field& field, double x) { return std::string(field.name) + " " + (x == 0 ? "0" : SheetResult(x)); }

// One value of the field and what the calculation gives there.
struct Point {
  double x;
  double gap;  // the profit less the target (or less the target margin of the revenue): 0 at the answer
  double figure;  // the profit or the margin
  double profit, revenue, credited;
};

enum Direction { Down = -1, Flat = 0, Up = 1 };

// The figure over straight pieces between `points` (ascending, where a
// margin is defined): its runs of one direction, and from them the course.
// Profit and margin rise or fall monotonously on each piece; the profit is
// concave (the royalties are the larger of the guarantee and the credited
// ones) and the margin, its ratio to the revenue, rises at most before it
// falls, so the runs are at most two: a rise before a fall or a level.
void Classify(GoalAnswer& answer, const std::vector<Point>& points, Target target, double goal) {
  struct Run {
    Direction direction;
    std::size_t first, last;  // indices of points
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double change = points[i + 1].figure - points[i].figure;
    const Direction d = std::fabs(change) < Unchanged ? Flat : change > 0 ? Up : Down;
    if (!runs.empty() && runs.back().direction == d) {
      runs.back().last = i + 1;
    } else {
      runs.push_back({d, i, i + 1});
    }
  }
  const Point &low = points.front(), &high = points.back();
  // Where a margin tends to with ever higher values: the profit's slope
  // over the revenue's on the last piece.
  auto limit = [&] {
    const Point& start = points[points.size() - 2];
    return (high.profit - start.profit) / (high.revenue - start.revenue) * core::PercentBase;
  };
  const Run &first = runs.front(), &last = runs.back();
  if (runs.size() == 1 && first.direction == Flat) {
    answer.course = Course::Constant;
    answer.extreme = high.figure;
  } else if (high.gap < 0) {
    // Below the target everywhere.
    if (last.direction == Up) {
      answer.extreme = high.figure;
      answer.limit = target == Target::Margin ? limit() : 0;
      answer.course = target == Target::Margin && answer.limit <= goal ? Course::RisesToLimit : Course::RisesBeyondRange;
    } else if (first.direction == Up) {
      answer.at = points[first.last].x;
      answer.extreme = points[first.last].figure;
      answer.course = runs[1].direction == Down ? Course::Peak : Course::Plateau;
    } else {
      answer.course = Course::Falls;
      answer.extreme = low.figure;
      answer.at = first.direction == Flat ? points[first.last].x : low.x;
    }
  } else {
    // Above the target everywhere.
    if (last.direction == Down) {
      answer.from = points[last.first].x;
      answer.extreme = high.figure;
      answer.limit = target == Target::Margin ? limit() : 0;
      answer.course = target == Target::Margin && answer.limit >= goal ? Course::FallsToLimit : Course::FallsBeyondRange;
    } else {
      answer.course = Course::AboveFromStart;
      answer.extreme = low.figure;
      answer.at = last.direction == Flat ? points[last.first].x : high.x;
    }
  }
}

std::string Reason(const GoalAnswer& a, const Field& field, Target target, double low) {
  const std::string measure = Measure(target);
  const std::string figure = Shown(target, a.extreme);
  const std::string beyond = ", erreicht das Ziel aber erst \u00fcber " + SheetResult(Largest) + " (bei " +
                             SheetResult(Largest) + ": " + figure + ")";
  auto fallingFrom = [&] { return a.from > low ? "ab " + Place(field, a.from) : std::string(field.rising); };
  switch (a.course) {
    case Course::Reached:
      break;
    case Course::NoRevenue:
      return "ohne positiven Umsatz keine Gewinnspanne";
    case Course::Constant:
      return measure + " h\u00e4ngt hier nicht " + field.of + " ab (immer " + figure + ")";
    case Course::Falls:
      if (a.at > low) return measure + " bleibt bis " + Place(field, a.at) + " bei " + figure + " und sinkt dann";
      return measure + " sinkt " + field.rising + " (h\u00f6chstens " + figure + " bei " + Place(field, low) + ")";
    case Course::Peak:
      return measure + " steigt bis " + Place(field, a.at) + " auf " + figure + " und sinkt dann";
    case Course::Plateau:
      return measure + " steigt bis " + Place(field, a.at) + " auf " + figure + " und bleibt dann dabei";
    case Course::RisesToLimit:
      return measure + " steigt " + field.with + " nur gegen " + Shown(target, a.limit);
    case Course::RisesBeyondRange:
      return measure + " steigt " + field.with + beyond;
    case Course::AboveFromStart:
      return measure + " liegt schon bei " + Place(field, low) + " dar\u00fcber (" + figure + ") und steigt" +
             (a.at < Largest ? " bis " + Place(field, a.at) : "");
    case Course::FallsToLimit:
      return measure + " sinkt " + fallingFrom() + " nur gegen " + Shown(target, a.limit);
    case Course::FallsBeyondRange:
      return measure + " sinkt " + fallingFrom() + beyond;
  }
  return "";
}

GoalAnswer Solve(const sheet::Calculation& c, const Field& field, Target target, double goal) {
  const bool margin = target == Target::Margin;
  sheet::Trial trial(c);
  auto at = [&](double x) {
    const std::vector<double>& r = trial.Set({{field.index, x}}).Calculated().values;
    const double gap = margin ? r[core::ProfitRow] - goal / core::PercentBase * r[core::RevenueRow]
                              : r[core::ProfitRow] - goal;
    return Point{x, gap, r[margin ? core::ProfitPercentRow : core::ProfitRow], r[core::ProfitRow], r[core::RevenueRow],
                 r[core::CreditedRoyaltyRow]};
  };

  GoalAnswer answer;
  std::vector<Point> points = {at(0), at(Largest)};
  if (margin && !(points[1].revenue > 0)) {
    answer.course = Course::NoRevenue;
    answer.reason = Reason(answer, field, target, 0);
    return answer;
  }
  // The credited royalties are linear in the field; where they reach the
  // guarantee the royalty cost, and with it the profit, bends.
  const double guarantee = c.record.inputs[core::GuaranteeField];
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
    if (margin && !(at(x).revenue > 0)) continue;
    answer.reached = true;
    answer.value = x;
    answer.shown = at(x).figure;
    return answer;
  }
  // A margin's course begins where there is revenue.
  if (margin) {
    points.erase(points.begin());
    if (points.front().x > SmallestShown) points.insert(points.begin(), at(SmallestShown));
  }
  Classify(answer, points, target, goal);
  answer.reason = Reason(answer, field, target, points.front().x);
  return answer;
}

}  // namespace

GoalResult SolveGoal(const sheet::Calculation& c, Target target, double goal) {
  GoalResult result;
  result.target = target;
  result.goal = goal;
  result.filePrice = c.record.inputs[core::PriceField];
  result.fileCopies = c.record.inputs[core::CopiesSoldField];
  result.price = Solve(c, Price, target, goal);
  result.copies = Solve(c, Copies, target, goal);
  return result;
}

std::string GoalTable(const GoalResult& result, const std::string& file, const std::string& titleCp437, int width) {
  width = std::max(width, 80);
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
    // A long reason goes on below, under its beginning.
    const std::string indent(static_cast<std::size_t>(headWidth + 2), ' ');
    std::string head = PadRight(heads[i], headWidth) + "  ";
    for (const std::string& line : a.reached ? std::vector<std::string>{text} : Wrapped(text, width - headWidth - 2)) {
      out += head + line + "\n";
      head = indent;
    }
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

namespace {

// One answer after its head, a long one going on in further lines under its
// beginning.
std::string Answer(const std::string& head, const std::string& text, int width) {
  std::string out;
  const std::string indent(static_cast<std::size_t>(Width(head) + 2), ' ');
  std::string lead = head + "  ";
  for (const std::string& line : Wrapped(text, std::max(20, width - Width(head) - 2))) {
    out += lead + line + "\n";
    lead = indent;
  }
  return out;
}

std::string Heading(const std::string& file, const std::string& titleCp437) {
  return file + "  " + platform::Cp437ToUtf8(TrimRight(titleCp437)) + "\n";
}

std::string CsvAnswer(const std::optional<double>& copies, const std::string& note) {
  std::string out(CsvStart);
  out += CsvText("Gesucht") + ";" + CsvText("Wert") + ";" + CsvText("Hinweis");
  out += CsvLineEnd;
  out += CsvText("Verkaufsauflage") + ";" + (copies ? Unrounded(*copies) : "") + ";" + (copies ? "" : CsvText(note));
  out += CsvLineEnd;
  return out;
}

// The largest whole number of copies a field takes.
const double LargestCopies = std::floor(Largest);

}  // namespace

RunGoalResult SolveInPrintRun(const sheet::Calculation& c, double run, double goal) {
  RunGoalResult result;
  result.goal = goal;
  result.filePrice = c.record.inputs[core::PriceField];
  sheet::PrintRun printRun(c, run);
  result.run = printRun.Run();
  result.forSale = printRun.ForSale();
  result.copies = printRun.CopiesFor(core::ProfitRow, goal);
  if (result.copies) result.shown = printRun.Sold(*result.copies).values[core::ProfitRow];
  result.fullProfit = printRun.Sold(result.forSale).values[core::ProfitRow];
  return result;
}

namespace {

std::string NotInRun(const RunGoalResult& r) {
  return "nicht erreichbar in dieser Auflage: bei vollem Abverkauf (" + PlainNumber(r.forSale) + ") Gewinn " +
         SheetResult(r.fullProfit);
}

}  // namespace

std::string RunGoalTable(const RunGoalResult& result, const std::string& file, const std::string& titleCp437,
                         int width) {
  width = std::max(width, 80);
  std::string out = Heading(file, titleCp437) + "Ziel: Gewinn " + SheetResult(result.goal) + " bei Druckauflage " +
                    PlainNumber(result.run) + " (" + PlainNumber(result.forSale) +
                    " verk\u00e4uflich), alles \u00fcbrige wie in der Datei\n\n";
  const std::string text = result.copies ? PlainNumber(*result.copies) + "  (Gewinn dann " + SheetResult(result.shown) + ")"
                                         : NotInRun(result);
  return out + Answer("Verkaufsauflage bei Ladenpreis " + SheetInput(result.filePrice) + ":", text, width);
}

std::string RunGoalCsv(const RunGoalResult& result) { return CsvAnswer(result.copies, NotInRun(result)); }

GuaranteeResult SolveGuarantee(const sheet::Calculation& c) {
  GuaranteeResult result;
  result.filePrice = c.record.inputs[core::PriceField];
  result.guarantee = c.record.inputs[core::GuaranteeField];
  sheet::Trial trial(c);
  auto credited = [&](double copies) {
    return trial.Set({{core::CopiesSoldField, copies}}).Calculated().values[core::CreditedRoyaltyRow];
  };
  const double guarantee = result.guarantee;
  if (!(guarantee > 0)) {
    result.reason = "ohne Honorargarantie ist nichts einzuspielen";
    return result;
  }
  // The credited royalties grow in proportion to the copies sold.
  const double most = credited(LargestCopies);
  if (!(most > 0)) {
    result.reason = "die Verkaufsauflage bringt keine anrechenbaren Honorare (Absatzhon. (anr.) immer " +
                    SheetResult(std::max(most, 0.0)) + ")";
    return result;
  }
  if (most < guarantee) {
    result.reason = "erst \u00fcber " + PlainNumber(LargestCopies) + " verkauften Exemplaren (bei " +
                    PlainNumber(LargestCopies) + ": Absatzhon. (anr.) " + SheetResult(most) + ")";
    return result;
  }
  double copies = std::min(std::ceil(guarantee / most * LargestCopies), LargestCopies);
  // The calculation decides where the rounding of the quotient would.
  for (int step = 0; step < 3 && copies > 0 && credited(copies - 1) >= guarantee; ++step) copies -= 1;
  for (int step = 0; step < 3 && credited(copies) < guarantee; ++step) copies += 1;
  result.copies = copies;
  result.credited = credited(copies);
  return result;
}

std::string GuaranteeTable(const GuaranteeResult& result, const std::string& file, const std::string& titleCp437,
                           int width) {
  width = std::max(width, 80);
  std::string out = Heading(file, titleCp437) + "Ziel: Honorargarantie " + SheetResult(result.guarantee) +
                    " eingespielt, alles \u00fcbrige wie in der Datei\n\n";
  const std::string text = result.copies ? PlainNumber(*result.copies) + "  (Absatzhon. (anr.) dann " +
                                               SheetResult(result.credited) + ")"
                                         : "nicht erreichbar: " + result.reason;
  return out + Answer("Verkaufsauflage bei Ladenpreis " + SheetInput(result.filePrice) + ":", text, width);
}

std::string GuaranteeCsv(const GuaranteeResult& result) {
  return CsvAnswer(result.copies, "nicht erreichbar: " + result.reason);
}

}  // namespace lora::cli
