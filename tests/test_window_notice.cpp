// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop notification at the end of a long run: the rule that decides
// it, and what reaches a notification service on a session bus of the test's
// own (a private dbus-daemon, started before the application, with a fake
// service registered by the test).

#include "testsupport.h"
#include "windowsupport.h"

#include "window/donenotice.h"
#include "window/form1.h"
#include "window/texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using tess::window::DoneNotice;
using windowsupport::TestWindow;

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");

// The child copies of this program: one that sends a notification, one that
// stands in for a service the bus starts on demand.
const char* const SendArgument = "--send";
const char* const FakeServiceArgument = "--fake-service";

// One notification as the service received it.
struct Notification {
    QString app;
    QString icon;
    QString summary;
    QString body;
    QVariantMap hints;
    int timeout = 0;
};

// Stands in for the desktop's notification service: records every Notify.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<Notification> received;

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        Q_UNUSED(replaces);
        Q_UNUSED(actions);
        received.append({app, icon, summary, body, hints, timeout});
        return uint(received.size());
    }
};

// The private bus: a dbus-daemon with a configuration of its own (no
// service is started on demand), its address in DBUS_SESSION_BUS_ADDRESS
// before anything connects.
class PrivateBus {
public:
    // `services`: a folder of service files the bus starts on demand.
    bool start(const QString& services = QString()) {
        if (!m_dir.isValid())
            return false;
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        // Anyone on this machine's bus may own any name; nothing is started
        // on demand.
        testsupport::writeBytes(
            config, QStringLiteral("<busconfig>\n"
                                   "  <type>session</type>\n"
                                   "  <listen>unix:dir=%1</listen>\n"
                                   "%2"
                                   "  <auth>EXTERNAL</auth>\n"
                                   "  <policy context=\"default\">\n"
                                   "    <allow send_destination=\"*\"/>\n"
                                   "    <allow receive_sender=\"*\"/>\n"
                                   "    <allow own=\"*\"/>\n"
                                   "  </policy>\n"
                                   "</busconfig>\n")
                        .arg(m_dir.path(), services.isEmpty()
                                               ? QString()
                                               : QStringLiteral("  <servicedir>") + services +
                                                     QStringLiteral("</servicedir>\n"))
                        .toUtf8());
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(10000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    ~PrivateBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    const QString& address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

PrivateBus* theBus = nullptr;

} // namespace

class TestWindowNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void rule_data();
    void rule();
    void bodyIsTheFirstParagraph();
    void sentToTheService();
    void nothingWithoutService();
    void nothingWithoutBus();
    void serviceStartedOnDemand();
    void longRunEndsWhileAway();
    void runEndsInFrontOfTheUser();

private:
    // Registers the fake service on a connection of its own.
    bool registerFake();

    std::unique_ptr<FakeNotifications> m_fake;
    std::optional<QDBusConnection> m_serviceBus;
};

void TestWindowNotice::initTestCase() {
    QVERIFY2(theBus && !theBus->address().isEmpty(),
             "dbus-daemon did not start (Debian's dbus-daemon)");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestWindowNotice::init() {
    m_fake = std::make_unique<FakeNotifications>();
}

void TestWindowNotice::cleanup() {
    if (m_serviceBus) {
        m_serviceBus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        m_serviceBus->unregisterService(Service);
        QDBusConnection::disconnectFromBus(m_serviceBus->name());
        m_serviceBus.reset();
    }
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(Service));
    m_fake.reset();
}

bool TestWindowNotice::registerFake() {
    m_serviceBus = QDBusConnection::connectToBus(theBus->address(), QStringLiteral("service"));
    return m_serviceBus->isConnected() && m_serviceBus->registerService(Service) &&
           m_serviceBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                        m_fake.get(), QDBusConnection::ExportAllSlots);
}

void TestWindowNotice::rule_data() {
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("wanted");
    const qint64 minute = DoneNotice::LeastRunMs;
    QTest::newRow("long run, user away") << minute + 1 << false << true;
    QTest::newRow("long run, user watching") << minute + 1 << true << false;
    QTest::newRow("a minute exactly, away") << minute << false << false;
    QTest::newRow("short run, away") << qint64(2000) << false << false;
    QTest::newRow("an hour, away") << 60 * minute << false << true;
}

void TestWindowNotice::rule() {
    QFETCH(qint64, elapsed);
    QFETCH(bool, active);
    QFETCH(bool, wanted);
    QCOMPARE(DoneNotice::Wanted(elapsed, DoneNotice::LeastRunMs, active), wanted);
}

void TestWindowNotice::bodyIsTheFirstParagraph() {
    QCOMPARE(DoneNotice::Body(QStringLiteral("Done.\r37 of 40 pieces written; 3 files could "
                                             "not be read.\r\rThese files could not be read:\rx")),
             QStringLiteral("Done.\n37 of 40 pieces written; 3 files could not be read."));
    QCOMPARE(DoneNotice::Body(QStringLiteral("Done.")), QStringLiteral("Done."));
}

void TestWindowNotice::sentToTheService() {
    QVERIFY(registerFake());
    QGuiApplication::setDesktopFileName(QStringLiteral("example.marrowgate.tessaline"));
    QVERIFY(DoneNotice::Send(QStringLiteral("Finished"), QStringLiteral("Done.\n2 pieces")));
    QTRY_COMPARE(m_fake->received.size(), 1);
    const Notification& seen = m_fake->received.first();
    QCOMPARE(seen.app, QStringLiteral("Tessaline"));
    QCOMPARE(seen.icon, QStringLiteral("example.marrowgate.tessaline"));
    QCOMPARE(seen.summary, QStringLiteral("Finished"));
    QCOMPARE(seen.body, QStringLiteral("Done.\n2 pieces"));
    QCOMPARE(seen.hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("example.marrowgate.tessaline"));
    QCOMPARE(seen.timeout, -1);
}

void TestWindowNotice::nothingWithoutService() {
    QVERIFY(!DoneNotice::Send(QStringLiteral("Finished"), QStringLiteral("Done.")));
    QTest::qWait(100);
    QVERIFY(m_fake->received.isEmpty());
}

// With no session bus at all (its address names nothing), nothing is sent
// and nothing waits: checked in a child copy of this program.
void TestWindowNotice::nothingWithoutBus() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/tessaline-bus"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(SendArgument)});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1); // not sent
}

namespace {

// Sends one notification on the session bus its environment names, and
// stays (as the program does) until the service has it: a bus drops what it
// holds for a service it starts when the sender leaves first.
int SendOne(int argc, char** argv) {
    QApplication app(argc, argv);
    QDBusServiceWatcher started(Service, QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration);
    bool registered = false;
    QObject::connect(&started, &QDBusServiceWatcher::serviceRegistered, [&] { registered = true; });
    if (!DoneNotice::Send(QStringLiteral("Finished"), QStringLiteral("Done.")))
        return 1;
    return QTest::qWaitFor([&] { return registered; }, 20000) ? 0 : 2;
}

// The notification service as the bus starts it on demand: takes one
// notification, writes its body to the file given, and ends.
int FakeService(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDBusConnection bus = QDBusConnection::connectToBus(
        QString::fromLocal8Bit(qgetenv("DBUS_STARTER_ADDRESS")), QStringLiteral("starter"));
    FakeNotifications fake;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(Service))
        return 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (fake.received.isEmpty())
            return;
        testsupport::writeBytes(out, fake.received.first().body.toUtf8());
        app.quit();
    });
    poll.start(20);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    return fake.received.isEmpty() ? 1 : 0;
}

} // namespace

// A service the bus starts on demand counts: the notification starts it (as
// lighter desktops start theirs), and reaches it.
void TestWindowNotice::serviceStartedOnDemand() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString services = dir.filePath(QStringLiteral("services"));
    QVERIFY(QDir().mkpath(services));
    const QString received = dir.filePath(QStringLiteral("received"));
    testsupport::writeBytes(services + QStringLiteral("/notifications.service"),
                            (QStringLiteral("[D-BUS Service]\nName=") + Service +
                             QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() +
                             u' ' + QLatin1String(FakeServiceArgument) + u' ' + received + u'\n')
                                .toUtf8());
    PrivateBus bus;
    QVERIFY(bus.start(services));
    QProcess sender;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    sender.setProcessEnvironment(env);
    sender.start(QCoreApplication::applicationFilePath(), {QLatin1String(SendArgument)});
    QVERIFY(sender.waitForFinished(20000));
    QCOMPARE(sender.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), 20000);
    QTRY_COMPARE(testsupport::readText(received), QStringLiteral("Done."));
}

namespace {

// The window, a file, and an output folder: a run that ends at once.
struct RunReady {
    QTemporaryDir dir;
    testsupport::TempConfig config;
    TestWindow form;
    RunReady() {
        testsupport::makePdf(dir.filePath(QStringLiteral("report.pdf")), 2);
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        form.Form_Load();
        form.fileList().append(dir.filePath(QStringLiteral("report.pdf")));
        form.controls().Text1->setText(dir.filePath(QStringLiteral("out")));
        form.controls().Option1->setChecked(true);
        form.controls().Combo1->setCurrentIndex(0); // every page
    }
};

} // namespace

// A run that took longer than the least run time (here: no time at all) and
// ends while the window is not the active one is told to the desktop, with
// the closing message's first lines, before that message shows.
void TestWindowNotice::longRunEndsWhileAway() {
    QVERIFY(registerFake());
    RunReady run;
    run.form.doneNotice().setLeastRunMs(-1);
    QVERIFY(!run.form.isActiveWindow());
    run.form.controls().PushButton2->click();
    QCOMPARE(run.form.recorder().closingMessages.size(), 1);
    QTRY_COMPARE(m_fake->received.size(), 1);
    QCOMPARE(m_fake->received.first().summary, tess::window::texts::NoticeSummary);
    QCOMPARE(m_fake->received.first().body,
             DoneNotice::Body(run.form.recorder().closingMessages.first().text));
    QCOMPARE(m_fake->received.first().body,
             QStringLiteral("Done.\n2 pieces written from 1 file to ") +
                 run.dir.filePath(QStringLiteral("out")) + u'.');
}

// The same run with the window in front, or a short run, tells nothing.
void TestWindowNotice::runEndsInFrontOfTheUser() {
    QVERIFY(registerFake());
    {
        RunReady run;
        run.form.doneNotice().setLeastRunMs(-1);
        run.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&run.form));
        run.form.controls().PushButton2->click();
        QCOMPARE(run.form.recorder().closingMessages.size(), 1);
    }
    {
        RunReady run;
        run.form.controls().PushButton2->click();
        QCOMPARE(run.form.recorder().closingMessages.size(), 1);
    }
    QTest::qWait(200);
    QVERIFY(m_fake->received.isEmpty());
}

int main(int argc, char** argv) {
    if (argc >= 2 && qstrcmp(argv[1], SendArgument) == 0)
        return SendOne(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], FakeServiceArgument) == 0)
        return FakeService(argc, argv);
    PrivateBus bus;
    theBus = bus.start() ? &bus : nullptr;
    if (theBus)
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QApplication app(argc, argv);
    TestWindowNotice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_notice.moc"
