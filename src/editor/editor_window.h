#pragma once

#include <QWidget>

class LanguageTable;
class LineListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTreeWidget;

// The translator's window: the line list of one category, the edit fields of the selected line,
// and groups for categories, characters and scan recording. It only builds and holds the
// controls; the editor wires them to the operations, so other windows can hook in here too.
class EditorWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1170;
  static constexpr int kHeight = 700;

  explicit EditorWindow(const LanguageTable& texts, QWidget* parent = nullptr);
  ~EditorWindow() override;

  // Buttons, fields and the line list that scan recording disables while it runs.
  void SetEditingEnabled(bool enabled);
  bool editingEnabled() const { return editingEnabled_; }
  // The translation field waits for a machine translation: it takes no typing meanwhile.
  void SetTranslationBusy(bool busy);
  bool translationBusy() const { return translationBusy_; }
  // The scan list takes the place of the line list, or gives it back.
  void ShowScanList(bool shown);

  LineListModel* lineModel() const { return lineModel_; }
  QTableView* lineList() const { return lineList_; }
  QLabel* firstLineImage() const { return firstLineImage_; }
  QLabel* secondLineImage() const { return secondLineImage_; }
  // Between the two strips: why a scan may read nothing (a Varnolet window over the band).
  QLabel* scanNote() const { return scanNote_; }
  QPushButton* scanButton() const { return scanButton_; }
  QPushButton* addLineButton() const { return addLineButton_; }
  QLineEdit* sourceField() const { return sourceField_; }
  QLineEdit* translationField() const { return translationField_; }
  QPushButton* saveLineButton() const { return saveLineButton_; }
  QListWidget* scanList() const { return scanList_; }
  QPushButton* insertScanButton() const { return insertScanButton_; }
  QPushButton* discardScanButton() const { return discardScanButton_; }
  QPushButton* deleteLineButton() const { return deleteLineButton_; }
  QComboBox* characterBox() const { return characterBox_; }
  QPushButton* saveStateButton() const { return saveStateButton_; }
  QPushButton* moveUpButton() const { return moveUpButton_; }
  QPushButton* moveDownButton() const { return moveDownButton_; }
  QComboBox* categoryBox() const { return categoryBox_; }
  QPushButton* debugButton() const { return debugButton_; }
  QPushButton* addCategoryButton() const { return addCategoryButton_; }
  QPushButton* updateCategoryButton() const { return updateCategoryButton_; }
  QLineEdit* categoryNameField() const { return categoryNameField_; }
  QLineEdit* chapterField() const { return chapterField_; }
  QTreeWidget* characterList() const { return characterList_; }
  QLineEdit* characterNameField() const { return characterNameField_; }
  QPushButton* addCharacterButton() const { return addCharacterButton_; }
  QPushButton* renameCharacterButton() const { return renameCharacterButton_; }
  QPushButton* settingsButton() const { return settingsButton_; }
  QTreeWidget* favouritesList() const { return favouritesList_; }
  QPushButton* addFavouriteButton() const { return addFavouriteButton_; }
  QPushButton* removeFavouriteButton() const { return removeFavouriteButton_; }
  QPushButton* clearFavouritesButton() const { return clearFavouritesButton_; }
  QPushButton* deeplButton() const { return deeplButton_; }

 signals:
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* AddButton(const char* name, const QString& caption, const QRect& geometry);
  QLabel* AddImage(const char* name, const QRect& geometry);
  QTreeWidget* AddNameList(const char* name, const QString& header, const QRect& geometry);

  LineListModel* lineModel_;
  QTableView* lineList_;
  QLabel* firstLineImage_;
  QLabel* secondLineImage_;
  QLabel* scanNote_;
  QPushButton* scanButton_;
  QPushButton* addLineButton_;
  QLineEdit* sourceField_;
  QLineEdit* translationField_;
  QPushButton* saveLineButton_;
  QListWidget* scanList_;
  QPushButton* insertScanButton_;
  QPushButton* discardScanButton_;
  QPushButton* deleteLineButton_;
  QComboBox* characterBox_;
  QPushButton* saveStateButton_;
  QPushButton* moveUpButton_;
  QPushButton* moveDownButton_;
  QComboBox* categoryBox_;
  QPushButton* debugButton_;
  QPushButton* addCategoryButton_;
  QPushButton* updateCategoryButton_;
  QLineEdit* categoryNameField_;
  QLineEdit* chapterField_;
  QTreeWidget* characterList_;
  QLineEdit* characterNameField_;
  QPushButton* addCharacterButton_;
  QPushButton* renameCharacterButton_;
  QPushButton* settingsButton_;
  QTreeWidget* favouritesList_;
  QPushButton* addFavouriteButton_;
  QPushButton* removeFavouriteButton_;
  QPushButton* clearFavouritesButton_;
  QPushButton* deeplButton_;
  bool editingEnabled_ = true;
  bool translationBusy_ = false;
};
