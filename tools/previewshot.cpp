// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures the preview with its page view, for the screenshots of the README:
// previewshot OUTPUT.png [--hand]. The batch is a scanned stack of letters
// with blank separator sheets, made here, cut at the blank pages; with
// --hand, one more cut and a page left out are made on the keyboard first.
// Run it on a real display or under Xvfb (tools/screenshots.sh).
#include "engine/qpdf/qpdfengine.h"
#include "pages/marker.h"
#include "run/batchplan.h"
#include "scansheets.h"
#include "window/appicon.h"
#include "window/pagestrip.h"
#include "window/previewdialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int Dpi = 60;

// Letters of 2, 3 and 2 pages with a blank sheet after each of the first two.
bool writeStack(const QString& path) {
    QList<minipdf::Page> pages;
    const auto letter = [&](int number, int page) {
        QStringList lines = {QStringLiteral("ACME Supplies Ltd."),
                             QStringLiteral("Invoice No. %1").arg(2026000 + number),
                             QStringLiteral("Page %1").arg(page), QString()};
        for (int line = 0; line < 24; ++line)
            lines.append(
                QStringLiteral("Item %1 ............ %2.00 EUR").arg(line + 1).arg(line * 7));
        minipdf::Page sheet;
        sheet.image = scansheets::jpeg(
            scansheets::scannedText(lines, Dpi, quint32(number * 10 + page), 14), 80);
        pages.append(sheet);
    };
    const auto blank = [&](int seed) {
        minipdf::Page sheet;
        sheet.image = scansheets::jpeg(scansheets::scannedPaper(Dpi, quint32(seed)), 80);
        pages.append(sheet);
    };
    letter(1, 1);
    letter(1, 2);
    blank(91);
    letter(2, 1);
    letter(2, 2);
    letter(2, 3);
    blank(92);
    letter(3, 1);
    letter(3, 2);
    return minipdf::writePages(path, pages);
}

void press(QWidget* widget, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first().startsWith(u'-')) {
        std::fputs("usage: previewshot OUTPUT.png [--hand]\n", stderr);
        return 2;
    }
    const QString output = arguments.first();
    const bool byHand = arguments.contains(QStringLiteral("--hand"));
    QApplication::setWindowIcon(tess::window::AppIcon());
    QTemporaryDir dir;
    const QString stack = dir.filePath(QStringLiteral("mail-2026-03.pdf"));
    if (!writeStack(stack)) {
        std::fputs("cannot write the scan\n", stderr);
        return 1;
    }
    tess::engine::QpdfEngine engine;
    tess::pages::Marker marker;
    tess::plan::AtMarks blankPages;
    blankPages.ocr = false;
    const QString folder = QStringLiteral("/home/ana/Documents/Split");
    const QList<tess::run::PlannedFile> batch =
        tess::run::PlanBatch({engine, &marker, nullptr, {}}, {stack}, blankPages, folder,
                             [](const QString&) { return QString(); });
    tess::window::PreviewDialog dialog(nullptr, {batch, blankPages, {}, {}});
    dialog.resize(980, 560);
    dialog.show();
    int status = 1;
    QTimer::singleShot(400, &dialog, [&] {
        tess::window::PageStrip* strip = dialog.strip();
        strip->setFocus();
        if (byHand) {
            // A cut after page 4, and page 9 left out.
            for (int step = 0; step < 7; ++step)
                press(strip, Qt::Key_Right);
            press(strip, Qt::Key_Space);
            press(strip, Qt::Key_End);
            press(strip, Qt::Key_Space);
            press(strip, Qt::Key_Left);
        }
        QTimer::singleShot(1500, &dialog, [&] {
            status = dialog.grab().save(output) ? 0 : 1;
            if (status != 0)
                std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            app.quit();
        });
    });
    app.exec();
    return status;
}
