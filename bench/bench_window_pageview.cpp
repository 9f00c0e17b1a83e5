// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's page view on a 1,000-page scan (JPEG pages at 200 dpi),
// thumbnails 160 pixels high:
//  1. the time from showing the file to the first thumbnail on screen
//     (target: at most 300 ms);
//  2. the longest stall of the event loop while the row is scrolled from the
//     first page to the last as a user drags it (target: at most 50 ms);
//  3. the view's memory: the peak while it was open less the memory before it
//     opened (target: at most 200 MB).
// Usage: bench_window_pageview [PAGES]

#include "plan/batchplanner.h"
#include "scansheets.h"
#include "stallwatch.h"
#include "window/pagestrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr int Dpi = 200;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool writeScan(const QString& path, int count) {
    QList<minipdf::JpegImage> sheets;
    for (int k = 0; k < 6; ++k) {
        QStringList lines;
        for (int line = 0; line < 30; ++line)
            lines.append(QStringLiteral("Letter %1, line %2: the quick brown fox jumps over the "
                                        "lazy dog")
                             .arg(k + 1)
                             .arg(line + 1));
        sheets.append(scansheets::jpeg(scansheets::scannedText(lines, Dpi, quint32(k + 1)), 75));
    }
    sheets.append(scansheets::jpeg(scansheets::scannedPaper(Dpi, 99), 75));
    QList<minipdf::Page> pages;
    for (int page = 1; page <= count; ++page) {
        minipdf::Page sheet;
        sheet.image = sheets.at(page % sheets.size());
        pages.append(sheet);
    }
    return minipdf::writePages(path, pages);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    const QString scan = dir.filePath(QStringLiteral("scan.pdf"));
    std::printf("making a %d-page scan at %d dpi ...\n", count, Dpi);
    if (!writeScan(scan, count)) {
        std::fprintf(stderr, "could not make the scan\n");
        return 1;
    }
    tess::plan::BatchPlanner planner({scan});
    const tess::plan::FilePlan plan =
        planner.plan(scan, count, tess::plan::EveryN{10}, dir.filePath(QStringLiteral("out")));

    tess::window::PageStrip strip;
    strip.resize(1280, strip.sizeHint().height());
    strip.show();
    QCoreApplication::processEvents();
    // The peak is measured from here on.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const long before = statusKiB("VmRSS");

    StallWatch watch;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    strip.showFile(plan, nullptr, QString());
    while (strip.thumbnailsShown() == 0 && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    const double first = clock.nsecsElapsed() / 1e6;
    const double openStall = watch.stop();

    // Dragged from the first page to the last: a step of a third of the view
    // every 16 ms (a frame), then a rest at the end for what is in sight.
    QScrollBar* bar = strip.horizontalScrollBar();
    watch.start();
    clock.restart();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + strip.viewport()->width() / 3);
        QElapsedTimer frame;
        frame.start();
        while (frame.elapsed() < 16)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
    }
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const double scrolled = clock.nsecsElapsed() / 1e6;
    const double stall = watch.stop();
    const long peak = statusKiB("VmHWM");

    std::printf("first thumbnail on screen:   %8.1f ms%s (longest stall while opening %.1f ms)\n",
                first, first > 300 ? "  ** above 300 ms **" : "", openStall);
    std::printf("scrolled through %d pages:  %8.1f ms, longest stall %.1f ms%s\n", count, scrolled,
                stall, stall > 50 ? "  ** above 50 ms **" : "");
    std::printf("thumbnails shown on screen:  %d\n", strip.thumbnailsShown());
    if (peakReset && before > 0 && peak > 0)
        std::printf("view's memory (peak - before): %.1f MB%s\n", (peak - before) / 1024.0,
                    (peak - before) / 1024.0 > 200 ? "  ** above 200 MB **" : "");
    else
        std::printf("view's memory: the peak cannot be reset here\n");
    return 0;
}
