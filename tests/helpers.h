// What tests of every floor share: files read whole, texts in lines and
// words, shell commands run for their output and status, a folder's entries
// to compare before and after, and a named pipe that stands in for a device.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lora::testing {

// A file's bytes; empty where it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What is left to read of a stream.
inline std::string ReadRest(std::FILE* f) {
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  return text;
}

// The lines of a text, split at line feeds; a last line without one counts.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of a file whose lines end in CR LF (a calculation, the help, a
// spool file), without their line ends; what follows the last CR LF, where
// anything does, is a last line.
inline std::vector<std::string> CrLfLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Line `number` (from 1) of such a file; empty beyond its end.
inline std::string CrLfLine(std::string_view bytes, int number) {
  const std::vector<std::string> lines = CrLfLines(bytes);
  return number >= 1 && number <= static_cast<int>(lines.size()) ? lines[number - 1] : std::string();
}

// Lines joined into a file's bytes, each ended by CR LF.
inline std::string CrLfText(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The words of a text, split at blanks.
inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A text without the blanks at its ends.
inline std::string Trim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

// A shell command's standard output, its standard error where it was kept
// apart, and its status.
struct CommandRun {
  int status = -1;
  std::string out, err;
  bool Ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
  // The exit code, -1 where the command did not end by itself.
  int ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Runs a command through /bin/sh; its standard error goes where the test's
// goes unless the command sends it elsewhere ("2>&1").
inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed: " + command);
  run.out = ReadRest(pipe);
  run.status = ::pclose(pipe);
  return run;
}

// The same with the standard error kept in `err`.
inline CommandRun RunCommandApart(const std::string& command) {
  std::string errors = (std::filesystem::temp_directory_path() / "lora-test-errors-XXXXXX").string();
  const int fd = ::mkstemp(errors.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  CommandRun run = RunCommand("{ " + command + "\n} 2>'" + errors + "'");
  run.err = ReadFile(errors);
  std::filesystem::remove(errors);
  return run;
}

// Whether a program is on the PATH.
inline bool HasProgram(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null 2>&1").Ok(); }

// A folder's entry as a test compares it before and after a run: what it is
// (a file with its bytes, a link with its target, a folder, anything else)
// and when it was last changed.
struct FolderEntry {
  std::string kind;
  std::string bytes;  // a file's; a link's target
  long long modified = 0;  // nanoseconds
  bool operator==(const FolderEntry&) const = default;
};

inline void PrintTo(const FolderEntry& e, std::ostream* os) {
  *os << e.kind;
  if (e.kind == "file") *os << " of " << e.bytes.size() << " bytes";
  if (!e.bytes.empty()) *os << " \"" << e.bytes.substr(0, 12) << (e.bytes.size() > 12 ? "..." : "") << "\"";
  *os << " changed at " << e.modified;
}

inline std::map<std::string, FolderEntry> FolderEntries(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, FolderEntry> entries;
  for (const auto& e : fs::directory_iterator(dir)) {
    FolderEntry entry;
    const fs::file_status status = e.symlink_status();
    if (fs::is_symlink(status)) {
      entry.kind = "link";
      entry.bytes = fs::read_symlink(e.path()).string();
    } else if (fs::is_regular_file(status)) {
      entry.kind = "file";
      entry.bytes = ReadFile(e.path());
    } else {
      entry.kind = fs::is_directory(status) ? "folder" : "other";
    }
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    entry.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    entries[e.path().filename().string()] = entry;
  }
  return entries;
}

// A named pipe in place of a printer device: the port writes into it as into
// the device, the test reads what arrived. Writes do not block until the
// pipe is full, as a device whose printer takes the bytes.
class FifoDevice {
 public:
  explicit FifoDevice(std::filesystem::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path_.string());
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0) throw std::runtime_error("cannot open " + path_.string());
  }
  ~FifoDevice() { ::close(reader_); }
  FifoDevice(const FifoDevice&) = delete;
  FifoDevice& operator=(const FifoDevice&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  int Reader() const { return reader_; }
  // What the device has received so far; `released` tells whether no writer
  // holds it open any more.
  std::string Drain(bool* released = nullptr) {
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(reader_, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    if (released) *released = n == 0;
    return got;
  }

 private:
  std::filesystem::path path_;
  int reader_ = -1;
};

}  // namespace lora::testing
