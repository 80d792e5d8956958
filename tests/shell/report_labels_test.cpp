// The labels of the inputs, results, rates and detail items as the report
// shows them: every label followed by its value, so that the values stand
// in their columns only where each label has its width, and a line for each
// row of the sheet, each rate and each detail item. (The rows on the screen
// are compared in the startup and editor tests.)
#include <gtest/gtest.h>

#include "print/report.h"
#include "tests/helpers.h"
#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

// `count` lines of the report F8 leaves in the spool file after the first
// `skipped`, as UTF-8.
std::string ReportLines(ProgramFixture& f, std::size_t skipped, std::size_t count) {
  const std::vector<std::string> lines = print::SpoolLines(f.dir.Read(print::SpoolFileName));
  std::string text;
  for (std::size_t i = skipped; i < lines.size() && i < skipped + count; ++i)
    text += (i > skipped ? "\n" : "") + platform::Cp437ToUtf8(lines[i]);
  return text;
}

// The report of the general edition: the 20 rows of the sheet, the five
// rates and the 20 detail items (all above 0), each value right after its
// label; the form feed ends the page.
TEST(ReportLabels, TheGeneralReportListsEveryLabelWithItsValueInItsColumn) {
  ProgramFixture f(GeneralEdition());
  f.Then([&] {
    for (int i = 1; i <= core::DetailCount; ++i) f.P().record.details[i] = 100 * i + 0.5;
    for (int k = 1; k <= core::ConstantCount; ++k) f.P().record.constants[k] = k;
  });
  f.Key(keys::F(8)).Quit();
  f.Run();
  const std::vector<std::string> lines = print::SpoolLines(f.dir.Read(print::SpoolFileName));
  ASSERT_EQ(lines.size(), 50u) << "49 lines and the form feed";
  EXPECT_EQ(lines.back(), "\f");
  EXPECT_EQ(ReportLines(f, 0, 49), R"(                                                                     09:30:00
   --------------------------------------------------------------------------
   Ladenpreis.............      0.00     Umsatz.............            0.000
   Verkaufsauflage........      0.00   - Vertriebskosten....            0.000
   Freiexemplare..........      0.00   - Werbekosten........            0.000
   Rabattsatz.............      0.00   - Herstellungskosten.            0.000
   Vertriebsstückkosten...      0.00   - Honorarkosten......            0.000
   Fester Werbeetat.......      0.00   - Sonstige Kosten....            0.000
   Fixe Herstellkosten....      0.00   + Sonstige Erlöse....            0.000
   Var.Herstellstückkosten      0.00   = Deckungsbeitrag....            0.000
   Honorarsatz/Lp.........      0.00     * Deckungsspanne.%.            0.000
   Honorarsatz/Nlp........      0.00   - Gemeinkosten.......            0.000
   Honorarsatz/Np.........      0.00   = Gewinn.............            0.000
   Honorarstückkosten.....      0.00     * Gewinnspanne...%.            0.000
   Honorarpauschale.......      0.00     Investitionskosten.            0.000
   Honorarsatz/Lp  (anr.).      0.00     Absatzhon.  (anr.).            0.000
   Honorarsatz/Nlp (anr.).      0.00     DS-Ladenpreis......            0.000
   Honorarsatz/Np  (anr.).      0.00     DS-Verkaufsauflage.            0.000
   Honorarstückko. (anr.).      0.00     Mindest-Lp ......I.            0.000
   Honorargarantie (anr.).      0.00     Mindest-Lp .....II.            0.000
   Sonstige Kosten........      0.00     Deckungsauflage  I.            0.000
   Sonstige Erlöse........      0.00     Deckungsauflage II.            0.000
   --------------------------------------------------------------------------
   Mehrwertsteuersatz.....      1.00
   Vertriebskostensatz/Np.      2.00
   Werbekostensatz/Np.....      3.00
   Gemeinkostensatz/Np....      4.00
   Gewinnsatz/Np..........      5.00
   --------------------------------------------------------------------------
   HK-fix 1                   100.50
   HK-fix 2                   200.50
   HK-fix 3                   300.50
   HK-fix 4                   400.50
   HK-fix 5                   500.50
   Hk-var. 1                  600.50
   Hk-var. 2                  700.50
   Hk-var. 3                  800.50
   Hk-var. 4                  900.50
   Hk-var. 5                 1000.50
   So. Kosten 1              1100.50
   So. Kosten 2              1200.50
   So. Kosten 3              1300.50
   So. Kosten 4              1400.50
   So. Kosten 5              1500.50
   Sonst. Erlöse 1           1600.50
   Sonst. Erlöse 2           1700.50
   Sonst. Erlöse 3           1800.50
   Sonst. Erlöse 4           1900.50
   Sonst. Erlöse 5           2000.50)");
}

// The rows of the VGA edition's report from the 15th on: the results and
// inputs the general edition does not have, and the line below the last.
TEST(ReportLabels, TheVgaReportShowsTheRowsOnlyTheVgaEditionHas) {
  ProgramFixture f(VgaEdition());
  f.Key(keys::F(8)).Quit();
  f.Run();
  EXPECT_EQ(ReportLines(f, 16, 13), R"(   Honorarsatz/Nlp (anr.).      0.00     Druckauflage.......            0.000
   Honorarsatz/Np  (anr.).      0.00     Multiplikator......            0.000
   Honorarstückko. (anr.).      0.00   * DS-Ladenpreis......            0.000
   Honorargarantie (anr.).      0.00     DS-Verkaufsauflage.            0.000
   Sonstige Kosten........      0.00   * Mindest-Lp  I......            0.000
   Sonstige Erlöse........      0.00     Mindest-Lp II......            0.000
   Mehrwertsteuersatz.....      0.00   * Deckungsauflage  I.            0.000
   Vertriebskostensatz/Np.      0.00     Deckungsauflage II.            0.000
   Werbekostensatz/Np.....      0.00   * Verkaufsauflage  I.            0.000
   Gemeinkostensatz/Np....      0.00     Verkaufsauflage II.            0.000
   Gewinnsatz/Np..........      0.00   * DB-Ladenpreis......            0.000
   Deckungsbeitrag........      0.00     DB-Verkaufsauflage.            0.000
   --------------------------------------------------------------------------)");
}

}  // namespace
}  // namespace lora::shell
