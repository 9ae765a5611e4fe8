#pragma once

#include <QString>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/global_shortcuts.h"

// A clock that moves only when the test says so.
class ManualClock : public Clock {
 public:
  qint64 NowMs() const override { return now_; }
  void Advance(qint64 ms) { now_ += ms; }
  void Set(qint64 ms) { now_ = ms; }

 private:
  qint64 now_ = 1000;
};

// Records every box it is asked to show and answers with preset answers (No, and Stay, when none
// is left).
class RecordingDialogs : public Dialogs {
 public:
  struct Shown {
    QString title;
    QString text;
  };
  void SetOwner(QWidget* window) override { owner = window; }
  void ShowError(const QString& title, const QString& text) override {
    errors.push_back({title, text});
  }
  void ShowMessage(const QString& title, const QString& text) override {
    messages.push_back({title, text});
  }
  bool AskYesNo(const QString& title, const QString& text) override {
    questions.push_back({title, text});
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }
  UnsavedEdits AskSaveDiscardStay(const QString& title, const QString& text) override {
    unsavedQuestions.push_back({title, text});
    if (unsavedAnswers.empty()) return UnsavedEdits::kStay;
    const UnsavedEdits answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
  }
  QString ChooseFile(const QString& title, const QString&) override {
    questions.push_back({title, QString()});
    return chosenFile;
  }

  QWidget* owner = nullptr;
  std::vector<Shown> errors;
  std::vector<Shown> messages;
  std::vector<Shown> questions;
  std::deque<bool> yesNoAnswers;
  std::vector<Shown> unsavedQuestions;
  std::deque<UnsavedEdits> unsavedAnswers;
  QString chosenFile;
};

// Global shortcuts that take every key but those a test says another program holds; the test
// presses them with `emit pressed(id)`.
class FakeShortcuts : public GlobalShortcuts {
 public:
  Grab Take(int id, const ShortcutKey& key, const QString& description) override {
    if (heldElsewhere.count(key.key)) return Grab::kHeldByAnotherProgram;
    taken[id] = key;
    descriptions[id] = description;
    return Grab::kGrabbed;
  }

  std::map<int, ShortcutKey> taken;
  std::map<int, QString> descriptions;
  std::set<Qt::Key> heldElsewhere;
};
