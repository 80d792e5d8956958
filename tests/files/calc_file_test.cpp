/*
 * Fixes the 67-line layout of a calculation file from both sides: CalcFileLines and WriteCalcFile
 * for writing, ReadCalcFile for reading, MissingAfter and EndedEarlyText for files that stop
 * short. In the vector of lines index 0 is the title, 1 to 20 are inputs, 21 to 25 the rates, 26
 * is the line in which the editions differ, and from 27 on labels and values of the 20 detail
 * items alternate. Messages and line counts run from 1, one above the index. The last test holds
 * the sample data file against the same layout.
 */
#include "files/calc_file.h"

#include <gtest/gtest.h>

#include "core/number_text.h"
#include "tests/helpers.h"
#include "tests/temp_dir.h"

namespace lora::files {
namespace {

// The first and the fifth rate get 7 and 10 wherever the edition keeps its rates, in constants[1]
// to [5] or in inputs[20] to [24], so both editions write the same lines for them. The title has
// 12 characters and is padded only when written.
core::CalcRecord Example(core::Edition edition) {
  core::CalcRecord r = core::MakeCalcRecord(edition);
  r.titleLine = "Kurzer Titel";
  r.inputs[0] = 24.8;
  r.inputs[1] = 2500;
  r.inputs[4] = 0.5;
  r.inputs[19] = 1e20;
  if (core::HasConstants(edition)) {
    r.constants[1] = 7;
    r.constants[5] = 10;
  } else {
    r.inputs[20] = 7;
    r.inputs[24] = 10;
  }
  r.details[1] = 1250;
  r.details[20] = -3;
  r.detailLabels[1] = "Satz                    ";
  return r;
}

TEST(CalcFile, TheGeneralEditionWritesItsRatesAndAnEmptyLine27) {
  const std::vector<std::string> lines = CalcFileLines(Example(core::Edition::General));
  ASSERT_EQ(lines.size(), 67u);
  EXPECT_EQ(lines[0], "Kurzer Titel" + std::string(53, ' '));
  // A number line begins with a blank or a minus sign and ends with a blank; there is no zero
  // before the decimal point, and large values take D for the exponent: 0.5 is " .5 ", 1e20 is "
  // 1D+20 ", -3 is "-3 ".
  EXPECT_EQ(lines[1], " 24.8 ");
  EXPECT_EQ(lines[2], " 2500 ");
  EXPECT_EQ(lines[3], " 0 ");
  EXPECT_EQ(lines[5], " .5 ");
  EXPECT_EQ(lines[20], " 1D+20 ");
  EXPECT_EQ(lines[21], " 7 ");
  EXPECT_EQ(lines[25], " 10 ");
  EXPECT_EQ(lines[26], "");
  EXPECT_EQ(lines[27], "Satz                    ");
  EXPECT_EQ(lines[28], " 1250 ");
  EXPECT_EQ(lines[29], "HK-fix 2                ");
  EXPECT_EQ(lines[65], "Sonst. Erl\x94" "se 5         ");
  EXPECT_EQ(lines[66], "-3 ");
}

TEST(CalcFile, TheVgaEditionWritesItsRatesAndInput25AsNumberLines) {
  core::CalcRecord r = Example(core::Edition::Vga);
  // inputs[25] has not been set yet, and still the line is not empty: this edition writes 0 as a
  // number.
  const std::vector<std::string> zero = CalcFileLines(r);
  EXPECT_EQ(zero[26], " 0 ");
  r.inputs[25] = 2000;
  const std::vector<std::string> lines = CalcFileLines(r);
  ASSERT_EQ(lines.size(), 67u);
  EXPECT_EQ(lines[21], " 7 ");
  EXPECT_EQ(lines[25], " 10 ");
  EXPECT_EQ(lines[26], " 2000 ");
  // Apart from line 27 the editions write the same file.
  std::vector<std::string> general = CalcFileLines(Example(core::Edition::General));
  general[26] = " 2000 ";
  EXPECT_EQ(lines, general);
}

TEST(CalcFile, TheTitleLineIsAlways65Characters) {
  core::CalcRecord r = core::MakeCalcRecord(core::Edition::General);
  r.titleLine = "";
  EXPECT_EQ(CalcFileLines(r)[0], std::string(65, ' '));
  r.titleLine = std::string(70, 'x');
  EXPECT_EQ(CalcFileLines(r)[0], std::string(65, 'x'));
}

TEST(CalcFile, ReadingGivesBackWhatWasWrittenAndStopsAfterTheLayout) {
  for (core::Edition edition : {core::Edition::General, core::Edition::Vga}) {
    SCOPED_TRACE(edition == core::Edition::Vga ? "VGA edition" : "general edition");
    lora::testing::TempDir dir;
    platform::FileSystem files(dir.Path());
    core::CalcRecord written = Example(edition);
    // The file holds the title at full length, so the record has to be padded before it can equal
    // the one read back.
    written.titleLine.resize(core::TitleLength, ' ');
    written.inputs[3] = 1.0 / 3;  // 15 significant digits survive
    WriteCalcFile(written, files, "KALK.DAT");
    dir.Write("LANG.DAT", dir.Read("KALK.DAT") + "Satz und Layout         \r\n 99 \r\n");

    for (const char* name : {"KALK.DAT", "LANG.DAT"}) {
      SCOPED_TRACE(name);
      core::CalcRecord read = core::MakeCalcRecord(edition);
      ASSERT_TRUE(ReadCalcFile(read, files, name).isCalcFile) << name;
      core::CalcRecord expected = written;
      if (core::HasConstants(edition)) core::CarryDetailSums(expected);  // the general edition carries while reading
      // The text of 1/3 ends after 15 digits, about 3e-16 short, so this input is compared with a
      // tolerance and then made equal for the exact comparison of the whole record.
      EXPECT_NEAR(read.inputs[3], 1.0 / 3, 1e-15);
      read.inputs[3] = expected.inputs[3];
      EXPECT_EQ(read, expected) << name;
    }
  }
}

TEST(CalcFile, AnEmptyFileIsNoCalculationAndChangesNothing) {
  lora::testing::TempDir dir;
  platform::FileSystem files(dir.Path());
  dir.Write("LEER.DAT", "");
  // The byte 0x1A ends the text of a file; standing first, it makes the file as empty as LEER.DAT.
  dir.Write("ZETT.DAT", "\x1a" "Text hinter Ctrl-Z\r\n");
  for (const char* name : {"LEER.DAT", "ZETT.DAT"}) {
    SCOPED_TRACE(name);
    core::CalcRecord r = Example(core::Edition::General);
    const core::CalcRecord before = r;
    EXPECT_FALSE(ReadCalcFile(r, files, name).isCalcFile) << name;
    EXPECT_EQ(r, before) << name;
  }
}

TEST(CalcFile, OnlyTheFirstMegabyteOfAFileIsRead) {
  lora::testing::TempDir dir;
  platform::FileSystem files(dir.Path());
  // A title, then a line of two megabytes (some other program's data file),
  // then a value that lies beyond the first megabyte.
  dir.Write("GROSS.DAT", std::string(65, 'x') + "\r\n" + std::string(2 << 20, ' ') + "\r\n 42 \r\n");
  core::CalcRecord r = core::MakeCalcRecord(core::Edition::General);
  r.inputs[1] = 5;
  EXPECT_TRUE(ReadCalcFile(r, files, "GROSS.DAT").isCalcFile);
  EXPECT_EQ(r.inputs[0], 0);
  EXPECT_EQ(r.inputs[1], 5) << "the line after the first megabyte is not read";
}

TEST(CalcFile, ReadingCountsTheLinesAFileHas) {
  for (core::Edition edition : {core::Edition::General, core::Edition::Vga}) {
    SCOPED_TRACE(edition == core::Edition::Vga ? "VGA edition" : "general edition");
    lora::testing::TempDir dir;
    platform::FileSystem files(dir.Path());
    std::vector<std::string> lines = CalcFileLines(Example(edition));
    lines[0].resize(core::TitleLength, ' ');
    std::string bytes;
    for (int n = 1; n <= CalcFileLineCount; ++n) {
      bytes += lines[n - 1] + "\r\n";
      dir.Write("KALK.DAT", bytes);
      core::CalcRecord r = core::MakeCalcRecord(edition);
      const CalcFileRead read = ReadCalcFile(r, files, "KALK.DAT");
      EXPECT_TRUE(read.isCalcFile) << n;
      EXPECT_EQ(read.lines, n);
      EXPECT_EQ(read.EndedEarly(), n < CalcFileLineCount) << n;
    }
    // A last line without its line end is a line; lines past the layout are not counted.
    for (const std::string& tail : {std::string(), std::string("Satz und Layout         \r\n 99 \r\n")}) {
      SCOPED_TRACE(tail.empty() ? "the last line without its line end" : "a line after the last");
      dir.Write("KALK.DAT", bytes.substr(0, tail.empty() ? bytes.size() - 2 : bytes.size()) + tail);
      core::CalcRecord r = core::MakeCalcRecord(edition);
      EXPECT_EQ(ReadCalcFile(r, files, "KALK.DAT").lines, CalcFileLineCount);
    }
  }
}

TEST(CalcFile, TheFirstValueWithoutALineIsNamedAsTheSheetCallsIt) {
  struct Case {
    core::Edition edition;
    int lines;
    const char* firstLabel;  // code page 437
    // True in the rows where a general-edition file ends among the inputs, so that the rates after
    // them are missing too.
    bool constantsToo;
    int firstDetail;
  };
  using core::Edition;
  // A literal is split after \x81 because the c that follows would be read as a further hex digit.
  const Case cases[] = {
      {Edition::General, 1, "Ladenpreis", true, 1},
      {Edition::General, 2, "Verkaufsauflage", true, 1},
      {Edition::General, 5, "Vertriebsst\x81" "ckkosten", true, 1},
      {Edition::General, 14, "Honorarsatz/Lp  (anr.)", true, 1},
      {Edition::General, 20, "Sonstige Erl\x94" "se", true, 1},
      {Edition::General, 21, "Mehrwertsteuersatz", false, 1},
      {Edition::General, 25, "Gewinnsatz/Np", false, 1},
      {Edition::General, 26, "", false, 1},  // only the reserved line and the detail items
      {Edition::General, 27, "", false, 1},
      {Edition::General, 28, "", false, 1},  // item 1 has its label, not its value
      {Edition::General, 29, "", false, 2},
      {Edition::General, 66, "", false, 20},
      {Edition::General, 67, "", false, 0},
      {Edition::Vga, 21, "Mehrwertsteuersatz", false, 1},
      {Edition::Vga, 26, "Deckungsbeitrag", false, 1},
      {Edition::Vga, 27, "", false, 1},
      {Edition::Vga, 40, "", false, 7},
  };
  for (const Case& c : cases) {
    const MissingValues m = MissingAfter(core::MakeCalcRecord(c.edition), c.lines);
    const std::string trace = std::string(c.edition == Edition::Vga ? "VGA" : "general") + ", " +
                              std::to_string(c.lines) + " lines";
    EXPECT_EQ(m.firstLabel, c.firstLabel) << trace;
    EXPECT_EQ(m.constantsToo, c.constantsToo) << trace;
    EXPECT_EQ(m.firstDetail, c.firstDetail) << trace;
  }
  EXPECT_EQ(EndedEarlyText("KURZ.DAT", 5), "KURZ.DAT endet nach Zeile 5 von 67");
}

TEST(SampleFile, TheShippedCalculationIsInTheFileFormat) {
  const std::string data = lora::testing::ReadFile(std::string(LORA_DATA_DIR) + "/LORANDIX.DAT");
  ASSERT_FALSE(data.empty()) << "data/LORANDIX.DAT";
  ASSERT_TRUE(data.ends_with("\r\n")) << "every line ends with CR LF";
  const std::vector<std::string> lines = lora::testing::CrLfLines(data);
  ASSERT_EQ(lines.size(), 67u);
  EXPECT_EQ(lines[0].size(), 65u);
  EXPECT_EQ(lines[26], "");
  // Every number line is what the program itself writes for its value, and
  // every label is as long as the default labels.
  for (int i = 1; i < 67; ++i) {
    if (i == 26) continue;
    // Labels sit at 27, 29 and so on up to 65; the index after each of them holds its value.
    bool label = i >= 27 && (i - 27) % 2 == 0;
    if (label)
      EXPECT_EQ(lines[i].size(), 24u) << "line " << i + 1;
    else
      EXPECT_EQ(lines[i], core::NumberLine(core::ReadNumber(lines[i]))) << "line " << i + 1;
  }
  // The detail groups add up to the fields they itemise.
  auto sum = [&](int first) {
    double s = 0;
    // The value of an item is at index 26 + 2 * item: 28 for item 1, 66 for item 20.
    for (int item = first; item < first + 5; ++item) s += core::ReadNumber(lines[26 + 2 * item]);
    return s;
  };
  // Four groups of five items: 1 to 5 sum to inputs[6], 6 to 10 to inputs[7], 11 to 15 to
  // inputs[18], 16 to 20 to inputs[19], each one index higher among the lines.
  EXPECT_DOUBLE_EQ(sum(1), core::ReadNumber(lines[7]));
  EXPECT_DOUBLE_EQ(sum(6), core::ReadNumber(lines[8]));
  EXPECT_DOUBLE_EQ(sum(11), core::ReadNumber(lines[19]));
  EXPECT_DOUBLE_EQ(sum(16), core::ReadNumber(lines[20]));
}

}  // namespace
}  // namespace lora::files
