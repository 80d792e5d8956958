/*
 * Builds the German error texts from a number: ErrorText joins prefix and formatted number, and
 * asks ErrorName for the wording only in the Named case. Both keep no state.
 */
#include "support/error_text.h"

#include "core/number_text.h"

namespace lora::support {

std::string ErrorText(int number, ErrorWording wording) {
  // No blank follows "Nr." here because FormatNumber supplies the one before the digits; Printed
  // adds the one after.
  const std::string text = "Fehler-Nr." + core::FormatNumber(number);
  switch (wording) {
    case ErrorWording::Printed: return text + " ";
    case ErrorWording::InText: return text;
    case ErrorWording::Named: return text + ", " + ErrorName(number);
  }
  // Reached only by a value outside the enumerators, which is worded like InText.
  return text;
}

std::string ErrorName(int number) {
  switch (number) {
    // The literals are split because a hex escape swallows every hex digit after it: unsplit,
    // "\x9A" "berlauf" would take in the b and e.
    case 5: return "Unzul\x84" "ssiger Funktionsaufruf";
    case 6: return "\x9A" "berlauf";
    case 7: return "Zu wenig Speicher";
    case 11: return "Division durch Null";
    case 14: return "Zu wenig Platz f\x81" "r Zeichenketten";
    case 24: return "Zeit\x81" "berschreitung beim Ger\x84" "t";
    case 25: return "Ger\x84" "tefehler";
    case 27: return "Kein Papier";
    case 52: return "Falscher Dateiname oder falsche Dateinummer";
    case 53: return "Datei nicht gefunden";
    case 54: return "Falscher Dateimodus";
    case 55: return "Datei bereits ge\x94" "ffnet";
    case 57: return "Ein-/Ausgabefehler des Ger\x84" "ts";
    case 61: return "Datentr\x84" "ger voll";
    case 62: return "Lesen \x81" "ber das Dateiende hinaus";
    case 64: return "Falscher Dateiname";
    case 67: return "Zu viele Dateien";
    case 68: return "Ger\x84" "t nicht verf\x81" "gbar";
    case 70: return "Zugriff verweigert";
    case 71: return "Laufwerk nicht bereit";
    case 72: return "Datentr\x84" "gerfehler";
    case 75: return "Pfad- oder Dateizugriffsfehler";
    case 76: return "Pfad nicht gefunden";
    default: return "Unbekannter Fehler";
  }
}

}  // namespace lora::support
