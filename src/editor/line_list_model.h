#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QColor>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// One row of the line list: a line of the current category as the translator sees it.
struct LineRow {
  qint64 rowid = 0;
  QString speaker;
  QString source;  // with its ending
  QString translation;
  bool mark = false;  // the second-line mark, shown as the check box
};

// What the list itself holds of a row: which line it is and its check box.
struct ListedLine {
  qint64 rowid = 0;
  bool mark = false;
};

// Reads the rows of these lines from the file (their marks are not used); a line the file no
// longer holds is left out. nullopt when the file could not be read.
using LineRowReader =
    std::function<std::optional<std::vector<LineRow>>(const std::vector<qint64>&)>;

// The lines of one category in list order. Between saves this order and the check boxes are the
// truth, so the model, not the file, is what the order save writes. A category may hold many
// thousands of lines: the list keeps only their rowids and marks, and reads the texts of the rows
// as they are shown, holding those of a bounded number of rows.
class LineListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kSpeaker = 0, kSource = 1, kTranslation = 2 };
  static constexpr int kRowidRole = Qt::UserRole;
  // Rows whose translation holds a line break marker for a two-line subtitle.
  static inline const QColor kTwoLineColour{200, 225, 200};
  // How many rows are read at once around a row shown without its texts, and how many rows'
  // texts are held at most.
  static constexpr int kReadBlock = 100;
  static constexpr int kHeldRows = 2000;

  explicit LineListModel(QStringList headers, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Where the texts of listed lines come from; without a reader they show empty.
  void SetRowReader(LineRowReader reader) { reader_ = std::move(reader); }
  // Lists these lines; their texts are read when shown.
  void ResetListed(std::vector<ListedLine> lines);
  // Lists these rows with the texts they carry.
  void Reset(const std::vector<LineRow>& rows);
  void Insert(int index, const LineRow& row);
  void Replace(int index, const LineRow& row);
  LineRow row(int index) const;
  const std::vector<ListedLine>& listed() const { return lines_; }
  // Every row with its texts, all read: for a look at the whole list, not for showing it.
  std::vector<LineRow> rows() const;
  // How many rows' texts are held now (at most kHeldRows).
  int heldTextRows() const { return static_cast<int>(texts_.size()); }

  static bool IsTwoLine(const QString& translation);

 private:
  struct LineTexts {
    QString speaker;
    QString source;
    QString translation;
  };
  const LineTexts& TextsOf(int index) const;
  void Hold(const LineRow& row) const;

  QStringList headers_;
  std::vector<ListedLine> lines_;
  LineRowReader reader_;
  // By rowid; filled while the view paints, hence mutable.
  mutable QCache<qint64, LineTexts> texts_{kHeldRows};
};
