#include "sheet/edition.h"

namespace lora::sheet {
namespace {

// Constant-initialised, so that the settings can be made during another
// file's static initialisation too.
constexpr const char KeyLine1a[] = "F1 = Hilfe   F2 = Titel    ";
constexpr const char KeyLine2a[] = "F6 = Laden   F7 = Grafik   ";
constexpr const char KeyLine2b[] = "F8 = Drucken      F9 = St\x81" "ck-R    F10 = Ende   ";

}  // namespace

const EditionSettings& GeneralEdition() {
  static const EditionSettings settings{
      .edition = core::Edition::General,
      .programName = "LORANDIX",
      .banner = "LORANDIX  Verlagskalkulation f\x81" "r Buchtitel  Version 5.0",
      .screenRows = 25,
      .titleRow = 1,
      .frameTopRow = 2,
      .firstRow = 3,
      .lastRow = 22,
      .frameBottomRow = 23,
      .keyRow1 = 24,
      .keyRow2 = 25,
      .keyLine1a = KeyLine1a,
      .keyLine1b = "F3 = Konstanten   F4 = Rechnen    F5  = Sichern",
      .keyLine2a = KeyLine2a,
      .keyLine2b = KeyLine2b,
      .savePrompt = "ESC = Abbruch, Dateiname OHNE '.DAT':",
      .f3 = F3Function::ConstantsEditor,
      .helpMissingRow = 10,
      .requiresVga = false,
      .fatalListsRequirements = true,
  };
  return settings;
}

const EditionSettings& VgaEdition() {
  static const EditionSettings settings{
      .edition = core::Edition::Vga,
      .programName = "LORAPIX",
      .banner = "LORAPIX  Verlagskalkulation f\x81" "r Buchtitel  VGA-Version 5.0",
      .screenRows = 43,
      .titleRow = 2,
      .frameTopRow = 3,
      .firstRow = 4,
      .lastRow = 29,
      .frameBottomRow = 30,
      .keyRow1 = 32,
      .keyRow2 = 33,
      .keyLine1a = KeyLine1a,
      .keyLine1b = "F3 = DB-Grafik    F4 = Rechnen    F5  = Sichern",
      .keyLine2a = KeyLine2a,
      .keyLine2b = KeyLine2b,
      .savePrompt = "ESC=Abbruch, Dateiname OHNE '.DAT':",
      .f3 = F3Function::MarginChart,
      .helpMissingRow = 15,
      .requiresVga = true,
      .fatalListsRequirements = false,
  };
  return settings;
}

}  // namespace lora::sheet
