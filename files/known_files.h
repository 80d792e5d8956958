// The calculation files this run has read or written, with what each held
// then, so that a save can tell the calculation on the sheet from another
// one of the same name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "sheet/program.h"

namespace lora::files {

// What the file of the name holds now; nothing when there is none or it
// cannot be read. Taken before a file is read, so that a change in the
// middle of the reading is noticed at the next save.
std::optional<platform::FileContents> CalcFileContents(platform::FileSystem& files, std::string_view name);

// This run has read the file of that name on disk, holding `contents`.
void RememberCalcFile(sheet::Program& p, const std::string& diskName, platform::FileContents contents);
// This run has just written the calculation record to the file.
void RememberSavedCalcFile(sheet::Program& p, const std::string& diskName);

// Where the file of a name already exists, whether saving over it would
// replace it silently or must ask.
struct ReplaceCheck {
  enum Kind {
    Silently,     // no such file, or it is the calculation on the sheet
    OtherFile,    // a file this run has not read or written, or with another title
    ChangedFile,  // read or written by this run, but changed on disk since
  } kind = Silently;
  std::string diskName;
  // The file's first line when it is a title line of a calculation file.
  std::optional<std::string> title;
};
ReplaceCheck CheckReplace(sheet::Program& p, std::string_view name);

}  // namespace lora::files
