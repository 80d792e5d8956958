// The field editor through which every dialog reads the keyboard: its edit
// step (what a key does to the field), and BASFORMINPUT, which shows the
// field on the text screen and feeds it the keys.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace lora::support {

// Misuse that the caller should have prevented. The message has already been
// written on the screen; the program ends.
class ParameterError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Whether `key` ends an input: Enter, Tab, Shift-Tab, Up, Down, Esc, Page Up,
// Page Down, F1 … F10.
bool IsEndingKey(const std::string& key);

// A field of fixed width being edited, without a screen: the working text,
// the editing position (1 … width) and insert mode. It starts in overwrite
// mode on position 1; the width never changes (an insertion pushes the last
// character out, a deletion pulls a blank in at the end).
class FieldEdit {
 public:
  // What a key did: the positions `from` … `to` of the field that must be
  // written again (none when `from` is 0), and whether the key ended the
  // input.
  struct Step {
    int from = 0, to = 0;
    bool ends = false;
    bool operator==(const Step&) const = default;
  };

  // `text` is the field as it stands; a field of width 0 throws
  // std::invalid_argument. `alsoEnding`: keys of the caller's own that end
  // the input too (a key the sheet gives a command of its own).
  explicit FieldEdit(std::string text, std::vector<std::string> alsoEnding = {});

  // One key as the keyboard delivers it. Keys that neither edit nor end
  // the input change nothing.
  Step Key(const std::string& key);

  const std::string& Text() const { return text_; }
  int Position() const { return pos_; }
  bool Inserting() const { return insert_; }
  int Width() const { return static_cast<int>(text_.size()); }

 private:
  std::string text_;
  std::string initial_;  // for Alt+R
  std::vector<std::string> alsoEnding_;
  int pos_ = 1;
  bool insert_ = false;
};

// Edits `fieldText` in place at `row`, `column` of the text screen and returns
// the key that ended the edit (Enter, Tab, Shift-Tab, Up, Down, Esc, Page Up,
// Page Down, F1 … F10), exactly as the keyboard delivered it. The text keeps
// its length. The field is shown in `editAttr` while it is edited and in
// `normalAttr` afterwards (an attribute of 0 or less leaves the colours as
// they are); with both attributes given the cursor goes back to where it was.
// The keys in `alsoEnding` end the edit as well and are returned the same
// way.
//
// A field of width 0, at row 0 or column 0, below row 43 or past column 80
// writes "Falsche Parameter beim Aufruf von BASFORMINPUT!" and throws
// ParameterError.
std::string BASFORMINPUT(platform::Machine& machine, std::string& fieldText, int row, int column,
                         int editAttr, int normalAttr, const std::vector<std::string>& alsoEnding = {});

}  // namespace lora::support
