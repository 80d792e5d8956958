// Figures as a German reader writes them, for the handout: points between
// the thousands, the decimal comma, the unit after a blank ("39.476,64 €",
// "7.658 Expl.", "12,3 %"). The texts are UTF-8: the euro sign has no byte
// in code page 437.
#pragma once

#include <string>
#include <string_view>

namespace lora::core {

inline constexpr const char* DefaultCurrency = "\u20ac";

// `value` rounded to `decimals` (half away from zero), with thousands
// points; a figure that rounds to 0 has no sign.
std::string GermanNumber(double value, int decimals);
// An amount of money with two decimals and the currency.
std::string GermanMoney(double value, std::string_view currency);
// Copies: whole ones without decimals, a fraction with as many as it needs
// (two at most), then "Expl.".
std::string GermanCopies(double value);
// A threshold of copies: the whole copies that reach it, rounded up
// ("7.657,3" is "7.658 Expl.").
std::string GermanCopiesAtLeast(double value);
// The whole copies a threshold of copies comes to, as GermanCopiesAtLeast
// counts them.
double CopiesAtLeast(double value);
// A percentage with `decimals` decimals ("12,3 %").
std::string GermanPercent(double value, int decimals = 1);
// A rate as typed: as many decimals as it has, two at most ("7 %", "12,25 %").
std::string GermanRate(double value);

// A German figure read back ("-39.476,64" is -39476.64): thousands points,
// a decimal comma, a minus sign; false for anything else.
bool ReadGermanNumber(std::string_view text, double& value);

}  // namespace lora::core
