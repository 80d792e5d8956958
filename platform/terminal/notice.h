// The notice shown instead of the screen while the window is too small.
#pragma once

#include <string>
#include <vector>

namespace lora::platform::terminal {

// The notice for a screen of `rows` rows, broken into lines of at most
// `width` characters at blanks. With `unsaved` it also says that the
// calculation is not saved and that a second F10 ends without saving.
std::vector<std::u32string> NoticeLines(int width, int rows, bool unsaved);

// Breaks a text into lines of at most `width` characters at blanks; a word
// longer than a line is cut.
std::vector<std::u32string> Wrap(std::u32string_view text, int width);

}  // namespace lora::platform::terminal
