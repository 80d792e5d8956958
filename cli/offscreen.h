// A main program's state without a terminal: the command-line options load
// a calculation into it and let the sheet operations do what they do on the
// screen, into a text screen that nobody sees.
#pragma once

#include <string_view>

#include "files/calc_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "sheet/program.h"

namespace lora::cli {

// A console that shows nothing and has no keyboard.
class NullConsole final : public platform::Console {
 public:
  void Present(const platform::TextScreen&) override {}
  std::optional<std::string> ReadKey(std::chrono::milliseconds) override { return std::nullopt; }
  bool CanEnterMode(int) override { return false; }
  void Finish(const platform::TextScreen&) override {}
};

class Offscreen {
 public:
  Offscreen(const sheet::EditionSettings& edition, platform::FileSystem& files);

  // Loads the named calculation file as F6 does and redraws the sheet with
  // its calculation. False when the file is not a calculation file; a file
  // that cannot be read throws platform::PlatformError. A file that ended
  // early loads as far as it goes (what it lacks is 0, as in a new
  // calculation) and counts as loaded; LastRead() tells.
  bool Load(std::string_view name);
  // What the last Load read: whether the file ended early, and after how
  // many lines.
  const files::CalcFileRead& LastRead() const { return lastRead_; }

  sheet::Program& P() { return program_; }

 private:
  NullConsole console_;
  platform::SystemClock clock_;
  platform::Machine machine_;
  sheet::Program program_;
  files::CalcFileRead lastRead_;
};

// "KURZ.DAT endet nach Zeile 5 von 67, Werte ab Verkaufsauflage fehlen" for
// a file that ended early after `lines` lines; the values without a line
// are named by the first of them. UTF-8.
std::string EndedEarlyNote(const core::CalcRecord& record, std::string_view fileName, int lines);

}  // namespace lora::cli
