#pragma once

#include <QWidget>
#include <optional>

#include "online/repository_list.h"

class LanguageTable;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// Window 122: the repository list address, the list of published and local translation files,
// and the buttons that load, download and select. It only shows state and reports what the user
// did; RepositoryBrowser does the work.
class RepositoryWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 400;
  static constexpr int kNameColumn = 5;
  static constexpr int kUrlColumn = 6;
  static constexpr int kRowHeight = 20;

  RepositoryWindow(const LanguageTable& texts, QWidget* owner);

  void ClearRows();
  // Local rows are light green.
  void InsertRow(int position, const TranslationRow& row);
  std::optional<TranslationRow> selectedRow() const;

  // While busy the progress bar and Cancel stand in place of the note.
  void ShowBusy(bool busy);
  // `total` 0 when the size is not known: the bar then shows only the bytes.
  void ShowProgress(qint64 received, qint64 total);

  QLineEdit* urlField() const { return urlField_; }
  QPushButton* resetUrlButton() const { return resetUrlButton_; }
  QPushButton* loadButton() const { return loadButton_; }
  QTableWidget* list() const { return list_; }
  QPushButton* downloadButton() const { return downloadButton_; }
  QPushButton* selectButton() const { return selectButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QProgressBar* progressBar() const { return progressBar_; }

 signals:
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildList(const LanguageTable& texts);

  QLineEdit* urlField_;
  QPushButton* resetUrlButton_;
  QPushButton* loadButton_;
  QTableWidget* list_;
  QPushButton* downloadButton_;
  QLabel* note_;
  QProgressBar* progressBar_;
  QPushButton* cancelButton_;
  QPushButton* selectButton_;
};
