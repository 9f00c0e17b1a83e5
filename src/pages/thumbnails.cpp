// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/thumbnails.h"

#include "pages/document.h"

#include <QMetaObject>

namespace tess::pages {

ThumbnailReader::ThumbnailReader(const QString& path, const QString& password, int height,
                                 QObject* parent)
    : QObject(parent), m_height(height) {
    // The document is opened on the new thread, inside work, so a slow or failing open never holds
    // up the caller.
    m_thread = std::thread([this, path, password] { work(path, password); });
}

ThumbnailReader::~ThumbnailReader() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        // Setting m_ending and clearing the wishes under one lock means the worker, once woken,
        // returns instead of taking another page. The join then waits only for a page already
        // being drawn.
        m_wanted.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void ThumbnailReader::want(const QList<int>& pages) {
    {
        const std::lock_guard lock(m_mutex);
        // The new wish replaces the whole queue, so pages of an earlier wish that were not yet
        // taken are never drawn.
        m_wanted.assign(pages.cbegin(), pages.cend());
    }
    m_wake.notify_all();
}

void ThumbnailReader::work(const QString& path, const QString& password) {
    Document document;
    const plan::Problem problem = document.open(path, password);
    if (problem) {
        // Posted to this object: dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, problem] { Q_EMIT failed(problem); }, Qt::QueuedConnection);
        return;
    }
    for (;;) {
        int page = 0;
        {
            std::unique_lock lock(m_mutex);
            // The predicate guards against spurious wakeups and against a notify that came before
            // the wait began.
            m_wake.wait(lock, [this] { return m_ending || !m_wanted.empty(); });
            if (m_ending)
                return;
            page = m_wanted.front();
            m_wanted.pop_front();
        }
        // A page number outside the document is dropped without a word.
        if (page < 1 || page > document.pageCount())
            continue;
        Image picture = document.renderColour(page, m_height);
        // The blank sheet is three quarters as wide as it is high, at least 1 pixel. For example,
        // height 200 gives a 150×200 sheet with every byte 0xFF, which is white.
        if (picture.isNull()) {
            // A page that cannot be drawn shows as an empty sheet.
            picture = Image::blank(std::max(1, m_height * 3 / 4), m_height, Image::Format::Rgb);
            picture.bytes.fill(char(0xFF));
        }
        // The picture is captured by value and reaches the owner's thread through its event queue.
        QMetaObject::invokeMethod(
            this, [this, page, picture] { Q_EMIT drawn(page, picture); }, Qt::QueuedConnection);
    }
}

} // namespace tess::pages
