/*
 * Checks the OCR text helpers against a table of cases: normalising raw OCR output, detecting and
 * stripping a line ending by its index, making a line key, and prefixing a speaker. Apply sends
 * each case to its helper and returns text, so one loop compares them all. Last comes the ending
 * table itself, because the indices in the cases point into it.
 */
#include "text/ocr_text.h"

#include <gtest/gtest.h>

namespace {

enum class TextRule { kNormalise, kDetect, kKey, kStrip, kPrefix };

struct TextCase {
  TextRule rule;
  QString text;
  QString argument;  // ending index for kStrip, speaker name for kPrefix
  QString expected;  // the index as decimal text for kDetect
};

QString Apply(const TextCase& c) {
  switch (c.rule) {
    case TextRule::kNormalise:
      return NormaliseOcrText(c.text);
    case TextRule::kDetect:
      return QString::number(DetectEnding(c.text));
    case TextRule::kKey:
      return LineKey(c.text);
    case TextRule::kStrip:
      // The argument is read as an ending index: "6" strips the "?" from "Hm?".
      return StripEnding(c.text, c.argument.toInt());
    case TextRule::kPrefix:
      return PrefixSpeaker(c.text, c.argument);
  }
  return {};
}

TEST(OcrText, RulesGiveTheTextsStoredLinesWereMadeWith) {
  using enum TextRule;
  // The normalising rows fix the exact space handling: "Hello   there" keeps one space, while
  // "Hello    there" closes up to "Hellothere".
  const TextCase cases[] = {
      {kNormalise, "", "", ""},
      {kNormalise, "Thank you.\f", "", "Thank you."},
      {kNormalise, "  Hello  there  ", "", "Hellothere"},
      {kNormalise, "Hello   there", "", "Hello there"},
      {kNormalise, "Hello    there", "", "Hellothere"},
      {kNormalise, "Go; now", "", "Go now"},
      {kNormalise, "Wait..", "", "Wait"},
      {kNormalise, "Wait...", "", "Wait..."},
      {kNormalise, "..", "", ""},
      {kNormalise, "No I.", "", "No"},
      {kNormalise, "Go x,", "", "Go"},
      {kNormalise, "Yes .", "", "Yes ."},
      {kNormalise, "A.", "", "A."},
      {kNormalise, "I ,", "", "I ,"},
      {kNormalise, "\tTabs stay\t", "", "\tTabs stay\t"},
      {kNormalise, " Wait.. \f", "", "Wait.."},  // the form feed goes after the trim
      {kDetect, "", "", "0"},
      {kDetect, "Hi", "", "0"},
      {kDetect, "Hi.", "", "1"},
      {kDetect, "...", "", "2"},
      {kDetect, "..", "", "1"},
      {kDetect, "you....", "", "2"},
      {kDetect, "Hi,", "", "3"},
      {kDetect, "Hi:", "", "4"},
      {kDetect, "Hi;", "", "5"},
      {kDetect, "Hm?", "", "6"},
      {kDetect, "Really?!", "", "7"},
      {kKey, "...", "", ""},
      {kKey, "..", "", "."},
      {kKey, "you...", "", "you"},
      {kKey, "you.", "", "you"},
      {kKey, "you", "", "you"},
      {kKey, "Really?!", "", "Really?"},
      {kStrip, "Hm?", "6", "Hm"},
      {kStrip, "Hm?", "0", "Hm?"},
      {kStrip, "Hm", "2", ""},
      {kStrip, "", "1", ""},
      {kPrefix, "Ahoj", "Jana", "Jana: Ahoj"},
      {kPrefix, "", "Jana", ""},
      {kPrefix, "Ahoj", "", "Ahoj"},
  };
  // The message names the rule by number and both inputs, since the two compared results alone
  // would not show which case failed.
  for (const TextCase& c : cases) {
    EXPECT_EQ(Apply(c), c.expected) << "rule " << int(c.rule) << " of \"" << c.text.toStdString()
                                    << "\" with \"" << c.argument.toStdString() << "\"";
  }
  // Index 0 means no ending. So DetectEnding("Hi,") gives 3, the place of "," here, and ".."
  // counts as a single "." at index 1.
  const std::array<QString, 8> endings = {"", ".", "...", ",", ":", ";", "?", "!"};
  EXPECT_EQ(EndingTable, endings);
}

}  // namespace
