// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/previewdialog.h"

#include "util/paths.h"
#include "window/colours.h"
#include "window/pagestrip.h"
#include "window/planmodel.h"
#include "window/texts.h"

#include <QBrush>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tess::window {

namespace {

// The model's severity shown as the row's text colour, one that reads on the
// table's background.
class SeverityColours : public QIdentityProxyModel {
public:
    // The table is kept only to read its palette each time a colour is asked for, so the colours
    // follow a palette change without rebuilding the proxy; the widget is not owned here.
    SeverityColours(QObject* parent, const QWidget* table)
        : QIdentityProxyModel(parent), m_table(table) {}

    // Only the foreground role is replaced. Every other role, SeverityRole included, passes
    // through to the BatchPlanModel unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::ForegroundRole)
            return QIdentityProxyModel::data(index, role);
        // The severity is read through the proxy itself, which maps the index to the source row. A
        // row with no severity value converts to 0, which is Fine.
        switch (QIdentityProxyModel::data(index, window::BatchPlanModel::SeverityRole).toInt()) {
        case window::BatchPlanModel::NotWritten:
            // Passing QPalette::Base lets the helper pick a red against the background the table
            // paints its cells on, not against the window's.
            return QBrush(ProblemColour(m_table->palette(), QPalette::Base));
        case window::BatchPlanModel::Note:
            return QBrush(NoteColour(m_table->palette(), QPalette::Base));
        default:
            // Fine rows, and any value outside the two cases above, give an empty QVariant so the
            // view keeps its default text colour.
            return {};
        }
    }

private:
    // Borrowed, not owned; only its palette is read.
    const QWidget* m_table;
};

} // namespace

PreviewDialog::PreviewDialog(QWidget* parent, PreviewBatch preview)
    : QDialog(parent), m_preview(std::move(preview)) {
    setWindowTitle(texts::PreviewTitle);
    // Any boldness in the inherited font is dropped, and every child widget inherits this plain
    // font.
    QFont plain = font();
    plain.setBold(false);
    setFont(plain);

    // Planned as the mode cuts; the cuts by hand are laid over that here, so
    // that Reset gives the mode's plan back.
    const QList<run::PlannedFile> byMode = m_preview.batch;
    m_preview.batch = run::ReplanBatch(byMode, m_preview.mode, m_preview.options);
    m_byMode = byMode;

    m_model = new window::BatchPlanModel(this);
    m_model->setBatch(m_preview.batch);
    m_summary = new QLabel(m_model->summary(), this);
    m_table = new QTableView(this);
    // The view sees the proxy, not m_model, so indices for the table are always built from
    // m_table->model(), as in the constructor's end and in replan.
    auto* colours = new SeverityColours(this, m_table);
    colours->setSourceModel(m_model);
    m_table->setModel(colours);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setVisible(false);
    // Each row is one text line plus 6 pixels of padding; a 17-pixel line gives 23-pixel rows.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Column widths are measured once, on the first plan, and those widths size the dialog below.
    m_table->resizeColumnsToContents();
    m_table->setAccessibleName(texts::PiecesPlannedName);

    m_file = new QLabel(this);
    m_file->setTextFormat(Qt::PlainText);
    m_strip = new PageStrip(this);
    m_pieces = new QLabel(this);
    m_pieces->setTextFormat(Qt::PlainText);
    m_pieces->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reset = new QPushButton(texts::ResetCaption, this);
    m_reset->setToolTip(texts::ResetToolTip);
    // Without this, Enter in the dialog could press Reset and drop the file's hand cuts.
    m_reset->setAutoDefault(false);
    auto* under = new QHBoxLayout;
    under->addWidget(m_pieces, 1);
    under->addWidget(m_reset);

    auto* pages = new QWidget(this);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(m_file);
    pagesLayout->addWidget(m_strip);
    pagesLayout->addLayout(under);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(pages);
    // When the dialog grows, the table takes the extra height and the page pane keeps its size.
    // Neither pane can be dragged shut.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // The current row drives the page strip. replan blocks this signal while it restores the row.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PreviewDialog::fileChosen);
    connect(m_strip, &PageStrip::cutsEdited, this, &PreviewDialog::cutsEdited);
    connect(m_reset, &QPushButton::clicked, this, &PreviewDialog::reset);

    // Wide enough to show every column whole, as far as the screen allows;
    // the rest scrolls, and every cut text is whole in its tip.
    int width = m_table->frameWidth() * 2 + m_table->verticalScrollBar()->sizeHint().width() +
                layout->contentsMargins().left() + layout->contentsMargins().right();
    // Adds every column's measured width to the frame, scroll bar and margins. For example,
    // columns of 1400 pixels plus about 40 of chrome ask for 1440.
    for (int column = 0; column < m_model->columnCount(); ++column)
        width += m_table->horizontalHeader()->sectionSize(column);
    // Uses the parent's screen, else the dialog's own. With no screen at all, a 1000 by 700 area
    // is assumed.
    const QScreen* shownOn = parent ? parent->screen() : screen();
    const QRect room = shownOn ? shownOn->availableGeometry() : QRect(0, 0, 1000, 700);
    // Height is capped at 90% of the screen, but the cap is never under 420: an available height
    // of 1040 gives 936.
    const int tallest = std::max(420, room.height() * 9 / 10);
    // Width stays between 600 and 90% of the screen width; 1440 on a 1280-wide screen becomes
    // 1152. Height is 300 plus the strip's hint, clamped to 420 and tallest.
    resize(std::clamp(width, 600, std::max(600, room.width() * 9 / 10)),
           std::clamp(300 + m_strip->sizeHint().height(), 420, tallest));
    // Selecting the first row fires currentRowChanged, which reaches showFile through fileChosen.
    // An empty table clears the page pane directly.
    if (m_model->rowCount() > 0)
        m_table->setCurrentIndex(m_table->model()->index(0, 0));
    else
        showFile(-1);
}

// Table rows are not batch positions: a file has a row per piece plus rows of its own. The row's
// input path is looked up in the batch instead.
void PreviewDialog::fileChosen() {
    const int row = m_table->currentIndex().row();
    // The current index is invalid (row -1) when nothing is selected.
    if (row < 0 || row >= m_model->rows().size())
        return;
    const QString& input = m_model->rows().at(row).input;
    // The first batch entry with that input wins.
    for (qsizetype i = 0; i < m_preview.batch.size(); ++i) {
        if (m_preview.batch.at(i).plan.input == input) {
            // Moving between rows of the file already shown leaves the strip as it is, with no
            // reload.
            if (i != m_shown)
                showFile(i);
            return;
        }
    }
}

// Any position outside the batch clears the file label, the strip and the pieces text.
void PreviewDialog::showFile(qsizetype position) {
    m_shown = position;
    if (position < 0 || position >= m_preview.batch.size()) {
        m_file->clear();
        m_strip->showReason(QString());
        showPieces();
        return;
    }
    const run::PlannedFile& file = m_preview.batch.at(position);
    m_file->setText(util::ShownName(util::GetFileName(file.plan.input)));
    m_file->setToolTip(util::ShownName(file.plan.input));
    // An unreadable file shows its reason in the strip, such as "cannot be read (…)" with
    // plan::ReasonText's wording inside, and no pages.
    if (!file.readable())
        m_strip->showReason(QStringLiteral("cannot be read (") + plan::ReasonText(file.unreadable) +
                            u')');
    else
        m_strip->showFile(file.plan, handCutsOf(file.plan.input),
                          m_preview.passwords.value(file.plan.input));
    showPieces();
}

void PreviewDialog::cutsEdited(const plan::PageCuts& cuts) {
    if (m_shown < 0)
        return;
    // QHash::insert replaces any earlier hand cuts of the same input.
    m_preview.options.byHand.insert(m_preview.batch.at(m_shown).plan.input, cuts);
    replan();
}

void PreviewDialog::reset() {
    if (m_shown < 0)
        return;
    // With the entry gone, the replan cuts this file as the mode does.
    m_preview.options.byHand.remove(m_preview.batch.at(m_shown).plan.input);
    replan();
}

void PreviewDialog::replan() {
    // Taken by value before the batch is replaced, since the reference would point into the old
    // list.
    const QString input = m_preview.batch.at(m_shown).plan.input;
    m_preview.batch = run::ReplanBatch(m_byMode, m_preview.mode, m_preview.options);
    m_model->setBatch(m_preview.batch);
    m_summary->setText(m_model->summary());
    // The table keeps the file shown current, on its first row.
    for (qsizetype row = 0; row < m_model->rows().size(); ++row) {
        if (m_model->rows().at(row).input == input) {
            const QSignalBlocker quiet(m_table->selectionModel());
            m_table->setCurrentIndex(m_table->model()->index(int(row), 0));
            break;
        }
    }
    // The same position m_shown is read in the new batch. showPlan passes only the new plan and
    // cuts, not a password.
    m_strip->showPlan(m_preview.batch.at(m_shown).plan, handCutsOf(input));
    showPieces();
}

// Points into the QHash, so it is valid only until byHand is next changed. It is nullptr when the
// file has no hand cuts.
const plan::PageCuts* PreviewDialog::handCutsOf(const QString& input) const {
    const auto cuts = m_preview.options.byHand.constFind(input);
    return cuts == m_preview.options.byHand.cend() ? nullptr : &*cuts;
}

void PreviewDialog::showPieces() {
    // Pieces text comes from the strip's current cuts, and only when a readable file is shown.
    const bool readable = m_shown >= 0 && m_preview.batch.at(m_shown).readable();
    const QString input = m_shown >= 0 ? m_preview.batch.at(m_shown).plan.input : QString();
    const QString pieces = readable ? m_strip->cuts().text() : QString();
    // When there are no cuts, the label reads "Pieces: none".
    m_pieces->setText(readable ? texts::PiecesText.arg(pieces.isEmpty() ? texts::NoPieces : pieces)
                               : QString());
    // Reset is enabled only when the shown file has cuts by hand.
    m_reset->setEnabled(m_preview.options.byHand.contains(input));
}

} // namespace tess::window
