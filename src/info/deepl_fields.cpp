#include "info/deepl_fields.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/window_controls.h"
#include "settings/language_table.h"

namespace {

QComboBox* AddCodeList(QWidget* window, const char* name, const QStringList& codes,
                       const QString& stored, const QRect& geometry) {
  auto* list = new QComboBox(window);
  list->setObjectName(name);
  list->setEditable(false);
  list->addItems(codes);
  // A stored code that is not offered (or none) leaves the list without a selection.
  list->setCurrentIndex(codes.indexOf(stored));
  list->setGeometry(geometry);
  return list;
}

}  // namespace

QStringList DeeplSourceCodes() {
  QStringList codes;
  for (const char* code : fixed_text::kDeeplLanguageCodes) codes << QString::fromLatin1(code);
  return codes;
}

QStringList DeeplTargetCodes() {
  QStringList codes;
  for (const QString& code : DeeplSourceCodes()) {
    codes << code;
    if (code == "EN")
      codes << "EN-GB"
            << "EN-US";
    if (code == "PT")
      codes << "PT-BR"
            << "PT-PT";
  }
  return codes;
}

DeeplFields::DeeplFields(QWidget* window, const LanguageTable& texts, const DeeplChoice& stored)
    : QObject(window) {
  auto* frame = new QGroupBox(texts.uiText(UiText::kDeeplFrame), window);
  frame->setGeometry(10, 834, 600, 50);
  frame->lower();
  AddLabel(window, fixed_text::kFixedApiKeyLabel, QRect(20, 855, 60, 25));
  // The key field gives up some width so that both code lists show their codes whole
  // ("EN-GB" does not fit a 40-pixel box).
  keyField_ = AddField(window, "deeplKeyField", QRect(90, 850, 150, 25));
  keyField_->setText(stored.key);
  // A secret: whoever looks over the shoulder sees only that a key is there.
  keyField_->setEchoMode(QLineEdit::Password);
  AddLabel(window, texts.uiText(UiText::kDeeplFromLabel) + ":", QRect(248, 855, 30, 25));
  sourceList_ = AddCodeList(window, "deeplSourceList", DeeplSourceCodes(), stored.from,
                            QRect(280, 850, 60, 25));
  AddLabel(window, texts.uiText(UiText::kDeeplToLabel) + ":", QRect(350, 855, 30, 25));
  targetList_ = AddCodeList(window, "deeplTargetList", DeeplTargetCodes(), stored.to,
                            QRect(382, 850, 80, 25));
  saveButton_ = AddButton(window, "saveDeeplButton", texts.uiText(UiText::kSaveCaption),
                          QRect(500, 850, 100, 25));
  connect(saveButton_, &QPushButton::clicked, this, &DeeplFields::saveClicked);
}

DeeplChoice DeeplFields::choice() const {
  const auto code = [](const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->currentText();
  };
  return {keyField_->text(), code(sourceList_), code(targetList_)};
}
