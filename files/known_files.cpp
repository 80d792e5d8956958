/*
 * Decides whether a save may overwrite a file without asking, by comparing the disk with
 * p.files.sheetFile. Loading or saving first records the name and contents there; CheckReplace
 * then sets them against what the disk holds now, and WriteCheckedCalcFile hands on the state that
 * check saw.
 */
#include "files/known_files.h"

#include <algorithm>

#include "core/calc_record.h"
#include "files/calc_file.h"

namespace lora::files {
namespace {

// As much as the loader reads of a calculation file; a file is compared by
// its size and these first bytes.
constexpr std::size_t ComparedBytes = std::size_t{1} << 20;

// Without a line end or the DOS end-of-file character, find_first_of gives npos and all the bytes
// count as the line.
std::string_view FirstLine(std::string_view bytes) { return bytes.substr(0, bytes.find_first_of("\r\n\x1a")); }

}  // namespace

std::optional<platform::FileContents> CalcFileContents(platform::FileSystem& files, std::string_view name) {
  return files.Contents(name, ComparedBytes);
}

void RememberCalcFile(sheet::Program& p, const std::string& diskName, platform::FileContents contents) {
  p.files.sheetFile = sheet::FileDialogState::SheetFile{diskName, std::move(contents)};
}

void RememberSavedCalcFile(sheet::Program& p, const std::string& diskName) {
  // Rebuilt from the record, not read back from disk, so the record must still be as it was
  // written.
  std::string bytes = CalcFileBytes(p.record);
  const std::size_t size = bytes.size();
  // The full size is taken before this cut, so a change in length beyond the compared bytes still
  // shows.
  bytes.resize(std::min(size, ComparedBytes));
  RememberCalcFile(p, diskName, platform::FileContents{size, std::move(bytes)});
}

ReplaceCheck CheckReplace(sheet::Program& p, std::string_view name) {
  platform::FileSystem& files = p.machine.Files();
  ReplaceCheck check;
  check.seen = files.StateOf(name, ComparedBytes);
  if (!check.seen.name) return check;
  // A folder or a write-protected file is not replaced at all: the save
  // shows its error number as before.
  const std::optional<platform::FileAttributes> attributes = files.Attributes(*check.seen.name);
  if (!attributes || attributes->directory || attributes->readOnly) return check;

  check.diskName = *check.seen.name;
  const std::optional<platform::FileContents>& now = check.seen.contents;
  // Contents that could not be read leave the title empty and end as ChangedFile below if the name
  // matches.
  if (now) {
    const std::string_view line = FirstLine(now->head);
    if (static_cast<int>(line.size()) == core::TitleLength) check.title = std::string(line);
  }
  const auto& sheetFile = p.files.sheetFile;
  if (!sheetFile || sheetFile->diskName != check.diskName) {
    check.kind = ReplaceCheck::OtherFile;
  } else if (!now || *now != sheetFile->contents) {
    check.kind = ReplaceCheck::ChangedFile;
  } else if (check.title != CalcFileLines(p.record).front()) {
    // The file is unchanged, but the title on the sheet is now another one: load a file, retype
    // its title, save under the old name, and the user is asked. An absent title also counts as
    // different.
    check.kind = ReplaceCheck::OtherFile;
  }
  return check;
}

std::optional<std::string> WriteCheckedCalcFile(sheet::Program& p, std::string_view name, const ReplaceCheck& check) {
  return WriteCalcFileIf(p.record, p.machine.Files(), name, check.seen, ComparedBytes);
}

}  // namespace lora::files
