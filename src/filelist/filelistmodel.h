// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

namespace tess {
class Ui;
}

// The file list: the ordered queue of input paths that a split run works
// through, top to bottom. Positions are numbered from 1 to count(); entries
// are appended at the end, duplicates are allowed and nothing sorts the list.
// Each entry is one text, shown as is and read as is by the split run.
// What removeAt and clear take is remembered, so undoRemoval can put it back.
namespace tess::filelist {

class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FileListModel(QObject* parent = nullptr);

    // Appends one entry at the end.
    void append(const QString& text);
    // Appends many entries at the end with one insertion, so a view attached
    // to the model is told once rather than per entry.
    void appendMany(const QStringList& texts);
    // Removes the entry at `position` (1-based); later entries move up by
    // one. A position outside 1..count() removes nothing.
    void removeAt(int position);
    // Removes every entry.
    void clear();

    // Puts back what the latest removeAt or clear not yet undone took, at the
    // position it had; entries added since stay where they are. Gives the
    // 1-based position of the first entry put back, or 0 when there is
    // nothing to undo. The latest 100 removals can be undone.
    int undoRemoval();
    bool canUndoRemoval() const { return !m_removals.isEmpty(); }

    int count() const { return static_cast<int>(m_entries.size()); }
    // The text at `position` (1-based), or "" when there is no such entry.
    QString text(int position) const;
    // Replaces the text at `position` (1-based); nothing outside 1..count().
    void setText(int position, const QString& text);
    // Every entry, first to last.
    const QStringList& texts() const { return m_entries; }

    // QAbstractListModel: one column; the display role is the entry's text;
    // the header of the column is "PDF File(s)".
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void insertAt(int position, const QStringList& texts);
    void remember(int position, const QStringList& texts);

    // Entries taken by one removal and the position of the first of them.
    struct Removal {
        int position = 1;
        QStringList texts;
    };

    QStringList m_entries;
    QList<Removal> m_removals; // oldest first, at most MaxRemovals
};

// True when some entry's text equals `path` exactly (case-sensitive, no
// trimming, no normalising).
bool ListContainsPath(const FileListModel& list, const QString& path);

// "Clear List": removes every entry, unless the window is busy (then the list
// is left untouched). Runs under its own error trap.
void ClearFileList(tess::Ui& ui, FileListModel& list);

} // namespace tess::filelist
