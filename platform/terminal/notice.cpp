/*
 * Words the console's own messages: RasterNote picks one text and stays in code page 437, while
 * NoticeLines converts its texts to Unicode first and then has Wrap break them into lines.
 */
#include "platform/terminal/notice.h"

#include <algorithm>

#include "platform/cp437.h"

namespace lora::platform::terminal {

std::vector<std::u32string> Wrap(std::u32string_view text, int width) {
  // At least 1, so that each cut below takes a character off the word and the loop ends.
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::u32string> wrapped;
  std::u32string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(U' ', i);
    if (end == std::u32string_view::npos) end = text.size();
    std::u32string_view word = text.substr(i, end - i);
    i = end + 1;
    // A word that does not fit comes round again on an empty line; the empty words between doubled
    // blanks are skipped, so blanks collapse.
    while (!word.empty()) {
      // One place goes to the blank before the word: at width 10, a line of 4 leaves 5. The
      // comparison keeps the unsigned subtraction from wrapping on a full line.
      const std::size_t room = line.empty() ? w : line.size() + 1 < w ? w - line.size() - 1 : 0;
      if (word.size() <= room) {
        if (!line.empty()) line += U' ';
        line += word;
        word = {};
      } else if (line.empty()) {  // a word longer than the line: cut it
        line = word.substr(0, room);
        word.remove_prefix(room);
        wrapped.push_back(std::move(line));
        line.clear();
      } else {
        wrapped.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty()) wrapped.push_back(std::move(line));
  return wrapped;
}

std::string RasterNote(bool drawn, const RasterFile& file, const ConsoleTexts& texts) {
  using Outcome = RasterFile::Outcome;
  std::string note;
  switch (file.outcome) {
    case Outcome::None: note = drawn ? "" : texts.noPicture; break;
    case Outcome::Written: note = drawn ? "" : texts.noPictureWritten; break;
    case Outcome::NoLibrary: note = drawn ? texts.fileNoLibrary : texts.noPictureNoLibrary; break;
    case Outcome::Failed: note = drawn ? texts.fileFailed : texts.noPictureFailed; break;
  }
  const std::string mark = "{error}";
  // Only the first mark is replaced; a text without one stays as it is.
  if (const std::size_t at = note.find(mark); at != std::string::npos)
    note.replace(at, mark.size(), texts.errorNumber ? texts.errorNumber(file.error) : std::to_string(file.error));
  return note;
}

std::vector<std::u32string> NoticeLines(int width, int rows, bool unsaved, const ConsoleTexts& texts) {
  const auto unicode = [](std::string_view cp437) {
    std::u32string text;
    for (char c : cp437) text += Cp437ToUnicode(static_cast<std::uint8_t>(c));
    return text;
  };
  // Converted and filled in before wrapping, so that the width counts characters as shown:
  // "{rows}" takes six places, "25" two.
  std::u32string tooSmall = unicode(texts.tooSmall);
  const std::u32string mark = U"{rows}";
  if (const std::size_t at = tooSmall.find(mark); at != std::u32string::npos)
    tooSmall.replace(at, mark.size(), unicode(std::to_string(rows)));
  std::vector<std::u32string> lines = Wrap(tooSmall, width);
  lines.emplace_back();
  for (auto& l : Wrap(unicode(unsaved ? texts.unsavedWarning : texts.endKey), width)) lines.push_back(std::move(l));
  return lines;
}

}  // namespace lora::platform::terminal
