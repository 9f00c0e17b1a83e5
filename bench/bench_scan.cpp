// SPDX-License-Identifier: GPL-3.0-or-later
// The folder scan against find(1) on the same generated tree:
//   scan  = CollectFolderFiles(root, "*.pdf") with the event loop turning
//   find  = find ROOT -type f -iname '*.pdf'
// Each is run several times on a warm cache; the best time of each counts.

#include "filelist/folderscan.h"
#include "scantree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Rounds = 5;

double timeFind(const QString& root, int& found) {
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f"),
                                        QStringLiteral("-iname"), QStringLiteral("*.pdf")});
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    while (!find.waitForFinished(10)) {
        output += find.readAllStandardOutput();
    }
    output += find.readAllStandardOutput();
    const double ms = clock.nsecsElapsed() / 1e6;
    found = static_cast<int>(output.count('\n'));
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("making %d folders ...\n", 5000);
    benchtree::Tree tree;
    std::printf("tree: %s, %d folders, %d files, %d PDFs\n", qPrintable(tree.root()), tree.folders,
                tree.files, tree.pdfs);

    double bestScan = 1e9, bestFind = 1e9;
    int scanned = 0, found = 0;
    long yields = 0;
    for (int round = 0; round < Rounds; ++round) {
        benchtree::LoopUi ui;
        QElapsedTimer clock;
        clock.start();
        const QStringList files =
            tess::filelist::CollectFolderFiles(ui, tree.root(), QStringLiteral("*.pdf"));
        bestScan = std::min(bestScan, clock.nsecsElapsed() / 1e6);
        scanned = static_cast<int>(files.size());
        yields = ui.yields;
        bestFind = std::min(bestFind, timeFind(tree.root(), found));
    }
    std::printf("scan: %8.1f ms  (%d files, %ld turns of the event loop)\n", bestScan, scanned,
                yields);
    std::printf("find: %8.1f ms  (%d files)\n", bestFind, found);
    std::printf("ratio scan/find: %.2f  (target: at most 3)\n", bestScan / bestFind);
    return scanned == found ? 0 : 1;
}
