// Reading a PDF back with poppler-utils (pdftotext, pdfinfo, pdffonts,
// pdftoppm), for the tests of the report's and the handout's PDF.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/helpers.h"

namespace lora::testing {

// A tool's output with its errors, and its status.
inline CommandRun RunTool(const std::string& command) { return RunCommand(command + " 2>&1"); }

inline bool HavePdfTools() { return RunTool("command -v pdftotext pdfinfo pdffonts pdftoppm").Ok(); }

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The text of each page as laid out on a grid of 12 characters an inch
// (pdftotext -fixed 6, which keeps every blank between words), blanks at the ends of lines
// left out and empty lines at the end of a page dropped.
inline std::vector<std::vector<std::string>> PdfTextPages(const std::filesystem::path& pdf) {
  CommandRun r = RunTool("pdftotext -fixed 6 -enc UTF-8 " + Quoted(pdf) + " -");
  std::vector<std::vector<std::string>> pages(1);
  std::size_t pos = 0;
  while (pos < r.out.size()) {
    std::size_t end = r.out.find_first_of("\n\f", pos);
    if (end == std::string::npos) end = r.out.size();
    std::string line = r.out.substr(pos, end - pos);
    line.erase(line.find_last_not_of(' ') + 1);
    pages.back().push_back(line);
    if (end < r.out.size() && r.out[end] == '\f') pages.emplace_back();
    pos = end + 1;
  }
  for (auto& page : pages)
    while (!page.empty() && page.back().empty()) page.pop_back();
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The value of a field of pdfinfo ("Pages", "Page size", "Title", ...).
inline std::string PdfInfoField(const std::filesystem::path& pdf, const std::string& field) {
  CommandRun r = RunTool("pdfinfo " + Quoted(pdf));
  const std::string text = "\n" + r.out;
  const std::size_t at = text.find("\n" + field + ":");
  if (at == std::string::npos) return {};
  const std::size_t start = at;  // where the field begins in the output itself
  std::size_t value = r.out.find_first_not_of(' ', start + field.size() + 1);
  return r.out.substr(value, r.out.find('\n', value) - value);
}

}  // namespace lora::testing
