// Every caption of every window the program opens fits its control, in Czech and in English, and
// no label reads its text as HTML.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "app/control_window.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "platform/file_util.h"
#include "settings/settings.h"
#include "support/caption_fit.h"

namespace {

class WindowCaptionsTest : public AppTest {
 protected:
  void SetUp() override {
    MakeTranslation("empty", [](TranslationFile& file) {
      file.InsertConfig("c", Config1080(700));
      file.InsertCategory("scene", 1);
    });
    workDir.WriteFile("data/lang/language_en.txt",
                      *ReadWholeFile(SourceDir() + "/data/lang/language_en.txt"));
  }

  void StartIn(RunMode mode, const QString& language) {
    Settings stored;
    stored.language = language;
    // The repository browser asks this address for its list: nothing answers there.
    stored.repoUrl = "http://127.0.0.1:9/repo.txt";
    ASSERT_TRUE(SaveSettings(stored));
    StartApp(mode);
    ASSERT_EQ(startStatus, 0);
  }

  QStringList CutOffInVisibleWindows() {
    QStringList faults;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      for (const QString& fault : CaptionsCutOff(window)) {
        faults << window->objectName() + ": " + fault;
      }
    }
    return faults;
  }
};

TEST_F(WindowCaptionsTest, EveryCaptionFitsInEveryModeAndLanguage) {
  for (const RunMode mode : {RunMode::Player, RunMode::Editor, RunMode::Tuner}) {
    for (const QString language : {"cs", "en"}) {
      StartIn(mode, language);
      OpenFurtherWindows(mode);
      const QStringList cutOff = CutOffInVisibleWindows();
      EXPECT_TRUE(cutOff.isEmpty())
          << "mode " << int(mode) << ", " << language.toStdString() << ":\n"
          << cutOff.join("\n").toStdString();
      app.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// A label's text may come from a translation file or a language file; HTML in it stays text.
TEST_F(WindowCaptionsTest, EveryLabelOfEveryWindowShowsPlainText) {
  for (const RunMode mode : {RunMode::Editor, RunMode::Tuner}) {
    StartIn(mode, "cs");
    OpenFurtherWindows(mode);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      for (const QLabel* label : window->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText)
            << window->objectName().toStdString() << ": " << label->text().toStdString();
      }
    }
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
