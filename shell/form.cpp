#include "shell/form.h"

#include <algorithm>

#include "core/number_text.h"
#include "sheet/sheet.h"
#include "support/form_input.h"

namespace lora::shell {
using namespace sheet;
namespace {

struct Edited {
  std::string key;
  bool changed = false;
};

// A number field: its value's editing text through the field editor, then
// the value read back with the range rule and shown with "######.##".
Edited EditNumber(Program& p, Form& form, const FormPosition& at, const FormField& field) {
  std::string text = core::EditText(form.Number(at));
  const std::string oldText = text;
  Edited edited{support::BASFORMINPUT(p.machine, text, field.row, field.column, EditAttr, NormalAttr, form.AlsoEnding())};
  p.screen.SetCursorVisible(false);
  double& value = form.Number(at);
  value = core::ValueFromFieldText(text);
  p.screen.Locate(field.row, field.column);
  p.screen.Print(core::FormatInputPicture(value));
  edited.changed = text != oldText;
  return edited;
}

// A text field: a copy fitted to the field's width.
Edited EditText(Program& p, Form& form, const FormPosition& at, const FormField& field) {
  std::string text = form.Text(at);
  text.resize(field.width, ' ');
  const std::string oldText = text;
  Edited edited{support::BASFORMINPUT(p.machine, text, field.row, field.column, EditAttr, NormalAttr, form.AlsoEnding())};
  form.Text(at) = text;
  edited.changed = text != oldText;
  return edited;
}

// Where `move` leads from `at` in a form of `rows` rows and `fieldsInRow`
// fields each.
FormPosition Moved(const FormPosition& at, Move move, int rows, int fieldsInRow) {
  switch (move) {
    case Move::Stay:
      return {at.row, 0};
    case Move::Next:
      return {std::min(at.row + 1, rows - 1), 0};
    case Move::Previous:
      return {std::max(at.row - 1, 0), 0};
    case Move::NextInRow:
      return {at.row, std::min(at.field + 1, fieldsInRow - 1)};
  }
  return at;
}

}  // namespace

void DrawAgain(Program& p, unsigned redraw) {
  if (redraw & Recalculation) RecalculationSequence(p);
  if (redraw & PerCopyResults) PerCopyView(p);
  if (redraw & WholeSheet) RefreshSheet(p);
}

void RunForm(Program& p, Form& form) {
  FormPosition at;
  for (;;) {
    form.BeforeField();
    const FormField field = form.Field(at);
    const Edited edited =
        field.kind == FormField::Kind::Number ? EditNumber(p, form, at, field) : EditText(p, form, at, field);
    if (edited.changed && form.RecalculatesOnChange()) DrawAgain(p, Recalculation);

    const Reaction reaction = form.OnKey(edited.key, at);
    if (reaction.leave) return;
    DrawAgain(p, reaction.redraw);
    if (reaction.saved) MarkSaved(p);
    at = Moved(at, reaction.move, form.Rows(), form.FieldsInRow());
  }
}

}  // namespace lora::shell
