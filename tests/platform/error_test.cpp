// The error numbers of failed system calls and the German texts that follow
// the fatal-error screen.
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/cp437.h"

namespace lora::platform {
namespace {

TEST(ErrorNumbers, EverySystemErrorMapsOntoItsNumber) {
  struct Case {
    int err;
    int number;
  };
  const Case cases[] = {
      {ENOENT, 53},       {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70},  {ETXTBSY, 70},
      {ENOSPC, 61},       {EDQUOT, 61},  {EFBIG, 61},  {EIO, 57},    {EMFILE, 67}, {ENFILE, 67},
      {ENAMETOOLONG, 64}, {EILSEQ, 64},  {ENOMEM, 7},  {ENXIO, 68},  {ENODEV, 68},
      // Everything else is an access error of the path or the file.
      {EISDIR, 75}, {EEXIST, 75}, {EBUSY, 75}, {ELOOP, 75}, {EINVAL, 75}, {0, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberFromErrno(c.err), c.number) << "errno " << c.err;
}

TEST(ErrorNumbers, EveryNumberHasItsGermanText) {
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
    const std::string text = ErrorDescription(c.number);
    EXPECT_EQ(Cp437ToUtf8(text), c.utf8) << "error " << c.number;
    EXPECT_EQ(Utf8ToCp437(c.utf8), text) << "error " << c.number << ": code page 437 throughout";
  }
  // The error carries its number and, without a text of its own, that text.
  PlatformError e(61);
  EXPECT_EQ(e.Number(), 61);
  EXPECT_EQ(Cp437ToUtf8(e.what()), "Datenträger voll");
}

}  // namespace
}  // namespace lora::platform
