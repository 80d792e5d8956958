// How an error number reaches the user: the one wording of the key lines,
// the fatal-error screen and standard error, and the German name of every
// number of the fatal-error screen's table.
#include "support/error_text.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/error.h"

namespace lora::support {
namespace {

// Printed ends in a blank, InText does not, and Named adds a comma and the German name. A number
// without a name of its own, such as 99, still appears with its digits, so the user can report it.
TEST(ErrorText, TheNumberIsWordedAsTheOriginalPrintsIt) {
  struct Case {
    int number;
    ErrorWording wording;
    const char* utf8;
  };
  const Case cases[] = {
      {70, ErrorWording::Printed, "Fehler-Nr. 70 "},
      {7, ErrorWording::Printed, "Fehler-Nr. 7 "},
      {61, ErrorWording::InText, "Fehler-Nr. 61"},
      {70, ErrorWording::Named, "Fehler-Nr. 70, Zugriff verweigert"},
      {62, ErrorWording::Named, "Fehler-Nr. 62, Lesen über das Dateiende hinaus"},
      {99, ErrorWording::Named, "Fehler-Nr. 99, Unbekannter Fehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "error " << c.number << ", wording " << static_cast<int>(c.wording));
    EXPECT_EQ(platform::Cp437ToUtf8(ErrorText(c.number, c.wording)), c.utf8);
  }
}

// The last two rows, 0 and 99, are numbers outside the table and share the fallback name. The test
// below relies on 0 giving that fallback.
TEST(ErrorText, EveryNumberHasItsGermanName) {
  struct Case {
    int number;
    const char* utf8;
  };
  const Case cases[] = {
      {5, "Unzulässiger Funktionsaufruf"},
      {6, "Überlauf"},
      {7, "Zu wenig Speicher"},
      {11, "Division durch Null"},
      {14, "Zu wenig Platz für Zeichenketten"},
      {24, "Zeitüberschreitung beim Gerät"},
      {25, "Gerätefehler"},
      {27, "Kein Papier"},
      {52, "Falscher Dateiname oder falsche Dateinummer"},
      {53, "Datei nicht gefunden"},
      {54, "Falscher Dateimodus"},
      {55, "Datei bereits geöffnet"},
      {57, "Ein-/Ausgabefehler des Geräts"},
      {61, "Datenträger voll"},
      {62, "Lesen über das Dateiende hinaus"},
      {64, "Falscher Dateiname"},
      {67, "Zu viele Dateien"},
      {68, "Gerät nicht verfügbar"},
      {70, "Zugriff verweigert"},
      {71, "Laufwerk nicht bereit"},
      {72, "Datenträgerfehler"},
      {75, "Pfad- oder Dateizugriffsfehler"},
      {76, "Pfad nicht gefunden"},
      {0, "Unbekannter Fehler"},
      {99, "Unbekannter Fehler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "error " << c.number);
    const std::string text = ErrorName(c.number);
    EXPECT_EQ(platform::Cp437ToUtf8(text), c.utf8);
    // The way back must give the same bytes, so the name holds ü as the single byte 0x81 and not
    // as a UTF-8 pair, which the DOS character set would show as two wrong characters.
    EXPECT_EQ(platform::Utf8ToCp437(c.utf8), text) << "code page 437 throughout";
  }
}

// Whatever number the platform reports, the user reads its name.
TEST(ErrorText, EveryNumberThePlatformReportsIsNamed) {
  namespace e = platform::error;
  // The list is kept by hand: a constant added to platform::error is covered only once it is
  // entered here as well.
  for (int number : {e::OutOfMemory, e::FileNotFound, e::DeviceIoError, e::DiskFull, e::InputPastEnd, e::BadFileName,
                     e::TooManyFiles, e::DeviceUnavailable, e::PermissionDenied, e::PathFileAccessError,
                     e::PathNotFound}) {
    SCOPED_TRACE(::testing::Message() << "error " << number);
    // ErrorName(0) is the fallback, so a differing text means that the number has its own entry.
    // The exact wording is compared in the table above.
    EXPECT_NE(ErrorName(number), ErrorName(0));
  }
}

}  // namespace
}  // namespace lora::support
