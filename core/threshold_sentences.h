// What each threshold means, in one plain sentence: what the sheet shows
// once the threshold is typed into its field and everything else stays. The
// help (pages "Schwellen"), the manual page (section SCHWELLEN) and the
// handout's first page say the same sentences; this is their one source.
#pragma once

#include <vector>

#include "core/calc_record.h"

namespace lora::core {

struct ThresholdSentence {
  const char* name;      // code page 437, as the help names the threshold
  int ThresholdRows::*row;
  const char* sentence;  // code page 437
};

// In the help's order: the price thresholds, then those of copies sold. A
// threshold whose row is -1 in an edition is not one of its thresholds.
const std::vector<ThresholdSentence>& ThresholdSentences();

// Deckungsauflage I and II where no copies sold are entered (there is no
// print run to keep): one sentence for both.
const char* NoCopiesSoldSentence();

}  // namespace lora::core
