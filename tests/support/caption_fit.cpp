/*
 * Finds captions that do not fit their widgets, for tests run in each window and language.
 * CaptionsCutOff walks every child widget that belongs to the window itself and hands it, by type,
 * to a check. Each check measures the shown text with the widget's own font metrics and compares
 * it with the room that the widget's style reports for that text. For each fault it appends a line
 * built by Describe. Labels that wrap compare height instead of width, and rich-text labels are
 * skipped.
 */
#include "support/caption_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace {

// Names the widget by its object name, or by its class name when it has none.
QString Describe(const QWidget* widget, const QString& text, int needed, int available) {
  const QString name = widget->objectName().isEmpty()
                           ? QString::fromLatin1(widget->metaObject()->className())
                           : widget->objectName();
  return QStringLiteral("%1 \"%2\": needs %3 px, has %4 px")
      .arg(name, text)
      .arg(needed)
      .arg(available);
}

// Mnemonic markers take no room on screen.
int TextWidth(const QWidget* widget, const QString& text) {
  QString shown = text;
  // "&&" is a literal ampersand and a single "&" marks a mnemonic, so "&&" is parked as \x01 while
  // the markers are removed. For example, "Save && &Quit" is measured as "Save & Quit".
  shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
  return widget->fontMetrics().horizontalAdvance(shown);
}

void CheckLabel(const QLabel* label, QStringList& faults) {
  const QString text = label->text();
  // Rich text is skipped because text() then holds markup whose width is not what the label shows.
  if (text.isEmpty() || label->textFormat() == Qt::RichText) return;
  // The label's margin is taken off each side of the contents rectangle, leaving the room the text
  // may use.
  const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                    -label->margin(), -label->margin());
  if (label->wordWrap()) {
    // Wrapping within the room's width gives the height the whole text needs, which must not
    // exceed the room's height.
    const int height = label->fontMetrics().boundingRect(room, Qt::TextWordWrap, text).height();
    if (height > room.height()) faults << Describe(label, text, height, room.height());
    return;
  }
  const int needed = TextWidth(label, text);
  if (needed > room.width()) faults << Describe(label, text, needed, room.width());
}

void CheckButton(const QAbstractButton* button, QStringList& faults) {
  const QString text = button->text();
  if (text.isEmpty()) return;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  // The style's text area depends on the kind of button; buttons that are not push, check or radio
  // buttons are not measured.
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(button)) {
    contents = QStyle::SE_CheckBoxContents;
  } else if (qobject_cast<const QRadioButton*>(button)) {
    contents = QStyle::SE_RadioButtonContents;
  } else if (!qobject_cast<const QPushButton*>(button)) {
    return;
  }
  const int available = button->style()->subElementRect(contents, &option, button).width();
  const int needed = TextWidth(button, text);
  if (needed > available) faults << Describe(button, text, needed, available);
}

void CheckGroupBox(const QGroupBox* group, QStringList& faults) {
  const QString title = group->title();
  if (title.isEmpty()) return;
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = title;
  // Asking for both the label and the frame lets the style place the label as it would when
  // painting.
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  const QRect label =
      group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  // The label may use the whole width inside the frame.
  const int available = group->width() - 2 * std::max(label.left(), 0);
  const int needed = TextWidth(group, title);
  if (needed > available) faults << Describe(group, title, needed, available);
}

void CheckComboBox(const QComboBox* list, QStringList& faults) {
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.editable = list->isEditable();
  // Every entry is measured against the edit field, since any of them may be the one shown there.
  const int available =
      list->style()
          ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
          .width();
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->itemText(i);
    const int needed = list->fontMetrics().horizontalAdvance(text);
    if (needed > available) faults << Describe(list, text, needed, available);
  }
}

}  // namespace

QStringList CaptionsCutOff(const QWidget* window) {
  QStringList faults;
  // findChildren searches the whole tree below the window, not only its direct children.
  for (const QWidget* widget : window->findChildren<const QWidget*>()) {
    // Children of other windows (an open About window) are checked on their own.
    if (widget->window() != window) continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      CheckLabel(label, faults);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      CheckButton(button, faults);
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
      CheckGroupBox(group, faults);
    } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
      CheckComboBox(list, faults);
    }
  }
  return faults;
}
