// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/pagemarker.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

// The pages of the next files of a run, read while the run plans the file
// before them: with several jobs, several files are read at once, each on a
// worker of its own. The run plans with it as its page marker, and a file
// read ahead is answered from that reading; the plans are those of reading
// one file after the other, only sooner.
namespace tess::run {

class MarksAhead : public PageMarker {
public:
    using Heard = std::function<void(const QString& input, int page, int pages)>;

    // Reads with `marker` on at most `workers` threads of its own; each page
    // read ahead is told to `heard` on the thread that makes this one.
    MarksAhead(PageMarker& marker, int workers, Heard heard);
    // Stops every reading still under way and waits for its end: nothing is
    // read, nor heard of, once this is gone.
    ~MarksAhead() override;
    MarksAhead(const MarksAhead&) = delete;
    MarksAhead& operator=(const MarksAhead&) = delete;

    // The run plans `current` for `mode` now: the files `next` begin to be
    // read for it, without a password (a file's password is asked only when
    // the run comes to it). A reading ahead of any other file, or for
    // another mode, is of no more use and is stopped.
    void readAhead(const QString& current, const QStringList& next, const plan::AtMarks& mode);

    // The marks of `input`: from its reading ahead for `mode` when there is
    // one (waited for, and stopped once `stop` is set) and it serves
    // `password`: it was made with that password, or without one and the
    // file opened, which gives the same pages. Else the marker reads the
    // file here, and a page heard of from a reading not used is not told
    // again.
    PageMarks marks(const QString& input, const QString& password, const plan::AtMarks& mode,
                    const std::atomic<bool>* stop, const PageProgress& progress) override;

private:
    struct Reading;
    void start(const QString& input, const plan::AtMarks& mode);

    PageMarker& m_marker;
    Heard m_heard;
    QObject m_here;                             // where the pages read ahead are heard of
    QMutex m_mutex;                             // guards m_readings: marks() runs on a worker
    QList<std::shared_ptr<Reading>> m_readings; // those not yet asked for
    QThreadPool m_pool;
};

} // namespace tess::run
