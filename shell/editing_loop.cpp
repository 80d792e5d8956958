#include "shell/editing_loop.h"

#include "charts/chart_dialog.h"
#include "core/number_text.h"
#include "files/load_dialog.h"
#include "files/save_dialog.h"
#include "print/report.h"
#include "sheet/sheet.h"
#include "shell/editors.h"
#include "shell/main_program.h"

namespace lora::shell {
using namespace sheet;
namespace {

Reaction NextField(Program&, int) { return {.move = Move::Next}; }

// Up on the first field edits the title line.
Reaction PreviousField(Program& p, int fieldIndex) {
  if (fieldIndex > 0) return {.move = Move::Previous};
  TitleLineEditor(p);
  return {};
}

Reaction Help(Program& p, int) {
  HelpViewer(p);
  return {.redraw = WholeSheet};
}

Reaction Title(Program& p, int) {
  TitleLineEditor(p);
  return {};
}

Reaction Constants(Program& p, int) {
  ConstantsEditor(p);
  return {.redraw = WholeSheet};
}

Reaction DetailItems(Program& p, int) {
  DetailItemsEditor(p);
  return {.redraw = WholeSheet};
}

Reaction Recalculate(Program&, int) { return {.redraw = Recalculation}; }

Reaction Save(Program& p, int) {
  core::CarryDetailSums(p.record);
  files::SaveDialog(p);
  return {};
}

// The calculation as shown, its inputs brought into range, is the one that
// was loaded.
Reaction Load(Program& p, int) {
  const bool loaded = files::LoadDialog(p) == files::LoadOutcome::Loaded;
  return {.redraw = WholeSheet, .saved = loaded};
}

Reaction Print(Program& p, int) {
  print::WriteReport(p);
  return {};
}

Reaction PerCopy(Program&, int) { return {.redraw = PerCopyResults}; }

Reaction End(Program& p, int) { return {.leave = EndProgram(p)}; }

// The digit of the chart step is shown before every field.
Reaction ChartStepUp(Program& p, int) {
  if (p.ChartStep < 9) p.ChartStep += 1;
  return {};
}

Reaction ChartStepDown(Program& p, int) {
  if (p.ChartStep > 1) p.ChartStep -= 1;
  return {};
}

// F7: the chart; the general edition has it only with a graphics mode.
Reaction Chart(Program& p, int) {
  if (p.GraphicsMode > 0) charts::ChartDialog(p, false);
  return {};
}

// F3 in the VGA edition: the contribution-margin chart.
Reaction MarginChart(Program& p, int) {
  charts::ChartDialog(p, true);
  return {};
}

// Alt+A: the print-run grid over the result panel.
Reaction PrintRuns(Program& p, int) {
  PrintRunGridDialog(p);
  return {.redraw = WholeSheet};
}

// The input fields down the left half of the sheet.
class SheetForm final : public Form {
 public:
  explicit SheetForm(Program& p) : p_(p), commands_(SheetCommands(p)) {}
  int Rows() const override { return p_.ed.FieldCount(); }
  FormField Field(const FormPosition& at) const override { return {.row = p_.ed.firstRow + at.row, .column = ValueCol}; }
  double& Number(const FormPosition& at) override { return p_.record.inputs[at.row]; }
  Reaction OnKey(const std::string& key, const FormPosition& at) override {
    // A note in the key lines stands until this key, which then does what
    // it always does.
    ClearKeyLineNote(p_);
    for (const SheetCommand& c : commands_)
      if (c.key == key) return c.action(p_, at.row);
    return {};
  }
  // The sheet's own key beyond the field editor's.
  std::vector<std::string> AlsoEnding() const override { return {p_.keys.AltA}; }
  void BeforeField() override { ShowChartStep(p_); }
  bool RecalculatesOnChange() const override { return true; }

 private:
  Program& p_;
  const std::vector<SheetCommand> commands_;
};

}  // namespace

std::vector<SheetCommand> SheetCommands(const Program& p) {
  const KeyTable& k = p.keys;
  std::vector<SheetCommand> commands = {
      {k.Enter, NextField},
      {k.Down, NextField},
      {k.Up, PreviousField},
      {k.F[1], Help},
      {k.F[2], Title},
      {k.F[4], Recalculate},
      {k.F[5], Save},
      {k.F[6], Load},
      {k.F[8], Print},
      {k.F[9], PerCopy},
      {k.F[10], End},
      {k.PgUp, ChartStepUp},
      {k.PgDn, ChartStepDown},
      {k.Tab, DetailItems},
      {k.F[7], Chart},
      {k.AltA, PrintRuns},
  };
  if (p.ed.f3 == F3Function::ConstantsEditor) commands.push_back({k.F[3], Constants});
  if (p.ed.f3 == F3Function::MarginChart) commands.push_back({k.F[3], MarginChart});
  return commands;
}

void EditingLoop(Program& p) {
  SheetForm form(p);
  RunForm(p, form);
}

}  // namespace lora::shell
