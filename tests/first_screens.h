// The first screens of both editions as the user sees them before typing,
// the clock blanked: the same on the headless platform and in a terminal.
#pragma once

namespace lora::testing {

// The general edition: the banner with the chart step, the frame with its
// twenty fields and results, the key lines.
inline constexpr const char* FirstGeneralScreen = R"(   LORANDIX  Verlagskalkulation für Buchtitel  Version 5.0                    1
 ┌───────────────────────────────────┬────────────────────────────────────────┐
 │ Ladenpreis.............           │   Umsatz.............            0.000 │
 │ Verkaufsauflage........      0.00 │ - Vertriebskosten....            0.000 │
 │ Freiexemplare..........      0.00 │ - Werbekosten........            0.000 │
 │ Rabattsatz.............      0.00 │ - Herstellungskosten.            0.000 │
 │ Vertriebsstückkosten...      0.00 │ - Honorarkosten......            0.000 │
 │ Fester Werbeetat.......      0.00 │ - Sonstige Kosten....            0.000 │
 │ Fixe Herstellkosten....      0.00 │ + Sonstige Erlöse....            0.000 │
 │ Var.Herstellstückkosten      0.00 │ = Deckungsbeitrag....            0.000 │
 │ Honorarsatz/Lp.........      0.00 │   * Deckungsspanne.%.            0.000 │
 │ Honorarsatz/Nlp........      0.00 │ - Gemeinkosten.......            0.000 │
 │ Honorarsatz/Np.........      0.00 │ = Gewinn.............            0.000 │
 │ Honorarstückkosten.....      0.00 │   * Gewinnspanne...%.            0.000 │
 │ Honorarpauschale.......      0.00 │   Investitionskosten.            0.000 │
 │ Honorarsatz/Lp  (anr.).      0.00 │   Absatzhon.  (anr.).            0.000 │
 │ Honorarsatz/Nlp (anr.).      0.00 │   DS-Ladenpreis......            0.000 │
 │ Honorarsatz/Np  (anr.).      0.00 │   DS-Verkaufsauflage.            0.000 │
 │ Honorarstückko. (anr.).      0.00 │   Mindest-Lp ......I.            0.000 │
 │ Honorargarantie (anr.).      0.00 │   Mindest-Lp .....II.            0.000 │
 │ Sonstige Kosten........      0.00 │   Deckungsauflage  I.            0.000 │
 │ Sonstige Erlöse........      0.00 │   Deckungsauflage II.            0.000 │
 └───────────────────────────────────┴────────────────────────────────────────┘
   F1 = Hilfe   F2 = Titel    F3 = Konstanten   F4 = Rechnen    F5  = Sichern
   F6 = Laden   F7 = Grafik   F8 = Drucken      F9 = Stück-R    F10 = Ende)";

// The VGA edition: the banner in row 2, a row for each of the 26 fields,
// the key lines below the frame.
inline constexpr const char* FirstVgaScreen = R"(
   LORAPIX  Verlagskalkulation für Buchtitel  VGA-Version 5.0                 1
 ┌───────────────────────────────────┬────────────────────────────────────────┐
 │ Ladenpreis.............           │   Umsatz.............            0.000 │
 │ Verkaufsauflage........      0.00 │ - Vertriebskosten....            0.000 │
 │ Freiexemplare..........      0.00 │ - Werbekosten........            0.000 │
 │ Rabattsatz.............      0.00 │ - Herstellungskosten.            0.000 │
 │ Vertriebsstückkosten...      0.00 │ - Honorarkosten......            0.000 │
 │ Fester Werbeetat.......      0.00 │ - Sonstige Kosten....            0.000 │
 │ Fixe Herstellkosten....      0.00 │ + Sonstige Erlöse....            0.000 │
 │ Var.Herstellstückkosten      0.00 │ = Deckungsbeitrag....            0.000 │
 │ Honorarsatz/Lp.........      0.00 │   * Deckungsspanne.%.            0.000 │
 │ Honorarsatz/Nlp........      0.00 │ - Gemeinkosten.......            0.000 │
 │ Honorarsatz/Np.........      0.00 │ = Gewinn.............            0.000 │
 │ Honorarstückkosten.....      0.00 │   * Gewinnspanne...%.            0.000 │
 │ Honorarpauschale.......      0.00 │   Investitionskosten.            0.000 │
 │ Honorarsatz/Lp  (anr.).      0.00 │   Absatzhon.  (anr.).            0.000 │
 │ Honorarsatz/Nlp (anr.).      0.00 │   Druckauflage.......            0.000 │
 │ Honorarsatz/Np  (anr.).      0.00 │   Multiplikator......            0.000 │
 │ Honorarstückko. (anr.).      0.00 │ * DS-Ladenpreis......            0.000 │
 │ Honorargarantie (anr.).      0.00 │   DS-Verkaufsauflage.            0.000 │
 │ Sonstige Kosten........      0.00 │ * Mindest-Lp  I......            0.000 │
 │ Sonstige Erlöse........      0.00 │   Mindest-Lp II......            0.000 │
 │ Mehrwertsteuersatz.....      0.00 │ * Deckungsauflage  I.            0.000 │
 │ Vertriebskostensatz/Np.      0.00 │   Deckungsauflage II.            0.000 │
 │ Werbekostensatz/Np.....      0.00 │ * Verkaufsauflage  I.            0.000 │
 │ Gemeinkostensatz/Np....      0.00 │   Verkaufsauflage II.            0.000 │
 │ Gewinnsatz/Np..........      0.00 │ * DB-Ladenpreis......            0.000 │
 │ Deckungsbeitrag........      0.00 │   DB-Verkaufsauflage.            0.000 │
 └───────────────────────────────────┴────────────────────────────────────────┘

   F1 = Hilfe   F2 = Titel    F3 = DB-Grafik    F4 = Rechnen    F5  = Sichern
   F6 = Laden   F7 = Grafik   F8 = Drucken      F9 = Stück-R    F10 = Ende)";

}  // namespace lora::testing
