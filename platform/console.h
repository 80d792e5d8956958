// What a backend gives the programs: a place to show the text screen and
// the raster of a graphics mode, the keyboard, and the answer whether a
// display mode can be entered.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "platform/raster.h"
#include "platform/text_screen.h"

namespace lora::platform {

// Thrown by ReadKey when the session ends from the terminal's side: the user
// ended the program from the notice of a window that is too small, or the
// terminal is gone (its window or pane closed). The program then ends at
// once, as after Esc in the save dialog at its end.
class SessionEnded : public std::exception {
 public:
  enum class Reason { UserEnded, TerminalGone };
  explicit SessionEnded(Reason reason) : reason_(reason) {}
  Reason GetReason() const { return reason_; }
  const char* what() const noexcept override {
    return reason_ == Reason::UserEnded ? "ended from the terminal" : "the terminal is gone";
  }

 private:
  Reason reason_;
};

// What became of the file a program saved a raster to (a picture of it
// for documents), for the console to say where the raster is shown.
struct RasterFile {
  enum class Outcome {
    None,       // no file was meant
    Written,
    NoLibrary,  // the library that makes the file cannot be loaded
    Failed,     // it could not be written: `error` holds the error number
  };
  Outcome outcome = Outcome::None;
  int error = 0;
  bool operator==(const RasterFile&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;

  // Brings the display up to date with the screen (only what changed).
  virtual void Present(const TextScreen& screen) = 0;

  // The next key as the PC delivers it (see keys.h), or nothing when no key
  // arrived within `wait`. May throw SessionEnded.
  virtual std::optional<std::string> ReadKey(std::chrono::milliseconds wait) = 0;

  // Shows the raster of a graphics mode in place of the text screen, until
  // the next Present. Called once per wait for a key: a raster whose
  // Version() has not changed since it was last shown need not be sent again.
  virtual void ShowRaster(const Raster& raster) { (void)raster; }

  // What became of the file of the raster shown next, until the text screen
  // is presented again.
  virtual void NoteRasterFile(const RasterFile& file) { (void)file; }

  // Whether the numbered display mode (1, 2, 7 … 13) can be entered.
  virtual bool CanEnterMode(int mode) = 0;

  // The text mode now has `rows` rows (25 or 43).
  virtual void TextModeChanged(int rows) { (void)rows; }

  // How the backend learns whether the program holds work that is not
  // saved (before it lets the user end the program from the terminal's
  // side). Without a query it assumes there is.
  virtual void SetUnsavedChangesQuery(std::function<bool()> query) { (void)query; }

  // The program ends: leave full-screen mode and leave the lines of the
  // final screen readable after the program has gone.
  virtual void Finish(const TextScreen& screen) = 0;
};

}  // namespace lora::platform
