// German figures: thousands points, the decimal comma, the unit after a
// blank; thresholds of copies rounded up; and read back.
#include "core/german_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace lora::core {
namespace {

// The formatting call is held as a function, so that one table covers functions with different
// arguments, and it runs only inside the loop, where a failure carries its `what`.
struct Case {
  const char* what;
  std::function<std::string()> format;
  const char* expected;
};

TEST(GermanFigures, AsAGermanReaderWritesThem) {
  // The edges matter most here. 0.125 is exact in binary, so it is a true half and must go up to
  // 0,13. 7657.3 copies become 7.658, yet 1500.00000001 stays 1.500: an excess that small counts
  // as arithmetic noise, not as one more copy.
  const Case cases[] = {
      {"money with thousands", [] { return GermanMoney(39476.636, "\u20ac"); }, "39.476,64 \u20ac"},
      {"money below a thousand", [] { return GermanMoney(0.65, "\u20ac"); }, "0,65 \u20ac"},
      {"a loss", [] { return GermanMoney(-3510.28, "\u20ac"); }, "-3.510,28 \u20ac"},
      {"another currency", [] { return GermanMoney(1234567.891, "CHF"); }, "1.234.567,89 CHF"},
      {"half a cent up", [] { return GermanNumber(0.125, 2); }, "0,13"},
      {"a carry into a new thousand", [] { return GermanNumber(999999.995, 2); }, "1.000.000,00"},
      {"a loss that rounds to nothing has no sign", [] { return GermanNumber(-0.004, 2); }, "0,00"},
      {"whole copies", [] { return GermanCopies(2500); }, "2.500 Expl."},
      {"copies with a fraction keep it", [] { return GermanCopies(811.43); }, "811,43 Expl."},
      {"a threshold of copies rounded up", [] { return GermanCopiesAtLeast(7657.3); }, "7.658 Expl."},
      {"a threshold a hair above whole copies", [] { return GermanCopiesAtLeast(1500.00000001); }, "1.500 Expl."},
      {"a threshold exactly whole", [] { return GermanCopiesAtLeast(1181); }, "1.181 Expl."},
      {"a percentage", [] { return GermanPercent(12.345); }, "12,3 %"},
      {"a negative percentage", [] { return GermanPercent(-31.3); }, "-31,3 %"},
      {"a rate as typed", [] { return GermanRate(7); }, "7 %"},
      {"a rate with decimals", [] { return GermanRate(12.25); }, "12,25 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.format(), c.expected);
  }
}

TEST(GermanFigures, ReadBackTheyGiveTheFigureAndOtherTextsAreRefused) {
  struct Read {
    const char* text;
    bool ok;
    double value;
  };
  // A point is taken only as a thousands separator: three digits must follow it and at most three
  // may stand before the first one. So "1.23", "1.2345" and "1234.567" are refused, as are a comma
  // without decimals, an empty text and a figure with its unit.
  const Read cases[] = {
      {"39.476,64", true, 39476.64}, {"-3.510,28", true, -3510.28}, {"2.500", true, 2500}, {"0", true, 0},
      {"1.234.567", true, 1234567},  {"12,3", true, 12.3},          {"1.23", false, 0},  {"1234.567", false, 0},
      {"12,", false, 0},             {"", false, 0},                {"1.2345", false, 0}, {"12 €", false, 0},
  };
  for (const Read& c : cases) {
    SCOPED_TRACE(c.text);
    // The value is compared only after a successful read; what it holds after a refusal is left
    // open.
    double value = -1;
    EXPECT_EQ(ReadGermanNumber(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace lora::core
