// The notice shown instead of the screen while the window is too small.
#pragma once

#include <string>
#include <vector>

namespace lora::platform::terminal {

// The texts of the program that the console shows of its own, in code page
// 437.
struct ConsoleTexts {
  // The notice of a window that is too small; "{rows}" stands for the rows
  // the screen needs.
  std::string tooSmall;
  std::string endKey;          // how the notice is left (F10)
  std::string unsavedWarning;  // instead, after a first F10 with work unsaved
  std::string noPicture;       // shown where a raster cannot be drawn
};

// The notice for a screen of `rows` rows, broken into lines of at most
// `width` characters at blanks: `texts.tooSmall`, an empty line and
// `texts.endKey`, or with `unsaved` `texts.unsavedWarning`.
std::vector<std::u32string> NoticeLines(int width, int rows, bool unsaved, const ConsoleTexts& texts);

// Breaks a text into lines of at most `width` characters at blanks; a word
// longer than a line is cut.
std::vector<std::u32string> Wrap(std::u32string_view text, int width);

}  // namespace lora::platform::terminal
