// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/filelistmodel.h"

#include "filelist/texts.h"
#include "util/errortrap.h"
#include "util/paths.h"
#include "util/ui.h"

#include <algorithm>

namespace tess::filelist {

namespace {

// How many removals can be undone, one after the other.
constexpr qsizetype MaxRemovals = 100;

} // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

void FileListModel::append(const QString& text) {
    // The row is announced to attached views before the entry exists and closed after, as
    // QAbstractListModel requires for insertions.
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(text);
    endInsertRows();
}

void FileListModel::appendMany(const QStringList& texts) {
    // An empty list returns early: the range would end one row before it starts, which
    // beginInsertRows does not accept.
    if (texts.isEmpty())
        return;
    const int first = count();
    // Rows are 0-based: with 3 entries, appending 2 covers rows 3 to 4.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
    m_entries.append(texts);
    endInsertRows();
}

void FileListModel::removeAt(int position) {
    if (position < 1 || position > count())
        return;
    const int row = position - 1;
    // The removal is recorded before the row goes, with its 1-based position, so undoRemoval can
    // put the text back there.
    remember(position, {m_entries.at(row)});
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

void FileListModel::clear() {
    if (m_entries.isEmpty())
        return;
    // The whole list is recorded as one removal starting at position 1, so a single undo restores
    // every entry in order.
    remember(1, m_entries);
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void FileListModel::remember(int position, const QStringList& texts) {
    if (m_removals.size() == MaxRemovals)
        m_removals.removeFirst();
    m_removals.append({position, texts});
}

void FileListModel::insertAt(int position, const QStringList& texts) {
    const int first = position - 1;
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
    // The list is rebuilt as the entries before `first`, the restored texts, then the rest:
    // restoring two texts at position 2 of [a, d] gives [a, b, c, d].
    m_entries = m_entries.mid(0, first) + texts + m_entries.mid(first);
    endInsertRows();
}

int FileListModel::undoRemoval() {
    if (m_removals.isEmpty())
        return 0;
    const Removal removal = m_removals.takeLast();
    // Entries may have been removed since, so the position is capped one past the end: position 5
    // undone on a 2-entry list goes in at 3.
    const int position = std::min(removal.position, count() + 1);
    insertAt(position, removal.texts);
    return position;
}

QString FileListModel::text(int position) const {
    if (position < 1 || position > count())
        return QString();
    return m_entries.at(position - 1);
}

void FileListModel::setText(int position, const QString& text) {
    if (position < 1 || position > count())
        return;
    m_entries[position - 1] = text;
    const QModelIndex changed = index(position - 1);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // Only the invalid root has rows; any valid parent gets 0, keeping the list flat.
    return parent.isValid() ? 0 : count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || role != Qt::DisplayRole)
        return QVariant();
    // A file whose name is not text is read through a stand-in; the user
    // sees where it is.
    return util::OriginalPath(m_entries.at(index.row()));
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return texts::ColumnHeading;
    return QAbstractListModel::headerData(section, orientation, role);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // Entries are never edited by hand: only the drag exchange changes a text.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Items carry no editable or drop flag, so drops are taken by the list as a whole through the
    // invalid index.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool ListContainsPath(const FileListModel& list, const QString& path) {
    return list.texts().contains(path, Qt::CaseSensitive);
}

void ClearFileList(tess::Ui& ui, FileListModel& list) {
    Trap trap(ui, Procedure::ClearList);
    trap.step(100, [&] {
        if (!ui.isBusy())
            list.clear();
    });
}

} // namespace tess::filelist
