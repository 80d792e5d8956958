#include "core/number_text.h"
#include "sheet/sheet.h"
#include "shell/editors.h"

namespace lora::shell {
using namespace sheet;
namespace {

// The items 1 to 20 in the rows from the frame's first row on, each its
// label and then its amount.
class DetailItemsForm final : public Form {
 public:
  explicit DetailItemsForm(Program& p) : p_(p) {}
  int Rows() const override { return core::DetailCount; }
  int FieldsInRow() const override { return 2; }
  FormField Field(const FormPosition& at) const override {
    const int row = p_.ed.firstRow + at.row;
    // The label's field is as wide as the labels are (a label of another
    // length, which no file should bring, is fitted to that width).
    if (at.field == 0)
      return {.row = row, .column = LabelCol, .kind = FormField::Kind::Text, .width = core::LabelLength};
    return {.row = row, .column = ValueCol};
  }
  double& Number(const FormPosition& at) override { return p_.record.details[at.row + 1]; }
  std::string& Text(const FormPosition& at) override { return p_.record.detailLabels[at.row + 1]; }
  Reaction OnKey(const std::string& key, const FormPosition& at) override { return DetailItemsKey(p_.keys, key, at); }

 private:
  Program& p_;
};

}  // namespace

Reaction DetailItemsKey(const KeyTable& k, const std::string& key, const FormPosition& at) {
  if (key == k.F[10] || key == k.Esc) return {.leave = true};
  if (at.field == 0) return {.move = Move::NextInRow};
  if (key == k.Enter || key == k.Down || key == k.Tab) return {.move = Move::Next};
  if (key == k.Up || key == k.ShiftTab) return {.move = Move::Previous};
  return {.move = Move::Stay};
}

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

  DetailItemsForm form(p);
  RunForm(p, form);
  core::CarryDetailSums(p.record);
}

}  // namespace lora::shell
