/*
 * Edits the constants directly in the record: labels and values are painted once, then the loop
 * runs the field editor on one row at a time. The returned text is stored before the key is looked
 * at, so it is kept whichever key leaves. Recalculating and repainting are left to the caller.
 */
#include "core/number_text.h"
#include "sheet/sheet.h"
#include "shell/editors.h"
#include "support/form_input.h"

namespace lora::shell {
using namespace sheet;

void ConstantsEditor(Program& p) {
  core::CalcRecord& r = p.record;
  if (!core::HasConstants(r.edition)) return;
  platform::TextScreen& s = p.screen;
  ClearKeyLines(p);
  s.Locate(p.ed.keyRow1, LabelCol);
  s.Print("Mit F10 Konstanteneingabe beenden");
  // Entries count from 1, so number 1 lands in firstRow itself.
  for (int i = 1; i <= core::ConstantCount + 1; ++i) {
    s.Locate(p.ed.firstRow + i - 1, LabelCol);
    s.Print(r.constantLabels[i]);
  }
  for (int i = 1; i <= core::ConstantCount; ++i) {
    s.Locate(p.ed.firstRow + i - 1, ValueCol);
    s.Print(core::FormatInputPicture(r.constants[i]));
  }

  const KeyTable& k = p.keys;
  int index = 1;
  for (;;) {
    const int row = p.ed.firstRow + index - 1;
    std::string text = core::EditText(r.constants[index]);
    const std::string key = support::BASFORMINPUT(p.machine, text, row, ValueCol, EditAttr, NormalAttr);
    s.SetCursorVisible(false);
    r.constants[index] = core::ValueFromFieldText(text);
    s.Locate(row, ValueCol);
    s.Print(core::FormatInputPicture(r.constants[index]));

    if (key == k.Enter || key == k.Down) {
      // On the last constant, Enter and Down open the same field again.
      if (index < core::ConstantCount) ++index;
    } else if (key == k.Up) {
      if (index > 1) --index;
    } else {
      break;
    }
  }
}

}  // namespace lora::shell
