// What the command-line tests share: calculation files made by hand, a
// folder of three titles, a run of the options into temporary files, and
// readers for their text and CSV.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "sheet/edition.h"
#include "tests/helpers.h"
#include "tests/temp_dir.h"

namespace lora::cli::testing {

using lora::testing::Lines;
using lora::testing::TempDir;
using lora::testing::Words;

// A calculation file as the save dialog writes it, made by hand: the title,
// the inputs 0-19, the five rates, line 27 (empty in the general edition's
// files, input 25 in the VGA edition's), 20 detail items left at their
// defaults.
inline std::string CalcFile(const std::string& title, const std::map<int, std::string>& inputs, bool vgaFormat) {
  std::string title65 = title;
  title65.resize(65, ' ');
  std::string file = title65 + "\r\n";
  for (int i = 0; i < 20; ++i) file += (inputs.count(i) ? inputs.at(i) : " 0 ") + "\r\n";
  for (const char* rate : {" 7 ", " 10 ", " 5 ", " 20 ", " 10 "}) file += std::string(rate) + "\r\n";
  file += vgaFormat ? " 2000 \r\n" : "\r\n";
  for (int j = 1; j <= 20; ++j) file += "\r\n 0 \r\n";  // a label line of the wrong length keeps the default
  return file;
}

// Price 20, 1000 copies sold, 50 free copies, discount 40 %, 0.50
// distribution per copy, advertising 1000, production 3000 fixed and 4 per
// copy, 10 % credited royalty on the retail price against a guarantee of
// 1500, other costs 200 and revenue 100.
inline const std::map<int, std::string> WorkedExample = {
    {0, " 20 "},   {1, " 1000 "}, {2, " 50 "},  {3, " 40 "},    {4, " .5 "},   {5, " 1000 "},
    {6, " 3000 "}, {7, " 4 "},    {13, " 10 "}, {17, " 1500 "}, {18, " 200 "}, {19, " 100 "},
};

struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome RunOptions(const sheet::EditionSettings& ed, const std::filesystem::path& dir, std::vector<std::string> args,
               int width = 80) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Outcome run;
  run.status = RunCommandLine(ed, args, dir, Output{out, err, width});
  auto slurp = [](std::FILE* f) {
    std::rewind(f);
    std::string text = lora::testing::ReadRest(f);
    std::fclose(f);
    return text;
  };
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

// The arguments of a run as a command line writes them, for the trace of a
// case.
inline std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
  return joined;
}

// A text as a regular expression that matches it and nothing else.
inline std::string RegexEscaped(const std::string& text) {
  std::string pattern;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

inline int Characters(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A folder of three titles: the worked example in both files' formats and a
// cheaper paperback.
class Folder {
 public:
  Folder() {
    dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", WorkedExample, true));
    dir.Write("beta.dat", CalcFile("Der \"kleine\" Weg; Taschenbuch", WorkedExample, false));
    std::map<int, std::string> paperback = WorkedExample;
    paperback[0] = " 10 ";
    paperback[1] = " 3000 ";
    dir.Write("GAMMA.DAT", CalcFile("Taschenbuch", paperback, true));
  }
  TempDir dir;
};

// A CSV reader with semicolons and quotes doubled inside quoted fields.
inline std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.emplace_back(1);
      ++i;
    } else {
      rows.back().back() += c;
    }
  }
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

// A number as a German spreadsheet reads it: an optional minus, digits, a
// decimal comma with digits, an exponent; anything else (a decimal point,
// a thousands separator, a blank) is no number and gives NaN, which no
// expectation of a value passes.
inline double GermanNumber(const std::string& text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  bool ok = digits();
  std::string c = text.substr(0, i);
  if (ok && i < text.size() && text[i] == ',') {
    ++i;
    const std::size_t start = i;
    ok = digits();
    c += "." + text.substr(start, i - start);
  }
  if (ok && i < text.size() && text[i] == 'E') {
    const std::size_t start = i++;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    ok = digits();
    c += text.substr(start, i - start);
  }
  if (!ok || i != text.size()) return std::nan("");
  return std::stod(c);
}

}  // namespace lora::cli::testing
