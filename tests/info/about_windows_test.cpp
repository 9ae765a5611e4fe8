#include "info/about_windows.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <memory>

#include "info/shown_text.h"
#include "settings/language_table.h"
#include "support/new_translation_file.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"
#include "translation/translation_file.h"

namespace {

TEST(AboutTextTest, HasTheTwelveLinesWithVersionMakerLinksAndTheOcrCredit) {
  const LanguageTable texts;
  const QStringList expected = {
      "Varnolet v7.2.1",
      "",
      "Vyrobilo Varnolet team, 2026",
      "WWW: https://varnolet.cz",
      "Discord: https://discord.gg/varnolet",
      "",
      "Používá program: ",
      "Tesseract v5.0.1.20220118",
      "https://github.com/tesseract-ocr/tesseract",
      "",
      "============================================",
      "",
  };
  EXPECT_EQ(AboutText(texts), expected.join('\n'));
}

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
    file_ = NewTranslationFile(TranslationFile::PathFor("test"));
    ASSERT_TRUE(file_);
    control_.setGeometry(300, 200, 220, 400);
    control_.show();
  }

  TempWorkDir dir_;
  std::unique_ptr<TranslationFile> file_;
  LanguageTable texts_;
  QWidget control_;
};

TEST_F(AboutWindowTest, AboutWindowIsAReadOnlyTextOwnedByAndCentredOnTheControlWindow) {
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
  EXPECT_EQ(text->geometry(), QRect(10, 10, 380, 380));
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(text->toPlainText(), AboutText(texts_));

  window->close();
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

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
  record.info = QString(1 << 20, QChar('x'));
  ASSERT_TRUE(file_->UpdateInfo(record));
  TextInfoWindow* window = ShowTranslationAbout(&control_, texts_, *file_, [](const QString&) {});
  const QString shown = window->textEdit()->toPlainText();
  EXPECT_LT(shown.size(), kShownTextLimit + 200);
  EXPECT_TRUE(shown.contains(QStringLiteral("prvních 20000 z "))) << shown.right(200).toStdString();
}

}  // namespace
