#pragma once

#include <QMutex>
#include <QSemaphore>
#include <atomic>
#include <deque>
#include <vector>

#include "capture/ocr_engine.h"

// Answers with preset texts in order (empty once they run out); can hold a read until the test
// lets it go.
class ScriptedOcr : public OcrEngine {
 public:
  explicit ScriptedOcr(std::deque<QString> texts = {}) : texts_(std::move(texts)) {}
  QString ReadLine(int lineNumber) override {
    if (holdNext_) gate_.acquire();
    QMutexLocker lock(&mutex_);
    lines_.push_back(lineNumber);
    if (texts_.empty()) return {};
    QString text = texts_.front();
    texts_.pop_front();
    return text;
  }
  void Script(std::deque<QString> texts) {
    QMutexLocker lock(&mutex_);
    texts_ = std::move(texts);
  }
  void HoldReads() { holdNext_ = true; }
  void Release() {
    holdNext_ = false;
    gate_.release();
  }
  std::vector<int> lines() {
    QMutexLocker lock(&mutex_);
    return lines_;
  }

 private:
  QMutex mutex_;
  std::deque<QString> texts_;
  std::vector<int> lines_;
  std::atomic<bool> holdNext_{false};
  QSemaphore gate_;
};
