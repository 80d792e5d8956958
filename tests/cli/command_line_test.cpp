/*
 * Runs the command-line options on hand-made calculation files in a temporary folder and checks
 * the exit status, standard output and standard error for both editions. The usual path is
 * CalcFile into a folder, RunOptions over it, then Lines, Words or ReadCsv to pick single figures
 * out of the captured text. Where a test needs a row's fields or an injected read fault, it calls
 * ReadOverview and OverviewTable directly. The files hold their titles in code page 437 while the
 * output is expected in UTF-8, so the same title appears in two spellings. The tests share no
 * folder; every one builds its own.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/overview.h"
#include "platform/files.h"
#include "platform/cp437.h"
#include "print/report.h"
#include "tests/print/print_fixture.h"
#include "tests/cli/cli_fixture.h"
#include "tests/temp_dir.h"
#include "tests/matchers.h"

namespace lora::cli {
namespace {

using ::testing::StartsWith;
using lora::testing::ContainsBytes;
using ::testing::Not;
using namespace lora::cli::testing;

// The figures the worked example gives on the VGA edition's sheet.
const std::vector<std::string> WorkedFiguresVga = {"20.00", "1000", "11215", "-1267", "-11.3", "-3510",
                                                   "-31.3", "0",    "0",     "33.27", "42.22"};

TEST(Overview, OneRowPerFileInTheCataloguesOrderWithTheSheetsFigures) {
  Folder f;
  const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--liste"}, 200);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // Must stop the test on failure, because lines[6] is read below.
  ASSERT_GE(lines.size(), 7u) << run.out;
  EXPECT_EQ(Words(lines[0]), (std::vector<std::string>{"Datei", "Titel", "Lp", "Aufl.", "Umsatz", "DB", "DB%",
                                                       "Gewinn", "G%", "DA", "I", "DA", "II", "MLp", "I", "DS-Lp"}));
  // A wide terminal: one line per file, the whole title.
  EXPECT_EQ(lines[2].substr(0, 9), "ALPHA.DAT");
  EXPECT_THAT(lines[2], ContainsBytes("Wanderf\u00fchrer Allg\u00e4u"));
  std::vector<std::string> words = Words(lines[2]);
  // The figures are counted from the end of the line, since the title before them splits into a
  // varying number of words (two here, four in beta.dat). The revenue 11215 is 1000 copies at 20 /
  // 1.07 less 40 %, which is 11214.953.
  EXPECT_EQ(std::vector<std::string>(words.end() - 11, words.end()), WorkedFiguresVga);
  // The general edition's file in the VGA edition: its line 27 gives 0 for
  // the target contribution margin, which these figures do not use.
  EXPECT_EQ(lines[3].substr(0, 8), "beta.dat");
  words = Words(lines[3]);
  EXPECT_EQ(std::vector<std::string>(words.end() - 11, words.end()), WorkedFiguresVga);
  EXPECT_EQ(lines[4].substr(0, 9), "GAMMA.DAT");
  // Sums of revenue, contribution margin and profit only.
  const std::vector<std::string> sum = Words(lines[6]);
  // Words drops the blank columns, so the columns without a sum leave no trace and the three sums
  // follow directly on the row's name.
  ASSERT_EQ(sum.size(), 4u) << lines[6];
  EXPECT_EQ(sum[0], "Summe");
}

TEST(Overview, TheGeneralEditionReadsTheRatesOfBothFilesAsItsConstants) {
  Folder f;
  const Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--liste"}, 200);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  for (int row : {2, 3}) {
    SCOPED_TRACE(lines[row].substr(0, 9));
    const std::vector<std::string> words = Words(lines[row]);
    const std::vector<std::string> expected = {"20.00", "1000", "11215", "-1267", "-11.3", "-3510", "-31.3"};
    // Of the eleven figures the first seven are compared here, price to profit margin; the last
    // four are the thresholds checked one by one below.
    EXPECT_EQ(std::vector<std::string>(words.end() - 11, words.end() - 4), expected) << lines[row];
    // No limit of the print runs in this edition (the calculation's own tests
    // check what these thresholds mean).
    EXPECT_EQ(words[words.size() - 4], "1499");
    EXPECT_EQ(words[words.size() - 3], "1180");
    EXPECT_EQ(words[words.size() - 2], "33.27");
    EXPECT_EQ(words.back(), "42.22");
  }
}

TEST(Overview, AnEightyColumnTerminalGetsTheWholeTitleAboveTheFigures) {
  Folder f;
  const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--liste"}, 80);
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> lines = Lines(run.out);
  // The width is counted in characters, not bytes: each umlaut takes two bytes in UTF-8, so size()
  // would report a line that fits as too long.
  for (const std::string& line : lines) EXPECT_LE(Characters(line), 80) << line;
  // The row is looked up by its beginning because the two-line layout has another heading height
  // than the wide one.
  auto alpha = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ALPHA.DAT", 0) == 0; });
  ASSERT_NE(alpha, lines.end());
  EXPECT_THAT(*alpha, ContainsBytes("Wanderf\u00fchrer Allg\u00e4u"));
  // The whole line is compared, not only its end, which also shows that nothing of the title has
  // run over into the figures' line.
  EXPECT_EQ(Words(*(alpha + 1)), WorkedFiguresVga);
}

TEST(Overview, ALongTitleIsShortenedButNoFigure) {
  TempDir dir;
  // 65 letters fill the title line of the file completely, so there are no padding blanks that
  // could be dropped to make room.
  dir.Write("LANG.DAT", CalcFile(std::string(65, 'T'), WorkedExample, true));
  // 120 columns: one line per file, the title shortened to what is left;
  // 80 columns: the title has a line of its own and is whole.
  for (int width : {120, 80}) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    const Outcome run = RunOptions(sheet::VgaEdition(), dir.Path(), {"--liste"}, width);
    for (const std::string& line : Lines(run.out)) EXPECT_LE(Characters(line), width) << line;
    if (width == 120) {
      EXPECT_THAT(run.out, ContainsBytes("T\u2026")) << "the title shortened";
      // 64 letters and the ellipsis would be a title cut by one letter only; at this width that
      // would leave too little room for the figures.
      EXPECT_THAT(run.out, Not(ContainsBytes(std::string(64, 'T') + "\u2026"))) << "by more than its last letter";
    } else {
      EXPECT_THAT(run.out, Not(ContainsBytes("\u2026"))) << "the title whole";
    }
    // 66 letters in a row would mean that pieces of the title were printed side by side.
    EXPECT_THAT(run.out, Not(ContainsBytes(std::string(66, 'T'))));
    if (width == 80) {
      EXPECT_THAT(run.out, ContainsBytes(std::string(65, 'T')));
    }
    // The figures must come through whole at both widths: when space is short, only the title may
    // give way.
    for (const char* figure : {"11215", "-3510", "-31.3", "33.27", "42.22"})
      EXPECT_THAT(run.out, ContainsBytes(figure)) << width << " " << figure;
  }
}

TEST(Overview, AWrongOrUnreadableFileIsNotedAndTheListGoesOn) {
  Folder f;
  // Two kinds of file that are no calculation: one whose first line is far shorter than the 65
  // characters of a title, and one with no line at all.
  f.dir.Write("AAA.DAT", "kein Titel\r\n");
  f.dir.Write("BBB.DAT", "");
  platform::FileSystem files(f.dir.Path());
  // The hook returns the error number to report, or 0 to let the operation through. Only the
  // opening of beta.dat fails, so the other files are really read. Unlike file permissions, this
  // also works for a user whom permissions do not stop, such as root.
  files.SetFaultHook([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Open && name == "beta.dat" ? EACCES : 0;
  });
  const std::vector<OverviewRow> rows = ReadOverview(sheet::VgaEdition(), files);
  // All five files get a row, readable or not. They are sorted without regard to case: AAA, ALPHA,
  // BBB, beta, GAMMA. Sorting by byte value would put beta.dat last.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].file, "AAA.DAT");
  EXPECT_EQ(rows[0].note, "keine Kalkulationsdatei");
  EXPECT_EQ(rows[2].note, "keine Kalkulationsdatei");
  EXPECT_EQ(rows[3].file, "beta.dat");
  EXPECT_EQ(rows[3].note, "nicht lesbar, Fehler-Nr. 70");
  // The row behind the failed one has its figures, so the error did not end the reading.
  EXPECT_EQ(rows[4].file, "GAMMA.DAT");
  EXPECT_TRUE(rows[4].note.empty());
  const std::string table = OverviewTable(rows, 80);
  // At 80 columns the first file stands at index 3, one further down than in the wide table. The
  // note in brackets takes the place of title and figures, so this row needs no second line.
  EXPECT_EQ(Words(Lines(table)[3]), (std::vector<std::string>{"AAA.DAT", "(keine", "Kalkulationsdatei)"})) << table;
  // The sum counts only the files with figures.
  const std::vector<std::string> lines = Lines(table);
  auto sum = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Summe", 0) == 0; });
  // At this width the sums stand on the line below the word Summe, as a file's figures stand below
  // its title; that line must exist before it is read.
  ASSERT_NE(sum + 1, lines.end());
  // The expected sums are added unrounded and rounded once at the end. For the revenue that is
  // 11214.953 + 16822.430 = 28037.383, shown as 28037.
  auto whole = [](double value) { return std::to_string(std::llround(value)); };
  EXPECT_EQ(Words(*(sum + 1)), (std::vector<std::string>{whole(rows[1].revenue + rows[4].revenue),
                                                         whole(rows[1].margin + rows[4].margin),
                                                         whole(rows[1].profit + rows[4].profit)}));
}

TEST(Overview, AnEmptyFolderSaysSoAndAnUnreadableFolderFails) {
  TempDir dir;
  // An empty folder is an answer, not an error: status 0 and the sentence on standard output.
  Outcome run = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--liste"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Keine Kalkulationsdateien (*.DAT) in diesem Verzeichnis.\n");
  // The subfolder is never created, so listing it fails: status 2, nothing on standard output and
  // the message on standard error, under the general edition's program name.
  run = RunOptions(sheet::GeneralEdition(), dir.Path() / "fehlt", {"--liste"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, StartsWith("lorandix: Das Verzeichnis kann nicht gelesen werden: Fehler-Nr. 76"));
}

// The first `count` lines of a file's bytes.
std::string FirstLines(const std::string& file, int count) {
  // Each round moves `end` just behind the next line end, so the result keeps its last CR LF and
  // stops exactly between two lines. The file must have at least `count` line ends: a find without
  // a hit gives npos, and adding 2 wraps round to the start.
  std::size_t end = 0;
  for (int i = 0; i < count; ++i) end = file.find("\r\n", end) + 2;
  return file.substr(0, end);
}

TEST(Overview, AFileThatEndedEarlyIsMarkedInItsRowAndLeftOutOfTheSums) {
  struct Case {
    const sheet::EditionSettings* ed;
    int lines;
    const char* warning;
  };
  const Case cases[] = {
      {&sheet::VgaEdition(), 1, "KURZ.DAT endet nach Zeile 1 von 67, Werte ab Ladenpreis fehlen; nicht in der Summe"},
      {&sheet::VgaEdition(), 3, "KURZ.DAT endet nach Zeile 3 von 67, Werte ab Freiexemplare fehlen; nicht in der Summe"},
      {&sheet::GeneralEdition(), 3,
       "KURZ.DAT endet nach Zeile 3 von 67, Werte ab Freiexemplare und die Konstanten fehlen; nicht in der Summe"},
      {&sheet::VgaEdition(), 26,
       "KURZ.DAT endet nach Zeile 26 von 67, Werte ab Deckungsbeitrag fehlen; nicht in der Summe"},
      {&sheet::GeneralEdition(), 66,
       "KURZ.DAT endet nach Zeile 66 von 67, Einzelposten ab Nr. 20 fehlen; nicht in der Summe"},
      // Every value of the sheet there, none of the detail items.
      {&sheet::GeneralEdition(), 27, "KURZ.DAT endet nach Zeile 27 von 67, Einzelposten fehlen; nicht in der Summe"},
      {&sheet::VgaEdition(), 28, "KURZ.DAT endet nach Zeile 28 von 67, Einzelposten fehlen; nicht in der Summe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ed->programName << ", " << c.lines << " lines");
    // A new folder for each case, so that KURZ.DAT is cut from a complete file every time and no
    // earlier version remains.
    TempDir dir;
    dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", WorkedExample, true));
    dir.Write("KURZ.DAT", FirstLines(CalcFile("Gek\x81rzt", WorkedExample, true), c.lines));
    platform::FileSystem files(dir.Path());
    const std::vector<OverviewRow> rows = ReadOverview(*c.ed, files);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].warning, "");
    EXPECT_EQ(rows[1].warning, c.warning);
    // A shortened file is not an unreadable one: the note stays empty and only the warning is set,
    // which is why the row still shows figures.
    EXPECT_EQ(rows[1].note, "");
    EXPECT_EQ(rows[1].title, "Gek\x81rzt");

    // The table: the row marked, its figures shown, the file named below, the sums ALPHA's alone.
    const Outcome table = RunOptions(*c.ed, dir.Path(), {"--liste"}, 200);
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    ASSERT_GE(lines.size(), 7u) << table.out;
    // The title of KURZ.DAT is a single word, so the row must have exactly 13 words. A figure left
    // blank would lower the count.
    EXPECT_EQ(Words(lines[3]).size(), 2u + 11) << "name, title and the figures: " << lines[3];
    EXPECT_THAT(lines[3], StartsWith("KURZ.DAT*  Gek\u00fcrzt")) << table.out;
    EXPECT_EQ(lines.back(), std::string("* ") + c.warning);
    const std::vector<std::string> alpha = Words(lines[2]), sum = Words(lines[5]);
    ASSERT_EQ(sum.size(), 4u) << lines[5];
    // Counted from the end of ALPHA's row, the eleven figures put the revenue at 9 and the profit
    // at 6. The figures of KURZ.DAT would change these sums if they were counted.
    EXPECT_EQ(sum[1], alpha[alpha.size() - 9]) << "revenue";
    EXPECT_EQ(sum[3], alpha[alpha.size() - 6]) << "profit";

    const Outcome csv = RunOptions(*c.ed, dir.Path(), {"--liste", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Skips the three bytes of the UTF-8 byte order mark, which would otherwise become part of the
    // first cell.
    const auto cells = ReadCsv(csv.out.substr(3));
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[2][0], "KURZ.DAT");
    // Column 13 is the last one, Hinweis; the CSV puts the warning there instead of marking the
    // file name with a star.
    EXPECT_EQ(cells[2][13], c.warning);
    EXPECT_NE(cells[2][4], "") << "the figures are there";
    EXPECT_EQ(cells[1][13], "");
    EXPECT_EQ(cells[3][0], "Summe");
    EXPECT_EQ(cells[3][4], cells[1][4]) << "the sum is ALPHA's alone";
  }
}

TEST(RunCommandLine, TheSheetAndTheReportOfAFileThatEndedEarlyWarnOnStderr) {
  TempDir dir;
  dir.Write("GANZ.DAT", CalcFile("Ganz", WorkedExample, true));
  // Five lines are the title and inputs 0 to 3, so the distribution cost per copy is the first
  // value missing.
  dir.Write("KURZ.DAT", FirstLines(CalcFile("Gek\x81rzt", WorkedExample, true), 5));
  dir.Write("EINZEL.DAT", FirstLines(CalcFile("Einzelposten", WorkedExample, true), 30));
  struct Case {
    std::string option, name, err;
  };
  const Case cases[] = {
      {"--rechnen", "kurz",
       "lorapix: Warnung: KURZ.DAT endet nach Zeile 5 von 67, Werte ab Vertriebsst\u00fcckkosten fehlen (mit 0 "
       "gerechnet).\n"},
      {"--bericht", "Kurz.dat",
       "lorapix: Warnung: KURZ.DAT endet nach Zeile 5 von 67, Werte ab Vertriebsst\u00fcckkosten fehlen (mit 0 "
       "gerechnet).\n"},
      {"--rechnen", "EINZEL",
       "lorapix: Warnung: EINZEL.DAT endet nach Zeile 30 von 67, Einzelposten ab Nr. 2 fehlen (mit 0 gerechnet).\n"},
      {"--rechnen", "GANZ", ""},
      {"--bericht", "GANZ", ""},
  };
  // The names are typed in other cases and partly without the extension, yet the warning gives the
  // file's name as it stands in the folder. The warning goes to standard error alone and leaves
  // the status at 0, so redirected output holds nothing but the sheet or report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.name);
    const Outcome run = RunOptions(sheet::VgaEdition(), dir.Path(), {c.option, c.name});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.err);
    EXPECT_GT(run.out.size(), 500u) << "the sheet or report is printed all the same";
  }
  // What is printed is the file's calculation with 0 for what it lacks.
  const Outcome shortSheet = RunOptions(sheet::VgaEdition(), dir.Path(), {"--rechnen", "KURZ"});
  const std::vector<std::string> lines = Lines(shortSheet.out);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Gek\u00fcrzt");
  // The discount is the last value in the file and the line below it the first one missing, so
  // these two lines show exactly where the reading stopped.
  EXPECT_EQ(lines[5].substr(0, 33), "Rabattsatz.............     40.00");
  EXPECT_THAT(lines[6], StartsWith("Vertriebsst\u00fcckkosten...      0.00"));
}

TEST(Overview, TheCsvOpensInAGermanSpreadsheetWithTheFiguresUnrounded) {
  Folder f;
  const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--liste", "--csv"});
  ASSERT_EQ(run.status, 0);
  // The UTF-8 byte order mark, by which a spreadsheet recognises the encoding; without it the
  // umlauts could be read in another code page.
  ASSERT_EQ(run.out.substr(0, 3), "\xEF\xBB\xBF");
  const auto rows = ReadCsv(run.out.substr(3));
  // The heading, three files and the sums. ReadCsv drops the empty row that follows the last line
  // end.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Datei", "Titel", "Ladenpreis", "Verkaufsauflage", "Umsatz",
                                               "Deckungsbeitrag", "Deckungsspanne %", "Gewinn", "Gewinnspanne %",
                                               "Deckungsauflage I", "Deckungsauflage II", "Mindest-Lp I",
                                               "DS-Ladenpreis", "Hinweis"}));
  EXPECT_EQ(rows[1][1], "Wanderf\u00fchrer Allg\u00e4u");
  // This title holds both the separator and quotes, so it comes back whole only if the cell was
  // quoted and its inner quotes doubled.
  EXPECT_EQ(rows[2][1], "Der \"kleine\" Weg; Taschenbuch");
  ASSERT_EQ(rows[1].size(), 14u);
  // GermanNumber gives NaN for a decimal point or a thousands separator, and NaN passes no
  // comparison, so these lines check the number format along with the value.
  EXPECT_NEAR(GermanNumber(rows[1][4]), 11214.953, 0.0005);
  EXPECT_NEAR(GermanNumber(rows[1][5]), -1267.290, 0.0005);
  EXPECT_NEAR(GermanNumber(rows[1][7]), -3510.280, 0.0005);
  EXPECT_NEAR(GermanNumber(rows[1][11]), 33.272, 0.0005);
  EXPECT_NEAR(GermanNumber(rows[1][12]), 42.224, 0.0005);
  // More than the table's decimals: the figure as calculated.
  EXPECT_GT(rows[1][4].size(), std::string("11214,95").size());
  EXPECT_EQ(rows[4][0], "Summe");
  // Prices are not added up; the cell stays empty but keeps its place, so the revenue remains in
  // column 4.
  EXPECT_EQ(rows[4][2], "");
  // The sum is formed from the printed cells. The tolerance of 1e-6 holds only because neither
  // they nor the total are rounded to the table's decimals.
  const double revenue = GermanNumber(rows[1][4]) + GermanNumber(rows[2][4]) + GermanNumber(rows[3][4]);
  EXPECT_NEAR(GermanNumber(rows[4][4]), revenue, 1e-6);
}

TEST(RunCommandLine, MistakesGiveAGermanMessageAndStatusTwo) {
  Folder f;
  // A file that exists but is no calculation, to keep that message apart from the one for a name
  // that is not found.
  f.dir.Write("FALSCH.DAT", "zu kurz\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // A name that is not found is repeated as it was typed, without an extension added or the case
  // changed. In the last case the file does exist, and still no sheet is printed: the surplus
  // option is refused before any output.
  const Case cases[] = {
      {{"--unsinn"}, "lorapix: Unbekannte Option --unsinn (lorapix --help zeigt die Optionen).\n"},
      {{"--rechnen"}, "lorapix: Bei --rechnen fehlt der Dateiname.\n"},
      {{"--rechnen", "FEHLT"}, "lorapix: Datei FEHLT nicht gefunden.\n"},
      {{"--bericht", "fehlt.dat"}, "lorapix: Datei fehlt.dat nicht gefunden.\n"},
      {{"--rechnen", "FALSCH"}, "lorapix: FALSCH ist keine Kalkulationsdatei.\n"},
      {{"--rechnen", "ALPHA", "--liste"}, "lorapix: Zu --rechnen NAME geh\u00f6rt keine weitere Option.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
}

TEST(RunCommandLine, HelpAndVersion) {
  TempDir dir;
  Outcome run = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "lorandix 5.0\n");
  run = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, ContainsBytes("F3 Konstanten"));
  EXPECT_THAT(run.out, ContainsBytes("--liste --csv"));
  // The help differs by edition: F3 stands for the constants in one and for a chart in the other.
  run = RunOptions(sheet::VgaEdition(), dir.Path(), {"--help"});
  EXPECT_THAT(run.out, ContainsBytes("F3 DB-Grafik"));
  EXPECT_EQ(run.err, "");
}

TEST(RunCommandLine, TheSheetAsTextStandsAsOnTheScreenWithoutFrame) {
  Folder f;
  const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--rechnen", "alpha"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared byte for byte, including the blank second line and the final line end. The figures
  // can be followed by hand: production is 3000 + 4 * 1050 = 7200, since free copies are printed
  // too, and the royalty is 10 % of 20 for 1000 copies, 2000, which exceeds the guarantee of 1500.
  EXPECT_EQ(run.out, R"(Wanderführer Allgäu

Ladenpreis.............     20.00     Umsatz.............       11,214.953
Verkaufsauflage........   1000.00   - Vertriebskosten....        1,621.495
Freiexemplare..........     50.00   - Werbekosten........        1,560.748
Rabattsatz.............     40.00   - Herstellungskosten.        7,200.000
Vertriebsstückkosten...      0.50   - Honorarkosten......        2,000.000
Fester Werbeetat.......   1000.00   - Sonstige Kosten....          200.000
Fixe Herstellkosten....   3000.00   + Sonstige Erlöse....          100.000
Var.Herstellstückkosten      4.00   = Deckungsbeitrag....       -1,267.290
Honorarsatz/Lp.........      0.00     * Deckungsspanne.%.          -11.300
Honorarsatz/Nlp........      0.00   - Gemeinkosten.......        2,242.991
Honorarsatz/Np.........      0.00   = Gewinn.............       -3,510.280
Honorarstückkosten.....      0.00     * Gewinnspanne...%.          -31.300
Honorarpauschale.......      0.00     Investitionskosten.        9,800.000
Honorarsatz/Lp  (anr.).     10.00     Absatzhon.  (anr.).        2,000.000
Honorarsatz/Nlp (anr.).      0.00     Druckauflage.......        1,050.000
Honorarsatz/Np  (anr.).      0.00     Multiplikator......            2.778
Honorarstückko. (anr.).      0.00   * DS-Ladenpreis......           42.224
Honorargarantie (anr.).   1500.00     DS-Verkaufsauflage.            0.000
Sonstige Kosten........    200.00   * Mindest-Lp  I......           33.272
Sonstige Erlöse........    100.00     Mindest-Lp II......           23.365
Mehrwertsteuersatz.....      7.00   * Deckungsauflage  I.            0.000
Vertriebskostensatz/Np.     10.00     Deckungsauflage II.            0.000
Werbekostensatz/Np.....      5.00   * Verkaufsauflage  I.        5,444.970
Gemeinkostensatz/Np....     20.00     Verkaufsauflage II.        1,417.874
Gewinnsatz/Np..........     10.00   * DB-Ladenpreis......           28.675
Deckungsbeitrag........   2000.00     DB-Verkaufsauflage.        2,077.350
)");
}

TEST(RunCommandLine, ANameMayCarryADirectory) {
  Folder f;
  const Outcome plain = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--rechnen", "alpha"});
  // An absolute name must win over the working folder, here the root directory. It is given
  // without the extension, so case and extension are completed in the named directory as well.
  const Outcome absolute = RunOptions(sheet::VgaEdition(), "/", {"--rechnen", (f.dir.Path() / "alpha").string()});
  // A relative name counts from the folder handed to the run, not from the test process's own
  // working directory.
  const Outcome relative =
      RunOptions(sheet::VgaEdition(), f.dir.Path().parent_path(), {"--rechnen", f.dir.Path().filename().string() + "/ALPHA.dat"});
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(absolute.status, 0) << absolute.err;
  EXPECT_EQ(absolute.out, plain.out);
  EXPECT_EQ(relative.status, 0) << relative.err;
  EXPECT_EQ(relative.out, plain.out);
}

TEST(RunCommandLine, TheGeneralEditionsSheetAsTextEndsWithItsRates) {
  Folder f;
  const Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--rechnen", "beta.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // The title, a blank line, 20 inputs beside their results, another blank line and the five
  // rates. The rates therefore start at index 23 and end at 27.
  ASSERT_EQ(lines.size(), 1u + 1 + 20 + 1 + 5);
  EXPECT_EQ(lines[0], "Der \"kleine\" Weg; Taschenbuch");
  EXPECT_EQ(lines[2], "Ladenpreis.............     20.00     Umsatz.............       11,214.953");
  EXPECT_EQ(lines[23], "Mehrwertsteuersatz.....      7.00");
  EXPECT_EQ(lines[27], "Gewinnsatz/Np..........     10.00");
}

// The report as the spool file of F8 holds it after loading the same file,
// in UTF-8 (the time of day in the heading masked).
TEST(RunCommandLine, TheReportIsTheSpoolFilesLinesInUtf8) {
  // The report is made twice from one file, first by the interactive program and then by the
  // option, and the two are compared. Both editions are run because each has its own report.
  for (const sheet::EditionSettings* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    lora::testing::ProgramFixture f(*ed);
    f.dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", WorkedExample, true));
    // F6 with one file: F10 chooses it; F8 writes the spool file.
    f.Key(platform::keys::F(6)).Key(platform::keys::F(10)).Key(platform::keys::F(8)).Quit();
    // Works through the keys queued above and returns after the last one, so the spool file is
    // complete when it is read.
    f.Run();
    const std::string spool = f.dir.Read("LORANDIX.DRK");
    ASSERT_GT(spool.size(), 1000u);
    const Outcome run = RunOptions(*ed, f.dir.Path(), {"--bericht", "ALPHA"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, ContainsBytes("Wanderf\u00fchrer Allg\u00e4u"));
    // The option's output is turned back into code page 437, the encoding of the spool file, and
    // not the other way round.
    EXPECT_TRUE(lora::testing::SameReport(platform::Utf8ToCp437(run.out), spool)) << "against the spool file";
    // The option prints to standard output only; the spool file of the last F8 must survive it
    // unchanged.
    EXPECT_EQ(f.dir.Read("LORANDIX.DRK"), spool) << "the spool file was touched";
  }
}

TEST(RunCommandLine, NoOptionChangesAFileInTheFolder) {
  Folder f;
  f.dir.Write("FALSCH.DAT", "zu kurz\r\n");
  // A spool file that is already there, so that overwriting it would be noticed and not only
  // creating it.
  f.dir.Write("LORANDIX.DRK", "der letzte Bericht\r\n");
  // Taken after the last file is written; from here on any difference comes from the options.
  const auto before = lora::testing::FolderEntries(f.dir.Path());
  // Runs that succeed and runs that fail are mixed, because an error path must leave the folder
  // alone too.
  const std::vector<std::vector<std::string>> options = {
      {"--liste"}, {"--liste", "--csv"}, {"--rechnen", "ALPHA"}, {"--bericht", "ALPHA"}, {"--rechnen", "FALSCH"},
      {"--help"},  {"--version"},        {"--falsch"},
      {"--tabelle", "ALPHA"}, {"--tabelle", "ALPHA", "--csv", "--preise", "10 20,5"},
      {"--vergleich", "ALPHA", "beta", "GAMMA"}, {"--vergleich", "ALPHA", "GAMMA", "--csv"},
      {"--ziel", "ALPHA", "--gewinn", "5000"}, {"--ziel", "GAMMA", "--spanne", "10", "--csv"}};
  // Status and output are ignored here. RunOptions captures the output in temporary files of its
  // own, so it adds nothing to the folder.
  for (const auto* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()})
    for (const auto& args : options) RunOptions(*ed, f.dir.Path(), args);
  // One comparison after all runs: a failure shows that some option changed the folder, but not
  // which one.
  EXPECT_EQ(lora::testing::FolderEntries(f.dir.Path()), before);
}

}  // namespace
}  // namespace lora::cli
