// The save dialog: asks for a file name in the key-line rows and writes the
// calculation to name.DAT.
#pragma once

#include <string_view>

#include "sheet/program.h"

namespace lora::files {

enum class SaveOutcome {
  Saved,
  Cancelled,  // Esc: nothing written, no message
  Refused,    // an illegal name: "Illegaler Dateiname " was shown
  Failed,     // the file could not be written: "Fehler-Nr." was shown
};

// Whether a name typed into the name field (8 characters, trailing blanks)
// may be saved under: letters (the accented letters of code page 437 and ß
// among them), digits and _ - $ ~ ! # % & @ ^ ' ( ) { } ` only, no blank or
// point inside, and a first character that, in upper case, is not below
// "A". The file is written under the name in upper case (ä ö ü é å æ ñ ç
// have their capitals in the code page), in UTF-8 on disk.
bool IsLegalFileName(std::string_view name);

SaveOutcome SaveDialog(sheet::Program& p);

}  // namespace lora::files
