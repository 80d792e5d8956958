#include "files/calc_file.h"

#include <algorithm>

#include "core/number_text.h"
#include "platform/error.h"

namespace lora::files {

std::vector<std::string> CalcFileLines(const core::CalcRecord& record) {
  std::vector<std::string> lines;
  lines.reserve(CalcFileLineCount);
  std::string title(core::TitleLength, ' ');
  title.replace(0, std::min(record.titleLine.size(), title.size()), record.titleLine, 0, title.size());
  lines.push_back(std::move(title));
  for (double value : record.inputs) lines.push_back(core::NumberLine(value));
  if (core::HasConstants(record.edition)) {
    for (int k = 1; k <= core::ConstantCount; ++k) lines.push_back(core::NumberLine(record.constants[k]));
    lines.push_back(record.reservedLine);
  }
  for (int i = 1; i <= core::DetailCount; ++i) {
    lines.push_back(record.detailLabels[i]);
    lines.push_back(core::NumberLine(record.details[i]));
  }
  return lines;
}

std::string CalcFileBytes(const core::CalcRecord& record) {
  std::string bytes;
  for (const std::string& line : CalcFileLines(record)) bytes += line + "\r\n";
  return bytes;
}

std::string WriteCalcFile(const core::CalcRecord& record, platform::FileSystem& files, std::string_view path) {
  const std::vector<std::string> lines = CalcFileLines(record);
  return files.Replace(path, [&](platform::OutFile& out) {
    for (const std::string& line : lines) out.WriteLine(line);
  });
}

std::optional<std::string> WriteCalcFileIf(const core::CalcRecord& record, platform::FileSystem& files,
                                           std::string_view path, const platform::FileState& expected,
                                           std::size_t comparedBytes) {
  const std::vector<std::string> lines = CalcFileLines(record);
  return files.ReplaceIf(path, expected, comparedBytes, [&](platform::OutFile& out) {
    for (const std::string& line : lines) out.WriteLine(line);
  });
}

CalcFileRead ReadCalcFile(core::CalcRecord& record, platform::InFile& in) {
  CalcFileRead read;
  // An empty file has no title line at all: not a calculation file.
  if (in.AtEnd()) return read;
  const auto readLine = [&](std::string& line) {
    if (in.AtEnd()) return false;
    line = in.ReadLine();
    ++read.lines;
    return true;
  };
  readLine(record.titleLine);

  std::string line;
  const auto readValue = [&](double& value) {
    if (readLine(line)) value = core::ReadNumber(line);
  };
  for (double& value : record.inputs) readValue(value);
  if (core::HasConstants(record.edition)) {
    for (int k = 1; k <= core::ConstantCount; ++k) readValue(record.constants[k]);
    // What the VGA edition keeps there; a file without the line has none.
    if (!readLine(record.reservedLine)) record.reservedLine.clear();
  }
  for (int j = 1; j <= core::DetailCount; ++j) {
    record.detailLabels[j] = record.defaultDetailLabels[j];
    if (readLine(line) && line.size() == record.defaultDetailLabels[j].size()) record.detailLabels[j] = line;
    record.details[j] = 0;
    readValue(record.details[j]);
  }
  in.Close();
  if (core::HasConstants(record.edition)) core::CarryDetailSums(record);
  read.isCalcFile = static_cast<int>(record.titleLine.size()) == core::TitleLength;
  return read;
}

void CarryDetailSumsAfterLoading(core::CalcRecord& record) {
  if (!core::HasConstants(record.edition)) core::CarryDetailSums(record);
}

CalcFileRead LoadCalcFile(core::CalcRecord& record, platform::FileSystem& files, std::string_view path) {
  core::CalcRecord loaded = record;
  const CalcFileRead read = ReadCalcFile(loaded, files, path);
  if (read.isCalcFile) {
    record = std::move(loaded);
    CarryDetailSumsAfterLoading(record);
  }
  return read;
}

namespace {
// A label as the user reads it: without the dots and blanks that fill it.
std::string Trimmed(const std::string& label) {
  const std::size_t end = label.find_last_not_of(". ");
  return end == std::string::npos ? std::string() : label.substr(0, end + 1);
}
}  // namespace

MissingValues MissingAfter(const core::CalcRecord& record, int lines) {
  constexpr int FirstInputLine = 2, FirstDetailLine = 28;
  const int fields = core::FieldCount(record.edition);
  const int missing = std::max(lines + 1, FirstInputLine);  // the first line the file lacks
  MissingValues m;
  if (missing > CalcFileLineCount) return m;
  if (missing < FirstInputLine + fields) {
    m.firstLabel = Trimmed(record.inputLabels[missing - FirstInputLine]);
    m.constantsToo = core::HasConstants(record.edition);
  } else if (core::HasConstants(record.edition) && missing < FirstInputLine + fields + core::ConstantCount) {
    m.firstLabel = Trimmed(record.constantLabels[missing - FirstInputLine - fields + 1]);
  }
  m.firstDetail = missing < FirstDetailLine ? 1 : (missing - FirstDetailLine) / 2 + 1;
  return m;
}

std::string EndedEarlyText(std::string_view fileName, int lines) {
  return std::string(fileName) + " endet nach Zeile " + std::to_string(lines) + " von " +
         std::to_string(CalcFileLineCount);
}

namespace {
// A calculation file has a few kilobytes; what lies beyond the first
// megabyte of a file is never read, so that choosing some other large file
// of the extension cannot take all the memory (it is not a calculation file
// either way).
constexpr std::size_t CalcFileMaxBytes = std::size_t{1} << 20;
constexpr std::size_t TitleProbeBytes = 4096;
}  // namespace

CalcFileRead ReadCalcFile(core::CalcRecord& record, platform::FileSystem& files, std::string_view path) {
  return ReadCalcFile(record, *files.Open(path, CalcFileMaxBytes));
}

TitleProbe ReadTitleLine(platform::FileSystem& files, std::string_view path) {
  try {
    // A title line is 65 characters: the first few kilobytes decide, however
    // large the file.
    auto in = files.Open(path, TitleProbeBytes);
    if (in->AtEnd()) return {TitleProbe::Empty, {}};
    std::string line = in->ReadLine();
    in->Close();
    return {TitleProbe::Line, std::move(line)};
  } catch (const platform::PlatformError&) {
    return {TitleProbe::Unreadable, {}};
  }
}

}  // namespace lora::files
