/*
 * Copies the sheet's text from the program's screen and, in editions with constants, appends these
 * from the record. The screen is read as it stands, so the sheet must have been drawn before, as
 * Offscreen::Load does.
 */
#include "cli/sheet_text.h"

#include <string_view>

#include "core/number_text.h"
#include "platform/cp437.h"
#include "sheet/edition.h"

namespace lora::cli {
namespace {

constexpr std::string_view FrameCharacters = "\xB3\xC4\xDA\xBF\xC0\xD9\xC2\xC1";  // │ ─ ┌ ┐ └ ┘ ┬ ┴

std::string Line(std::string cp437) {
  // Frame characters become blanks before the trimming, so a right border leaves no trailing
  // blanks behind.
  for (char& c : cp437)
    if (FrameCharacters.find(c) != std::string_view::npos) c = ' ';
  cp437.erase(cp437.find_last_not_of(' ') + 1);
  return platform::Cp437ToUtf8(cp437) + "\n";
}

}  // namespace

std::string SheetText(sheet::Program& p) {
  const platform::TextScreen& s = p.screen;
  auto fromLabelColumn = [&](int row) { return s.RowText(row).substr(sheet::LabelCol - 1); };
  std::string out = Line(fromLabelColumn(p.ed.titleRow));
  out += "\n";
  for (int row = p.ed.firstRow; row <= p.ed.lastRow; ++row) out += Line(fromLabelColumn(row));
  if (core::HasConstants(p.ed.edition)) {
    out += "\n";
    for (int k = core::FirstConstant; k < core::FirstConstant + core::ConstantCount; ++k) {
      std::string row = p.record.constantLabels[k];
      // Pads or cuts the label so that the rates start in the same column as the sheet's values.
      row.resize(sheet::ValueCol - sheet::LabelCol, ' ');
      out += Line(row + core::FormatInputPicture(core::InputRange(p.record.constants[k])));
    }
  }
  return out;
}

}  // namespace lora::cli
