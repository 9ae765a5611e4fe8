#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <vector>

// One row of the line list: a line of the current category as the translator sees it.
struct LineRow {
  qint64 rowid = 0;
  QString speaker;
  QString source;  // with its ending
  QString translation;
  bool mark = false;  // the second-line mark, shown as the check box
};

// The lines of one category in list order. Between saves this order and the check boxes are the
// truth, so the model, not the file, is what the order save writes.
class LineListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kSpeaker = 0, kSource = 1, kTranslation = 2 };
  static constexpr int kRowidRole = Qt::UserRole;
  // Rows whose translation holds a line break marker for a two-line subtitle.
  static inline const QColor kTwoLineColour{200, 225, 200};

  explicit LineListModel(QStringList headers, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void Reset(std::vector<LineRow> rows);
  void Insert(int index, const LineRow& row);
  void Replace(int index, const LineRow& row);
  const LineRow& row(int index) const { return rows_[static_cast<size_t>(index)]; }
  const std::vector<LineRow>& rows() const { return rows_; }

  static bool IsTwoLine(const QString& translation);

 private:
  QStringList headers_;
  std::vector<LineRow> rows_;
};
