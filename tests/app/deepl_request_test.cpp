/*
 * Drives the editor's DeepL button against a local HTTP server whose address is placed in the
 * environment variable kDeeplUrlVariable before the application starts. One fixture stores a key
 * and both languages in the settings. It checks that an answer replaces the translation field,
 * that a failure keeps the field and shows the service's reply, and that an answer waits for its
 * line and for a scan to end. A second fixture has no key and a session bus that refuses, and
 * counts its connections to see when the keychain is asked.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_fixture.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "info/deepl_fields.h"
#include "online/deepl_client.h"
#include "support/local_http_server.h"
#include "support/refusing_session_bus.h"

namespace {

class DeeplRequestTest : public AppTest {
 protected:
  void SetUp() override {
    // Set before the application starts and unset in TearDown, so requests from other tests never
    // reach this server.
    qputenv(kDeeplUrlVariable, server.Url("").toUtf8());
    // Row 0 holds the untranslated "Hello" and is shown first; row 1 holds "Bye" already
    // translated as "Sbohem".
    MakeTranslation("empty", [](TranslationFile& file) {
      file.InsertConfig("c", Config1080(700));
      file.InsertCategory("scene", 1);
      file.InsertLine("Hello", "", 0, 1, 0);
      file.InsertLine("Bye", "Sbohem", 1, 1, 0);
    });
    Settings stored;
    stored.deeplKey = "key:fx";
    stored.deeplFrom = "EN";
    stored.deeplTo = "CS";
    // Saved before StartApp so the application finds the key and both languages when it starts.
    ASSERT_TRUE(SaveSettings(stored));
    StartApp(RunMode::Editor);
    ASSERT_EQ(startStatus, 0);
  }
  void TearDown() override { qunsetenv(kDeeplUrlVariable); }

  // Clicks the DeepL button; the translation field is disabled until the answer is in.
  void Translate(const QString& source) {
    EditorWindow& editor = app->editor()->window();
    editor.sourceField()->setText(source);
    // An old text, so that a failure can be seen to leave the field as it was.
    editor.translationField()->setText("dřívější");
    QTest::mouseClick(editor.deeplButton(), Qt::LeftButton);
    // Checked right after the click: the field is disabled before any answer can arrive.
    EXPECT_FALSE(editor.translationField()->isEnabled());
    // Runs the event loop for up to 30 seconds, through which the answer arrives and the field is
    // enabled again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.translationField()->isEnabled(); }, 30000));
  }

  EditorWindow& editor() { return app->editor()->window(); }
  LineEditing& lines() { return app->editor()->lines(); }
  // Selects the row and then makes the editor follow the selection, so its fields show that row.
  void ShowRow(int row) {
    lines().SelectRow(row);
    lines().FollowCurrentRow();
  }
  void WaitForTheAnswer() {
    // translationBusy clears once the answer is handled, even if it is not shown in the fields.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().translationBusy(); }, 30000));
  }

  LocalHttpServer server;
};

TEST_F(DeeplRequestTest, TheAnswerReplacesTheTranslationFieldWhichIsUsableAgain) {
  // The answer holds an ampersand and quotes; the field must show them unchanged, so neither is
  // escaped on the way back.
  server.Serve("/v2/translate", HttpReply::Body(R"({"translations":[{"text":"Ahoj & \"ty\""}]})"));
  Translate("Hello & \"you\"");
  EXPECT_EQ(app->editor()->window().translationField()->text(), "Ahoj & \"ty\"");
  ASSERT_EQ(server.requests().size(), 1u);
  // The key from the settings is sent in the authorization header after the "DeepL-Auth-Key "
  // prefix.
  EXPECT_EQ(server.requests()[0].headers.at("authorization"), "DeepL-Auth-Key key:fx");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(DeeplRequestTest, AFailureKeepsTheFieldAndShowsTheServiceAnswer) {
  // An error status with a plain body: the box title carries the status code and the box text
  // carries the body.
  server.Serve("/v2/translate", HttpReply::Body("Quota exceeded", 456));
  Translate("Hello");
  EXPECT_EQ(app->editor()->window().translationField()->text(), "dřívější");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, "StatusCode: 456");
  EXPECT_EQ(dialogs.errors[0].text, "Response: Quota exceeded");
}

// No key in the settings file, and a keychain that never answers (as when the user declines the
// keyring's prompt).
class DeeplWithoutKeyTest : public AppTest {
 protected:
  void SetUp() override {
    qputenv(kDeeplUrlVariable, server.Url("").toUtf8());
    // A server that would answer, so the test can show that nothing is sent while the key or the
    // target is missing.
    server.Serve("/v2/translate", HttpReply::Body(R"({"translations":[{"text":"Ahoj"}]})"));
    MakeTranslation("empty");
    StartApp(RunMode::Editor);
    ASSERT_EQ(startStatus, 0);
  }
  void TearDown() override { qunsetenv(kDeeplUrlVariable); }

  // Counts connections to the session bus, which is how the keychain is reached; the keychain
  // never answers.
  RefusingSessionBus keychainBus;
  LocalHttpServer server;
};

TEST_F(DeeplWithoutKeyTest, TheKeychainIsAskedOnceWhenAKeyIsNeededAndAMissingKeyIsNamed) {
  EXPECT_EQ(keychainBus.connections(), 0) << "asked at start-up";
  EditorWindow& editor = app->editor()->window();
  editor.sourceField()->setText("Hello");
  QTest::mouseClick(editor.deeplButton(), Qt::LeftButton);
  // Recorded after the first lookup; each later step must leave the count unchanged.
  const int asked = keychainBus.connections();
  EXPECT_GT(asked, 0);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].text, app->texts().uiText(UiText::kDeeplKeyMissing));
  EXPECT_TRUE(server.requests().empty());
  // A refused request does not disable the translation field.
  EXPECT_TRUE(editor.translationField()->isEnabled());

  // The refusal is remembered: a second request, the settings window and its save ask no more.
  QTest::mouseClick(editor.deeplButton(), Qt::LeftButton);
  EXPECT_EQ(dialogs.errors.size(), 2u);
  // Opened over the editor window; its DeepL fields are used to type and save a key.
  TranslationSettingsWindow* settings = app->OpenTranslationSettings(&editor);
  settings->deeplFields()->keyField()->setText("typed:fx");
  QTest::mouseClick(settings->deeplFields()->saveButton(), Qt::LeftButton);
  EXPECT_EQ(keychainBus.connections(), asked);

  // Without a target language nothing is sent either, and the box says where to choose one.
  QTest::mouseClick(editor.deeplButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.errors.size(), 3u);
  EXPECT_EQ(dialogs.errors[2].text, app->texts().uiText(UiText::kDeeplTargetMissing));
  EXPECT_TRUE(server.requests().empty());
  QComboBox* target = settings->deeplFields()->targetList();
  // Chooses CS as the target, which the settings lacked until now.
  target->setCurrentIndex(target->findText("CS"));
  QTest::mouseClick(settings->deeplFields()->saveButton(), Qt::LeftButton);

  // The key now in the file is sent.
  QTest::mouseClick(editor.deeplButton(), Qt::LeftButton);
  // Waits on the text itself, because the field is already enabled before the click.
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor.translationField()->text() == "Ahoj"; }, 30000));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].headers.at("authorization"), "DeepL-Auth-Key typed:fx");
  // The count stays the same, so the key sent came from the settings file, not the keychain.
  EXPECT_EQ(keychainBus.connections(), asked);
}

// The answer comes later; meanwhile the translator may have moved on. It is shown with the line
// it was asked for, never in another line's fields.
TEST_F(DeeplRequestTest, TheAnswerWaitsForTheLineItWasAskedFor) {
  server.Serve("/v2/translate", HttpReply::Body(R"({"translations":[{"text":"Ahoj"}]})"));
  // The request is made for row 0, which is shown at start, and row 1 is shown before the answer
  // comes.
  QTest::mouseClick(editor().deeplButton(), Qt::LeftButton);
  ShowRow(1);
  WaitForTheAnswer();
  // Row 1 keeps its own translation and its field stays usable while the answer for row 0 is held.
  EXPECT_EQ(editor().translationField()->text(), "Sbohem");
  EXPECT_TRUE(editor().translationField()->isEnabled());

  ShowRow(0);
  EXPECT_EQ(editor().translationField()->text(), "Ahoj");
  // Row 1 as stored is untouched by the answer meant for row 0.
  EXPECT_EQ(app->translationFile()->LinesInStoryOrder().rows[1].translation, "Sbohem");
}

TEST_F(DeeplRequestTest, AnAnswerDuringAScanWaitsUntilTheScanEnds) {
  server.Serve("/v2/translate", HttpReply::Body(R"({"translations":[{"text":"Ahoj"}]})"));
  QTest::mouseClick(editor().deeplButton(), Qt::LeftButton);
  // A scan starts before the answer arrives; during the scan the field stays disabled and blank
  // even after the answer is handled.
  QTest::mouseClick(editor().scanButton(), Qt::LeftButton);
  WaitForTheAnswer();
  EXPECT_FALSE(editor().translationField()->isEnabled());
  EXPECT_EQ(editor().translationField()->text(), "");

  QTest::mouseClick(editor().scanButton(), Qt::LeftButton);
  // Stopping and discarding the scan enables the field again and shows the answer that was held
  // back.
  QTest::mouseClick(editor().discardScanButton(), Qt::LeftButton);
  EXPECT_TRUE(editor().translationField()->isEnabled());
  EXPECT_EQ(editor().translationField()->text(), "Ahoj");
}

}  // namespace
