#include "files/calc_file.h"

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
    lines.emplace_back();  // reserved line
  }
  for (int i = 1; i <= core::DetailCount; ++i) {
    lines.push_back(record.detailLabels[i]);
    lines.push_back(core::NumberLine(record.details[i]));
  }
  return lines;
}

std::string WriteCalcFile(const core::CalcRecord& record, platform::FileSystem& files, std::string_view path) {
  const std::vector<std::string> lines = CalcFileLines(record);
  return files.Replace(path, [&](platform::OutFile& out) {
    for (const std::string& line : lines) out.WriteLine(line);
  });
}

bool ReadCalcFile(core::CalcRecord& record, platform::InFile& in) {
  // An empty file has no title line at all: not a calculation file.
  if (in.AtEnd()) return false;
  record.titleLine = in.ReadLine();

  const auto readValue = [&](double& value) {
    if (!in.AtEnd()) value = core::ReadNumber(in.ReadLine());
  };
  for (double& value : record.inputs) readValue(value);
  if (core::HasConstants(record.edition)) {
    for (int k = 1; k <= core::ConstantCount; ++k) readValue(record.constants[k]);
    if (!in.AtEnd()) in.ReadLine();  // reserved line
  }
  for (int j = 1; j <= core::DetailCount; ++j) {
    record.detailLabels[j] = record.defaultDetailLabels[j];
    if (!in.AtEnd()) {
      std::string label = in.ReadLine();
      if (label.size() == record.defaultDetailLabels[j].size()) record.detailLabels[j] = std::move(label);
    }
    record.details[j] = 0;
    readValue(record.details[j]);
  }
  in.Close();
  if (core::HasConstants(record.edition)) core::CarryDetailSums(record);
  return static_cast<int>(record.titleLine.size()) == core::TitleLength;
}

namespace {
// A calculation file has a few kilobytes; what lies beyond the first
// megabyte of a file is never read, so that choosing some other large file
// of the extension cannot take all the memory (it is not a calculation file
// either way).
constexpr std::size_t CalcFileMaxBytes = std::size_t{1} << 20;
constexpr std::size_t TitleProbeBytes = 4096;
}  // namespace

bool ReadCalcFile(core::CalcRecord& record, platform::FileSystem& files, std::string_view path) {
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
