// The small-window notice broken into the lines of a narrow window, and the
// line that goes with a raster.
#include "platform/terminal/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/platform/terminal/test_texts.h"

namespace lora::platform::terminal {
namespace {

// Converting to UTF-8 lets the expected texts be plain string literals, umlauts included, and
// keeps failure output readable.
std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t ch : text) AppendUtf8(out, ch);
  return out;
}

// Empty lines stay as empty elements, so a missing or extra separator line fails the comparison.
std::vector<std::string> Lines(const std::vector<std::u32string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(Utf8(l));
  return out;
}

TEST(Notice, WrapsAtBlanksAndCutsOnlyWordsLongerThanALine) {
  struct Case {
    std::u32string text;
    int width;
    std::vector<std::string> expected;
  };
  // Width counts characters, not bytes: the first text has 18, so it fits in 18 and breaks at 17.
  // At width 5 the 12 letters of the long word are cut 5, 5 and 2. Both blanks at a break
  // disappear, ö takes one place although it is two bytes in UTF-8, and an empty text gives no
  // line at all.
  const Case cases[] = {
      {U"F10 = Programmende", 80, {"F10 = Programmende"}},
      {U"F10 = Programmende", 18, {"F10 = Programmende"}},
      {U"F10 = Programmende", 17, {"F10 =", "Programmende"}},
      {U"F10 = Programmende", 5, {"F10 =", "Progr", "ammen", "de"}},
      {U"ab  cd", 2, {"ab", "cd"}},
      {U"vergrößern", 1, {"v", "e", "r", "g", "r", "ö", "ß", "e", "r", "n"}},
      {U"", 10, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lines(Wrap(c.text, c.width)), c.expected) << "\"" << Utf8(c.text) << "\" in " << c.width;
}

TEST(Notice, NamesTheRowsAndWarnsWhenTheCalculationIsNotSaved) {
  const ConsoleTexts texts = TestTexts();
  EXPECT_EQ(Lines(NoticeLines(80, 43, false, texts)),
            (std::vector<std::string>{"Fenster zu klein: bitte auf mindestens 80 x 43 Zeichen vergrößern", "",
                                      "F10 = Programmende"}));
  // The first argument is only the width to wrap at; the text still asks for 80 columns. Up to
  // "mindestens" the line has 38 characters, and " 80" would make 41, so it breaks there. With the
  // flag set, two warning lines replace the plain F10 line.
  EXPECT_EQ(Lines(NoticeLines(40, 25, true, texts)),
            (std::vector<std::string>{"Fenster zu klein: bitte auf mindestens", "80 x 25 Zeichen vergrößern", "",
                                      "Die Kalkulation ist nicht gesichert!", "Nochmals F10 = Ende ohne Sichern"}));
}

// The line that goes with a raster, by whether it is drawn and what became
// of its file: the error number in its place, nothing under a raster drawn
// whose file was written.
TEST(Notice, TheRasterLineSaysWhatBecameOfTheFile) {
  using Outcome = RasterFile::Outcome;
  struct Case {
    bool drawn;
    RasterFile file;
    std::string expected;
  };
  // Only Failed carries an error number; the other outcomes leave that field out.
  const Case cases[] = {
      {false, {Outcome::None}, "Kein Bild hier"},
      {false, {Outcome::Written}, "Kein Bild hier, es steht in BILD.PNG"},
      {false, {Outcome::NoLibrary}, "Kein Bild hier, kein BILD.PNG ohne libpng"},
      {false, {Outcome::Failed, 75}, "Kein Bild hier, BILD.PNG: Fehler 75"},
      {true, {Outcome::None}, ""},
      {true, {Outcome::Written}, ""},
      {true, {Outcome::NoLibrary}, "BILD.PNG fehlt libpng"},
      {true, {Outcome::Failed, 61}, "BILD.PNG: Fehler 61"},
  };
  const ConsoleTexts texts = TestTexts();
  for (const Case& c : cases) {
    // Two rows expect an empty text, so the trace is what tells which row failed.
    SCOPED_TRACE(::testing::Message() << (c.drawn ? "drawn" : "not drawn") << ", outcome "
                                      << static_cast<int>(c.file.outcome));
    EXPECT_EQ(RasterNote(c.drawn, c.file, texts), c.expected);
  }
}

}  // namespace
}  // namespace lora::platform::terminal
