/*
 * Edits the detail items directly in the record, one row at a time, the label first and then the
 * amount. Each text is stored as soon as its field is left, so there is no way to cancel. Both
 * exits from the loop lead to CarryDetailSums, and the caller then recalculates and repaints.
 */
#include "core/number_text.h"
#include "sheet/sheet.h"
#include "shell/editors.h"
#include "support/form_input.h"

namespace lora::shell {
using namespace sheet;

void DetailItemsEditor(Program& p) {
  core::CalcRecord& r = p.record;
  platform::TextScreen& s = p.screen;
  ClearKeyLines(p);
  s.Locate(p.ed.keyRow1, LabelCol);
  s.Print("Mit TAB oder Hoch/Tief-Pfeil Spalte wechseln, mit F10 Dateneingabe beenden");
  for (int i = 1; i <= core::DetailCount + 1; ++i) {
    s.Locate(p.ed.firstRow + i - 1, LabelCol);
    s.Print(r.detailLabels[i]);
  }
  for (int i = 1; i <= core::DetailCount; ++i) {
    s.Locate(p.ed.firstRow + i - 1, ValueCol);
    s.Print(core::FormatInputPicture(r.details[i]));
  }

  const KeyTable& k = p.keys;
  int index = 1;
  for (;;) {
    const int row = p.ed.firstRow + index - 1;

    // The label first: its field is as wide as the labels are (a label of
    // another length, which no file should bring, is fitted to that width).
    std::string label = r.detailLabels[index];
    label.resize(core::LabelLength, ' ');
    std::string key = support::BASFORMINPUT(p.machine, label, row, LabelCol, EditAttr, NormalAttr);
    r.detailLabels[index] = label;
    // Just F10 and Esc count here; after any other key, Up and Down included, the amount of the
    // same row comes next.
    if (key == k.F[10] || key == k.Esc) break;

    std::string amount = core::EditText(r.details[index]);
    key = support::BASFORMINPUT(p.machine, amount, row, ValueCol, EditAttr, NormalAttr);
    s.SetCursorVisible(false);
    r.details[index] = core::ValueFromFieldText(amount);
    s.Locate(row, ValueCol);
    s.Print(core::FormatInputPicture(r.details[index]));

    // A key not named below leaves the index alone, so the label of the same row is edited again;
    // so does Enter on the last item.
    if (key == k.Enter || key == k.Down || key == k.Tab) {
      if (index < core::DetailCount) ++index;
    } else if (key == k.Up || key == k.ShiftTab) {
      if (index > 1) --index;
    } else if (key == k.F[10] || key == k.Esc) {
      break;
    }
  }
  core::CarryDetailSums(r);
}

}  // namespace lora::shell
