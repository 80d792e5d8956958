// The texts a program gives the terminal backend, as the main programs give
// them, for the tests of the backend.
#pragma once

#include "platform/cp437.h"
#include "platform/terminal/notice.h"

namespace lora::platform::terminal {

inline ConsoleTexts TestTexts() {
  ConsoleTexts t;
  t.tooSmall = Utf8ToCp437("Fenster zu klein: bitte auf mindestens 80 x {rows} Zeichen vergrößern");
  t.endKey = "F10 = Programmende";
  t.unsavedWarning = "Die Kalkulation ist nicht gesichert! Nochmals F10 = Ende ohne Sichern";
  t.noPicture = "Kein Bild hier";
  t.noPictureWritten = "Kein Bild hier, es steht in BILD.PNG";
  t.noPictureNoLibrary = "Kein Bild hier, kein BILD.PNG ohne libpng";
  t.noPictureFailed = "Kein Bild hier, BILD.PNG: Fehler {error}";
  t.fileNoLibrary = "BILD.PNG fehlt libpng";
  t.fileFailed = "BILD.PNG: Fehler {error}";
  t.noPassthrough = "Keine Pixel durch tmux";
  return t;
}

}  // namespace lora::platform::terminal
