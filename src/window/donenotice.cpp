// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/donenotice.h"

#include "util/texts.h"
#include "window/texts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace tess::window {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

bool DoneNotice::Wanted(qint64 elapsedMs, qint64 leastMs, bool windowActive) {
    return elapsedMs > leastMs && !windowActive;
}

QString DoneNotice::Body(const QString& closingText) {
    const QString shown = tess::texts::WithLineBreaks(closingText);
    return shown.section(QStringLiteral("\n\n"), 0, 0);
}

bool DoneNotice::runEnded(const ClosingMessage& message) {
    if (!m_clock.isValid())
        return false;
    const qint64 elapsed = m_clock.elapsed();
    m_clock.invalidate();
    const bool active = m_window && m_window->isActiveWindow();
    if (!Wanted(elapsed, m_leastRunMs, active))
        return false;
    return Send(texts::NoticeSummary, Body(message.text));
}

namespace {

// A notification service runs on the bus, or the bus starts one on the first
// call (as lighter desktops do).
bool serviceAvailable(const QDBusConnection& bus) {
    const QDBusConnectionInterface* names = bus.interface();
    if (!bus.isConnected() || !names)
        return false;
    if (names->isServiceRegistered(Service))
        return true;
    const QDBusReply<QStringList> startable = names->activatableServiceNames();
    return startable.isValid() && startable.value().contains(Service);
}

} // namespace

bool DoneNotice::Send(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!serviceAvailable(bus))
        return false;
    const QString app = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!app.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), app);
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // app name, id to replace (none), icon, summary, body, actions, hints,
    // timeout (the server's own)
    call << texts::WindowCaption << uint(0) << app << summary << body << QStringList() << hints
         << qint32(-1);
    // The answer (the notification's id) is of no use: the run does not wait.
    return bus.send(call);
}

} // namespace tess::window
