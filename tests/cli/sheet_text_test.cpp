#include "cli/sheet_text.h"

#include <gtest/gtest.h>

#include <random>

#include "core/number_text.h"
#include "platform/cp437.h"
#include "platform/headless/scripted_console.h"
#include "platform/machine.h"
#include "sheet/program.h"
#include "sheet/sheet.h"
#include "tests/matchers.h"

namespace lora::cli {
namespace {

using lora::testing::ContainsBytes;

// The sheet's rows as the screen shows them after RefreshSheet, from the
// label column on, without frame characters and trailing blanks: what
// --rechnen prints.
std::string ScreenText(const sheet::Program& p) {
  const std::string frame = "\xB3\xC4\xDA\xBF\xC0\xD9\xC2\xC1";
  auto line = [&](int row) {
    std::string text = p.screen.RowText(row).substr(sheet::LabelCol - 1);
    for (char& c : text)
      if (frame.find(c) != std::string::npos) c = ' ';
    text.erase(text.find_last_not_of(' ') + 1);
    return platform::Cp437ToUtf8(text) + "\n";
  };
  std::string out = line(p.ed.titleRow) + "\n";
  for (int row = p.ed.firstRow; row <= p.ed.lastRow; ++row) out += line(row);
  return out;
}

// A record of anything a file may hold: values in and out of the fields'
// ranges, results beyond the sheet's picture, titles with frame characters.
core::CalcRecord RandomRecord(core::Edition edition, std::mt19937& random) {
  core::CalcRecord r = core::MakeCalcRecord(edition);
  const double specials[] = {0, -3, 1e6, 999999.99, 0.004, 0.005, 2e9, 1e300};
  std::uniform_real_distribution<double> any(0, 60000), small(0, 100);
  auto value = [&] {
    const int kind = static_cast<int>(random() % 10);
    return kind == 0 ? specials[random() % std::size(specials)] : kind < 5 ? small(random) : any(random);
  };
  for (double& input : r.inputs) input = value();
  if (core::HasConstants(edition))
    for (int k = 1; k <= core::ConstantCount; ++k) r.constants[k] = small(random);
  for (int j = 1; j <= core::DetailCount; ++j) r.details[j] = random() % 3 == 0 ? value() : 0;
  r.titleLine = "Titel \xB3 mit \xC4 Rahmen " + std::to_string(random() % 1000);
  return r;
}

// --rechnen is made from the values, not from a screen: for every record
// it is what the sheet shows after loading (the general edition's rates
// after it, as the constants editor shows them).
TEST(SheetText, IsWhatTheSheetShowsForAnyRecordOfEitherEdition) {
  std::mt19937 random(2027);
  for (const sheet::EditionSettings* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    platform::TestClock clock;
    platform::ScriptedConsole console(&clock);
    platform::FileSystem files(".");
    platform::Machine machine(console, clock, files);
    sheet::Program p(*ed, machine);
    machine.TextMode(ed->screenRows);
    for (int n = 0; n < 200; ++n) {
      SCOPED_TRACE(ed->programName + " record " + std::to_string(n));
      p.record = RandomRecord(ed->edition, random);
      sheet::RefreshSheet(p);
      const std::string text = SheetText(p);
      const std::string sheetPart = text.substr(0, text.find("\n\n", text.find('\n') + 2) + 1);
      EXPECT_EQ(core::HasConstants(ed->edition) ? sheetPart : text, ScreenText(p));
      if (core::HasConstants(ed->edition)) {
        EXPECT_THAT(text, ContainsBytes("Mehrwertsteuersatz..... " +
                                        core::FormatInputPicture(core::InputRange(p.record.constants[1]))));
      }
    }
  }
}

}  // namespace
}  // namespace lora::cli
