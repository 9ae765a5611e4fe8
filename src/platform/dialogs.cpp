#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// A box belongs over the window the user is working in (the editor, the settings window), not
// over the control window far beside it.
QWidget* BoxParent(QWidget* owner) {
  QWidget* active = QApplication::activeWindow();
  return active != nullptr ? active : owner;
}

QMessageBox::StandardButton RunBox(
    QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  QMessageBox box(icon, title, QString(), buttons, BoxParent(owner));
  // Texts often carry what a server, a list or a file said: never read them as HTML.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtDialogs::ShowError(const QString& title, const QString& text) {
  RunBox(owner_, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
  RunBox(owner_, QMessageBox::Information, title, text, QMessageBox::Ok);
}

bool QtDialogs::AskYesNo(const QString& title, const QString& text) {
  return RunBox(owner_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::UnsavedEdits QtDialogs::AskSaveDiscardStay(const QString& title, const QString& text) {
  switch (RunBox(owner_, QMessageBox::Warning, title, text,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                 QMessageBox::Save)) {
    case QMessageBox::Save:
      return UnsavedEdits::kSave;
    case QMessageBox::Discard:
      return UnsavedEdits::kDiscard;
    default:
      return UnsavedEdits::kStay;
  }
}

QString QtDialogs::ChooseFile(const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileName(BoxParent(owner_), title, QString(), filter);
}
