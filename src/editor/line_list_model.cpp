/*
 * Serves the line list to Qt views as a three-column table whose rows are only rowids and marks,
 * with speaker, source and translation texts fetched on demand. TextsOf is the one path to the
 * texts: it answers from a cache keyed by rowid and, on a miss, asks the installed reader for a
 * block of up to kReadBlock rows around the one wanted. Reset, Insert and Replace put the texts
 * they already carry straight into the cache through Hold, while ResetListed empties it so every
 * text is read afresh. Marks live only in lines_ and change through setData on the speaker
 * column's check box.
 */
#include "editor/line_list_model.h"

#include <algorithm>

LineListModel::LineListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

int LineListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int LineListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

// Looks for the two characters backslash and n, not a newline character, so a translation typed as
// A\nB counts as two-line.
bool LineListModel::IsTwoLine(const QString& translation) {
  return translation.contains(QLatin1String("\\n"));
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ListedLine& line = lines_[static_cast<size_t>(index.row())];
  switch (role) {
    // Each text column goes through TextsOf, so painting a row can start a block read.
    case Qt::DisplayRole:
      switch (index.column()) {
        case kSpeaker:
          return TextsOf(index.row()).speaker;
        case kSource:
          return TextsOf(index.row()).source;
        case kTranslation:
          return TextsOf(index.row()).translation;
      }
      return {};
    case Qt::CheckStateRole:
      if (index.column() != kSpeaker) return {};
      return line.mark ? Qt::Checked : Qt::Unchecked;
    // Asked for every column, so the whole row of a two-line subtitle gets the colour.
    case Qt::BackgroundRole:
      return IsTwoLine(TextsOf(index.row()).translation) ? QVariant(kTwoLineColour) : QVariant();
    case kRowidRole:
      return line.rowid;
  }
  return {};
}

bool LineListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != kSpeaker || role != Qt::CheckStateRole) return false;
  // Any value other than Qt::Checked, partially checked included, clears the mark.
  lines_[static_cast<size_t>(index.row())].mark = value.toInt() == Qt::Checked;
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

void LineListModel::ResetListed(std::vector<ListedLine> lines) {
  beginResetModel();
  lines_ = std::move(lines);
  // The texts are read again: the file may have changed since they were shown.
  texts_.clear();
  endResetModel();
}

void LineListModel::Reset(const std::vector<LineRow>& rows) {
  std::vector<ListedLine> lines;
  lines.reserve(rows.size());
  for (const LineRow& row : rows) lines.push_back({row.rowid, row.mark});
  ResetListed(std::move(lines));
  // Held only after the reset, since ResetListed empties the cache; with more than kHeldRows rows
  // the cache keeps at most kHeldRows of them and the rest are read again when shown.
  for (const LineRow& row : rows) Hold(row);
}

void LineListModel::Insert(int index, const LineRow& row) {
  beginInsertRows({}, index, index);
  lines_.insert(lines_.begin() + index, {row.rowid, row.mark});
  // The texts are held before endInsertRows, so the view finds them without a read.
  Hold(row);
  endInsertRows();
}

void LineListModel::Replace(int index, const LineRow& row) {
  lines_[static_cast<size_t>(index)] = {row.rowid, row.mark};
  Hold(row);
  emit dataChanged(this->index(index, 0), this->index(index, 2));
}

LineRow LineListModel::row(int index) const {
  const ListedLine& line = lines_[static_cast<size_t>(index)];
  const LineTexts& texts = TextsOf(index);
  return {line.rowid, texts.speaker, texts.source, texts.translation, line.mark};
}

std::vector<LineRow> LineListModel::rows() const {
  std::vector<LineRow> rows;
  rows.reserve(lines_.size());
  for (int index = 0; index < rowCount(); ++index) rows.push_back(row(index));
  return rows;
}

// The cache takes ownership of the new object and deletes one already held for the same rowid;
// once kHeldRows are held, inserting evicts the least recently used rows.
void LineListModel::Hold(const LineRow& row) const {
  texts_.insert(row.rowid, new LineTexts{row.speaker, row.source, row.translation});
}

// The reference stays valid only until the cache next changes, so callers copy from it at once.
const LineListModel::LineTexts& LineListModel::TextsOf(int index) const {
  static const LineTexts kNone;
  const qint64 rowid = lines_[static_cast<size_t>(index)].rowid;
  if (const LineTexts* held = texts_.object(rowid)) return *held;
  if (!reader_) return kNone;
  // The rows around it are about to be shown too: one read for the block.
  const int first = std::max(0, index - kReadBlock / 2);
  const int last = std::min(rowCount(), first + kReadBlock);
  std::vector<qint64> wanted;
  for (int other = first; other < last; ++other) {
    const qint64 id = lines_[static_cast<size_t>(other)].rowid;
    if (!texts_.contains(id)) wanted.push_back(id);
  }
  const std::optional<std::vector<LineRow>> read = reader_(wanted);
  // A failed read shows the row empty and is tried again when it is shown next.
  if (!read) return kNone;
  // A line another program deleted shows empty until the list is filled again.
  texts_.insert(rowid, new LineTexts{});
  // Hold overwrites the empty placeholder whenever the reader returned this row.
  for (const LineRow& row : *read) Hold(row);
  const LineTexts* held = texts_.object(rowid);
  return held ? *held : kNone;
}
