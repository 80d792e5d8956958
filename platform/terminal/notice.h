// The notice shown instead of the screen while the window is too small, and
// the line that goes with a raster.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace lora::platform::terminal {

// The texts of the program that the console shows of its own, in code page
// 437.
struct ConsoleTexts {
  // The notice of a window that is too small; "{rows}" stands for the rows
  // the screen needs.
  std::string tooSmall;
  std::string endKey;          // how the notice is left (F10)
  std::string unsavedWarning;  // instead, after a first F10 with work unsaved
  // Shown where a raster cannot be drawn (chafa is missing), by what became
  // of its file (see RasterFile); "{error}" stands for the error number as
  // `errorNumber` words it.
  std::string noPicture;            // no file
  std::string noPictureWritten;     // the file was written
  std::string noPictureNoLibrary;   // the file's library is missing too
  std::string noPictureFailed;      // the file could not be written
  // Shown under a raster that is drawn, where its file could not be made.
  std::string fileNoLibrary;
  std::string fileFailed;  // "{error}" as above
  // Shown under a raster drawn in block symbols instead of the pixels asked
  // for, because tmux lets none through (its passthrough is off).
  std::string noPassthrough;
  // How the program words an error number; without it, the number's digits.
  std::function<std::string(int)> errorNumber;
};

// The line that goes with a raster, in code page 437: where it cannot be
// drawn (`drawn` false), one of the noPicture texts; where it is drawn, the
// file's text when the file could not be made, and nothing otherwise.
std::string RasterNote(bool drawn, const RasterFile& file, const ConsoleTexts& texts);

// The notice for a screen of `rows` rows, broken into lines of at most
// `width` characters at blanks: `texts.tooSmall`, an empty line and
// `texts.endKey`, or with `unsaved` `texts.unsavedWarning`.
std::vector<std::u32string> NoticeLines(int width, int rows, bool unsaved, const ConsoleTexts& texts);

// Breaks a text into lines of at most `width` characters at blanks; a word
// longer than a line is cut.
std::vector<std::u32string> Wrap(std::u32string_view text, int width);

}  // namespace lora::platform::terminal
