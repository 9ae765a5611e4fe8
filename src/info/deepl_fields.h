#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class LanguageTable;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// Language codes DeepL reads the source text in.
QStringList DeeplSourceCodes();
// Codes DeepL translates into: the source codes, with the two variants of English and of
// Portuguese that the service tells apart right after the plain code.
QStringList DeeplTargetCodes();

// The DeepL access data as the user enters them.
struct DeeplChoice {
  QString key, from, to;
};

// The DeepL frame of the translation settings window: key, the two language lists and the
// button that writes the settings file.
class DeeplFields : public QObject {
  Q_OBJECT

 public:
  DeeplFields(QWidget* window, const LanguageTable& texts, const DeeplChoice& stored);

  // A list without a selection gives an empty code.
  DeeplChoice choice() const;

  QLineEdit* keyField() const { return keyField_; }
  QComboBox* sourceList() const { return sourceList_; }
  QComboBox* targetList() const { return targetList_; }
  QPushButton* saveButton() const { return saveButton_; }

 signals:
  void saveClicked();

 private:
  QLineEdit* keyField_;
  QComboBox* sourceList_;
  QComboBox* targetList_;
  QPushButton* saveButton_;
};
