// Reading a PDF back with poppler-utils (pdftotext, pdfinfo, pdffonts,
// pdftoppm), for the tests of the report's and the handout's PDF.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lora::testing {

struct ToolResult {
  bool ok;
  std::string output;
};

inline ToolResult RunTool(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {false, "popen failed"};
  std::string out;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, out};
}

inline bool HavePdfTools() { return RunTool("command -v pdftotext pdfinfo pdffonts pdftoppm").ok; }

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The text of each page as laid out on a grid of 12 characters an inch
// (pdftotext -fixed 6, which keeps every blank between words), blanks at the ends of lines
// left out and empty lines at the end of a page dropped.
inline std::vector<std::vector<std::string>> PdfTextPages(const std::filesystem::path& pdf) {
  ToolResult r = RunTool("pdftotext -fixed 6 -enc UTF-8 " + Quoted(pdf) + " -");
  std::vector<std::vector<std::string>> pages(1);
  std::size_t pos = 0;
  while (pos < r.output.size()) {
    std::size_t end = r.output.find_first_of("\n\f", pos);
    if (end == std::string::npos) end = r.output.size();
    std::string line = r.output.substr(pos, end - pos);
    line.erase(line.find_last_not_of(' ') + 1);
    pages.back().push_back(line);
    if (end < r.output.size() && r.output[end] == '\f') pages.emplace_back();
    pos = end + 1;
  }
  for (auto& page : pages)
    while (!page.empty() && page.back().empty()) page.pop_back();
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The value of a field of pdfinfo ("Pages", "Page size", "Title", ...).
inline std::string PdfInfoField(const std::filesystem::path& pdf, const std::string& field) {
  ToolResult r = RunTool("pdfinfo " + Quoted(pdf));
  const std::string text = "\n" + r.output;
  const std::size_t at = text.find("\n" + field + ":");
  if (at == std::string::npos) return {};
  const std::size_t start = at;  // where the field begins in the output itself
  std::size_t value = r.output.find_first_not_of(' ', start + field.size() + 1);
  return r.output.substr(value, r.output.find('\n', value) - value);
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lora::testing
