#include "files/calc_file.h"

#include "core/number_text.h"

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

void WriteCalcFile(const core::CalcRecord& record, platform::FileSystem& files, std::string_view path) {
  const std::vector<std::string> lines = CalcFileLines(record);
  files.Replace(path, [&](platform::OutFile& out) {
    for (const std::string& line : lines) out.WriteLine(line);
  });
}

}  // namespace lora::files
