/*
 * Runs the sheet: each pass edits the current input field, stores its value, recalculates if the
 * text changed and then looks up the key that ended the field in the command table. The actions
 * share one signature and work on the Program and the LoopState, through which they move to
 * another field or end the loop. Where a command is marked for refresh, the loop repaints the
 * sheet after it.
 */
#include "shell/editing_loop.h"

#include "charts/chart_dialog.h"
#include "core/number_text.h"
#include "files/load_dialog.h"
#include "files/save_dialog.h"
#include "print/report.h"
#include "sheet/sheet.h"
#include "shell/editors.h"
#include "shell/main_program.h"
#include "support/form_input.h"

namespace lora::shell {
using namespace sheet;
namespace {

void NextField(Program& p, LoopState& loop) {
  // The index counts from 0, so it stops at FieldCount() - 1; there is no wrap to the first field.
  if (loop.fieldIndex < p.ed.FieldCount() - 1) ++loop.fieldIndex;
}

// Up on the first field edits the title line.
void PreviousField(Program& p, LoopState& loop) {
  if (loop.fieldIndex > 0)
    --loop.fieldIndex;
  else
    TitleLineEditor(p);
}

void Help(Program& p, LoopState&) { HelpViewer(p); }

void Title(Program& p, LoopState&) { TitleLineEditor(p); }

void Constants(Program& p, LoopState&) { ConstantsEditor(p); }

void DetailItems(Program& p, LoopState&) { DetailItemsEditor(p); }

void Recalculate(Program& p, LoopState&) { RecalculationSequence(p); }

void Save(Program& p, LoopState&) {
  // Brings the group sums up to date first, so that the saved inputs agree with the detail items.
  core::CarryDetailSums(p.record);
  files::SaveDialog(p);
}

void Load(Program& p, LoopState&) {
  const bool loaded = files::LoadDialog(p) == files::LoadOutcome::Loaded;
  // Also runs when nothing was loaded. With MarkSaved ahead of it, a loaded value that ShowInputs
  // brings into range would count as an unsaved change.
  RefreshSheet(p);
  // The calculation as shown, its inputs brought into range, is the one
  // that was loaded.
  if (loaded) MarkSaved(p);
}

void Print(Program& p, LoopState&) { print::WriteReport(p); }

void PerCopy(Program& p, LoopState&) { PerCopyView(p); }

void End(Program& p, LoopState& loop) { loop.end = EndProgram(p); }

void ChartStepUp(Program& p, LoopState&) {
  // The test comes before the step, so 8 becomes 9 and 9 stays, the largest step ShowChartStep can
  // print.
  if (p.ChartStep < 9) p.ChartStep += 1;
}

void ChartStepDown(Program& p, LoopState&) {
  if (p.ChartStep > 1) p.ChartStep -= 1;
}

// F7: the chart; the general edition has it only with a graphics mode.
void Chart(Program& p, LoopState&) {
  if (p.GraphicsMode > 0) charts::ChartDialog(p, false);
}

// F3 in the VGA edition: the contribution-margin chart.
void MarginChart(Program& p, LoopState&) { charts::ChartDialog(p, true); }

// The result points into the vector, so the list must outlive it and stay unchanged.
const SheetCommand* Find(const std::vector<SheetCommand>& commands, const std::string& key) {
  for (const SheetCommand& c : commands)
    if (c.key == key) return &c;
  return nullptr;
}

}  // namespace

// The entries copy their key texts, so p.keys has to be filled before this is called.
std::vector<SheetCommand> SheetCommands(const Program& p) {
  const KeyTable& k = p.keys;
  std::vector<SheetCommand> commands = {
      {k.Enter, NextField, false},
      {k.Down, NextField, false},
      {k.Up, PreviousField, false},
      {k.F[1], Help, true},
      {k.F[2], Title, false},
      {k.F[4], Recalculate, false},
      {k.F[5], Save, false},
      {k.F[6], Load, false},
      {k.F[8], Print, false},
      {k.F[9], PerCopy, false},
      {k.F[10], End, false},
      {k.PgUp, ChartStepUp, false},
      {k.PgDn, ChartStepDown, false},
      {k.Tab, DetailItems, true},
      {k.F[7], Chart, false},
  };
  if (p.ed.f3 == F3Function::ConstantsEditor) commands.push_back({k.F[3], Constants, true});
  if (p.ed.f3 == F3Function::MarginChart) commands.push_back({k.F[3], MarginChart, false});
  return commands;
}

void EditingLoop(Program& p) {
  const std::vector<SheetCommand> commands = SheetCommands(p);
  LoopState loop;
  while (!loop.end) {
    const int fieldRow = p.ed.firstRow + loop.fieldIndex;
    ShowChartStep(p);
    std::string fieldText = core::EditText(p.record.inputs[loop.fieldIndex]);
    const std::string oldText = fieldText;
    const std::string key = support::BASFORMINPUT(p.machine, fieldText, fieldRow, ValueCol, EditAttr, NormalAttr);
    p.screen.SetCursorVisible(false);

    // Stored before the command runs, so that saving or printing already works with the number
    // just typed.
    double& value = p.record.inputs[loop.fieldIndex];
    value = core::ValueFromFieldText(fieldText);
    p.screen.Locate(fieldRow, ValueCol);
    p.screen.Print(core::FormatInputPicture(value));
    // Compares texts, so moving down through unchanged fields recalculates nothing, and the
    // per-copy results of F9 stay on the screen meanwhile.
    if (fieldText != oldText) RecalculationSequence(p);

    if (const SheetCommand* command = Find(commands, key)) {
      command->action(p, loop);
      if (command->refresh && !loop.end) RefreshSheet(p);
    }
  }
}

}  // namespace lora::shell
