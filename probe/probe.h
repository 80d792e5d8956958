// The screen-type probe: which graphics modes of the display service the
// computer can enter, and which the two editions of the main program need.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lora::probe {

// The modes tried, in this order.
inline constexpr int ProbedModes[] = {1, 2, 7, 8, 9, 10, 11, 12, 13};

// The 14 lines of the listing (code page 437), asking `canEnter` once per
// mode in the order above.
std::vector<std::string> ScreenTypeListing(const std::function<bool(int)>& canEnter);

}  // namespace lora::probe
