// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/batchplan.h"
#include "window/planmodel.h"

#include <QDialog>

class QLabel;
class QTableView;

namespace tess::window {

// "Preview": the plan of the whole batch as a table (file, pages, piece,
// pages of the piece, output name, problem), nothing written. Rows whose
// piece or file would not be written stand out in red, notes in brown.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    PreviewDialog(QWidget* parent, const QList<run::PlannedFile>& batch);

    BatchPlanModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLabel* summaryLabel() const { return m_summary; }

private:
    BatchPlanModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace tess::window
