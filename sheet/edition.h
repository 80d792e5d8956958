// Everything in which the two editions of the main program differ, in one
// value, and the layout and colour constants they share.
#pragma once

#include <string>
#include <vector>

#include "core/calc_record.h"

namespace lora::sheet {

// Columns, the same in both editions (1 is the left edge).
inline constexpr int FrameLeftCol = 2;
inline constexpr int LabelCol = 4;
inline constexpr int ValueCol = 28;
inline constexpr int FrameMidCol = 38;
inline constexpr int ResultLabelCol = 40;
inline constexpr int ResultValueCol = 61;
inline constexpr int FrameRightCol = 79;
inline constexpr int ClockCol = 70;
inline constexpr int ChartStepCol = 79;

// Colours of the 16-colour palette; an attribute is 16 x background + foreground.
inline constexpr int TextFore = 15;
inline constexpr int TextBack = 1;
inline constexpr int HelpFore = 14;
inline constexpr int EditAttr = 79;    // bright white on red
inline constexpr int NormalAttr = 31;  // bright white on blue
inline constexpr int KeyLineBack = 12;
inline constexpr int ChartHeadColour = 12;
inline constexpr int ChartCaptionColour = 12;
inline constexpr int ChartLabelColour = 14;
inline constexpr int ChartBackColour = 9;
inline constexpr int ChartAxisColour = 15;
inline constexpr int ChartFillColour = 10;

// What F3 does on the sheet.
enum class F3Function { ConstantsEditor, MarginChart };

// How a chart fills its profit and loss areas: in colours 10 and 12, with
// the VGA edition's tiles of every fourth pixel, or (two colours) with a
// dot grid and a hatch.
enum class ChartFills { Solid, VgaTiles, MonoTiles };

// The head line of a chart: the title with the clock ticking after it, the
// title's first 55 characters after 18 blanks, or the title after 14
// blanks.
enum class ChartHead { TitleAndClock, ShortTitle, WideTitle };

// The plot and its furniture on one graphics screen, in pixels of a
// 640-pixel-wide screen (y downwards) and text rows and columns of the
// screen's font.
struct ChartScreen {
  int mode;         // display mode
  int textRows;     // 0: the mode's own
  bool background;  // the screen is filled with ChartBackColour
  bool colour;      // 16 colours; else everything in the foreground
  int yt, yb;       // plot top and bottom (the x axis)
  int tickStep, tickEnd;  // y ticks every tickStep pixels while above yb - tickEnd
  int yLong, yShort, xLong, xShort;  // half lengths of the ticks
  int yLabels, firstYLabelRow;
  int xLabels, xLabelRow, xLabelColStep;
  // An x label shorter than xLabelFits ends in column c + 9; a longer one
  // is cut to xLabelCut characters from column c + xLabelCutCol.
  int xLabelFits, xLabelCut, xLabelCutCol;
  int captionRow;
  ChartHead head;
  ChartFills fills;
  bool dottedGuides;  // dotted lines from the right end down and across at the revenue
};

struct EditionSettings {
  core::Edition edition;
  std::string programName;  // "LORANDIX", "LORAPIX"
  std::string banner;       // shown in the title row of the first screen

  int screenRows;  // 25 or 43
  int titleRow;
  int frameTopRow;
  int firstRow;
  int lastRow;
  int frameBottomRow;
  int keyRow1;
  int keyRow2;

  // The two function-key lines, each printed as two pieces.
  std::string keyLine1a, keyLine1b, keyLine2a, keyLine2b;

  std::string savePrompt;
  F3Function f3;
  // Where the help viewer says that there is no help file.
  int helpMissingRow;

  // The VGA edition refuses to run without the 640 x 480 16-colour mode and
  // ends on a 25-row screen set to text mode without choosing colours.
  bool requiresVga;
  // The general edition's fatal-error screen lists the machines it runs on.
  bool fatalListsRequirements;

  // F8: the general edition's report is one page that ends with its own
  // form feed; the VGA edition's adds the itemised page and the what-if
  // blocks (core::WhatIfBlocks), which show on the sheet while they are
  // written, so the sheet is shown again once the report is done.
  bool whatIfReport;
  // The printer gets a form feed after every 58 lines of the report.
  bool pagedReport;

  // The chart screens, one per graphics mode the charts can be drawn in,
  // the best first: start-up takes the first the display can enter.
  std::vector<ChartScreen> chartScreens;

  int FieldCount() const { return core::FieldCount(edition); }
  int ResultCount() const { return core::ResultCount(edition); }
};

const EditionSettings& GeneralEdition();
const EditionSettings& VgaEdition();

// The chart screen of `graphicsMode` (the first one when the edition has
// none for it).
const ChartScreen& ChartScreenFor(const EditionSettings& ed, int graphicsMode);

}  // namespace lora::sheet
