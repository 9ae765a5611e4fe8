#pragma once

#include <QString>

class QWidget;

// Message boxes and file choosers behind one seam, so that window tests can answer them.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void ShowError(const QString& title, const QString& text) = 0;
  // A box that tells the user something that is not a failure (a saved font, a copied line).
  virtual void ShowMessage(const QString& title, const QString& text) = 0;
  virtual bool AskYesNo(const QString& title, const QString& text) = 0;
  // Empty when the user cancels.
  virtual QString ChooseFile(const QString& title, const QString& filter) = 0;
};

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void ShowError(const QString& title, const QString& text) override;
  void ShowMessage(const QString& title, const QString& text) override;
  bool AskYesNo(const QString& title, const QString& text) override;
  QString ChooseFile(const QString& title, const QString& filter) override;

 private:
  QWidget* parent_;
};
