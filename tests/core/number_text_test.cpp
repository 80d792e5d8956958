// Numbers as text: the free number format, the number-reading rule and
// their round trip, the two pictures, the range rules and the field texts.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "core/number_text.h"

namespace lora::core {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Shows a double so that a failing row names its input exactly.
std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

struct TextCase {
  double value;
  const char* text;
};

struct ReadCase {
  const char* text;
  double value;
};

struct ValueCase {
  double value;
  double expected;
};

// ------------------------------------------------------ free number format

TEST(FormatNumber, FixedAndExponentForms) {
  const TextCase cases[] = {
      {1250, " 1250"},
      {12.5, " 12.5"},
      {0.075, " .075"},
      {-3, "-3"},
      {0, " 0"},
      {-0.0, " 0"},
      {1e20, " 1D+20"},
      {1.5e-16, " 1.5D-16"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {0.001, " .001"},
      {24.8, " 24.8"},
      {100, " 100"},
      {1e-5, " .00001"},
      {1.0 / 3, " .333333333333333"},
      {2.0 / 3, " .666666666666667"},
      {-2.0 / 3, "-.666666666666667"},
      {0.1 + 0.2, " .3"},
      {9.999999999999998, " 10"},                  // rounding carries into a new digit
      {999999999999999, " 999999999999999"},       // 15 digits before the point
      {1e15, " 1D+15"},                            // 16 digits before the point
      {1e-15, " .000000000000001"},                // 15 digits after the point
      {1.5e-15, " 1.5D-15"},                       // 16 digits after the point
      {0.0123456789012345, " 1.23456789012345D-02"},  // 16 digits after the point
      {123456789012345678.0, " 1.23456789012346D+17"},
      {-1.5e-300, "-1.5D-300"},
      // The exponent has two digits below 100 and three from 100 on.
      {1.234567e-10, " 1.234567D-10"},
      {-2e-99, "-2D-99"},
      {1e-100, " 1D-100"},
      {2.5e99, " 2.5D+99"},
      {-1e16, "-1D+16"},
      {1e100, " 1D+100"},
      {5e-324, " 4.94065645841247D-324"},
      {1.7976931348623157e308, " 1.79769313486232D+308"},
      // Exact half-way values round away from zero.
      {123456789012345.5, " 123456789012346"},
      {123456789012344.5, " 123456789012345"},
      {-123456789012344.5, "-123456789012345"},
      {1234567890123445.0, " 1.23456789012345D+15"},
      // Written as 0 rather than as a text no reader takes.
      {kNaN, " 0"},
      {kInf, " 0"},
      {-kInf, " 0"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << Exact(c.value);
}

TEST(FormatNumber, NumberLineAddsOneBlank) {
  const TextCase cases[] = {{1250, " 1250 "}, {-3, "-3 "}, {0, " 0 "}, {0.5, " .5 "}, {1e20, " 1D+20 "}};
  for (const TextCase& c : cases) EXPECT_EQ(NumberLine(c.value), c.text) << Exact(c.value);
}

// ------------------------------------------------------ number reading

TEST(ReadNumber, ReadingRule) {
  const ReadCase cases[] = {
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"12", 12},
      {" 1250 ", 1250},
      {"-3 ", -3},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"00012.50", 12.5},
      // Blanks are skipped wherever they stand.
      {"1 2 3", 123},
      {"- 1 2 . 5", -12.5},
      {"1 E 2", 100},
      // Reading stops at the first character that cannot continue; in a
      // file that is also a comma.
      {"12,5", 12},
      {"1.2.3", 1.2},
      {"12x34", 12},
      {"x12", 0},
      {"--5", 0},
      {"+-5", 0},
      {"-", 0},
      {".", 0},
      {"-.", 0},
      // Exponents with E or D, either case.
      {"1E3", 1000},
      {"1e3", 1000},
      {"2D2", 200},
      {"2d2", 200},
      {"1D+20", 1e20},
      {"1.5D-16", 1.5e-16},
      {"-4.94065645841247D-324", -4.94065645841247e-324},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"1E-x", 1},
      // What a double cannot hold gives 0.
      {"1e400", 0},
      {"-1D+309", 0},
      {"1e-400", 0},
      {"-0", 0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_FALSE(std::signbit(ReadNumber("-0")));
}

// What the free format writes reads back to the value within the 15
// significant digits it keeps, and writing that again gives the same text.
TEST(ReadNumber, ReadsBackWhatTheFreeFormatWrote) {
  std::mt19937_64 random(1993);
  std::uniform_real_distribution<double> exponent(-20, 20);
  std::bernoulli_distribution negative(0.5);
  for (int i = 0; i < 200000; ++i) {
    double value = std::pow(10.0, exponent(random));
    if (negative(random)) value = -value;
    const std::string line = NumberLine(value);
    const double read = ReadNumber(line);
    ASSERT_LE(std::fabs(read - value), 5.2e-15 * std::fabs(value))
        << Exact(value) << " written as \"" << line << "\" read as " << Exact(read);
    ASSERT_EQ(FormatNumber(read), FormatNumber(value)) << Exact(value);
  }
}

// ------------------------------------------------------ pictures

TEST(FormatInputPicture, NineCharactersTwoDecimals) {
  const TextCase cases[] = {
      {0, "     0.00"},
      {0.5, "     0.50"},
      {24.8, "    24.80"},
      {999999.99, "999999.99"},
      {999999.994, "999999.99"},
      // 999999.995 is stored as 999999.99499999... and rounds down.
      {999999.995, "999999.99"},
      // Rounding past six integer digits keeps the width.
      {999999.996, "999999.99"},
      {1e6, "999999.99"},
      {1e300, "999999.99"},
      // Half away from zero on the exact binary value.
      {0.125, "     0.13"},
      {0.375, "     0.38"},
      {-0.125, "    -0.13"},
      {0.005, "     0.01"},      // stored just above the half
      {0.015, "     0.01"},      // stored just below the half
      {0.075, "     0.07"},
      {2.675, "     2.67"},
      {123456.785, "123456.79"},
      {-5, "    -5.00"},
      {-99999.99, "-99999.99"},
      {-100000, "-99999.99"},    // the minus takes a position
      {-0.001, "     0.00"},     // no minus on a value shown as 0
      {kNaN, "     0.00"},
      {kInf, "     0.00"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(FormatInputPicture(c.value), c.text) << Exact(c.value);
  }
}

TEST(FormatResultPicture, SeventeenCharactersThreeDecimalsWithCommas) {
  const TextCase cases[] = {
      {0, "            0.000"},
      {-123456.5, "     -123,456.500"},
      {1234.5, "        1,234.500"},
      {1000, "        1,000.000"},
      {999.9996, "        1,000.000"},
      {123.4564, "          123.456"},
      {1234567.0625, "    1,234,567.063"},  // exact half way
      {0.0625, "            0.063"},
      {-0.0625, "           -0.063"},
      {0.0045, "            0.004"},        // stored below the half
      {-0.0004, "            0.000"},
      {999999999.999, "  999,999,999.999"},
      {1e9, "1,000,000,000.000"},
      {9999999999.999, "9,999,999,999.999"},
      {9999999999.9995, "9,999,999,999.999"}, // rounds past ten digits
      {1e12, "9,999,999,999.999"},
      {-999999999, " -999,999,999.000"},
      {-999999999.9996, " -999,999,999.999"},
      {-1e9, " -999,999,999.999"},
      {kNaN, "            0.000"},
      {-kInf, "            0.000"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(FormatResultPicture(c.value), c.text) << Exact(c.value);
  }
}

// ------------------------------------------------------ range rules

TEST(InputRange, ZeroOutsideAboveZeroBelowOneMillion) {
  const ValueCase cases[] = {
      {999999.99, 999999.99}, {24.8, 24.8},  {1e-300, 1e-300}, {1e6, 0},  {1e9, 0},
      {0, 0},                 {-1, 0},       {-0.0, 0},        {kNaN, 0}, {kInf, 0},
      {-kInf, 0},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(InputRange(c.value), c.expected) << Exact(c.value);
}

TEST(ResultRange, ZeroOutsideTenDigits) {
  const ValueCase cases[] = {
      {-123456.5, -123456.5},
      {999999999.99, 999999999.99},
      {1e9, 0},
      {-999999999, -999999999},
      {-999999999.01, 0},
      {-1e9, 0},
      {kInf, 0},
      {-kInf, 0},
      {kNaN, 0},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(ResultRange(c.value), c.expected) << Exact(c.value);
}

// As the sheet shows values: range rule, then picture.
TEST(Pictures, ShownAfterTheRangeRule) {
  EXPECT_EQ(FormatInputPicture(InputRange(999999.99)), "999999.99");
  EXPECT_EQ(FormatInputPicture(InputRange(1e6)), "     0.00");
  EXPECT_EQ(FormatInputPicture(InputRange(-5)), "     0.00");
  EXPECT_EQ(FormatResultPicture(ResultRange(-123456.5)), "     -123,456.500");
  EXPECT_EQ(FormatResultPicture(ResultRange(1e9)), "            0.000");
  EXPECT_EQ(FormatResultPicture(ResultRange(-999999999)), " -999,999,999.000");
  EXPECT_EQ(FormatResultPicture(ResultRange(-999999999.5)), "            0.000");
}

// ------------------------------------------------------ field texts

TEST(EditText, FreeFormatPaddedToNine) {
  const TextCase cases[] = {
      {0, "         "},
      {0.5, ".5       "},
      {24.8, "24.8     "},
      {999999.99, "999999.99"},
      {1234567.5, "1234567.5"},     // fits, though the range rule will drop it
      {12345678.25, "         "},   // longer than 9
      {1.0 / 3, "         "},
      {1e20, "1D+20    "},
      {-5, "-5       "},
      {-0.0, "         "},
      {kNaN, "         "},
  };
  for (const TextCase& c : cases) EXPECT_EQ(EditText(c.value), c.text) << Exact(c.value);
}

TEST(ValueFromFieldText, ReadThenRangeRule) {
  const ReadCase cases[] = {
      {"24.8     ", 24.8},
      {"  24.80  ", 24.8},
      {"5.0      ", 5},
      {"999999.99", 999999.99},
      {"1234567  ", 0},  // seven digits
      {"1000000  ", 0},
      {"-5       ", 0},
      {"1D+3     ", 1000},
      // A comma typed is a decimal mark like the point; a second mark of
      // either kind ends the number.
      {"12,5     ", 12.5},
      {"24,80    ", 24.8},
      {",5       ", 0.5},
      {"1 2 , 5  ", 12.5},
      {"1,5D2    ", 150},
      {"1,2,3    ", 1.2},
      {"1,2.3    ", 1.2},
      {"1.2,3    ", 1.2},
      {"-12,5    ", 0},
      {"abc      ", 0},
      {"         ", 0},
      {"", 0},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ValueFromFieldText(c.text), c.value) << '"' << c.text << '"';
  }
}

// ------------------------------------------------------ locale

// The programs run with the user's locale; a decimal comma there must not
// reach the texts.
// A German locale (decimal comma) for the test: an installed one, or one
// compiled into a temporary directory when the locale sources are there.
const char* GermanLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"})
    if (std::setlocale(LC_ALL, name) != nullptr) return name;
  static std::string dir = [] {
    std::string pattern = "/tmp/lora-locale-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    std::string command = "localedef -i de_DE -f UTF-8 " + pattern + "/de_DE.UTF-8 >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? pattern : std::string();
  }();
  if (dir.empty()) return nullptr;
  setenv("LOCPATH", dir.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ? "de_DE.UTF-8" : nullptr;
}

TEST(NumberTexts, IndependentOfTheCLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* german = GermanLocale();
  if (german == nullptr) GTEST_SKIP() << "no German locale installed or buildable";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::string format = FormatNumber(12.5);
  const std::string line = NumberLine(1.5e-16);
  const double read = ReadNumber("12.5");
  const std::string input = FormatInputPicture(1234.5);
  const std::string result = FormatResultPicture(-1234.5);
  std::setlocale(LC_ALL, saved.c_str());
  if (const char* dir = std::getenv("LOCPATH"); dir && std::string(dir).rfind("/tmp/lora-locale-", 0) == 0) {
    std::filesystem::remove_all(dir);
    unsetenv("LOCPATH");
  }
  EXPECT_EQ(format, " 12.5");
  EXPECT_EQ(line, " 1.5D-16 ");
  EXPECT_EQ(read, 12.5);
  EXPECT_EQ(input, "  1234.50");
  EXPECT_EQ(result, "       -1,234.500");
}

}  // namespace
}  // namespace lora::core
