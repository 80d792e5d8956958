/*
 * Takes the rows as the sheet lays them out in code page 437, blanks out the frame and converts
 * line by line.
 */
#include "cli/sheet_text.h"

#include <string_view>

#include "core/number_text.h"
#include "platform/cp437.h"
#include "sheet/edition.h"
#include "sheet/sheet.h"

namespace lora::cli {
namespace {

constexpr std::string_view FrameCharacters = "\xB3\xC4\xDA\xBF\xC0\xD9\xC2\xC1";  // │ ─ ┌ ┐ └ ┘ ┬ ┴

std::string Line(std::string cp437) {
  // Done before the conversion, while a frame character is one byte: a blank in its place keeps
  // the columns.
  for (char& c : cp437)
    if (FrameCharacters.find(c) != std::string_view::npos) c = ' ';
  cp437.erase(cp437.find_last_not_of(' ') + 1);
  return platform::Cp437ToUtf8(cp437) + "\n";
}

}  // namespace

std::string SheetText(const sheet::Calculation& c) {
  std::string title = c.record.titleLine;
  title.resize(core::TitleLength, ' ');
  std::string out = Line(title);
  out += "\n";
  // LabelCol counts from 1, substr from 0.
  for (int i = 0; i < c.ed.FieldCount(); ++i) out += Line(sheet::SheetRow(c.record, c.results, i).substr(sheet::LabelCol - 1));
  if (core::HasConstants(c.ed.edition)) {
    out += "\n";
    for (int k = core::FirstConstant; k < core::FirstConstant + core::ConstantCount; ++k) {
      std::string row = c.record.constantLabels[k];
      // Cut or filled to this length, the label lets the value start in its column.
      row.resize(sheet::ValueCol - sheet::LabelCol, ' ');
      out += Line(row + core::FormatInputPicture(core::InputRange(c.record.constants[k])));
    }
  }
  return out;
}

}  // namespace lora::cli
