// Everything in which the two editions of the main program differ, in one
// value, and the layout and colour constants they share.
#pragma once

#include <string>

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

  int FieldCount() const { return core::FieldCount(edition); }
  int ResultCount() const { return core::ResultCount(edition); }
};

const EditionSettings& GeneralEdition();
const EditionSettings& VgaEdition();

}  // namespace lora::sheet
