// The cursor's shape on a terminal: block for insert mode, underline for
// overwrite, as far as the terminal can show it.
#pragma once

#include <string>

namespace lora::platform::terminal {

enum class Shape { Unknown, Block, Underline };

// The shape the PC cursor with scan lines from `start` has.
inline Shape ShapeOf(int start) { return start <= 11 ? Shape::Block : Shape::Underline; }

struct CursorShapes {
  std::string block, underline, reset;  // Ss 1, Ss 3 and Se, where the terminal has them
  bool veryVisible = false;             // no Ss, but a distinct "very visible" cursor for the block

  // From the terminfo entry of the current terminal.
  static CursorShapes FromTerminfo();

  bool CanShape() const { return !block.empty(); }
  // The curs_set value for a cursor of that shape: 0 hidden, 1 normal, 2 very visible.
  int Visibility(bool visible, Shape shape) const { return !visible ? 0 : veryVisible && shape == Shape::Block ? 2 : 1; }
  const std::string& Bytes(Shape shape) const { return shape == Shape::Block ? block : underline; }
};

}  // namespace lora::platform::terminal
