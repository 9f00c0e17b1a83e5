// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the scan benchmarks: a generated folder tree under /tmp and a
// window stand-in that gives the event loop a turn on every yield.

#include "util/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace benchtree {

// 5,000 folders (50 at the top, 99 below each) of 20 files each: 100,000
// files, every tenth a PDF (some with the extension in capitals).
struct Tree {
    static constexpr int TopFolders = 50;
    static constexpr int SubFolders = 99;
    static constexpr int FilesPerFolder = 20;

    QTemporaryDir dir{QStringLiteral("/tmp/tessaline-bench-XXXXXX")};
    int folders = 0;
    int files = 0;
    int pdfs = 0;

    Tree() {
        for (int top = 0; top < TopFolders; ++top) {
            const QString topPath =
                dir.path() + QStringLiteral("/dept-%1").arg(top, 2, 10, QChar(u'0'));
            fill(topPath);
            for (int sub = 0; sub < SubFolders; ++sub)
                fill(topPath + QStringLiteral("/project-%1").arg(sub, 2, 10, QChar(u'0')));
        }
    }
    ~Tree() { dir.remove(); }

    QString root() const { return dir.path(); }

private:
    void fill(const QString& folder) {
        QDir().mkpath(folder);
        ++folders;
        for (int i = 0; i < FilesPerFolder; ++i) {
            const bool pdf = (files % 10) == 0;
            const QString name = pdf ? ((files % 20) == 0 ? QStringLiteral("report-%1.pdf")
                                                          : QStringLiteral("SCAN-%1.PDF"))
                                     : QStringLiteral("notes-%1.txt");
            QFile file(folder + u'/' + name.arg(files));
            file.open(QIODevice::WriteOnly);
            file.write("x");
            ++files;
            pdfs += pdf;
        }
    }
};

// Answers nothing; every yield runs the event loop once.
class LoopUi : public tess::Ui {
public:
    void showMessage(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString inputBox(const QString&, const QString&, const QString&) override { return answer; }
    void showErrorReport(const QString& text) override {
        std::fprintf(stderr, "error report: %s\n", qPrintable(text));
    }
    QString browseForFolder(const QString&, const QString&) override { return folder; }
    QStringList chooseFiles(const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }
    void setBusy(bool busy) override { m_busy = busy; }
    bool isBusy() const override { return m_busy; }
    void yield() override {
        ++yields;
        if (m_clock.isValid())
            longestBetween = std::max(longestBetween, m_clock.nsecsElapsed() - m_lastEnd);
        else
            m_clock.start();
        const qint64 start = m_clock.nsecsElapsed();
        QCoreApplication::processEvents();
        m_lastEnd = m_clock.nsecsElapsed();
        longestTurn = std::max(longestTurn, m_lastEnd - start);
    }
    tess::ProgressBar* progressBar() override { return nullptr; }

    QString answer;
    QString folder;
    long yields = 0;
    qint64 longestBetween = 0; // ns of work between two turns
    qint64 longestTurn = 0;    // ns spent in one turn of the event loop

private:
    QElapsedTimer m_clock;
    qint64 m_lastEnd = 0;
    bool m_busy = false;
};

} // namespace benchtree
