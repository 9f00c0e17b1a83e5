// SPDX-License-Identifier: GPL-3.0-or-later
// The file list on screen while it fills:
//  1. 100,000 entries appended to the model with the view attached, as one
//     insertion (as a dropped folder or the command line adds them);
//  2. "Add All PDF File(s) In Folder" with extension "*" over a generated
//     tree of 100,000 files in 5,000 folders, the view attached: the entries
//     join the list in bunches while the walk goes on.
// A 5 ms timer runs throughout; the longest gap between its ticks is the
// longest stall of the event loop (target: at most 100 ms).

#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "scantree.h"
#include "stallwatch.h"
#include "window/filelistview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Screen {
    tess::filelist::FileListModel model;
    tess::window::FileListView view{&model, [] { return false; }};
    Screen() {
        view.resize(520, 153);
        view.show();
        QCoreApplication::processEvents();
    }
};

void report(const char* what, double totalMs, double stallMs, int entries) {
    std::printf("%-46s %8.1f ms total, longest stall %6.1f ms, %d entries%s\n", what, totalMs,
                stallMs, entries, stallMs > 100 ? "  ** above 100 ms **" : "");
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StallWatch watch;

    {
        Screen screen;
        QStringList all;
        for (int i = 0; i < 100000; ++i)
            all.append(QStringLiteral("/data/report-%1.pdf").arg(i));
        watch.start();
        QElapsedTimer clock;
        clock.start();
        screen.model.appendMany(all);
        QCoreApplication::processEvents();
        const double total = clock.nsecsElapsed() / 1e6;
        report("append 100,000 at once:", total, watch.stop(), screen.model.count());
        // Scrolling to the end and clearing, as a user would.
        watch.start();
        clock.restart();
        screen.view.scrollToBottom();
        QCoreApplication::processEvents();
        screen.model.clear();
        QCoreApplication::processEvents();
        report("scroll to the end, then clear:", clock.nsecsElapsed() / 1e6, watch.stop(),
               screen.model.count());
    }
    {
        std::printf("making the tree ...\n");
        benchtree::Tree tree;
        Screen screen;
        benchtree::LoopUi ui;
        ui.answer = QStringLiteral("*");
        ui.folder = tree.root();
        QString lastFolder;
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        watch.start();
        QElapsedTimer clock;
        clock.start();
        tess::filelist::AddFolderFiles(ui, screen.model, lastFolder);
        const double total = clock.nsecsElapsed() / 1e6;
        report("Add All In Folder (*), 5,000 folders:", total, watch.stop(), screen.model.count());
        std::printf("  (%ld turns of the event loop; longest turn %.1f ms, longest work between "
                    "turns %.1f ms)\n",
                    ui.yields, ui.longestTurn / 1e6, ui.longestBetween / 1e6);
    }
    return 0;
}
