#pragma once

#include <QString>

class QWidget;

// Message boxes and file choosers behind one seam, so that window tests can answer them.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void ShowError(const QString& title, const QString& text) = 0;
  virtual bool AskYesNo(const QString& title, const QString& text) = 0;
  // Empty when the user cancels.
  virtual QString ChooseFile(const QString& title, const QString& filter) = 0;
};

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void ShowError(const QString& title, const QString& text) override;
  bool AskYesNo(const QString& title, const QString& text) override;
  QString ChooseFile(const QString& title, const QString& filter) override;

 private:
  QWidget* parent_;
};
