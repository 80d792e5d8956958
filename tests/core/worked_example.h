// The worked example calculation shared by the core tests, and helpers to
// vary it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/calc_record.h"
#include "core/number_text.h"

namespace lora::core::testing {

// Sets rate Kn where the edition keeps it.
inline void SetRate(CalcRecord& record, int n, double value) {
  if (record.edition == Edition::Vga) {
    record.inputs[19 + n] = value;
  } else {
    record.constants[n] = value;
  }
}

struct InputChange {
  int index;
  double value;
};

// Price 20, 1000 copies sold, 50 free copies, discount 40 %, 0.50
// distribution per copy, advertising 1000, production 3000 fixed and 4 per
// copy, 10 % credited royalty on the retail price against a guarantee of
// 1500, other costs 200 and revenue 100; rates 7, 10, 5, 20, 10 %; in the
// VGA edition a target contribution margin of 2000.
inline CalcRecord WorkedExample(Edition edition, const std::vector<InputChange>& changes = {}) {
  CalcRecord record = MakeCalcRecord(edition);
  const std::vector<InputChange> example = {
      {0, 20},  {1, 1000}, {2, 50},   {3, 40},   {4, 0.5},   {5, 1000},
      {6, 3000}, {7, 4},   {13, 10}, {17, 1500}, {18, 200}, {19, 100},
  };
  for (const InputChange& c : example) record.inputs[c.index] = c.value;
  const double rates[] = {7, 10, 5, 20, 10};
  for (int n = 1; n <= 5; ++n) SetRate(record, n, rates[n - 1]);
  if (edition == Edition::Vga) record.inputs[25] = 2000;
  for (const InputChange& c : changes) record.inputs[c.index] = c.value;
  return record;
}

// A result as the sheet shows it, without the left padding.
inline std::string Shown(double value) {
  std::string text = FormatResultPicture(value);
  return text.substr(text.find_first_not_of(' '));
}

inline const char* EditionName(Edition edition) {
  return edition == Edition::Vga ? "VGA" : "general";
}

inline std::string Describe(const std::vector<InputChange>& changes) {
  std::string text = "worked example";
  for (const InputChange& c : changes) {
    text += ", I" + std::to_string(c.index) + " =" + FormatNumber(c.value);
  }
  return text;
}

}  // namespace lora::core::testing

namespace lora::core {

// The core tests name the worked example and its helpers without their
// namespace.
using testing::Describe;
using testing::EditionName;
using testing::InputChange;
using testing::SetRate;
using testing::Shown;
using testing::WorkedExample;

}  // namespace lora::core
