// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/batchplan.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// The plan of a whole batch as a table, for the window's preview: one row per
// piece, and one for each file that gives none or that has something to know
// of all its pieces. On QtCore only, so it is tested without widgets.
namespace tess::window {

class BatchPlanModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        FileColumn,
        PagesColumn,
        PieceColumn,
        PiecePagesColumn,
        OutputColumn,
        MatchColumn,
        ProblemColumn,
        ColumnCount
    };
    // How much a row's problem matters: Qt::UserRole gives it as an int.
    enum Severity { Fine = 0, Note = 1, NotWritten = 2 };
    static constexpr int SeverityRole = Qt::UserRole;

    struct Row {
        QString input;
        int pages = 0;   // of the file; 0 when it cannot be read
        int piece = 0;   // 0 on a row of the file itself
        QString bounds;  // "1-5", "7", "1-5 without 3"; "" when there is no piece
        QString name;    // the piece's file name
        QString output;  // its full output path
        QString match;   // what its separator page said; on a file's row, its separator pages
        QString problem; // "" when there is none
        Severity severity = Fine;
    };

    explicit BatchPlanModel(QObject* parent = nullptr);

    void setBatch(const QList<run::PlannedFile>& batch);
    const QList<Row>& rows() const { return m_rows; }

    // The output paths of the pieces that would be written, in order.
    QStringList outputs() const;
    // Rows whose piece or file would not be written.
    int notWrittenCount() const;
    // "3 files, 7 pieces to write, 1 problem".
    QString summary() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
    int m_files = 0;
};

} // namespace tess::window
