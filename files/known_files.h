// The calculation file on the sheet, with what it held when it was loaded
// or saved, so that a save can tell it from another file of the same name.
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

// The sheet now holds the file of that name on disk, loaded holding
// `contents`.
void RememberCalcFile(sheet::Program& p, const std::string& diskName, platform::FileContents contents);
// The calculation record has just been written to the file.
void RememberSavedCalcFile(sheet::Program& p, const std::string& diskName);

// Where the file of a name already exists, whether saving over it would
// replace it silently or must ask.
struct ReplaceCheck {
  enum Kind {
    Silently,     // no such file, or it is the calculation on the sheet
    OtherFile,    // not the sheet's file, or it has another title
    ChangedFile,  // the sheet's file, but changed on disk since
  } kind = Silently;
  std::string diskName;
  // The file's first line when it is a title line of a calculation file.
  std::optional<std::string> title;
  // What stands under the name as the check found it: a save goes ahead
  // only while it still does (WriteCalcFileIf).
  platform::FileState seen;
};
ReplaceCheck CheckReplace(sheet::Program& p, std::string_view name);

// Writes the record to the file of the name while it still is what the
// check saw; nothing when it has changed meanwhile. Failures throw
// platform::PlatformError.
std::optional<std::string> WriteCheckedCalcFile(sheet::Program& p, std::string_view name, const ReplaceCheck& check);

}  // namespace lora::files
