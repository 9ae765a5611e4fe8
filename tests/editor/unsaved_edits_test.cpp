/*
 * Checks that leaving an edited line in the editor asks once whether to save, discard or stay, and
 * that only edits that would change the stored line ask at all. The fixture extends EditorTest
 * with a list of ways to leave the current line and with Leave, which runs one of them and then
 * drains the event queue. Each case starts again from Open(), so no case inherits another's edits.
 * Before each leave, dialogs.unsavedAnswers is loaded with the answers the dialog double will
 * give. dialogs.unsavedQuestions records every question asked, so the tests can count them.
 */
#include <QCoreApplication>
#include <functional>

#include "editor/editor_fixture.h"

namespace {

using Answer = Dialogs::UnsavedEdits;

class UnsavedEditsTest : public EditorTest {
 protected:
  // The ways a translator leaves the line the fields show.
  struct Leaving {
    // Shown in SCOPED_TRACE so that a failure names the way the line was left.
    const char* name;
    std::function<void()> act;
  };
  // The list is built anew on each call because every action captures this. Entry 0, the Down key,
  // is the move the second test relies on.
  std::vector<Leaving> Leavings() {
    return {
        {"the Down key", [this] { Press(window().categoryNameField(), Qt::Key_Down); }},
        {"a click on another row", [this] { ClickRow(2); }},
        {"Ctrl+End in the list",
         [this] {
           window().lineList()->setFocus();
           QTest::keyClick(window().lineList(), Qt::Key_End, Qt::ControlModifier);
         }},
        {"another category", [this] { ChooseCategory(1); }},
    };
  }
  // Draining the queue after the action lets reactions that arrive through posted events run
  // before the checks.
  void Leave(const std::function<void()>& act) {
    act();
    QCoreApplication::processEvents();
  }
};

// Every way of leaving is crossed with every answer, which gives 4 × 3 = 12 runs, each from a
// freshly opened editor.
TEST_F(UnsavedEditsTest, LeavingAnEditedLineAsksToSaveDiscardOrStay) {
  for (const Leaving& leaving : Leavings()) {
    for (const Answer answer : {Answer::kSave, Answer::kDiscard, Answer::kStay}) {
      // The answer is traced by its enum value, which is enough to tell the three runs apart.
      SCOPED_TRACE(std::string(leaving.name) + ", answer " + std::to_string(int(answer)));
      Open();
      window().translationField()->setText("Nazdar.");
      // One answer is queued because exactly one question is expected.
      dialogs.unsavedAnswers = {answer};
      Leave(leaving.act);

      ASSERT_EQ(dialogs.unsavedQuestions.size(), 1u);
      EXPECT_EQ(dialogs.unsavedQuestions[0].title, QString::fromUtf8("Neuložené změny"));
      EXPECT_EQ(Stored(1)[0].translation, answer == Answer::kSave ? "Nazdar." : "Ahoj.");
      // Staying keeps category 1, row 0 and the typed text in the field.
      if (answer == Answer::kStay) {
        EXPECT_EQ(editor->CurrentCategoryId(), 1);
        EXPECT_EQ(lines().selectedRow(), 0);
        EXPECT_EQ(window().translationField()->text(), "Nazdar.");
      } else {
        // Otherwise the line really was left: another line is loaded and the typed text is gone
        // from the field.
        EXPECT_NE(lines().loadedLineId(), 1);
        EXPECT_NE(window().translationField()->text(), "Nazdar.");
      }
      // Putting the selection back asks nothing more.
      Leave([] {});
      // Still one question: the event processing that follows a stay does not raise the question a
      // second time.
      EXPECT_EQ(dialogs.unsavedQuestions.size(), 1u);
    }
  }
}

// Each edit is compared with the stored line as opened. Blanks around the texts do not count, but
// any other difference in source, translation or speaker does. Clearing the speaker counts too.
TEST_F(UnsavedEditsTest, OnlyFieldsThatWouldChangeTheStoredLineAsk) {
  struct Edit {
    const char* name;
    QString source;
    QString translation;
    QString speaker;
    bool asks;
  };
  const Edit edits[] = {
      {"nothing typed", "Hello.", "Ahoj.", "Jana", false},
      {"blanks around the texts", "  Hello. ", " Ahoj.", "Jana", false},
      {"another ending", "Hello!", "Ahoj.", "Jana", true},
      {"another translation", "Hello.", "Ahoj!", "Jana", true},
      {"another speaker", "Hello.", "Ahoj.", "Eva", true},
      {"no speaker", "Hello.", "Ahoj.", "", true},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Open();
    window().sourceField()->setText(edit.source);
    window().translationField()->setText(edit.translation);
    // For the empty speaker, findText can give -1, and index -1 leaves the box with no current
    // name.
    window().characterBox()->setCurrentIndex(window().characterBox()->findText(edit.speaker));
    // Discard is queued so that an edit which asks still moves on, and every case ends on the same
    // row.
    dialogs.unsavedAnswers = {Answer::kDiscard};
    Leave(Leavings()[0].act);
    EXPECT_EQ(dialogs.unsavedQuestions.size(), edit.asks ? 1u : 0u);
    // In every case the Down key reaches row 1, whether the move went through silently or after
    // the discard.
    EXPECT_EQ(lines().selectedRow(), 1);
  }
}

// "Go!" is Eva's line; the box shows "EVA", the first name that matches in any letter case. That
// is no edit.
TEST_F(UnsavedEditsTest, ASpeakerShownInAnotherLetterCaseIsNoEdit) {
  Open();
  ClickRow(2);
  ASSERT_EQ(window().characterBox()->currentText(), "EVA");
  // Up from row 2 goes to row 1. It can only get there silently if the shown speaker counts as
  // unchanged.
  Leave([this] { Press(window().categoryNameField(), Qt::Key_Up); });
  EXPECT_TRUE(dialogs.unsavedQuestions.empty());
  EXPECT_EQ(lines().selectedRow(), 1);
}

}  // namespace
