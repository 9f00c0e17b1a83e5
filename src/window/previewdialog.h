// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/handcuts.h"
#include "run/batchplan.h"
#include "window/planmodel.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPushButton;
class QTableView;

namespace tess::window {

class PageStrip;

// What the preview shows: the batch as planned, the mode and options it was
// planned with (its cuts by hand among them), and the password each file
// was read with (kept in memory only).
struct PreviewBatch {
    QList<run::PlannedFile> batch;
    plan::SplitMode mode;
    plan::PlanOptions options;
    QHash<QString, QString> passwords;
};

// "Preview": the plan of the whole batch as a table (file, pages, piece,
// pages of the piece, output name, problem), nothing written. Rows whose
// piece or file would not be written stand out in red, notes in brown.
// Under it, the pages of the file selected in the table, framed by piece,
// where the user moves the cuts by hand; the table follows.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    PreviewDialog(QWidget* parent, PreviewBatch preview);

    BatchPlanModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLabel* summaryLabel() const { return m_summary; }
    PageStrip* strip() const { return m_strip; }
    // "1-3, 5-9, 10-12": the pieces of the file shown.
    QLabel* piecesLabel() const { return m_pieces; }
    QPushButton* resetButton() const { return m_reset; }
    // The files cut by hand so far, by input.
    const QHash<QString, plan::PageCuts>& handCuts() const { return m_preview.options.byHand; }
    const QList<run::PlannedFile>& batch() const { return m_preview.batch; }
    // Shows the pages of the batch's file at `position` (from 0).
    void showFile(qsizetype position);

private:
    void fileChosen();
    void cutsEdited(const plan::PageCuts& cuts);
    void reset();
    void replan();
    void showPieces();
    const plan::PageCuts* handCutsOf(const QString& input) const;

    PreviewBatch m_preview;
    QList<run::PlannedFile> m_byMode; // the batch as the mode alone cuts it
    qsizetype m_shown = -1;           // the file in the strip
    BatchPlanModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_file = nullptr;
    PageStrip* m_strip = nullptr;
    QLabel* m_pieces = nullptr;
    QPushButton* m_reset = nullptr;
};

} // namespace tess::window
