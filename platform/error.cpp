/*
 * Reduces the system's errno values to the program's own error numbers and gives each number a
 * German text. PlatformError carries number and text together, so a catcher can show either. The
 * texts are code page 437 bytes, ready for the text screen but not valid UTF-8.
 */
#include "platform/error.h"

#include <cerrno>

namespace lora::platform {

// An empty text is replaced by the description of the number, so what() is not left empty.
PlatformError::PlatformError(int number, const std::string& what)
    : std::runtime_error(what.empty() ? ErrorDescription(number) : what), number_(number) {}

// Several causes share one number, so the errno cannot be recovered from the result: a full disk,
// an exhausted quota and a file that is too large all give DiskFull.
int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return error::FileNotFound;
    case ENOTDIR:
      return error::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return error::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::DiskFull;
    case EIO:
      return error::DeviceIoError;
    case EMFILE:
    case ENFILE:
      return error::TooManyFiles;
    case ENAMETOOLONG:
    case EILSEQ:
      return error::BadFileName;
    case ENOMEM:
      return error::OutOfMemory;
    case ENXIO:
    case ENODEV:
      return error::DeviceUnavailable;
    default:
      // Any errno not listed still yields an error number, so callers need no case for "unknown".
      return error::PathFileAccessError;
  }
}

// The literals are split after a hex escape because the escape swallows every hex digit that
// follows: "\x81" "b" written as one would read as \x81b. Keep the split when changing a text.
std::string ErrorDescription(int number) {
  switch (number) {
    case error::IllegalFunctionCall: return "Unzul\x84" "ssiger Funktionsaufruf";
    case error::Overflow: return "\x9A" "berlauf";
    case error::OutOfMemory: return "Zu wenig Speicher";
    case error::DivisionByZero: return "Division durch Null";
    case error::OutOfStringSpace: return "Zu wenig Platz f\x81" "r Zeichenketten";
    case error::DeviceTimeout: return "Zeit\x81" "berschreitung beim Ger\x84" "t";
    case error::DeviceFault: return "Ger\x84" "tefehler";
    case error::OutOfPaper: return "Kein Papier";
    case error::BadFileNameOrNumber: return "Falscher Dateiname oder falsche Dateinummer";
    case error::FileNotFound: return "Datei nicht gefunden";
    case error::BadFileMode: return "Falscher Dateimodus";
    case error::FileAlreadyOpen: return "Datei bereits ge\x94" "ffnet";
    case error::DeviceIoError: return "Ein-/Ausgabefehler des Ger\x84" "ts";
    case error::DiskFull: return "Datentr\x84" "ger voll";
    case error::InputPastEnd: return "Lesen \x81" "ber das Dateiende hinaus";
    case error::BadFileName: return "Falscher Dateiname";
    case error::TooManyFiles: return "Zu viele Dateien";
    case error::DeviceUnavailable: return "Ger\x84" "t nicht verf\x81" "gbar";
    case error::PermissionDenied: return "Zugriff verweigert";
    case error::DiskNotReady: return "Laufwerk nicht bereit";
    case error::DiskMediaError: return "Datentr\x84" "gerfehler";
    case error::PathFileAccessError: return "Pfad- oder Dateizugriffsfehler";
    case error::PathNotFound: return "Pfad nicht gefunden";
    default: return "Unbekannter Fehler";
  }
}

}  // namespace lora::platform
