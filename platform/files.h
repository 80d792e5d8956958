// Files in one directory (the current directory of the programs). Names are
// code page 437 texts without a directory part, kept on disk in UTF-8, and
// are not case-sensitive (a to z and the accented letters that have their
// capital in code page 437): opening or replacing a file finds it
// whatever the case of its name on disk. A name on disk that is not UTF-8 or
// has a character outside code page 437 is never seen.
//
// What fails throws PlatformError with its error number (TargetRefused where
// Replace's rule refuses what stands under the name): creating, writing,
// reading, renaming and removing files, and listing a directory, also where
// a question needs the listing (FindExisting, Exists, StateOf, Attributes
// for a name not found as given); a directory that may be written but not
// listed counts as holding the names as given. The questions answer with
// nothing instead of a failure where their header says so: a name that is
// no plain name is never found, Contents has nothing of a file it cannot
// read, Attributes nothing of a path it cannot reach, and ReplaceIf writes
// nothing where the name stands for something else by then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace lora::platform {

// A file open for writing; every line ends with carriage return and line
// feed.
class OutFile {
 public:
  virtual ~OutFile() = default;
  virtual void WriteLine(std::string_view cp437) = 0;
  // Bytes as they are, without a line end (pictures).
  virtual void Write(std::string_view bytes) = 0;
  // Writes what is buffered and closes; throws when that fails.
  virtual void Close() = 0;
};

// A file open for reading, line by line.
class InFile {
 public:
  virtual ~InFile() = default;
  virtual bool AtEnd() = 0;
  // The next line without its line end; reading past the end throws 62.
  virtual std::string ReadLine() = 0;
  virtual void Close() = 0;
};

struct FileAttributes {
  bool readOnly = false;
  bool hidden = false;
  bool system = false;
  bool directory = false;
};

// The operations a fault can be injected into (tests). Created comes right
// after a save's hidden file was made, before anything is written to it;
// Sync is the flush to disk before the rename; a fault of Sync and Close
// stands for what the system call itself returned.
enum class FileOp { Create, Write, Close, Open, Read, Remove, Rename, ReadDirectory, Created, Sync };

// What a file holds, to tell later whether it has been changed: its size
// and its first bytes.
struct FileContents {
  std::uintmax_t size = 0;
  std::string head;
  bool operator==(const FileContents&) const = default;
};

// What stands under a name: the entry that matches it in any case, and what
// it holds (nothing where there is no entry or it is not a regular file that
// can be read). A conditional replace goes ahead only while it is unchanged.
struct FileState {
  std::optional<std::string> name;
  std::optional<FileContents> contents;
  bool operator==(const FileState&) const = default;
};

// What stands under a name in the directory, a link taken as itself.
enum class EntryKind { Regular, Directory, Link, Pipe, Device, Other };

// How Replace treats what is there already under the name.
struct ReplaceRule {
  // The name exactly as given: a file of the name in another case is not
  // the one replaced, the new file is made beside it.
  bool exactName = false;
  // Where not empty, only a regular file (not a link) whose first bytes are
  // these is replaced: anything else under the name is refused with
  // TargetRefused before anything is written, and so is what has taken its
  // place at the moment of the rename.
  std::string requiredHead;
};

// Replace refused what stands under the name; nothing was written.
class TargetRefused : public PlatformError {
 public:
  TargetRefused(EntryKind kind, const std::string& name);
  // Regular: a file that does not begin with the required bytes.
  EntryKind Kind() const { return kind_; }

 private:
  EntryKind kind_;
};

class FileSystem {
 public:
  explicit FileSystem(std::filesystem::path directory = ".");

  const std::filesystem::path& Directory() const { return dir_; }

  // The name of an existing entry that matches `name` regardless of case
  // (an exact match first), or nothing.
  std::optional<std::string> FindExisting(std::string_view name) const;
  bool Exists(std::string_view name) const { return FindExisting(name).has_value(); }

  // The directory search: the names of the ordinary files (regular, not
  // hidden, that is not starting with a point) that match a file mask of
  // the PC, such as "????????.dat": a base name of 1 to 8 characters and an
  // extension of up to 3, each matched part by part, "?" standing for one
  // character or none at the end of a part, "*" for the rest of a part,
  // letters in any case. Sorted by name with case ignored (then by bytes),
  // so that the same directory always gives the same list; at most `limit`
  // names, the first of that order. The names are the real names on disk,
  // in code page 437. `found`, where given, learns how many names match in
  // all.
  std::vector<std::string> Search(std::string_view mask, std::size_t limit, std::size_t* found = nullptr) const;

  // Opens a regular file; anything else (a directory, a pipe, a device) is
  // refused without waiting on it. At most `maxBytes` of it are read (what
  // lies beyond is as if the file ended there).
  std::unique_ptr<InFile> Open(std::string_view name, std::size_t maxBytes = SIZE_MAX);

  // Proves that files can be created in the directory, touching nothing
  // that is there: the file `name` is created exclusively (never through a
  // link, never opening a pipe or device) and removed again. Where an entry
  // of that name exists in any case, it is left alone and an unnamed file
  // (or, where the file system has none, a hidden file of a name of its own)
  // is created and removed instead. Throws the error of the failed create
  // or remove.
  void ProveWritable(std::string_view name);

  // Writes a file beside the old one and renames it over it, so that a
  // failed or interrupted write leaves an existing file intact. An existing
  // file of the name in any case is the one replaced and keeps its name and
  // its permissions; a new file is created under `name` as given. The hidden
  // file is removed when the write fails or a signal ends the program
  // meanwhile; hidden files of the name left by programs that were killed
  // are removed before the next write; the hidden file's name fits wherever
  // the name does. `rule` may take the name as given and limit what is
  // replaced. Returns the name of the file written.
  std::string Replace(std::string_view name, const std::function<void(OutFile&)>& write,
                      const ReplaceRule& rule = {});

  // What stands under the name now, its contents compared by their size and
  // first `maxBytes` bytes.
  FileState StateOf(std::string_view name, std::size_t maxBytes) const;

  // Replace, but only while the name still stands for `expected` (as StateOf
  // with `maxBytes` tells), looked at again once the new file is written,
  // right before it is renamed into place; where no file was expected, the
  // rename itself refuses to replace one that has turned up meanwhile.
  // Nothing, and nothing changed on disk, when the name stands for something
  // else by then; otherwise the name of the file written.
  std::optional<std::string> ReplaceIf(std::string_view name, const FileState& expected, std::size_t maxBytes,
                                       const std::function<void(OutFile&)>& write);

  // What the regular file of the name holds now: its size and its first
  // `maxBytes` bytes. Nothing when there is none or it cannot be read.
  std::optional<FileContents> Contents(std::string_view name, std::size_t maxBytes) const;

  // Attributes of an existing entry; nothing when there is none. `path` is
  // a name in the directory or a path with directories ("/" between them;
  // relative ones from the directory), every part found regardless of case.
  std::optional<FileAttributes> Attributes(std::string_view path) const;

  // Names of the ordinary files in the directory, code page 437.
  std::vector<std::string> List() const;

  // Test seam: called before each operation with the operation and the name;
  // a non-zero result is taken as the errno the operation fails with.
  using FaultHook = std::function<int(FileOp, std::string_view name)>;
  void SetFaultHook(FaultHook hook) { hook_ = std::move(hook); }

 private:
  friend class PosixOutFile;
  friend class PosixInFile;
  // The errno the fault hook gives the operation, 0 for none; Check throws it.
  int Fault(FileOp op, std::string_view name) const;
  void Check(FileOp op, std::string_view name) const;
  // close(2) and fsync(2) of a file being written, with their results: 0,
  // or -1 and errno. A fault the hook gives stands in for the call's own
  // result (the descriptor is closed all the same).
  int CloseDescriptor(int fd, std::string_view name) const;
  int SyncDescriptor(int fd, std::string_view name) const;
  void RemoveStaleTempFiles(std::string_view target) const;
  struct Expectation {
    const FileState& state;
    std::size_t maxBytes;
  };
  std::optional<std::string> ReplaceChecked(std::string_view name, const std::function<void(OutFile&)>& write,
                                            const ReplaceRule& rule, const Expectation* expected);
  // Opens the regular file of the name (any case) and reads at most
  // `maxBytes` of it; throws like Open.
  std::string ReadRegular(std::string_view name, std::size_t maxBytes, std::string& existing,
                          std::uintmax_t* size = nullptr) const;
  std::filesystem::path PathOf(std::string_view cp437Name) const;
  // Calls `visit` with every entry of the directory (or of `dir`; not "."
  // and "..") whose name is seen in code page 437; stops when it returns
  // false.
  struct DirEntry;
  void ForEachEntry(const std::function<bool(const DirEntry&)>& visit) const { ForEachEntryIn(dir_, visit); }
  void ForEachEntryIn(const std::filesystem::path& dir, const std::function<bool(const DirEntry&)>& visit) const;
  // The entry of `dir` that matches `name` regardless of case, as FindExisting.
  std::optional<std::string> FindIn(const std::filesystem::path& dir, std::string_view name) const;

  std::filesystem::path dir_;
  FaultHook hook_;
};

}  // namespace lora::platform
