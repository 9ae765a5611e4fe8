/*
 * Tests the text of the program's about box and of the translation's about box, and the windows
 * that show them. AboutText builds the program text from a LanguageTable. TranslationAboutText
 * labels each InfoRecord. ShowAbout and ShowTranslationAbout open a TextInfoWindow parented to the
 * control window and centred on it. The translation window reads the record each time it opens,
 * reports a failed read through the callback it is given, and cuts an oversized text with a note.
 * The fixture creates a new translation file inside a temporary working directory and shows a
 * control window at a fixed geometry.
 */
#include "info/about_windows.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <memory>

#include "info/shown_text.h"
#include "platform/program_version.h"
#include "settings/language_table.h"
#include "support/new_translation_file.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"
#include "support/window_layout.h"
#include "translation/translation_file.h"

namespace {

// In either language the text opens with the program and its version, names the maker in the
// user's language and credits the OCR engine.
TEST(AboutTextTest, NamesTheVersionAndTheMakerAndCreditsTheOcrEngine) {
  // Czech is the default table, so only the English case loads a language file.
  for (const QString language : {"cs", "en"}) {
    LanguageTable texts;
    if (language != "cs") texts.Load(SourceDir() + "/data/lang/language_" + language + ".txt");
    const QString text = AboutText(texts);
    EXPECT_TRUE(text.startsWith(QString("Varnolet v%1\n").arg(kProgramVersion)))
        << language.toStdString();
    EXPECT_TRUE(text.contains(texts.uiText(UiText::kMadeBy) + " ")) << language.toStdString();
    EXPECT_TRUE(text.contains(texts.uiText(UiText::kUses) + ": \nTesseract v"))
        << language.toStdString();
  }
}

// A default table gives Czech labels. Each record becomes title, author, note, a blank line and
// the labelled information. Empty fields still get their labels, records follow one another with
// no separator, and an empty list gives an empty string.
TEST(TranslationAboutTextTest, LabelsEachRecordAndAppendsTheInformationAsStored) {
  const LanguageTable texts;
  InfoRecord full;
  full.title = "Duzazuv";
  full.author = "Jana";
  full.note = "beta";
  full.info = "první řádek\ndruhý řádek";
  const InfoRecord empty;

  EXPECT_EQ(TranslationAboutText(texts, {full}),
            "Název: Duzazuv\nAutor: Jana\nPoznámka: beta\n\nDalší informace:\n"
            "první řádek\ndruhý řádek");
  EXPECT_EQ(TranslationAboutText(texts, {empty}),
            "Název: \nAutor: \nPoznámka: \n\nDalší informace:\n");
  EXPECT_EQ(TranslationAboutText(texts, {empty, empty}),
            "Název: \nAutor: \nPoznámka: \n\nDalší informace:\n"
            "Název: \nAutor: \nPoznámka: \n\nDalší informace:\n");
  EXPECT_EQ(TranslationAboutText(texts, {}), "");
}

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // dir_ is declared before file_, so the working directory exists before the file is created
    // and is removed only after the file is destroyed.
    file_ = NewTranslationFile(TranslationFile::PathFor("test"));
    ASSERT_TRUE(file_);
    // A fixed geometry gives the control window a known centre of (409, 399), which the centring
    // check at the end compares against.
    control_.setGeometry(300, 200, 220, 400);
    control_.show();
  }

  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
  LanguageTable texts_;
  QWidget control_;
};

TEST_F(AboutWindowTest, AboutWindowIsAReadOnlyTextOwnedByAndCentredOnTheControlWindow) {
  // A QPointer is used so the test can see when the window is deleted.
  QPointer<TextInfoWindow> window = ShowAbout(&control_, texts_);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->objectName(), "aboutWindow");
  EXPECT_EQ(window->windowTitle(), "O programu");
  EXPECT_EQ(window->parentWidget(), &control_);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->size(), QSize(400, 400));
  EXPECT_EQ(window->geometry().center(), control_.geometry().center());

  auto* text = window->findChild<QPlainTextEdit*>("aboutText");
  ASSERT_TRUE(text);
  EXPECT_TRUE(LayoutFaults(window).isEmpty()) << LayoutFaults(window).join("; ").toStdString();
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(text->toPlainText(), AboutText(texts_));

  // qWait(0) followed by an explicit DeferredDelete dispatch runs any pending deleteLater. A null
  // pointer afterwards shows the window deletes itself once closed.
  window->close();
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

// The record is read when each window opens: the second window shows the updated title, and no
// read reports an error.
TEST_F(AboutWindowTest, TranslationAboutShowsTheRecordAsItIsWhenOpened) {
  InfoRecord record;
  record.title = "Duzazuv";
  ASSERT_TRUE(file_->UpdateInfo(record));
  int reported = 0;
  const auto report = [&reported](const QString&) { ++reported; };

  TextInfoWindow* first = ShowTranslationAbout(&control_, texts_, *file_, report);
  EXPECT_EQ(first->objectName(), "translationAboutWindow");
  EXPECT_EQ(first->windowTitle(), "O překladu");
  EXPECT_TRUE(first->findChild<QPlainTextEdit*>("translationAboutText")
                  ->toPlainText()
                  .startsWith("Název: Duzazuv\n"));

  record.title = "Duzazuv 2";
  ASSERT_TRUE(file_->UpdateInfo(record));
  TextInfoWindow* second = ShowTranslationAbout(&control_, texts_, *file_, report);
  EXPECT_TRUE(second->textEdit()->toPlainText().startsWith("Název: Duzazuv 2\n"));
  EXPECT_EQ(reported, 0);
}

TEST_F(AboutWindowTest, AnUnreadableRecordIsReportedAndTheWindowOpensEmpty) {
  // Dropping table i makes the read fail with a database error that names the missing table. The
  // error is reported once, and the window still opens, empty.
  ASSERT_TRUE(file_->database().Exec("DROP TABLE i"));
  QStringList messages;
  TextInfoWindow* window = ShowTranslationAbout(&control_, texts_, *file_,
                                                [&messages](const QString& m) { messages << m; });
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("no such table"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->textEdit()->toPlainText(), "");
}

TEST_F(AboutWindowTest, AHugeInformationTextShowsItsBeginningWithANote) {
  // A megabyte without a single break, which no text box can lay out in time.
  InfoRecord record;
  // 1 << 20 is 1,048,576 characters with no line break.
  record.info = QString(1 << 20, QChar('x'));
  ASSERT_TRUE(file_->UpdateInfo(record));
  TextInfoWindow* window = ShowTranslationAbout(&control_, texts_, *file_, [](const QString&) {});
  const QString shown = window->textEdit()->toPlainText();
  EXPECT_LT(shown.size(), kShownTextLimit + 200);
  // The note counts the 20000 characters shown out of the whole text.
  EXPECT_TRUE(shown.contains(QStringLiteral("prvních 20000 z "))) << shown.right(200).toStdString();
}

}  // namespace
