/*
 * Fills the state a running program starts with: the calculation base from the settings, the
 * screen taken from the machine, and the key texts dialogs compare against.
 */
#include "sheet/program.h"

#include "platform/keys.h"

namespace lora::sheet {

KeyTable MakeKeyTable() {
  namespace keys = platform::keys;
  KeyTable k;
  k.LineEnd = "\r\n";
  k.Enter = keys::Enter;
  k.Tab = keys::Tab;
  k.ShiftTab = keys::ShiftTab;
  k.Up = keys::Up;
  k.Down = keys::Down;
  k.Esc = keys::Esc;
  for (int n = 1; n <= 10; ++n) k.F[n] = keys::F(n);
  k.PgUp = keys::PgUp;
  k.PgDn = keys::PgDn;
  k.AltA = keys::AltA;
  return k;
}

// 1001 names because index 0 stays unused: entries 1 to 1000.
Program::Program(const EditionSettings& settings, platform::Machine& m)
    : Calculation(settings), machine(m), screen(m.Screen()), keys(MakeKeyTable()), CatalogueNames(1001) {}

}  // namespace lora::sheet
