#include "platform/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

void QtDialogs::ShowError(const QString& title, const QString& text) {
  QMessageBox::critical(parent_, title, text);
}

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
  QMessageBox::information(parent_, title, text);
}

bool QtDialogs::AskYesNo(const QString& title, const QString& text) {
  return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

QString QtDialogs::ChooseFile(const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, title, QString(), filter);
}
