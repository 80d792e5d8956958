// Reports of the worked example and of a record full of edge cases, printed
// with F8 on the headless platform.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/core/worked_example.h"
#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/program_fixture.h"

namespace lora::testing {

inline const std::string ExampleTitle = "Beispieltitel: Kalkulation f\x81r ein Buch" + std::string(26, ' ');

// The worked example with a title. The retail price is typed (the field
// being edited when the record is filled in keeps its own text).
inline void FillWorkedExample(ProgramFixture& f) {
  f.Then([&f] {
     f.P().record = core::testing::WorkedExample(f.Ed().edition);
     f.P().record.titleLine = ExampleTitle;
   }).Enter("20");
}

// Everything 0 but other costs of 123,456.5 (so the margin and the profit
// are -123,456.5), free copies of -5, detail items of 1,500, 0, 250.50,
// 1,000,000 and 0.01 and two changed detail labels, one of them short.
inline void FillEdgeCases(ProgramFixture& f) {
  f.Then([&f] {
    core::CalcRecord& r = f.P().record;
    r.inputs[18] = 123456.5;
    r.inputs[2] = -5;
    r.details[1] = 1500;
    r.details[3] = 250.5;
    r.details[4] = 1e6;
    r.details[17] = 0.01;
    r.detailLabels[1] = "Lektorat";
    r.detailLabels[3] = "Satz und Repro..........";
  });
}

// The spool file's lines without their line ends, and what follows the
// last line end.
struct Spool {
  std::vector<std::string> lines;
  std::string rest;
};

inline Spool SplitSpool(const std::string& bytes) {
  Spool s;
  std::size_t pos = 0, end;
  while ((end = bytes.find("\r\n", pos)) != std::string::npos) {
    s.lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  s.rest = bytes.substr(pos);
  return s;
}

// An expected report (UTF-8, line feeds, "hh:mm:ss" for the time) as the
// bytes of a spool file.
inline std::string ExpectedSpool(const std::string& name) {
  const std::string text = ReadFile(std::string(LORA_PRINT_EXPECTED) + "/" + name);
  std::string bytes;
  for (char c : platform::Utf8ToCp437(text)) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return bytes;
}

// The time in the heading masked, as in the expected reports.
inline std::string MaskTime(std::string spool) {
  if (spool.size() >= 77) spool.replace(69, 8, "hh:mm:ss");
  return spool;
}

// Whether two spool files hold the same report, the time in the heading
// masked; where not, the first line that differs, in UTF-8, or the bytes
// after the last line.
inline ::testing::AssertionResult SameReport(const std::string& got, const std::string& want) {
  const Spool a = SplitSpool(MaskTime(got)), b = SplitSpool(MaskTime(want));
  for (std::size_t i = 0; i < std::max(a.lines.size(), b.lines.size()); ++i) {
    if (i < a.lines.size() && i < b.lines.size() && a.lines[i] == b.lines[i]) continue;
    auto shown = [i](const Spool& s) {
      return i < s.lines.size() ? "\"" + Visible(platform::Cp437ToUtf8(s.lines[i])) + "\"" : std::string("no line");
    };
    return ::testing::AssertionFailure() << "line " << i + 1 << " of " << a.lines.size() << " differs\n got: "
                                         << shown(a) << "\nwant: " << shown(b) << " (of " << b.lines.size() << ")";
  }
  if (a.rest != b.rest)
    return ::testing::AssertionFailure() << "after the last line\n got: \"" << Visible(a.rest) << "\"\nwant: \""
                                         << Visible(b.rest) << "\"";
  return ::testing::AssertionSuccess();
}

// What the printer gets for a spool file: each line after two blanks and
// with carriage return and line feed; the VGA edition adds a form feed after
// every 58 lines.
inline std::string PrinterBytes(const std::string& spool, bool pages) {
  Spool s = SplitSpool(spool);
  std::vector<std::string> lines = s.lines;
  if (!s.rest.empty()) lines.push_back(s.rest);
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += "  " + lines[i] + "\r\n";
    if (pages && (i + 1) % 58 == 0) bytes += "\f";
  }
  return bytes;
}

}  // namespace lora::testing
