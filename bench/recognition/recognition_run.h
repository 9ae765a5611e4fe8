#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "recognition_style.h"
#include "translation/translation_file.h"

class OcrEngine;

// One subtitle as the game shows it, in the chapter the player has chosen.
struct TranscriptLine {
  int chapter = 0;
  QString text;
};

// A transcript as a user writes it: one subtitle per row, "CHAPTER | line" or CHAPTER, a tab and
// the line; empty rows and rows starting with "#" are skipped. Nullopt, with "line N: ..." in
// *error, when a row has no chapter number.
std::optional<std::vector<TranscriptLine>> ParseTranscript(const QString& text, QString* error);

// Every line of the file in story order (category by category) with its category's chapter, as
// a player who plays the whole story would see them.
std::optional<std::vector<TranscriptLine>> StoryTranscript(TranslationFile& file);

// Counts of one style under one lookup.
struct RecognitionTally {
  int lines = 0;
  int correct = 0;  // the translation the line itself would get shown
  int missed = 0;   // nothing shown where a translation was due
  int wrong = 0;    // another line's translation shown
  double Share(int count) const { return lines > 0 ? 100.0 * count / lines : 0; }
  RecognitionTally& operator+=(const RecognitionTally& other);
};

// What the engine read of one style's lines, and how the exact and the tolerant lookup fared.
struct StyleResult {
  RecognitionTally exact, tolerant;
  qint64 characterErrors = 0, characters = 0;  // against the lines as a perfect reader sees them
  double CharacterErrorRate() const;
  StyleResult& operator+=(const StyleResult& other);
};

// One line's fate under tolerant matching, for a caller that wants to see the misreadings.
struct LineOutcome {
  QString subtitle, recognised;
  QString truth;  // what an engine without fault would have read
  QString expected, shown;
};

// Shows each transcript line in the style and takes it through the program's own path: the
// capture cycle grabs the band, cleans and scales the strip and has the engine read it; the text
// is looked up twice in `file`, exactly and tolerantly, each lookup keeping its own context as
// the player's does. A line counts as correct when the lookup shows what it would show for the
// line itself, as written, from the same context. The working folder must be laid out like the
// runnable one (data/tesseract/lumcfg).
// With `setup`, the style's text is read as that setup says instead of as an author would set it
// up (a layout the tuner proposed, say).
StyleResult MeasureStyle(const SubtitleStyle& style, const std::vector<TranscriptLine>& transcript,
                         TranslationFile& file, OcrEngine& ocr,
                         const std::function<void(const LineOutcome&)>& onLine = {},
                         const std::optional<CaptureSetup>& setup = std::nullopt);
