#include "editor/line_list_model.h"

LineListModel::LineListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LineListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

bool LineListModel::IsTwoLine(const QString& translation) {
  return translation.contains(QLatin1String("\\n"));
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const LineRow& line = row(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kSpeaker:
          return line.speaker;
        case kSource:
          return line.source;
        case kTranslation:
          return line.translation;
      }
      return {};
    case Qt::CheckStateRole:
      if (index.column() != kSpeaker) return {};
      return line.mark ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
      return IsTwoLine(line.translation) ? QVariant(kTwoLineColour) : QVariant();
    case kRowidRole:
      return line.rowid;
  }
  return {};
}

bool LineListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != kSpeaker || role != Qt::CheckStateRole) return false;
  rows_[static_cast<size_t>(index.row())].mark = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant LineListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section >= 0 && section < headers_.size() ? headers_.at(section) : QVariant();
}

Qt::ItemFlags LineListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.column() == kSpeaker) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

void LineListModel::Reset(std::vector<LineRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void LineListModel::Insert(int index, const LineRow& row) {
  beginInsertRows({}, index, index);
  rows_.insert(rows_.begin() + index, row);
  endInsertRows();
}

void LineListModel::Replace(int index, const LineRow& row) {
  rows_[static_cast<size_t>(index)] = row;
  emit dataChanged(this->index(index, 0), this->index(index, 2));
}
