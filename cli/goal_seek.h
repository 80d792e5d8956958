// A target solved: the retail price that gives a profit (or a profit
// margin) at the file's copies sold, and the copies sold that give it at
// the file's price.
#pragma once

#include <string>

#include "sheet/program.h"

namespace lora::cli {

enum class Target { Profit, Margin };  // Gewinn, Gewinnspanne %

struct GoalAnswer {
  bool reached = false;
  double value = 0;   // the price or the copies sold
  double shown = 0;   // the profit or margin the sheet shows with it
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
// fields take (0 to 999,999.99).
GoalResult SolveGoal(sheet::Program& p, Target target, double goal);

std::string GoalTable(const GoalResult& result, const std::string& file, const std::string& titleCp437);
// One row per answer: what was solved and its value, or a note why not.
std::string GoalCsv(const GoalResult& result);

}  // namespace lora::cli
