/*
 * Ties each threshold's name and meaning to the ThresholdRows member that holds its result row.
 * Applied to ThresholdRowsOf(edition), the member pointer gives the row, so one table serves both
 * editions; the row must be tested for -1 before it is used as an index. For example,
 * &ThresholdRows::sale1 gives 22 in the VGA edition and -1 in the general one.
 */
#include "core/threshold_sentences.h"

namespace lora::core {

const std::vector<ThresholdSentence>& ThresholdSentences() {
  // Built on the first call and kept from then on, so the returned reference stays valid.
  static const std::vector<ThresholdSentence> sentences = {
      {"DS-Ladenpreis", &ThresholdRows::dsPrice,
       "Als Ladenpreis getippt, ergibt er eine Gewinnspanne gleich dem Gewinnsatz."},
      {"Mindest-Lp I", &ThresholdRows::minPrice1, "Als Ladenpreis getippt, ergibt er einen Gewinn von 0."},
      {"Mindest-Lp II", &ThresholdRows::minPrice2, "Als Ladenpreis getippt, ergibt er einen Deckungsbeitrag von 0."},
      {"DB-Ladenpreis", &ThresholdRows::dbPrice,
       "Als Ladenpreis getippt, ergibt er den Deckungsbeitrag aus dem Feld Deckungsbeitrag."},
      {"DS-Verkaufsauflage", &ThresholdRows::dsCopies,
       "Als Verkaufsauflage getippt, ergibt sie eine Gewinnspanne gleich dem Gewinnsatz."},
      {"Deckungsauflage I", &ThresholdRows::cover1,
       "Als Verkaufsauflage getippt, bei gleichen Herstellungskosten, ergibt sie einen Deckungsbeitrag gleich den "
       "Gemeinkosten, die das Blatt vorher zeigte (Satz mal Umsatz der eingegebenen Verkaufsauflage)."},
      {"Deckungsauflage II", &ThresholdRows::cover2,
       "Als Verkaufsauflage getippt, bei gleichen Herstellungskosten, ergibt sie einen Deckungsbeitrag von 0."},
      {"Verkaufsauflage I", &ThresholdRows::sale1, "Als Verkaufsauflage getippt, ergibt sie einen Gewinn von 0."},
      {"Verkaufsauflage II", &ThresholdRows::sale2,
       "Als Verkaufsauflage getippt, ergibt sie einen Deckungsbeitrag von 0."},
      {"DB-Verkaufsauflage", &ThresholdRows::dbCopies,
       "Als Verkaufsauflage getippt, ergibt sie den Deckungsbeitrag aus dem Feld Deckungsbeitrag."},
  };
  return sentences;
}

// With I[1] zero, CalculateThresholds takes cover1 and cover2 from sale1() and sale2(), which
// count every copy sold as printed, so the table's condition of unchanged production costs does
// not apply.
const char* NoCopiesSoldSentence() {
  return "Ohne eingegebene Verkaufsauflage ergibt Deckungsauflage I als Verkaufsauflage getippt einen Gewinn von 0, "
         "Deckungsauflage II einen Deckungsbeitrag von 0.";
}

}  // namespace lora::core
