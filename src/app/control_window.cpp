/*
 * Builds the player's fixed-size control window and keeps its lists, buttons and status line in
 * step with what the application tells it. The constructor places every widget at fixed pixel
 * positions and forwards each list change and button click as a signal of the window. The
 * application fills the lists through the Fill methods, which block those signals so that a refill
 * is never taken for the user's choice. ShowRunning, ShowCaptureNote and LockControls then switch
 * captions, colours and enabled states, and closing the window only asks the application to end.
 */
#include "app/control_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/window_controls.h"
#include "platform/window_title.h"
#include "settings/key_value_file.h"
#include "settings/language_table.h"

ControlWindow::ControlWindow(const LanguageTable& texts, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags), texts_(texts) {
  setObjectName("controlWindow");
  setFixedSize(kWidth, kHeight);
  setWindowTitle(TitleOrProgramName(QString()));
  UseDialogFont(this);

  status_ = NewPlainLabel(QString(), this);
  status_->setObjectName("statusLine");
  status_->setAlignment(Qt::AlignCenter);
  status_->setGeometry(20, 15, 180, 15);

  AddFrame(this, QString(), QRect(10, 37, 200, 193));
  repositoryButton_ = AddButton(this, "repositoryButton", texts.uiText(UiText::kRepositoryTitle),
                                QRect(20, 54, 180, 25));
  AddLabel(this, texts.uiText(UiText::kConfigurationLabel) + ":", QRect(20, 90, 160, 20),
           kLeftAligned);
  configList_ = AddComboBox(this, "configList", QRect(20, 110, 180, 25));
  AddLabel(this, texts.uiText(UiText::kMonitorLabel), QRect(20, 140, 160, 20), kLeftAligned);
  monitorList_ = AddComboBox(this, "monitorList", QRect(20, 160, 180, 25));
  AddLabel(this, texts.uiText(UiText::kChapterLabel) + ":", QRect(20, 198, 50, 20), kLeftAligned);
  chapterList_ = AddComboBox(this, "chapterList", QRect(70, 195, 40, 23));
  startButton_ =
      AddButton(this, "startButton", texts.uiText(UiText::kStartCaption), QRect(120, 195, 80, 25));
  AddFrame(this, texts.uiText(UiText::kInformationFrame), QRect(10, 240, 200, 105));
  aboutButton_ =
      AddButton(this, "aboutButton", texts.uiText(UiText::kAboutCaption), QRect(20, 260, 85, 25));
  translationAboutButton_ =
      AddButton(this, "translationAboutButton", texts.uiText(UiText::kTranslationAboutCaption),
                QRect(115, 260, 85, 25));

  // currentIndexChanged also fires when code sets the index, as ChooseNextChapter does; only the
  // Fill methods suppress it.
  connect(configList_, &QComboBox::currentIndexChanged, this, &ControlWindow::configChosen);
  connect(monitorList_, &QComboBox::currentIndexChanged, this, &ControlWindow::monitorChosen);
  connect(chapterList_, &QComboBox::currentIndexChanged, this, &ControlWindow::chapterChosen);
  connect(startButton_, &QPushButton::clicked, this, &ControlWindow::startStopClicked);
  connect(repositoryButton_, &QPushButton::clicked, this, &ControlWindow::repositoryClicked);
  connect(aboutButton_, &QPushButton::clicked, this, &ControlWindow::aboutClicked);
  connect(translationAboutButton_, &QPushButton::clicked, this,
          &ControlWindow::translationAboutClicked);
}

namespace {

// A stored position is a 64-bit number from a file: one outside the list selects nothing, also
// where it would wrap to a valid index as an int.
void SelectPosition(QComboBox* list, qint64 position) {
  // With three entries, position 2 selects the last, while 3, -1 or 4294967296 (0 when cut to 32
  // bits) leave the list with no selection.
  list->setCurrentIndex(position >= 0 && position < list->count() ? static_cast<int>(position)
                                                                  : -1);
}

}  // namespace

void ControlWindow::FillConfigs(const std::vector<std::pair<QString, qint64>>& entries,
                                qint64 position) {
  // Blocks currentIndexChanged while the list is cleared and refilled, so configChosen is not
  // emitted for the emptied list or the restored position.
  const QSignalBlocker blocker(configList_);
  configList_->clear();
  for (const auto& [name, rowid] : entries) configList_->addItem(name, rowid);
  SelectPosition(configList_, position);
}

void ControlWindow::FillMonitors(const std::vector<QString>& labels, qint64 position) {
  const QSignalBlocker blocker(monitorList_);
  monitorList_->clear();
  for (const QString& label : labels) monitorList_->addItem(label);
  SelectPosition(monitorList_, position);
}

void ControlWindow::FillChapters(const std::vector<QString>& chapters, qint64 position) {
  const QSignalBlocker blocker(chapterList_);
  chapterList_->clear();
  for (const QString& chapter : chapters) chapterList_->addItem(chapter);
  SelectPosition(chapterList_, position);
}

int ControlWindow::configPosition() const { return configList_->currentIndex(); }
int ControlWindow::monitorPosition() const { return monitorList_->currentIndex(); }
int ControlWindow::chapterPosition() const { return chapterList_->currentIndex(); }

// 0 stands for no chosen configuration; otherwise it is the rowid FillConfigs stored as the item's
// data.
qint64 ControlWindow::selectedConfigRowid() const {
  return configList_->currentIndex() < 0 ? 0 : configList_->currentData().toLongLong();
}

int ControlWindow::selectedChapter() const {
  if (chapterList_->currentIndex() < 0) return 0;
  // The chapter number is what ReadLeadingInteger reads from the shown text, not the list
  // position; 0 when nothing is chosen.
  return static_cast<int>(ReadLeadingInteger(chapterList_->currentText()));
}

void ControlWindow::ChooseNextChapter() {
  // Does nothing while the list is empty or disabled, as ShowRunning(true) and LockControls(true)
  // leave it.
  if (!chapterList_->isEnabled() || chapterList_->count() == 0) return;
  // Wraps to the first entry: with four chapters, index 3 goes to 0, and no selection (-1) goes to
  // 0 too. Signals are not blocked here, so chapterChosen is emitted.
  chapterList_->setCurrentIndex((chapterList_->currentIndex() + 1) % chapterList_->count());
}

void ControlWindow::ShowRunning(bool running) {
  // Set before ShowCaptureNote, which reads running_ to pick the status text and colour.
  running_ = running;
  ShowCaptureNote({});
  startButton_->setText(texts_.uiText(running ? UiText::kStopCaption : UiText::kStartCaption));
  for (QWidget* control :
       {static_cast<QWidget*>(configList_), static_cast<QWidget*>(monitorList_),
        static_cast<QWidget*>(chapterList_), static_cast<QWidget*>(repositoryButton_)}) {
    // The start button stays enabled, since it serves as Stop while running.
    control->setEnabled(!running);
  }
}

void ControlWindow::ShowCaptureNote(const QString& note) {
  const QString shown =
      note.isEmpty() ? texts_.uiText(running_ ? UiText::kStatusRunning : UiText::kStatusStopped)
                     : note;
  // A window title may be of any length: the line keeps its size, the tooltip the whole text.
  status_->setText(status_->fontMetrics().elidedText(shown, Qt::ElideRight, status_->width()));
  // The tooltip is set only when elidedText shortened the line.
  status_->setToolTip(shown == status_->text() ? QString() : shown);
  // A fresh palette each time, so the stopped state with no note goes back to the default text
  // colour.
  QPalette palette;
  if (running_ || !note.isEmpty()) palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  status_->setPalette(palette);
}

void ControlWindow::LockControls(bool locked) {
  // Unlike ShowRunning, this also covers the start and information buttons; unlocking enables all
  // seven, whatever ShowRunning set.
  for (QWidget* control :
       {static_cast<QWidget*>(repositoryButton_), static_cast<QWidget*>(configList_),
        static_cast<QWidget*>(monitorList_), static_cast<QWidget*>(chapterList_),
        static_cast<QWidget*>(startButton_), static_cast<QWidget*>(aboutButton_),
        static_cast<QWidget*>(translationAboutButton_)}) {
    control->setEnabled(!locked);
  }
}

void ControlWindow::closeEvent(QCloseEvent* event) {
  // The application decides how to end; the window itself stays until then.
  event->ignore();
  emit closeRequested();
}
