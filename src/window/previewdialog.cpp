// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/previewdialog.h"

#include "window/colours.h"
#include "window/planmodel.h"
#include "window/texts.h"

#include <QBrush>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tess::window {

namespace {

// The model's severity shown as the row's text colour, one that reads on the
// table's background.
class SeverityColours : public QIdentityProxyModel {
public:
    SeverityColours(QObject* parent, const QWidget* table)
        : QIdentityProxyModel(parent), m_table(table) {}

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::ForegroundRole)
            return QIdentityProxyModel::data(index, role);
        switch (QIdentityProxyModel::data(index, window::BatchPlanModel::SeverityRole).toInt()) {
        case window::BatchPlanModel::NotWritten:
            return QBrush(ProblemColour(m_table->palette(), QPalette::Base));
        case window::BatchPlanModel::Note:
            return QBrush(NoteColour(m_table->palette(), QPalette::Base));
        default:
            return {};
        }
    }

private:
    const QWidget* m_table;
};

} // namespace

PreviewDialog::PreviewDialog(QWidget* parent, const QList<run::PlannedFile>& batch)
    : QDialog(parent) {
    setWindowTitle(texts::PreviewTitle);
    QFont plain = font();
    plain.setBold(false);
    setFont(plain);

    m_model = new window::BatchPlanModel(this);
    m_model->setBatch(batch);
    m_summary = new QLabel(m_model->summary(), this);
    m_table = new QTableView(this);
    auto* colours = new SeverityColours(this, m_table);
    colours->setSourceModel(m_model);
    m_table->setModel(colours);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->resizeColumnsToContents();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    // Wide enough to show every column whole, as far as the screen allows;
    // the rest scrolls, and every cut text is whole in its tip.
    int width = m_table->frameWidth() * 2 + m_table->verticalScrollBar()->sizeHint().width() +
                layout->contentsMargins().left() + layout->contentsMargins().right();
    for (int column = 0; column < m_model->columnCount(); ++column)
        width += m_table->horizontalHeader()->sectionSize(column);
    const QScreen* shownOn = parent ? parent->screen() : screen();
    const int most = shownOn ? shownOn->availableGeometry().width() * 9 / 10 : 1000;
    resize(std::clamp(width, 600, std::max(600, most)), 420);
}

} // namespace tess::window
