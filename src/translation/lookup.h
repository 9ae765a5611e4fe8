#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "translation/translation_file.h"

// Where in the story the last matched line was, so that repeated sentences resolve by scene.
struct LookupContext {
  qint64 currentCategory = 0;   // ca.rowid of the last line matched with context; 0 = none
  qint64 lastPosition = 0;      // t.p of that line
  bool uncertainMatch = false;  // the last result was picked among several without context
  friend bool operator==(const LookupContext&, const LookupContext&) = default;
};

// Which rule found the line of the last lookup.
enum class MatchRule {
  kNone,      // no line
  kExact,     // the recognised key itself
  kTolerant,  // the stored key nearest to a misread one
};

// Turns a recognised subtitle line into the text to show, preferring occurrences that follow the
// last match: later in the same category, earlier in it, the next category, the chosen chapter,
// and finally the lines common to all chapters (chapter 0), which become the context only when
// chapter 0 itself is chosen. With tolerant matching on, a line the OCR misread slightly is
// looked up by the nearest stored key of the chosen chapter or chapter 0 when the exact key finds
// nothing; such a result is always uncertain. A speaker's name before the line ("Jana: Come
// here.", as a game shows it or a name box read above its text) is no part of the line when it
// names one of the file's characters.
class Lookup : public QObject {
  Q_OBJECT

 public:
  explicit Lookup(TranslationFile& file);
  const TranslationFile& file() const { return file_; }

  QString LookupTranslation(const QString& recognisedText);

  // Only changed while live translation is stopped, so no context outlives a chapter change.
  void SetSelectedChapter(int chapter) { selectedChapter_ = chapter; }
  int selectedChapter() const { return selectedChapter_; }

  // Off by default: the exact rules alone.
  void SetTolerant(bool tolerant) { tolerant_ = tolerant; }
  bool tolerant() const { return tolerant_; }
  MatchRule lastRule() const { return lastRule_; }

  void Reset() { context_ = {}; }
  const LookupContext& context() const { return context_; }
  void SetContext(const LookupContext& context) { context_ = context; }

 signals:
  // The rowid of the line the last query of each lookup read (0 for none); lastRule() says how
  // it was found.
  void matched(qint64 rowid);
  // The engine's message of each failed query; the lookup goes on with no match. file() tells
  // more of the failure (DatabaseErrorText).
  void queryFailed(const QString& message);

 private:
  LineMatch Find(LineQuery query, const QString& key, int chapter);
  LineMatch Query(LineQuery query, const QString& key, int chapter);
  LineMatch FindInChapter(const QString& key, int chapter);
  bool StillCurrent(std::optional<ContentVersion>* readAt);
  bool SearchInContext(const QString& key, QString* result);
  QString SearchChapter(const QString& key);
  QString SearchCommonLines(const QString& key);
  QString Accept(const LineMatch& match, bool uncertain);
  QString LookupKey(const QString& key);
  QString WithoutSpeaker(const QString& text);
  std::optional<QString> NearestKey(const QString& key);

  TranslationFile& file_;
  LookupContext context_;
  int selectedChapter_ = 0;
  qint64 lastRowid_ = 0;
  bool tolerant_ = false;
  MatchRule lastRule_ = MatchRule::kNone;
  // Built at the first miss; built again once the file has changed since.
  std::optional<NearKeyIndex> nearKeys_;
  std::optional<ContentVersion> nearKeysBuiltAt_;
  // The file's character names, case-folded, as they were when last read.
  std::optional<QSet<QString>> speakers_;
  std::optional<ContentVersion> speakersReadAt_;
  // A line said in many scenes is counted over all its occurrences when it is looked up in the
  // whole chapter; that answer is kept until the file changes, so a common line pays it once.
  static constexpr int kRememberedFromCount = 16;
  QHash<std::pair<QString, int>, LineMatch> frequentLines_;
  std::optional<ContentVersion> frequentLinesReadAt_;
  // The file's version, asked at most once per recognised line: nothing writes during a lookup.
  bool versionAsked_ = false;
  std::optional<ContentVersion> version_;
};
