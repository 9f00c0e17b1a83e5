// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The peak memory of a program run as a child, for the benchmarks' memory
// figures.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace peakmemory {

// Runs `command` to its end under GNU time and gives its peak resident memory
// in KiB; -1 when it cannot be run or fails. GNU time writes the figure to
// the file `report`. (A child's own rusage would not do: Linux counts the
// parent's memory at exec into the child's peak.)
inline long peakMemoryKiB(const QStringList& command, const QString& report) {
    QProcess time;
    time.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    time.setStandardOutputFile(QProcess::nullDevice());
    time.start(
        QStringLiteral("/usr/bin/time"),
        QStringList{QStringLiteral("-o"), report, QStringLiteral("-f"), QStringLiteral("%M")} +
            command);
    if (!time.waitForFinished(-1) || time.exitStatus() != QProcess::NormalExit ||
        time.exitCode() != 0)
        return -1;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long kib = file.readAll().trimmed().toLong(&ok);
    return ok ? kib : -1;
}

} // namespace peakmemory
