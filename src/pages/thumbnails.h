// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pages/image.h"
#include "plan/problem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Thumbnails of one file's pages, drawn on a thread of their own so that the
// window never waits for a page. The owner says which pages it wants, most
// wanted first (those in sight, then a few ahead); each new wish replaces the
// last, so pages scrolled past are never drawn. Each picture drawn, and the
// file's problem when it cannot be opened, is heard of on the owner's thread.
namespace tess::pages {

class ThumbnailReader : public QObject {
    Q_OBJECT

public:
    // Opens `path` with `password` on the reader's thread; pictures are
    // `height` pixels high.
    ThumbnailReader(const QString& path, const QString& password, int height,
                    QObject* parent = nullptr);
    // Waits for the page being drawn, if any, and ends the thread.
    ~ThumbnailReader() override;

    void want(const QList<int>& pages);
    int height() const { return m_height; }

Q_SIGNALS:
    void drawn(int page, const tess::pages::Image& picture);
    void failed(const tess::plan::Problem& problem);

private:
    void work(const QString& path, const QString& password);

    const int m_height;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<int> m_wanted;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace tess::pages
