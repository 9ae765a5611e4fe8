#include "translation/lookup.h"

#include "text/ocr_text.h"

namespace {

constexpr int kCommonChapter = 0;
// Longer text before a colon is a sentence ("It says: come"), not a name.
constexpr int kLongestSpeakerName = 40;

}  // namespace

Lookup::Lookup(TranslationFile& file) : file_(file) {}

QString Lookup::LookupTranslation(const QString& recognisedText) {
  if (recognisedText.isEmpty()) {
    lastRule_ = MatchRule::kNone;
    return {};
  }
  versionAsked_ = false;
  const QString key = LineKey(WithoutSpeaker(recognisedText));
  const LookupContext before = context_;
  QString result = LookupKey(key);
  lastRule_ = lastRowid_ > 0 ? MatchRule::kExact : MatchRule::kNone;
  if (lastRule_ == MatchRule::kNone && tolerant_) {
    if (const std::optional<QString> nearKey = NearestKey(key)) {
      // The context rule applies to the line found as to an exact match, from where it stood.
      const LookupContext afterMiss = context_;
      context_ = before;
      const QString nearResult = LookupKey(*nearKey);
      if (lastRowid_ > 0) {
        result = nearResult;
        context_.uncertainMatch = true;
        lastRule_ = MatchRule::kTolerant;
      } else {
        context_ = afterMiss;
      }
    }
  }
  emit matched(lastRowid_);
  return result;
}

QString Lookup::WithoutSpeaker(const QString& text) {
  const qsizetype colon = text.indexOf(u':');
  if (colon <= 0 || colon > kLongestSpeakerName) return text;
  if (!StillCurrent(&speakersReadAt_) || !speakers_) {
    const ReadResult<QString> names = file_.CharacterNames();
    if (!names.ok) {
      speakers_.reset();
      emit queryFailed(file_.lastError());
      return text;
    }
    speakers_.emplace();
    for (const QString& name : names.rows) speakers_->insert(name.trimmed().toCaseFolded());
  }
  if (!speakers_->contains(text.left(colon).trimmed().toCaseFolded())) return text;
  return text.mid(colon + 1).trimmed();
}

QString Lookup::LookupKey(const QString& key) {
  lastRowid_ = 0;
  QString result;
  if (!SearchInContext(key, &result)) result = SearchChapter(key);
  return result;
}

std::optional<QString> Lookup::NearestKey(const QString& key) {
  if (!StillCurrent(&nearKeysBuiltAt_) || !nearKeys_) {
    const ReadResult<KeyInChapter> keys = file_.KeysByChapter();
    if (!keys.ok) {
      nearKeys_.reset();
      emit queryFailed(file_.lastError());
      return std::nullopt;
    }
    nearKeys_.emplace(keys.rows);
  }
  return nearKeys_->Nearest(key, selectedChapter_);
}

// True when the file is as it was at *readAt, which then moves to now.
bool Lookup::StillCurrent(std::optional<ContentVersion>* readAt) {
  if (!versionAsked_) {
    version_ = file_.Version();
    versionAsked_ = true;
  }
  const bool current = version_ && *readAt == version_;
  *readAt = version_;
  return current;
}

LineMatch Lookup::Find(LineQuery query, const QString& key, int chapter) {
  if (query == LineQuery::kChapterCount) return FindInChapter(key, chapter);
  return Query(query, key, chapter);
}

LineMatch Lookup::FindInChapter(const QString& key, int chapter) {
  if (!StillCurrent(&frequentLinesReadAt_)) frequentLines_.clear();
  const auto remembered = frequentLines_.constFind({key, chapter});
  if (remembered != frequentLines_.constEnd()) {
    lastRowid_ = remembered->rowid;
    return *remembered;
  }
  const LineMatch match = Query(LineQuery::kChapterCount, key, chapter);
  if (match.count >= kRememberedFromCount && frequentLinesReadAt_) {
    frequentLines_.insert({key, chapter}, match);
  }
  return match;
}

LineMatch Lookup::Query(LineQuery query, const QString& key, int chapter) {
  bool ok = true;
  const LineMatch match =
      file_.FindLine(query, key, context_.currentCategory, context_.lastPosition, chapter, &ok);
  if (!ok) emit queryFailed(file_.lastError());
  lastRowid_ = match.rowid;
  return match;
}

// Moves the position to the match; the category stays as the caller has set it.
QString Lookup::Accept(const LineMatch& match, bool uncertain) {
  context_.lastPosition = match.position;
  context_.uncertainMatch = uncertain;
  return PrefixSpeaker(match.translation, match.speaker);
}

// True when the context gave the result; otherwise the context is cleared for the chapter search.
bool Lookup::SearchInContext(const QString& key, QString* result) {
  if (context_.currentCategory == 0) return false;
  const LineMatch forward = Find(LineQuery::kForwardCount, key, selectedChapter_);
  if (forward.count == 1) {
    *result = Accept(forward, false);
    return true;
  }
  if (forward.count > 1) {
    *result = Accept(Find(LineQuery::kForwardFirst, key, selectedChapter_), false);
    return true;
  }
  const LineMatch back = Find(LineQuery::kBackCount, key, selectedChapter_);
  if (back.count == 1) {
    *result = Accept(back, false);
    return true;
  }
  if (back.count > 1) {
    // Behind the context only: the subtitle may be a repeat, so the choice is not certain.
    *result = Accept(Find(LineQuery::kBackLast, key, selectedChapter_), true);
    return true;
  }
  // Categories are numbered in story order, so the next scene is the next rowid.
  ++context_.currentCategory;
  const LineMatch next = Find(LineQuery::kNextCategory, key, selectedChapter_);
  if (next.rowid > 0) {
    *result = Accept(next, false);
    return true;
  }
  context_.currentCategory = 0;
  return false;
}

QString Lookup::SearchChapter(const QString& key) {
  const LineMatch match = Find(LineQuery::kChapterCount, key, selectedChapter_);
  if (match.count == 1) {
    context_.currentCategory = match.category;
    return Accept(match, false);
  }
  if (match.count > 1) {
    context_ = {0, 0, true};
    return match.translation;
  }
  // With chapter 0 chosen the common lines were just searched; outside it their lines are valid
  // everywhere but never become the context.
  if (selectedChapter_ == kCommonChapter) {
    context_.uncertainMatch = false;
    return {};
  }
  return SearchCommonLines(key);
}

QString Lookup::SearchCommonLines(const QString& key) {
  context_.uncertainMatch = false;
  const LineMatch match = Find(LineQuery::kChapterCount, key, kCommonChapter);
  if (match.count == 1) return PrefixSpeaker(match.translation, match.speaker);
  if (match.count > 1) {
    context_.uncertainMatch = true;
    return match.translation;
  }
  return {};
}
