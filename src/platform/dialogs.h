#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Message boxes and file choosers behind one seam, so that window tests can answer them.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The window boxes are centred on from now on when no window of ours is active (the control
  // window once it exists).
  virtual void SetOwner(QWidget* owner) { (void)owner; }
  virtual void ShowError(const QString& title, const QString& text) = 0;
  // A box that tells the user something that is not a failure (a saved font, a copied line).
  virtual void ShowMessage(const QString& title, const QString& text) = 0;
  // Every question confirms something that cannot be undone: Return answers No.
  virtual bool AskYesNo(const QString& title, const QString& text) = 0;
  // What to do with unsaved edits before the user's action goes on.
  enum class UnsavedEdits { kSave, kDiscard, kStay };
  // Return saves; Escape and closing the box stay.
  virtual UnsavedEdits AskSaveDiscardStay(const QString& title, const QString& text) = 0;
  // Empty when the user cancels.
  virtual QString ChooseFile(const QString& title, const QString& filter) = 0;
};

// Every box stays above the always-on-top overlay, so it can never be hidden behind it.
class QtDialogs : public Dialogs {
 public:
  void SetOwner(QWidget* owner) override { owner_ = owner; }
  void ShowError(const QString& title, const QString& text) override;
  void ShowMessage(const QString& title, const QString& text) override;
  bool AskYesNo(const QString& title, const QString& text) override;
  UnsavedEdits AskSaveDiscardStay(const QString& title, const QString& text) override;
  QString ChooseFile(const QString& title, const QString& filter) override;

 private:
  QPointer<QWidget> owner_;
};
