// The fixed label lists and the record and table as start-up creates them.
// Texts are code page 437: "\201" is u-umlaut, "\224" o-umlaut, '\xC4' the
// horizontal box line. The umlauts are octal escapes, which end after three
// digits, so that each label stays one literal.

#include "core/calc_record.h"

#include <cassert>

namespace lora::core {

// The VGA edition's 26 are the 20 common inputs, the five rates and the target margin.
int FieldCount(Edition edition) { return edition == Edition::Vga ? 26 : 20; }

// Inputs and results come out equal in both editions: 14 common rows plus 6 thresholds make 20,
// and 14 plus 12 VGA rows make 26.
int ResultCount(Edition edition) { return FieldCount(edition); }

bool HasConstants(Edition edition) { return edition == Edition::General; }

namespace {

// The five rates: constants 1 to 5 of the general edition, inputs 20 to 24
// of the VGA edition.
const char* const kRateLabels[] = {
    "Mehrwertsteuersatz..... ",
    "Vertriebskostensatz/Np. ",
    "Werbekostensatz/Np..... ",
    "Gemeinkostensatz/Np.... ",
    "Gewinnsatz/Np.......... ",
};

// Position is the field index: "Honorargarantie (anr.). " is the 18th entry and so labels input
// 17, GuaranteeField. Moving an entry would put labels beside the wrong values.
const char* const kCommonInputLabels[] = {
    "Ladenpreis............. ",
    "Verkaufsauflage........ ",
    "Freiexemplare.......... ",
    "Rabattsatz............. ",
    "Vertriebsst\201ckkosten... ",
    "Fester Werbeetat....... ",
    "Fixe Herstellkosten.... ",
    "Var.Herstellst\201ckkosten ",
    "Honorarsatz/Lp......... ",
    "Honorarsatz/Nlp........ ",
    "Honorarsatz/Np......... ",
    "Honorarst\201ckkosten..... ",
    "Honorarpauschale....... ",
    "Honorarsatz/Lp  (anr.). ",
    "Honorarsatz/Nlp (anr.). ",
    "Honorarsatz/Np  (anr.). ",
    "Honorarst\201ckko. (anr.). ",
    "Honorargarantie (anr.). ",
    "Sonstige Kosten........ ",
    "Sonstige Erl\224se........ ",
};

// Rows 0 to 13 in order. The first two characters hold the sign or blanks, the rest is filled with
// dots to ResultLabelLength.
const char* const kCommonResultLabels[] = {
    "  Umsatz.............",
    "- Vertriebskosten....",
    "- Werbekosten........",
    "- Herstellungskosten.",
    "- Honorarkosten......",
    "- Sonstige Kosten....",
    "+ Sonstige Erl\224se....",
    "= Deckungsbeitrag....",
    "  * Deckungsspanne.%.",
    "- Gemeinkosten.......",
    "= Gewinn.............",
    "  * Gewinnspanne...%.",
    "  Investitionskosten.",
    "  Absatzhon.  (anr.).",
};

// Appended after the 14 common labels, so these name rows 14 to 19 of the general edition.
const char* const kGeneralThresholdLabels[] = {
    "  DS-Ladenpreis......",
    "  DS-Verkaufsauflage.",
    "  Mindest-Lp ......I.",
    "  Mindest-Lp .....II.",
    "  Deckungsauflage  I.",
    "  Deckungsauflage II.",
};

// These name rows 14 to 25. The first two belong to results of the formula step, so the VGA
// thresholds start at row 16.
const char* const kVgaResultLabels[] = {
    "  Druckauflage.......",
    "  Multiplikator......",
    "* DS-Ladenpreis......",
    "  DS-Verkaufsauflage.",
    "* Mindest-Lp  I......",
    "  Mindest-Lp II......",
    "* Deckungsauflage  I.",
    "  Deckungsauflage II.",
    "* Verkaufsauflage  I.",
    "  Verkaufsauflage II.",
    "* DB-Ladenpreis......",
    "  DB-Verkaufsauflage.",
};

// Group words of the four detail groups; each default label is the word, a
// blank and the digit 1 to 5, padded to the label length.
const char* const kDetailGroupWords[] = {
    "HK-fix",
    "Hk-var.",
    "So. Kosten",
    "Sonst. Erl\224se",
};

// The array is taken by reference so that its length is deduced; a list can grow without a count
// to keep in step.
template <std::size_t Count>
void Append(std::vector<std::string>& list, const char* const (&texts)[Count]) {
  for (const char* text : texts) list.emplace_back(text);
}

// The list counts from 0, the detail items from 1: "Hk-var. 1" is entry 5 here and item 6 in the
// record, where CarryDetailSums starts its second group.
std::vector<std::string> MakeDetailLabels() {
  std::vector<std::string> labels;
  for (const char* word : kDetailGroupWords) {
    for (char digit = '1'; digit <= '5'; ++digit) {
      std::string label = std::string(word) + ' ' + digit;
      // "HK-fix 1" has 8 characters and gets 16 blanks; a text longer than LabelLength would be
      // cut.
      label.resize(LabelLength, ' ');
      labels.push_back(std::move(label));
    }
  }
  return labels;
}

std::vector<std::string> MakeInputLabels(Edition edition) {
  std::vector<std::string> labels;
  Append(labels, kCommonInputLabels);
  // After the 20 common labels the rates land on 20 to 24, where K reads them from FirstRateField
  // on, and the target margin on 25.
  if (edition == Edition::Vga) {
    Append(labels, kRateLabels);
    labels.emplace_back("Deckungsbeitrag........ ");
  }
  return labels;
}

std::vector<std::string> MakeResultLabels(Edition edition) {
  std::vector<std::string> labels;
  Append(labels, kCommonResultLabels);
  if (edition == Edition::Vga) {
    Append(labels, kVgaResultLabels);
  } else {
    Append(labels, kGeneralThresholdLabels);
  }
  return labels;
}

}  // namespace

const std::vector<std::string>& ConstantLabelList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> labels;
    Append(labels, kRateLabels);
    return labels;
  }();
  return list;
}

const std::vector<std::string>& DetailLabelList() {
  static const std::vector<std::string> list = MakeDetailLabels();
  return list;
}

// Both editions' lists are built on the first call, whichever is asked for; callers share them by
// reference.
const std::vector<std::string>& InputLabelList(Edition edition) {
  static const std::vector<std::string> general = MakeInputLabels(Edition::General);
  static const std::vector<std::string> vga = MakeInputLabels(Edition::Vga);
  return edition == Edition::Vga ? vga : general;
}

const std::vector<std::string>& ResultLabelList(Edition edition) {
  static const std::vector<std::string> general = MakeResultLabels(Edition::General);
  static const std::vector<std::string> vga = MakeResultLabels(Edition::Vga);
  return edition == Edition::Vga ? vga : general;
}

const std::string& SeparatorLine() {
  // Parentheses matter: with braces the string would hold two characters, the count taken as a
  // character and the line character.
  static const std::string line(SeparatorLength, '\xC4');
  return line;
}

CalcRecord MakeCalcRecord(Edition edition) {
  CalcRecord record;
  record.edition = edition;
  record.inputs.assign(FieldCount(edition), 0.0);
  record.inputLabels = InputLabelList(edition);
  assert(static_cast<int>(record.inputLabels.size()) == FieldCount(edition));

  // In the VGA edition both vectors stay empty, since K takes the rates from the inputs there.
  if (HasConstants(edition)) {
    // One slot more than there are constants, so that constant n sits at index n.
    record.constants.assign(ConstantCount + 1, 0.0);
    // The empty label at index 0 shifts the five rates to 1 to 5 and the separator to 6, in step
    // with the values.
    record.constantLabels.assign(1, std::string());
    const std::vector<std::string>& rates = ConstantLabelList();
    record.constantLabels.insert(record.constantLabels.end(), rates.begin(), rates.end());
    record.constantLabels.push_back(SeparatorLine());
  }

  const std::vector<std::string>& details = DetailLabelList();
  for (int i = 1; i <= DetailCount; ++i) {
    record.detailLabels[i] = details[i - 1];
    record.defaultDetailLabels[i] = details[i - 1];
  }
  // Index 21 is the last slot of detailLabels; defaultDetailLabels ends at 20 and has no
  // separator.
  record.detailLabels[DetailCount + 1] = SeparatorLine();
  return record;
}

ResultTable MakeResultTable(Edition edition) {
  ResultTable table;
  table.values.assign(ResultCount(edition), 0.0);
  table.labels = ResultLabelList(edition);
  // The row count and the label lists are kept separately; this catches a label added or dropped
  // without the other, in builds with assertions on.
  assert(static_cast<int>(table.labels.size()) == ResultCount(edition));
  return table;
}

}  // namespace lora::core
