#pragma once

#include <QWidget>
#include <vector>

class LanguageTable;
class QComboBox;
class QLabel;
class QPushButton;

// The small window every mode shows: configuration, monitor and chapter choice, Start/Stop, the
// repository and the About buttons. It only shows state and reports what the user did.
class ControlWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 220;
  static constexpr int kHeight = 355;

  explicit ControlWindow(const LanguageTable& texts, QWidget* parent = nullptr);

  // Fills a list and selects the stored position (nothing when it lies beyond the end) without
  // reporting a change.
  void FillConfigs(const std::vector<std::pair<QString, qint64>>& entries, qint64 position);
  void FillMonitors(const std::vector<QString>& labels, qint64 position);
  void FillChapters(const std::vector<QString>& chapters, qint64 position);

  // -1 when nothing is selected.
  int configPosition() const;
  int monitorPosition() const;
  int chapterPosition() const;
  qint64 selectedConfigRowid() const;  // 0 when nothing is selected
  int selectedChapter() const;         // the chosen entry's number; 0 when none or not a number

  // Chooses the chapter after the chosen one (the first after the last), as a choice in the list
  // would; nothing while the list is locked.
  void ChooseNextChapter();

  void ShowRunning(bool running);
  // A note about the capture in place of the running state (in red), or the state again when
  // the note is empty.
  void ShowCaptureNote(const QString& note);
  void LockControls(bool locked);

  QComboBox* configList() const { return configList_; }
  QComboBox* monitorList() const { return monitorList_; }
  QComboBox* chapterList() const { return chapterList_; }
  QPushButton* startButton() const { return startButton_; }
  QLabel* statusLine() const { return status_; }

 signals:
  void configChosen();
  void monitorChosen();
  void chapterChosen();
  void startStopClicked();
  void repositoryClicked();
  void aboutClicked();
  void translationAboutClicked();
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  const LanguageTable& texts_;
  bool running_ = false;
  QLabel* status_;
  QPushButton* repositoryButton_;
  QComboBox* configList_;
  QComboBox* monitorList_;
  QComboBox* chapterList_;
  QPushButton* startButton_;
  QPushButton* aboutButton_;
  QPushButton* translationAboutButton_;
};
