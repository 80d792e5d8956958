/*
 * Lets the user edit the calculation's constants in the input column of the sheet. ConstantsEditor
 * prints the labels and current values, then RunForm works through ConstantsForm, which supplies
 * each field's place, its number and the answer to a key.
 */
#include "core/number_text.h"
#include "sheet/sheet.h"
#include "shell/editors.h"

namespace lora::shell {
using namespace sheet;
namespace {

// The rates 1 to 5 in the rows from the frame's first row on.
class ConstantsForm final : public Form {
 public:
  explicit ConstantsForm(Program& p) : p_(p) {}
  int Rows() const override { return core::ConstantCount; }
  FormField Field(const FormPosition& at) const override { return {.row = p_.ed.firstRow + at.row, .column = ValueCol}; }
  // Form rows count from 0 and constants from 1, so row 0 edits constants[1]. The reference leads
  // into the record itself, with no copy in between.
  double& Number(const FormPosition& at) override { return p_.record.constants[at.row + 1]; }
  Reaction OnKey(const std::string& key, const FormPosition&) override { return ConstantsKey(p_.keys, key); }

 private:
  Program& p_;
};

}  // namespace

Reaction ConstantsKey(const KeyTable& k, const std::string& key) {
  if (key == k.Enter || key == k.Down) return {.move = Move::Next};
  if (key == k.Up) return {.move = Move::Previous};
  // Any other key passed here leaves the form, not F10 alone.
  return {.leave = true};
}

void ConstantsEditor(Program& p) {
  core::CalcRecord& r = p.record;
  if (!core::HasConstants(r.edition)) return;
  platform::TextScreen& s = p.screen;
  ClearKeyLines(p);
  s.Locate(p.ed.keyRow1, LabelCol);
  s.Print("Mit F10 Konstanteneingabe beenden");
  // There is one label more than there are constants; the last stands without a value.
  for (int i = 1; i <= core::ConstantCount + 1; ++i) {
    s.Locate(p.ed.firstRow + i - 1, LabelCol);
    s.Print(r.constantLabels[i]);
  }
  for (int i = 1; i <= core::ConstantCount; ++i) {
    s.Locate(p.ed.firstRow + i - 1, ValueCol);
    s.Print(core::FormatInputPicture(r.constants[i]));
  }

  ConstantsForm form(p);
  RunForm(p, form);
}

}  // namespace lora::shell
