#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/temp_files.h"
#include "platform/write_all.h"

namespace lora::platform {
namespace {

[[noreturn]] void ThrowErrno(int err, std::string_view name) {
  throw PlatformError(ErrorNumberFromErrno(err), std::string(name));
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Cp437Upper(a[i]) != Cp437Upper(b[i])) return false;
  return true;
}

// One part of a name (base or extension) against the same part of a mask.
bool MatchesPart(std::string_view part, std::string_view mask) {
  std::size_t i = 0;
  for (char m : mask) {
    if (m == '*') return true;
    if (m == '?') {
      if (i < part.size()) ++i;  // one character, or none at the end
      continue;
    }
    if (i >= part.size() || Cp437Upper(part[i]) != Cp437Upper(m)) return false;
    ++i;
  }
  return i == part.size();
}

// Whether a name has the form of the PC (base of 1 to 8 characters, an
// extension of at most 3) and matches the mask.
bool MatchesMask(std::string_view name, std::string_view mask) {
  const std::size_t point = name.find('.');
  const std::string_view base = name.substr(0, point);
  const std::string_view ext = point == std::string_view::npos ? std::string_view() : name.substr(point + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
  const std::size_t maskPoint = mask.find('.');
  const std::string_view maskBase = mask.substr(0, maskPoint);
  const std::string_view maskExt = maskPoint == std::string_view::npos ? std::string_view() : mask.substr(maskPoint + 1);
  return MatchesPart(base, maskBase) && MatchesPart(ext, maskExt);
}

bool ReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

// A file that cannot be created because its directory is gone (or was
// removed while it is the current directory) names a missing path, not a
// missing file.
int CreateErrno(int err, const std::filesystem::path& dir) {
  struct stat st{};
  if (err == ENOENT && (::stat(dir.c_str(), &st) != 0 || st.st_nlink == 0)) return ENOTDIR;
  return err;
}

// The longest name a directory entry may have, and the most TempName puts
// around the target's part: the leading point and ".<pid>.<attempt>.tmp"
// with a process id of 9 digits and a counter of 3.
constexpr std::size_t NameMax = NAME_MAX;
constexpr std::size_t TempFrame = 1 + 1 + 9 + 1 + 3 + 4;

// A check sum of a name that is the same whatever its case.
std::uint32_t CaseBlindSum(std::string_view name) {
  std::uint32_t sum = 2166136261u;
  for (char c : name) {
    sum ^= static_cast<unsigned char>(Cp437Upper(c));
    sum *= 16777619u;
  }
  return sum;
}

// The target's part of its hidden file's name: the name itself where the
// hidden name fits, else its beginning (whole characters) and a check sum
// of the whole name, so that the hidden file fits wherever the name does.
std::string TempStem(std::string_view target) {
  if (target.size() + TempFrame <= NameMax) return std::string(target);
  std::size_t keep = NameMax - TempFrame - 9;  // room for "~" and 8 hex digits
  while (keep > 0 && (static_cast<unsigned char>(target[keep]) & 0xC0) == 0x80) --keep;
  char sum[10];
  std::snprintf(sum, sizeof sum, "~%08x", static_cast<unsigned>(CaseBlindSum(target)));
  return std::string(target.substr(0, keep)) + sum;
}

// The hidden file a replacement of `target` is written to first: the name,
// the process and a counter, so that concurrent saves never share one.
std::string TempName(const std::string& target, int attempt) {
  return "." + TempStem(target) + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
}

// Whether `entry` is a hidden file that TempName made for `target` (in any
// case) in a process that no longer runs; its process id then.
bool IsStaleTempFile(std::string_view entry, std::string_view target) {
  const std::string stem = TempStem(target);
  if (entry.size() < stem.size() + 8 || entry[0] != '.' || !entry.ends_with(".tmp")) return false;
  if (!SameNameIgnoringCase(entry.substr(1, stem.size()), stem) || entry[stem.size() + 1] != '.') return false;
  std::string_view rest = entry.substr(stem.size() + 2, entry.size() - stem.size() - 6);  // pid.attempt
  const std::size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size()) return false;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (i != dot && (rest[i] < '0' || rest[i] > '9')) return false;
  if (dot > 9) return false;
  const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
  if (pid <= 0 || pid == ::getpid()) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISFIFO(mode)) return EntryKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::Device;
  return EntryKind::Other;
}

// What stands under `path` for a replacement that takes only a regular file
// beginning with `head`: nothing when the name is free, the file's status
// when it may be replaced; anything else throws TargetRefused. The file is
// read without following a link or waiting on anything, in case it was
// swapped since it was looked at.
std::optional<struct stat> AllowedTarget(const std::filesystem::path& path, const std::string& name,
                                         std::string_view head) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno(errno, name);
  }
  if (!S_ISREG(st.st_mode)) throw TargetRefused(KindOf(st.st_mode), name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) throw TargetRefused(EntryKind::Link, name);
    ThrowErrno(errno, name);
  }
  struct stat opened{};
  std::string start(head.size(), '\0');
  std::size_t got = 0;
  int err = ::fstat(fd, &opened) != 0 ? errno : 0;
  if (err == 0 && !S_ISREG(opened.st_mode)) {  // swapped since the look above
    ::close(fd);
    throw TargetRefused(KindOf(opened.st_mode), name);
  }
  while (err == 0 && got < start.size()) {
    const ssize_t n = ::pread(fd, start.data() + got, start.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (err != 0) ThrowErrno(err, name);
  if (got < start.size() || start != head) throw TargetRefused(EntryKind::Regular, name);
  return opened;
}

// Puts `temp` in the place of `path` only while what stands there may be
// replaced, looked at as late as the system allows: a free name is taken
// with a rename that fails where something has turned up meanwhile, an
// existing file is looked at once more right before the rename.
// Renames `temp` to `path` only where nothing stands there; 0, or the errno
// (EEXIST where something has turned up). A file system that cannot rename
// without replacing takes the plain rename after the caller's look.
int RenameWithoutReplacing(const std::filesystem::path& temp, const std::filesystem::path& path) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
}

void RenameOverAllowed(const std::filesystem::path& temp, const std::filesystem::path& path, const std::string& name,
                       std::string_view head) {
  if (!AllowedTarget(path, name, head)) {
    const int err = RenameWithoutReplacing(temp, path);
    if (err == 0) return;
    if (err != EEXIST) ThrowErrno(err, name);
    (void)AllowedTarget(path, name, head);  // what has turned up may be an earlier PDF
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) ThrowErrno(errno, name);
}

}  // namespace

TargetRefused::TargetRefused(EntryKind kind, const std::string& name)
    : PlatformError(error::PathFileAccessError, name),
      kind_(kind) {}

class PosixOutFile final : public OutFile {
 public:
  PosixOutFile(const FileSystem& fs, int fd, std::string name) : fs_(fs), fd_(fd), name_(std::move(name)) {}
  ~PosixOutFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void WriteLine(std::string_view cp437) override {
    fs_.Check(FileOp::Write, name_);
    buffer_.append(cp437);
    buffer_ += "\r\n";
    if (buffer_.size() >= 64 * 1024) Flush();
  }

  void Write(std::string_view bytes) override {
    fs_.Check(FileOp::Write, name_);
    buffer_.append(bytes);
    if (buffer_.size() >= 64 * 1024) Flush();
  }

  // A file system may report a failed write only here (a full disk over
  // the network).
  void Close() override {
    if (fd_ < 0) return;
    Flush();
    int fd = fd_;
    fd_ = -1;
    if (fs_.CloseDescriptor(fd, name_) != 0) ThrowErrno(errno, name_);
  }

  // Flushes and makes the data durable before a rename puts it in place. A
  // file that cannot be flushed to disk this way (EINVAL: a file system
  // without it) is written all the same.
  void Sync() {
    Flush();
    if (fs_.SyncDescriptor(fd_, name_) != 0 && errno != EINVAL) ThrowErrno(errno, name_);
  }

 private:
  void Flush() {
    if (buffer_.empty()) return;
    if (int err = WriteAll(fd_, buffer_.data(), buffer_.size())) ThrowErrno(err, name_);
    buffer_.clear();
  }

  const FileSystem& fs_;
  int fd_;
  std::string name_;
  std::string buffer_;
};

class PosixInFile final : public InFile {
 public:
  PosixInFile(const FileSystem& fs, std::string data, std::string name)
      : fs_(fs), data_(std::move(data)), name_(std::move(name)) {
    // A Ctrl-Z ends a DOS text file.
    if (auto z = data_.find('\x1a'); z != std::string::npos) data_.resize(z);
  }

  bool AtEnd() override { return pos_ >= data_.size(); }

  std::string ReadLine() override {
    fs_.Check(FileOp::Read, name_);
    if (AtEnd()) throw PlatformError(error::InputPastEnd, name_);
    std::size_t end = data_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) end = data_.size();
    std::string line = data_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    return line;
  }

  void Close() override {}

 private:
  const FileSystem& fs_;
  std::string data_;
  std::string name_;
  std::size_t pos_ = 0;
};

FileSystem::FileSystem(std::filesystem::path directory) : dir_(std::move(directory)) {}

int FileSystem::Fault(FileOp op, std::string_view name) const { return hook_ ? hook_(op, name) : 0; }

int FileSystem::CloseDescriptor(int fd, std::string_view name) const {
  const int fault = Fault(FileOp::Close, name);
  const int result = ::close(fd);  // the descriptor is released either way
  if (fault == 0) return result;
  errno = fault;
  return -1;
}

int FileSystem::SyncDescriptor(int fd, std::string_view name) const {
  if (const int fault = Fault(FileOp::Sync, name)) {
    errno = fault;
    return -1;
  }
  return ::fsync(fd);
}

void FileSystem::Check(FileOp op, std::string_view name) const {
  if (int err = Fault(op, name)) ThrowErrno(err, name);
}

std::filesystem::path FileSystem::PathOf(std::string_view cp437Name) const {
  // Only plain names in the directory: no directory part, nothing that
  // could lead elsewhere.
  if (cp437Name.empty() || cp437Name == "." || cp437Name == ".." ||
      cp437Name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    throw PlatformError(error::BadFileName, std::string(cp437Name));
  return dir_ / Cp437ToUtf8(cp437Name);
}

struct FileSystem::DirEntry {
  std::string name;  // code page 437
  const char* raw;   // the bytes on disk
  unsigned char type;
  int dirFd;

  // A regular file, or a link to one; without a system call where the
  // directory tells the type.
  bool IsRegularFile() const {
    if (type == DT_REG) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat st{};
    return ::fstatat(dirFd, raw, &st, 0) == 0 && S_ISREG(st.st_mode);
  }
};

void FileSystem::ForEachEntryIn(const std::filesystem::path& dir,
                                const std::function<bool(const DirEntry&)>& visit) const {
  Check(FileOp::ReadDirectory, dir.string());
  DIR* d = ::opendir(dir.c_str());
  if (!d) ThrowErrno(errno == ENOENT ? ENOTDIR : errno, dir.string());
  DirEntry entry{{}, nullptr, DT_UNKNOWN, ::dirfd(d)};
  for (;;) {
    errno = 0;
    dirent* e = ::readdir(d);
    if (!e) {
      int err = errno;
      ::closedir(d);
      if (err != 0) ThrowErrno(err, dir.string());
      return;
    }
    const std::string_view raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    entry.name = Utf8ToCp437(raw);
    if (Cp437ToUtf8(entry.name) != raw) continue;  // not expressible in code page 437
    entry.raw = e->d_name;
    entry.type = e->d_type;
    if (!visit(entry)) {
      ::closedir(d);
      return;
    }
  }
}

std::optional<std::string> FileSystem::FindExisting(std::string_view name) const {
  try {
    (void)PathOf(name);  // a plain name in the directory, or none
  } catch (const PlatformError&) {
    return std::nullopt;
  }
  return FindIn(dir_, name);
}

std::optional<std::string> FileSystem::FindIn(const std::filesystem::path& dir, std::string_view name) const {
  struct stat st{};
  if (::lstat((dir / Cp437ToUtf8(name)).c_str(), &st) == 0) return std::string(name);
  // The other matches in byte order, so that the same directory always
  // gives the same answer.
  std::optional<std::string> found;
  try {
    ForEachEntryIn(dir, [&](const DirEntry& entry) {
      if (SameNameIgnoringCase(entry.name, name) && (!found || entry.name < *found)) found = entry.name;
      return true;
    });
  } catch (const PlatformError& e) {
    // A folder that may be written but not listed (mode 333) shows no name
    // in another case: the exact name is all there is to go by.
    if (e.Number() != error::PermissionDenied) throw;
  }
  return found;
}

std::string FileSystem::ReadRegular(std::string_view name, std::size_t maxBytes, std::string& existingName,
                                    std::uintmax_t* size) const {
  auto existing = FindExisting(name);
  if (!existing) ThrowErrno(ENOENT, name);
  existingName = *existing;
  std::filesystem::path path = PathOf(*existing);
  Check(FileOp::Open, *existing);
  // Without blocking, so that a pipe or a device is refused instead of
  // waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) ThrowErrno(errno, *existing);
  struct stat st{};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    err = ENODEV;
  }
  if (err != 0) {
    ::close(fd);
    ThrowErrno(err, *existing);
  }
  if (size) *size = static_cast<std::uintmax_t>(st.st_size);
  std::string data;
  char buf[8192];
  while (data.size() < maxBytes) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - data.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      ThrowErrno(err, *existing);
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

std::unique_ptr<InFile> FileSystem::Open(std::string_view name, std::size_t maxBytes) {
  std::string existing;
  std::string data = ReadRegular(name, maxBytes, existing);
  return std::make_unique<PosixInFile>(*this, std::move(data), existing);
}

std::optional<FileContents> FileSystem::Contents(std::string_view name, std::size_t maxBytes) const {
  try {
    std::string existing;
    FileContents contents;
    contents.head = ReadRegular(name, maxBytes, existing, &contents.size);
    return contents;
  } catch (const PlatformError&) {
    return std::nullopt;
  }
}

void FileSystem::ProveWritable(std::string_view name) {
  std::filesystem::path path = PathOf(name);
  Check(FileOp::Create, name);
  if (!FindExisting(name)) {
    // O_EXCL: created here or not at all; a link, pipe or file that turns
    // up meanwhile is never opened.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      struct stat mine{};
      const bool known = ::fstat(fd, &mine) == 0;
      ::close(fd);
      Check(FileOp::Remove, name);
      // Removed only while the entry is still the file made here.
      struct stat now{};
      if (known && ::lstat(path.c_str(), &now) == 0 && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino &&
          ::unlink(path.c_str()) != 0)
        ThrowErrno(errno, name);
      return;
    }
    if (errno != EEXIST) ThrowErrno(CreateErrno(errno, dir_), name);
  }
  // The name is taken (a file of the user's, a link, a pipe, another program
  // starting at the same moment): a file without a name proves as much.
  int fd = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) ThrowErrno(CreateErrno(errno, dir_), name);
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path temp = dir_ / TempName(Cp437ToUtf8(name), attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      Check(FileOp::Remove, name);
      if (::unlink(temp.c_str()) != 0) ThrowErrno(errno, name);
      return;
    }
    if (errno != EEXIST || attempt > 100) ThrowErrno(CreateErrno(errno, dir_), name);
  }
}

void FileSystem::RemoveStaleTempFiles(std::string_view target) const {
  DIR* d = ::opendir(dir_.c_str());
  if (!d) return;
  const std::string utf8Target = Cp437ToUtf8(target);
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d))
    if (IsStaleTempFile(e->d_name, utf8Target)) stale.emplace_back(e->d_name);
  ::closedir(d);
  for (const std::string& entry : stale) {
    struct stat st{};
    if (::lstat((dir_ / entry).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink((dir_ / entry).c_str());
  }
}

std::string FileSystem::Replace(std::string_view name, const std::function<void(OutFile&)>& write,
                                const ReplaceRule& rule) {
  return *ReplaceChecked(name, write, rule, nullptr);
}

std::optional<std::string> FileSystem::ReplaceIf(std::string_view name, const FileState& expected,
                                                 std::size_t maxBytes, const std::function<void(OutFile&)>& write) {
  const Expectation expectation{expected, maxBytes};
  return ReplaceChecked(name, write, {}, &expectation);
}

FileState FileSystem::StateOf(std::string_view name, std::size_t maxBytes) const {
  FileState state;
  state.name = FindExisting(name);
  if (state.name) state.contents = Contents(*state.name, maxBytes);
  return state;
}

std::optional<std::string> FileSystem::ReplaceChecked(std::string_view name,
                                                      const std::function<void(OutFile&)>& write,
                                                      const ReplaceRule& rule, const Expectation* expected) {
  std::string target = rule.exactName ? std::string(name) : FindExisting(name).value_or(std::string(name));
  std::filesystem::path path = PathOf(target);
  Check(FileOp::Create, target);
  const bool guarded = !rule.requiredHead.empty();
  if (guarded) (void)AllowedTarget(path, target, rule.requiredHead);

  mode_t mode = 0666;
  struct stat st{};
  const bool existing = ::stat(path.c_str(), &st) == 0;
  if (existing) {
    if (S_ISDIR(st.st_mode)) ThrowErrno(EISDIR, target);
    if (ReadOnlyMode(st.st_mode)) ThrowErrno(EACCES, target);
    mode = st.st_mode & 07777;
  }

  RemoveStaleTempFiles(target);

  // The new contents go to a hidden file beside the old one first. It is
  // known for removal before it is made, so that a signal that ends the
  // program at any moment of the save leaves no file behind; a name that
  // turns out to be taken is forgotten again at once.
  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = dir_ / TempName(Cp437ToUtf8(target), attempt);
    SetPendingTempFile(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int err = errno;
      SetPendingTempFile(nullptr);
      if (err != EEXIST || attempt > 100) ThrowErrno(CreateErrno(err, dir_), target);
    }
  }

  PosixOutFile out(*this, fd, target);
  try {
    Check(FileOp::Created, target);
    // An existing file keeps its permissions; a new one gets those of the
    // umask, like any file the user creates.
    if (existing) (void)::fchmod(fd, mode);
    write(out);
    out.Sync();
    out.Close();
    // Another program may have written, removed or made the file while this
    // one was asking or writing: then nothing is put in its place.
    const bool stillExpected = !expected || StateOf(name, expected->maxBytes) == expected->state;
    Check(FileOp::Rename, target);
    int err = 0;
    if (!stillExpected) {
      err = EEXIST;
    } else if (guarded) {
      RenameOverAllowed(temp, path, target, rule.requiredHead);
    } else if (expected && !expected->state.name) {
      // Where there was no file, one that turns up now is not replaced.
      err = RenameWithoutReplacing(temp, path);
    } else if (::rename(temp.c_str(), path.c_str()) != 0) {
      err = errno;
    }
    if (err == EEXIST && expected) {
      SetPendingTempFile(nullptr);
      ::unlink(temp.c_str());
      return std::nullopt;
    }
    if (err != 0) ThrowErrno(err, target);
    SetPendingTempFile(nullptr);
  } catch (...) {
    SetPendingTempFile(nullptr);
    ::unlink(temp.c_str());
    throw;
  }
  return target;
}

std::optional<FileAttributes> FileSystem::Attributes(std::string_view path) const {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  // Part by part from the directory (or the root): "." and ".." as they
  // are, every other part as found in the directory reached so far.
  std::filesystem::path at = path.front() == '/' ? std::filesystem::path("/") : dir_;
  std::string last;
  for (std::size_t pos = 0; pos <= path.size();) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    if (part == "." || part == "..") {
      at /= std::string(part);
      last = part;
      continue;
    }
    auto found = FindIn(at, part);
    if (!found) return std::nullopt;
    at /= Cp437ToUtf8(*found);
    last = *found;
  }
  if (path.back() == '/') at /= ".";  // only a directory ends with a slash
  struct stat st{};
  if (::stat(at.c_str(), &st) != 0) return std::nullopt;
  FileAttributes a;
  a.directory = S_ISDIR(st.st_mode);
  a.system = !a.directory && !S_ISREG(st.st_mode);
  a.hidden = last.size() > 0 && last[0] == '.' && last != "." && last != "..";
  a.readOnly = ReadOnlyMode(st.st_mode);
  return a;
}

std::vector<std::string> FileSystem::List() const {
  std::vector<std::string> names;
  ForEachEntry([&](const DirEntry& entry) {
    if (entry.IsRegularFile()) names.push_back(entry.name);
    return true;
  });
  return names;
}

std::vector<std::string> FileSystem::Search(std::string_view mask, std::size_t limit, std::size_t* found) const {
  std::vector<std::string> names;
  ForEachEntry([&](const DirEntry& entry) {
    if (entry.name[0] != '.' && MatchesMask(entry.name, mask) && entry.IsRegularFile()) names.push_back(entry.name);
    return true;
  });
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& n : names) keyed.emplace_back(Cp437Upper(n), std::move(n));
  std::sort(keyed.begin(), keyed.end());
  if (found) *found = keyed.size();
  names.clear();
  for (std::size_t i = 0; i < keyed.size() && i < limit; ++i) names.push_back(std::move(keyed[i].second));
  return names;
}

}  // namespace lora::platform
