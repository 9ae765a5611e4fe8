#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

#include "translation/translation_file.h"

// Where in the story the last matched line was, so that repeated sentences resolve by scene.
struct LookupContext {
  qint64 currentCategory = 0;   // ca.rowid of the last line matched with context; 0 = none
  qint64 lastPosition = 0;      // t.p of that line
  bool uncertainMatch = false;  // the last result was picked among several without context
  friend bool operator==(const LookupContext&, const LookupContext&) = default;
};

// Turns a recognised subtitle line into the text to show, preferring occurrences that follow the
// last match: later in the same category, earlier in it, the next category, the chosen chapter,
// and finally the lines common to all chapters (chapter 0), which become the context only when
// chapter 0 itself is chosen.
class Lookup {
 public:
  explicit Lookup(TranslationFile& file);

  QString LookupTranslation(const QString& recognisedText);

  // Only changed while live translation is stopped, so no context outlives a chapter change.
  void SetSelectedChapter(int chapter) { selectedChapter_ = chapter; }
  int selectedChapter() const { return selectedChapter_; }

  void Reset() { context_ = {}; }
  const LookupContext& context() const { return context_; }
  void SetContext(const LookupContext& context) { context_ = context; }

  // Told the rowid of the line the last query of each lookup read (0 for none).
  std::function<void(qint64 rowid)> onMatched;
  // Told the engine's message of each failed query; the lookup goes on with no match.
  std::function<void(const QString& message)> onError;

 private:
  LineMatch Find(LineQuery query, const QString& key, int chapter);
  bool SearchInContext(const QString& key, QString* result);
  QString SearchChapter(const QString& key);
  QString SearchCommonLines(const QString& key);
  QString Accept(const LineMatch& match, bool uncertain);

  TranslationFile& file_;
  LookupContext context_;
  int selectedChapter_ = 0;
  qint64 lastRowid_ = 0;
};
