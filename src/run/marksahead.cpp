// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/marksahead.h"

#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

namespace tess::run {

using plan::Problem;

// One file read ahead. What its pages told reaches the run only while the
// reading is wanted; once dropped it says nothing more.
struct MarksAhead::Reading {
    QString input;
    plan::AtMarks mode;
    std::atomic<bool> stop = false;
    std::promise<PageMarks> promise;
    std::future<PageMarks> result = promise.get_future();

    // Whether the page may be told (and then it counts as told).
    bool tell(int page) {
        const QMutexLocker lock(&m_mutex);
        if (m_dropped)
            return false;
        m_told = std::max(m_told, page);
        return true;
    }
    // Stops the reading; the last page it told.
    int drop() {
        const QMutexLocker lock(&m_mutex);
        m_dropped = true;
        stop = true;
        return m_told;
    }

private:
    QMutex m_mutex;
    bool m_dropped = false;
    int m_told = 0;
};

MarksAhead::MarksAhead(PageMarker& marker, int workers, Heard heard)
    : m_marker(marker), m_heard(std::move(heard)) {
    m_pool.setMaxThreadCount(std::max(1, workers));
    // A worker keeps its OCR engine from file to file while the run lasts.
    m_pool.setExpiryTimeout(-1);
}

MarksAhead::~MarksAhead() {
    {
        const QMutexLocker lock(&m_mutex);
        for (const std::shared_ptr<Reading>& reading : std::as_const(m_readings))
            reading->drop();
        m_readings.clear();
    }
    // The workers use this object (its marker, where they are heard of).
    m_pool.waitForDone();
}

void MarksAhead::readAhead(const QString& current, const QStringList& next,
                           const plan::AtMarks& mode) {
    const QMutexLocker lock(&m_mutex);
    m_readings.removeIf([&](const std::shared_ptr<Reading>& reading) {
        const bool wanted =
            reading->mode == mode && (reading->input == current || next.contains(reading->input));
        if (!wanted)
            reading->drop();
        return !wanted;
    });
    for (const QString& input : next) {
        if (std::none_of(m_readings.cbegin(), m_readings.cend(),
                         [&](const std::shared_ptr<Reading>& r) { return r->input == input; }))
            start(input, mode);
    }
}

void MarksAhead::start(const QString& input, const plan::AtMarks& mode) {
    auto reading = std::make_shared<Reading>();
    reading->input = input;
    reading->mode = mode;
    m_readings.append(reading);
    m_pool.start([this, reading] {
        if (reading->stop) {
            reading->promise.set_value({{}, {Problem::Kind::Stopped, {}}});
            return;
        }
        const PageProgress progress = [this, reading](int page, int pages) {
            QMetaObject::invokeMethod(
                &m_here,
                [this, reading, page, pages] {
                    if (reading->tell(page) && m_heard)
                        m_heard(reading->input, page, pages);
                },
                Qt::QueuedConnection);
        };
        reading->promise.set_value(
            m_marker.marks(reading->input, QString(), reading->mode, &reading->stop, progress));
    });
}

PageMarks MarksAhead::marks(const QString& input, const QString& password,
                            const plan::AtMarks& mode, const std::atomic<bool>* stop,
                            const PageProgress& progress) {
    std::shared_ptr<Reading> reading;
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = std::find_if(m_readings.begin(), m_readings.end(),
                                        [&](const std::shared_ptr<Reading>& r) {
                                            return r->input == input && r->mode == mode;
                                        });
        if (found != m_readings.end()) {
            reading = *found;
            m_readings.erase(found);
        }
    }
    int told = 0;
    if (reading) {
        // The reading polls its own flag; the caller's is passed on to it.
        while (reading->result.wait_for(std::chrono::milliseconds(50)) !=
               std::future_status::ready) {
            if (stop && stop->load())
                reading->stop = true;
        }
        PageMarks read = reading->result.get();
        // A file that opens without a password shows the same pages with
        // any password that opens it; one that needs its password is read
        // again with it.
        if (password.isEmpty() || !read.problem)
            return read;
        told = reading->drop();
    }
    const PageProgress untold = [progress, told](int page, int pages) {
        if (page > told && progress)
            progress(page, pages);
    };
    return m_marker.marks(input, password, mode, stop, untold);
}

} // namespace tess::run
