// The form through which the sheet and the editors over it (detail items,
// constants) are edited: a column of rows, each with one field or, in the
// detail items, a label and an amount. The form edits one field at a time
// with the field editor and stores what was typed; what the key that ended
// the field does is decided by the form's key rule, which returns a
// reaction: where the form goes on, what of the sheet is to be drawn again
// and whether the form is left. A dialog that a key opens draws itself;
// putting the sheet back afterwards is the form's, never the key rule's.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheet/program.h"

namespace lora::shell {

// What of the sheet is drawn again after a key, as bits.
enum Redraw : unsigned {
  NoRedraw = 0,
  // The detail sums carried into the sheet, the inputs, the calculation and
  // the results (RecalculationSequence).
  Recalculation = 1u << 0,
  // The results per copy sold (PerCopyView).
  PerCopyResults = 1u << 1,
  // Frame, labels, title, key lines, calculation, values: after a dialog
  // that covered the sheet (RefreshSheet).
  WholeSheet = 1u << 2,
};

// Where the form goes on after a key.
enum class Move {
  Stay,       // the same row again, from its first field
  Next,       // the next row (the last row stays), from its first field
  Previous,   // the row before (the first row stays), from its first field
  NextInRow,  // the next field of the same row
};

// What a key asks of the form once the field it ended is stored.
struct Reaction {
  Move move = Move::Stay;
  unsigned redraw = NoRedraw;
  // After the redraw, the calculation as the sheet then shows it is the one
  // on disk (a load).
  bool saved = false;
  // The form is left; nothing is drawn again.
  bool leave = false;

  bool operator==(const Reaction&) const = default;
};

// Where the form stands: the row, and the field within it (0: the first).
struct FormPosition {
  int row = 0;
  int field = 0;
};

// One field of a form: where it stands and what kind it is. A number field
// edits its value's editing text and reads it back with the range rule; a
// text field edits a copy of its text fitted to `width` and stores it back
// whatever key ended it.
struct FormField {
  enum class Kind { Number, Text };
  int row = 0, column = 0;
  Kind kind = Kind::Number;
  std::size_t width = 0;  // of a text field
};

class Form {
 public:
  virtual ~Form() = default;
  virtual int Rows() const = 0;
  virtual int FieldsInRow() const { return 1; }
  virtual FormField Field(const FormPosition& at) const = 0;
  // What the field at `at` edits: looked up before the edit and again when
  // it is stored (what ran meanwhile may have replaced the record).
  virtual double& Number(const FormPosition& at) = 0;
  virtual std::string& Text(const FormPosition&) { throw std::logic_error("a form without text fields"); }
  // What the key that ended the field at `at` does.
  virtual Reaction OnKey(const std::string& key, const FormPosition& at) = 0;
  // Keys beyond the field editor's own that end a field of this form.
  virtual std::vector<std::string> AlsoEnding() const { return {}; }
  // Before every field is edited.
  virtual void BeforeField() {}
  // Whether a field whose text was changed recalculates the sheet at once.
  virtual bool RecalculatesOnChange() const { return false; }
};

// Edits the form's fields from the first row on until a reaction leaves it.
void RunForm(sheet::Program& p, Form& form);

// Draws again what `redraw` names, in the order of the bits above.
void DrawAgain(sheet::Program& p, unsigned redraw);

}  // namespace lora::shell
