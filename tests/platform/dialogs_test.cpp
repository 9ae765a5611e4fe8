/*
 * Checks the message boxes QtDialogs opens: each stays on top, is parented to and centred on the
 * owner or on the window that is active, shows its text as plain text, and answers keys the safe
 * way. WatchBox and AnswerWithKey queue a zero-delay timer before opening a box. That timer only
 * runs once the box's own modal event loop spins, so it finds the box as the active modal widget
 * and either inspects and closes it or presses a key in it.
 */
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/qt_printers.h"

namespace {

// What WatchBox saw of the box while it was open; found stays false if no QMessageBox was the
// active modal widget.
struct SeenBox {
  bool found = false;
  bool staysOnTop = false;
  Qt::TextFormat format = Qt::AutoText;
  QString shownText;
  QWidget* parent = nullptr;
  QPoint centre;
};

// Opens a box through `open` and looks at it while it runs, then answers it.
SeenBox WatchBox(const std::function<void()>& open) {
  SeenBox seen;
  // Runs inside the box's modal loop, after `open` has shown it and before `open` returns.
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.found = true;
    seen.staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.format = box->textFormat();
    seen.shownText = box->text();
    seen.parent = box->parentWidget();
    seen.centre = box->frameGeometry().center();
    // Closing with Yes is why the AskYesNo case below expects true.
    box->done(QMessageBox::Yes);
  });
  // Blocks until the timer above closes the box, so `seen` is filled in by the time it returns.
  open();
  return seen;
}

TEST(QtDialogsTest, EveryBoxStaysOnTopAndIsCentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(300, 200, 220, 355);
  owner.show();
  QtDialogs dialogs;
  dialogs.SetOwner(&owner);
  const std::function<void()> boxes[] = {
      [&] { dialogs.ShowError("Chyba", "error"); },
      [&] { dialogs.ShowMessage("Info", "message"); },
      [&] { EXPECT_TRUE(dialogs.AskYesNo("Otázka", "question?")); },
  };
  for (const auto& open : boxes) {
    const SeenBox seen = WatchBox(open);
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.staysOnTop);
    EXPECT_EQ(seen.parent, &owner);
    // The centres may differ by up to 4 pixels in sum along x and y, allowing for frame rounding
    // by the window system.
    EXPECT_LE((seen.centre - owner.frameGeometry().center()).manhattanLength(), 4);
  }
}

TEST(QtDialogsTest, ABoxOpensOverTheWindowTheUserWorksIn) {
  QWidget owner;
  owner.setGeometry(560, 200, 220, 355);
  owner.show();
  QWidget editor;
  editor.setGeometry(20, 100, 500, 400);
  editor.show();
  editor.activateWindow();
  // The editor must really be the active window before the box opens, or the box would go to the
  // owner.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  QtDialogs dialogs;
  dialogs.SetOwner(&owner);
  const SeenBox seen = WatchBox([&] { dialogs.ShowError("Chyba", "error"); });
  ASSERT_TRUE(seen.found);
  // The box is parented to and centred on the active editor, not on the owner set with SetOwner.
  EXPECT_EQ(seen.parent, &editor);
  EXPECT_LE((seen.centre - editor.frameGeometry().center()).manhattanLength(), 4);
}

TEST(QtDialogsTest, ABoxShowsHtmlFromAServerAsTheCharactersItIs) {
  QtDialogs dialogs;
  // Markup a server might send; each box must show it as these exact characters, not render it.
  const QString page = "<h1>502</h1><a href='x'>link</a><img src='/etc/passwd'>";
  const std::function<void()> boxes[] = {
      [&] { dialogs.ShowError("Chyba", page); },
      [&] { dialogs.ShowMessage("Info", page); },
      [&] { dialogs.AskYesNo("Otázka", page); },
  };
  for (const auto& open : boxes) {
    const SeenBox seen = WatchBox(open);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.shownText, page);
  }
}

// What a box answers when the user presses `key` as soon as it shows.
template <typename Answer>
Answer AnswerWithKey(Qt::Key key, const std::function<Answer()>& ask) {
  // Sends the key to whatever modal widget is active once the box's loop runs; with no box,
  // nothing is pressed.
  QTimer::singleShot(0, [key] {
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, key);
  });
  return ask();
}

// Return must never confirm something that cannot be undone; Escape must never lose edits.
TEST(QtDialogsTest, KeysAnswerQuestionsTheSafeWay) {
  QtDialogs dialogs;
  const std::function<bool()> yesNo = [&] { return dialogs.AskYesNo("Smazání", "Smazat?"); };
  // Return must not mean yes, and Escape answers no as well.
  EXPECT_FALSE(AnswerWithKey(Qt::Key_Return, yesNo));
  EXPECT_FALSE(AnswerWithKey(Qt::Key_Escape, yesNo));

  using Edits = Dialogs::UnsavedEdits;
  const std::function<Edits()> unsaved = [&] { return dialogs.AskSaveDiscardStay("Změny", "?"); };
  // For unsaved edits Return saves, while Escape stays with the edits and discards nothing.
  EXPECT_EQ(AnswerWithKey(Qt::Key_Return, unsaved), Edits::kSave);
  EXPECT_EQ(AnswerWithKey(Qt::Key_Escape, unsaved), Edits::kStay);
}

}  // namespace
