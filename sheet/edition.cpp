/*
 * Holds the fixed settings of both editions and finds the chart layout that belongs to a graphics
 * mode. Each edition's table is a static local of its function, handed out by const reference, and
 * the sheet and shell code read their rows, key texts and F3 choice from it. ChartScreenFor
 * searches the chart layouts by mode, so the order of the entries decides its fallback as well.
 */
#include "sheet/edition.h"

namespace lora::sheet {
namespace {

// Constant-initialised, so that the settings can be made during another
// file's static initialisation too.
constexpr const char KeyLine1a[] = "F1 = Hilfe   F2 = Titel    ";
// Both first pieces are 27 characters long, blanks included, so that the second pieces, printed
// right after them from LabelCol, line up in column 4 + 27 = 31.
constexpr const char KeyLine2a[] = "F6 = Laden   F7 = Grafik   ";
// The literal is split after \x81 because a hex escape takes in all the hex digits that follow,
// and the c of "ck" would be one.
constexpr const char KeyLine2b[] = "F8 = Drucken      F9 = St\x81" "ck-R    F10 = Ende   ";

}  // namespace

// Each plot is a whole number of tick steps high: (416 - 32) / 32 = 12 in mode 12, (308 - 28) / 28
// = 10 in mode 9 and (168 - 8) / 16 = 10 in mode 2. Change yt, yb and tickStep together.
const EditionSettings& GeneralEdition() {
  // The initialisers have to stand in the member order of EditionSettings; a member left out would
  // silently become zero, false or empty.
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
      .whatIfReport = false,
      .pagedReport = false,
      .chartScreens = {
          {.mode = 12, .textRows = 0, .background = true, .colour = true, .yt = 32, .yb = 416,
           .tickStep = 32, .tickEnd = 16, .yLong = 6, .yShort = 3, .xLong = 6, .xShort = 3,
           .yLabels = 6, .firstYLabelRow = 3, .xLabels = 4, .xLabelRow = 28, .xLabelColStep = 16,
           .xLabelFits = 10, .xLabelCut = 10, .xLabelCutCol = 0, .captionRow = 30,
           .head = ChartHead::TitleAndClock, .fills = ChartFills::Solid, .dottedGuides = false},
          {.mode = 9, .textRows = 0, .background = true, .colour = true, .yt = 28, .yb = 308,
           .tickStep = 28, .tickEnd = 28, .yLong = 6, .yShort = 3, .xLong = 6, .xShort = 3,
           .yLabels = 5, .firstYLabelRow = 3, .xLabels = 4, .xLabelRow = 24, .xLabelColStep = 16,
           .xLabelFits = 10, .xLabelCut = 10, .xLabelCutCol = 0, .captionRow = 25,
           .head = ChartHead::TitleAndClock, .fills = ChartFills::Solid, .dottedGuides = false},
          {.mode = 2, .textRows = 0, .background = false, .colour = false, .yt = 8, .yb = 168,
           .tickStep = 16, .tickEnd = 16, .yLong = 8, .yShort = 4, .xLong = 4, .xShort = 2,
           .yLabels = 5, .firstYLabelRow = 2, .xLabels = 4, .xLabelRow = 23, .xLabelColStep = 16,
           .xLabelFits = 10, .xLabelCut = 10, .xLabelCutCol = 0, .captionRow = 25,
           .head = ChartHead::ShortTitle, .fills = ChartFills::MonoTiles, .dottedGuides = false},
      },
  };
  // The static lives until the program ends, so a caller may keep this reference, as Program does
  // in ed.
  return settings;
}

// The frame holds 29 - 4 + 1 = 26 rows here against 20 in the general edition. A cut x label takes
// 7 characters from column c + 3 and so ends in c + 9, the column where the shorter labels end
// too.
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
      .whatIfReport = true,
      .pagedReport = true,
      // Mode 12 with 60 text rows of the 8-pixel font.
      .chartScreens = {
          {.mode = 12, .textRows = 60, .background = true, .colour = true, .yt = 16, .yb = 432,
           .tickStep = 32, .tickEnd = 16, .yLong = 4, .yShort = 4, .xLong = 4, .xShort = 4,
           .yLabels = 13, .firstYLabelRow = 3, .xLabels = 8, .xLabelRow = 57, .xLabelColStep = 8,
           .xLabelFits = 8, .xLabelCut = 7, .xLabelCutCol = 3, .captionRow = 60,
           .head = ChartHead::WideTitle, .fills = ChartFills::VgaTiles, .dottedGuides = true},
      },
  };
  return settings;
}

const ChartScreen& ChartScreenFor(const EditionSettings& ed, int graphicsMode) {
  for (const ChartScreen& screen : ed.chartScreens)
    if (screen.mode == graphicsMode) return screen;
  // The list must not be empty, since front() has no defined result then. Mode 9 in the VGA
  // edition, for example, ends here and gets the mode 12 layout.
  return ed.chartScreens.front();
}

}  // namespace lora::sheet
