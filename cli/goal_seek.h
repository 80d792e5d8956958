// A target solved: the retail price that gives a profit (or a profit
// margin) at the file's copies sold, and the copies sold that give it at
// the file's price.
#pragma once

#include <optional>
#include <string>

#include "sheet/calculation.h"

namespace lora::cli {

enum class Target { Profit, Margin };  // Gewinn, Gewinnspanne %

// How the profit or the margin runs over the field's values from 0 to
// 999,999.99 (a margin from the first value with revenue on) where it
// never reaches the target: the reason given, with the figures of
// GoalAnswer it names.
enum class Course {
  Reached,           // not a reason: the target is reached
  NoRevenue,         // a margin without revenue at any value
  Constant,          // the same (`extreme`) at every value
  // Below the target everywhere:
  Falls,             // from its highest (`extreme`, kept up to `at`) on it falls
  Peak,              // rises up to `extreme` at `at`, then falls
  Plateau,           // rises up to `extreme` at `at`, then stays there
  RisesToLimit,      // a margin rising towards `limit`, which is not above the target
  RisesBeyondRange,  // still rising at 999,999.99 (`extreme` there): reached only above
  // Above the target everywhere:
  AboveFromStart,    // lowest at 0 (`extreme`), rising from there (up to `at` when it then stays)
  FallsToLimit,      // a margin falling from `from` on towards `limit`, which is not below the target
  FallsBeyondRange,  // falling from `from` on, `extreme` at 999,999.99: reached only above
};

struct GoalAnswer {
  bool reached = false;
  double value = 0;   // the price or the copies sold
  double shown = 0;   // the profit or margin the sheet calculates with it
  Course course = Course::Reached;
  double extreme = 0, at = 0, from = 0, limit = 0;  // see Course
  std::string reason;  // German, why there is no value
};

struct GoalResult {
  Target target;
  double goal = 0;
  double filePrice = 0, fileCopies = 0;
  GoalAnswer price, copies;
};

// Solves with the sheet's calculation. Profit and margin are linear in
// the price and in the copies sold except where credited royalties reach
// the guarantee; each straight piece is solved exactly and the lowest value
// that reaches the target is the answer. Values are those the sheet's
// fields take (0 to 999,999.99). Where none reaches it, the course of the
// figure over those values tells why.
GoalResult SolveGoal(const sheet::Calculation& c, Target target, double goal);

// For a terminal of `width` columns (at least 80): a reason that does not
// fit goes on in further lines.
std::string GoalTable(const GoalResult& result, const std::string& file, const std::string& titleCp437, int width);
// One row per answer: what was solved and its value, or a note why not.
std::string GoalCsv(const GoalResult& result);

// How many copies of a print run that stays fixed must sell for a profit:
// the copies printed and not sold count as printed and not sold (as free
// copies), the price and everything else as in the file.
struct RunGoalResult {
  double goal = 0;
  double run = 0, forSale = 0;  // the print run, and it less the free copies
  double filePrice = 0;
  std::optional<double> copies;  // whole copies, or all for sale
  double shown = 0;              // the profit with those copies
  double fullProfit = 0;         // at full sell-through
};
// `run` is at least the file's free copies.
RunGoalResult SolveInPrintRun(const sheet::Calculation& c, double run, double goal);
std::string RunGoalTable(const RunGoalResult& result, const std::string& file, const std::string& titleCp437, int width);
std::string RunGoalCsv(const RunGoalResult& result);

// At how many copies sold the credited royalties reach the guarantee (the
// guarantee is earned out), at the file's price: whole copies within the
// field's range, or why there are none.
struct GuaranteeResult {
  double guarantee = 0, filePrice = 0;
  std::optional<double> copies;
  double credited = 0;  // Absatzhon. (anr.) with those copies
  std::string reason;   // German, why there is no number of copies
};
GuaranteeResult SolveGuarantee(const sheet::Calculation& c);
std::string GuaranteeTable(const GuaranteeResult& result, const std::string& file, const std::string& titleCp437,
                           int width);
std::string GuaranteeCsv(const GuaranteeResult& result);

}  // namespace lora::cli
