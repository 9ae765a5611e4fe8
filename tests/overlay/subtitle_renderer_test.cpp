/*
 * Checks how SubtitleRenderer turns recognised subtitle lines into the overlay picture, using a
 * real translation file built in SetUp and a Lookup over it. RenderSubtitle looks up texts that
 * differ from the last ones and returns whether a new picture was painted. lastShown1, lastShown2,
 * picture, displayTime and hasTranslation expose the result. ResetShown clears the remembered rows
 * so the same text is painted again. Expected sizes come from QFontMetrics of the same font the
 * renderer uses.
 */
#include "overlay/subtitle_renderer.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <functional>
#include <memory>

#include "support/new_translation_file.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"
#include "translation/lookup.h"
#include "translation/translation_file.h"

namespace {

// Both colours have full alpha. Yellow marks a certain match and this red an uncertain one, as the
// last tests show.
constexpr QRgb kYellow = qRgb(255, 255, 100);
constexpr QRgb kRed = qRgb(255, 100, 100);

struct StoredLine {
  const char* source;
  const char* translation;
};

// Too wide for one row of the overlay at this font, so the renderer has to break it.
const char kLongTranslation[] =
    "Jakmile mě zahlédne, rozhodnu se, že už nebudu čekat ani chvíli a půjdu rovnou za ní až na "
    "konec světa";

// Translations are stored with a backslash and the letter n between their two rows.
const StoredLine kLines[] = {
    {"Long", kLongTranslation},
    {"Four", "Ahoj"},
    {"Five", "Ahoj!"},
    {"Fourteen", "abcdefghijklmn"},
    {"Fifteen", "abcdefghijklmno"},
    {"Other", "Jiný"},
    {"WiderBelow", "Nahoře\\nDole mnohem delší řádek"},
    {"WiderAbove", "Nahoře mnohem delší řádek\\nDole"},
    {"EqualRows", "Stejné\\nStejné"},
    {"ThreeRows", "A\\nB\\nC"},
    {"Are you the miller?", "Ty jsi mlynář?"},
};

class SubtitleRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = NewTranslationFile(TranslationFile::PathFor("test"));
    ASSERT_TRUE(file_);
    // Both categories belong to chapter 1, the one selected below, so the two Repeated lines
    // compete.
    const qint64 scene = file_->InsertCategory("scene", 1);
    const qint64 otherScene = file_->InsertCategory("other scene", 1);
    int position = 0;
    for (const StoredLine& line : kLines) {
      file_->InsertLine(line.source, QString::fromUtf8(line.translation), ++position, scene, 0);
    }
    // Twice in the chapter, so without context the lookup cannot be sure which one is meant.
    file_->InsertLine("Repeated", "Opakovaně", 1, scene, 0);
    file_->InsertLine("Repeated", "Znovu", 1, otherScene, 0);

    lookup_ = std::make_unique<Lookup>(*file_);
    lookup_->SetSelectedChapter(1);
    renderer_ = std::make_unique<SubtitleRenderer>(*lookup_);
    font_.setFamily("DejaVu Sans");
    font_.setPixelSize(25);
    renderer_->SetFont(font_);
  }

  int Width(const QString& text) const { return QFontMetrics(font_).horizontalAdvance(text); }
  int LineHeight() const { return QFontMetrics(font_).height(); }

  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
  std::unique_ptr<Lookup> lookup_;
  std::unique_ptr<SubtitleRenderer> renderer_;
  QFont font_;
};

// Unites a one-pixel rect for every pixel with any alpha. An all-transparent image gives an empty
// QRect.
QRect NonTransparentBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

bool AllOpaque(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 255) return false;
    }
  }
  return true;
}

// Bounds of the letters (every pixel that is not black) within rows top..bottom.
QRect InkBounds(const QImage& image, int top, int bottom) {
  QRect bounds;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Letters are yellow or red, both with a red channel of 255, and the band is black, so a
      // non-zero red channel marks ink, including blended edges.
      if (qRed(image.pixel(x, y)) != 0) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

bool Contains(const QImage& image, const std::function<bool(QRgb)>& test) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (test(image.pixel(x, y))) return true;
    }
  }
  return false;
}

// The comparison is exact, so only fully opaque pixels of that colour match, not blended edges.
bool HasColour(const QImage& image, QRgb colour) {
  return Contains(image, [colour](QRgb pixel) { return pixel == colour; });
}

TEST_F(SubtitleRendererTest, OneRowIsABlackBandWithSpacesAroundTheCentredText) {
  ASSERT_TRUE(renderer_->RenderSubtitle("Four", ""));
  const QImage& picture = renderer_->picture();
  ASSERT_EQ(picture.size(), QSize(kOverlayWidth, kOverlayHeight));

  // The band begins where the bare text would start if centred on x 500, and it is as wide as the
  // text with a space on each side. With a 56 pixel word, it begins at 472. It starts at row 41
  // and is one font line tall, and the ink follows the leading space.
  const int x1 = 500 - Width("Ahoj") / 2;
  const QRect band(x1, 41, Width(" Ahoj "), LineHeight());
  EXPECT_EQ(NonTransparentBounds(picture), band);
  EXPECT_TRUE(AllOpaque(picture, band));
  const QRect ink = InkBounds(picture, 0, kOverlayHeight - 1);
  EXPECT_GE(ink.left(), x1 + Width(" ") - 1);
  EXPECT_LE(ink.right(), x1 + Width(" Ahoj") + 1);
  EXPECT_TRUE(HasColour(picture, kYellow));
  EXPECT_FALSE(HasColour(picture, kRed));
}

// On a desktop that scales its programs the picture is the same translation, only larger.
TEST_F(SubtitleRendererTest, ADesktopScaleEnlargesThePictureAndItsLayoutAlike) {
  ASSERT_TRUE(renderer_->RenderSubtitle("Four", ""));
  const QRect unscaled = NonTransparentBounds(renderer_->picture());
  // Scale 2 doubles the picture and its layout. ResetShown is needed, or the unchanged text would
  // not be painted again.
  renderer_->SetScale(2);
  renderer_->ResetShown();
  ASSERT_TRUE(renderer_->RenderSubtitle("Four", ""));
  const QImage& picture = renderer_->picture();
  ASSERT_EQ(picture.size(), QSize(2 * kOverlayWidth, 2 * kOverlayHeight));
  const QRect scaled = NonTransparentBounds(picture);
  EXPECT_NEAR(scaled.left(), 2 * unscaled.left(), 2);
  EXPECT_NEAR(scaled.top(), 2 * kOneRowTextTop, 1);
  EXPECT_NEAR(scaled.width(), 2 * unscaled.width(), 4);
  EXPECT_NEAR(scaled.height(), 2 * unscaled.height(), 2);
}

TEST_F(SubtitleRendererTest, TwoRowsLieOnABoxAsWideAsTheWiderRowPlusTen) {
  struct Case {
    const char* source;
    QString row1, row2;
  };
  const Case cases[] = {
      {"WiderBelow", "Nahoře", "Dole mnohem delší řádek"},
      {"WiderAbove", "Nahoře mnohem delší řádek", "Dole"},
      {"EqualRows", "Stejné", "Stejné"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(renderer_->RenderSubtitle(c.source, ""));
    const QImage& picture = renderer_->picture();
    const int w1 = Width(c.row1), w2 = Width(c.row2);
    const int x1 = 500 - w1 / 2, x2 = 500 - w2 / 2;
    // The box starts five pixels left of the wider row's centred start, is ten pixels wider than
    // that row and fills the overlay's height. With rows 60 and 200 pixels wide, it covers x 395
    // through 604.
    const QRect box(w1 > w2 ? x1 - 5 : x2 - 5, 0, std::max(w1, w2) + 10, kOverlayHeight);
    EXPECT_EQ(NonTransparentBounds(picture), box);
    EXPECT_TRUE(AllOpaque(picture, box));

    // Row 40 is the boundary: the upper row's ink lies in rows 5 to 40, and the lower row's ink
    // starts at row 41.
    const QRect top = InkBounds(picture, 0, 40);
    const QRect bottom = InkBounds(picture, 41, kOverlayHeight - 1);
    EXPECT_GE(top.top(), 5);
    EXPECT_GE(top.left(), x1 - 1);
    EXPECT_LE(top.right(), x1 + w1 + 1);
    EXPECT_GE(bottom.top(), 41);
    EXPECT_GE(bottom.left(), x2 - 1);
    EXPECT_LE(bottom.right(), x2 + w2 + 1);
  }
}

TEST_F(SubtitleRendererTest, DisplayTimeFollowsTheLengthOfOneRowAndIsFixedForTwo) {
  struct Case {
    const char* line1;
    const char* line2;
    qint64 milliseconds;
  };
  // For one row, 4 characters give 1000 ms, 5 and 14 give 3000, and 15 give 4500. Two shown rows,
  // whether from two lines or from a stored break, give 6000.
  const Case cases[] = {
      {"Four", "", 1000},    {"Five", "", 3000},      {"Fourteen", "", 3000},
      {"Fifteen", "", 4500}, {"Four", "Other", 6000}, {"WiderAbove", "", 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    ASSERT_TRUE(renderer_->RenderSubtitle(c.line1, c.line2));
    EXPECT_EQ(renderer_->displayTime(), c.milliseconds);
  }
}

TEST_F(SubtitleRendererTest, AStoredRowBreakSplitsAtTheFirstAndDropsTheSecondLinesTranslation) {
  // The stored break fills both rows from the first line's translation alone, so the translation
  // of Other is not shown.
  ASSERT_TRUE(renderer_->RenderSubtitle("WiderBelow", "Other"));
  EXPECT_EQ(renderer_->lastShown1(), "Nahoře");
  EXPECT_EQ(renderer_->lastShown2(), "Dole mnohem delší řádek");

  ASSERT_TRUE(renderer_->RenderSubtitle("ThreeRows", ""));
  EXPECT_EQ(renderer_->lastShown1(), "A");
  // Only the first backslash-n splits. The rest stays in the second row as literal characters.
  EXPECT_EQ(renderer_->lastShown2(), "B\\nC");
}

TEST_F(SubtitleRendererTest, NothingIsShownWithoutATranslationOfTheFirstLine) {
  ASSERT_TRUE(renderer_->RenderSubtitle("Four", ""));
  const QImage before = renderer_->picture();
  // An empty or unknown first line returns false and keeps the previous picture and rows, even
  // though the second line has a translation.
  for (const char* line1 : {"", "Unknown"}) {
    SCOPED_TRACE(line1);
    EXPECT_FALSE(renderer_->RenderSubtitle(line1, "Other"));
    EXPECT_EQ(renderer_->picture(), before);
    EXPECT_EQ(renderer_->lastShown1(), "Ahoj");
    EXPECT_EQ(renderer_->lastShown2(), "");
  }
}

// A box's rows joined are looked up first; a file recorded row by row holds them one by one.
TEST_F(SubtitleRendererTest, TheRowsOfABoxAreLookedUpOneByOneWhenTheirSentenceIsNotStored) {
  // Here, found rows before Other are joined with a space into the first shown row, and the
  // translation of Other forms the second; Unknown is skipped.
  const struct {
    const char* joined;
    QStringList rows;
    const char* row1;
    const char* row2;
  } cases[] = {
      {"Four Other", {"Four", "Other"}, "Ahoj", "Jiný"},
      {"Four Unknown Other", {"Four", "Unknown", "Other"}, "Ahoj", "Jiný"},
      {"Four Five Other", {"Four", "Five", "Other"}, "Ahoj Ahoj!", "Jiný"},
      {"Four", {}, "Ahoj", ""},
      // Found whole once the row end's hyphen is taken as a word the game broke.
      {"Four-teen", {"Four-", "teen"}, "abcdefghijklmn", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joined);
    // Resetting before each case makes a translation equal to the previous case's still paint, so
    // RenderSubtitle returns true.
    renderer_->ResetShown();
    ASSERT_TRUE(renderer_->RenderSubtitle(c.joined, "", c.rows));
    EXPECT_EQ(renderer_->lastShown1(), c.row1);
    EXPECT_EQ(renderer_->lastShown2(), c.row2);
  }
  // Neither the joined text nor any of its rows is found, so nothing is painted.
  EXPECT_FALSE(renderer_->RenderSubtitle("Unknown Rows", "", {"Unknown", "Rows"}));
}

TEST_F(SubtitleRendererTest, ATranslationTooWideForTheOverlayIsBrokenAtASpaceNearItsMiddle) {
  ASSERT_TRUE(renderer_->RenderSubtitle("Long", ""));
  const QString shown = renderer_->lastShown1() + u' ' + renderer_->lastShown2();
  EXPECT_EQ(shown, QString::fromUtf8(kLongTranslation));
  EXPECT_FALSE(renderer_->lastShown2().isEmpty());
  // Joining the rows with one space restores the text, so the break removed exactly one space, and
  // the rows differ by at most 12 characters.
  EXPECT_LE(std::abs(renderer_->lastShown1().size() - renderer_->lastShown2().size()), 12);
}

TEST_F(SubtitleRendererTest, TheSameTranslationIsPaintedOnceUntilTheShownRowsAreReset) {
  int painted = 0;
  for (int cycle = 0; cycle < 20; ++cycle) {
    if (renderer_->RenderSubtitle("Four", "")) ++painted;
  }
  EXPECT_EQ(painted, 1);

  renderer_->ResetShown();
  EXPECT_EQ(renderer_->lastShown1(), "");
  EXPECT_TRUE(renderer_->RenderSubtitle("Four", ""));
}

// A still subtitle ends cycle after cycle with the same texts: only a change is looked up.
TEST_F(SubtitleRendererTest, TextsEqualToTheLastOnesAreNotLookedUpAgain) {
  int lookups = 0;
  QObject::connect(lookup_.get(), &Lookup::matched, [&](qint64) { ++lookups; });
  const struct {
    const char *line1, *line2;
    int lookupsSoFar;  // the first line's and, when not empty, the second line's
    bool translated;
  } cycles[] = {
      {"Four", "", 1, true},      {"Four", "", 1, true},     {"Four", "Other", 3, true},
      {"Four", "Other", 3, true}, {"Unknown", "", 4, false}, {"Unknown", "", 4, false},
      {"Four", "", 5, true},
  };
  // Going from Four alone to Four with Other costs two lookups, one per line. A repeated Unknown
  // is not looked up again even though it had no translation.
  for (const auto& cycle : cycles) {
    SCOPED_TRACE(std::string(cycle.line1) + " / " + cycle.line2);
    renderer_->RenderSubtitle(cycle.line1, cycle.line2);
    EXPECT_EQ(lookups, cycle.lookupsSoFar);
    EXPECT_EQ(renderer_->hasTranslation(), cycle.translated);
  }
  // A reset may come with a new context: the same texts are looked up again.
  renderer_->ResetShown();
  lookup_->Reset();
  EXPECT_TRUE(renderer_->RenderSubtitle("Four", ""));
  EXPECT_EQ(lookups, 6);
}

TEST_F(SubtitleRendererTest, AnUncertainMatchIsDrawnInLightRed) {
  ASSERT_TRUE(renderer_->RenderSubtitle("Repeated", ""));
  // Repeated exists in two categories of the chapter, so the match is flagged uncertain and the
  // text is drawn with kRed and no kYellow pixel.
  ASSERT_TRUE(lookup_->context().uncertainMatch);
  EXPECT_TRUE(HasColour(renderer_->picture(), kRed));
  EXPECT_FALSE(HasColour(renderer_->picture(), kYellow));
}

// A line that changed on screen into a sentence the file lacks, one word away from the line shown,
// must not keep that line's translation as if it were certain; a misreading of a new line is still
// found tolerantly.
TEST_F(SubtitleRendererTest, ASentenceNearTheLineShownExactlyIsNotGivenItsTranslation) {
  lookup_->SetTolerant(true);
  const struct {
    const char* line;
    bool translated;
  } cycles[] = {
      {"Are you the miller?", true},  {"Are you the killer?", false},
      {"Are you the killer?", false}, {"Four", true},
      {"Are you the rniller?", true},  // a new line, misread: found as the nearest key
  };
  // The exact line is found, and the one-word change to killer stays untranslated even when
  // repeated. Four then replaces what was shown, and the misread rniller is found afterwards as an
  // uncertain match.
  for (const auto& cycle : cycles) {
    SCOPED_TRACE(cycle.line);
    renderer_->RenderSubtitle(cycle.line, "");
    EXPECT_EQ(renderer_->hasTranslation(), cycle.translated);
  }
  EXPECT_EQ(renderer_->lastShown1(), QString::fromUtf8("Ty jsi mlynář?"));
  EXPECT_TRUE(lookup_->context().uncertainMatch);
}

}  // namespace
