// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary part files of a run: what a run ended by force left is
// removed by the next one, a part a live run holds is never touched, and a
// folder moved away or made read-only mid-run leaves no part unnamed and is
// not tried again.
#include "engine/pdftk/pdftkengine.h"
#include "engine/piecefile.h"
#include "engine/qpdf/qpdfengine.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using tess::plan::Problem;
using tess::run::SplitRun;
using tess::run::SplitSummary;

namespace {

// Every name in the folder, hidden ones too, sorted.
QStringList everything(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The hidden part files in the folder.
QStringList partsIn(const QString& folder) {
    QStringList parts;
    for (const QString& name : everything(folder)) {
        if (tess::engine::IsPartName(name))
            parts.append(name);
    }
    return parts;
}

// Whether some process holds the file locked (an exclusive flock fails).
bool lockedByOther(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

} // namespace

class TestPartFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void partNames_data();
    void partNames();
    void leftoversOfEndedRunsAreRemoved_data();
    void leftoversOfEndedRunsAreRemoved();
    void folderMovedAwayMidRun();
    void folderMadeReadOnlyMidRun();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Acts on the output folder while the first piece is being written, then
    // lets the stand-in go on.
    void whileWriting(QTimer& poll, const std::function<void(const QString& part)>& act);

    QTemporaryDir m_dir;
    std::optional<testsupport::StandInPdftk> m_tool; // fresh for each test, 3 pages
    QString m_in;
    QString m_out;
};

void TestPartFiles::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestPartFiles::init() {
    m_in = path(QStringLiteral("in"));
    m_out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_in) && QDir().mkpath(m_out));
    m_tool.emplace(path(QStringLiteral("tool")));
    m_tool->setPages(3);
}

void TestPartFiles::cleanup() {
    // Writable again, so that everything can go.
    ::chmod(QFile::encodeName(m_out).constData(), 0755);
    m_tool.reset();
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

void TestPartFiles::whileWriting(QTimer& poll,
                                 const std::function<void(const QString& part)>& act) {
    m_tool->hold();
    QObject::connect(&poll, &QTimer::timeout, [this, &poll, act] {
        // The file is there a moment before its text is.
        const QString part = testsupport::readText(m_tool->writingFile());
        if (part.isEmpty())
            return;
        poll.stop();
        act(part);
        m_tool->release();
    });
    poll.start(5);
}

void TestPartFiles::partNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("part");
    QTest::newRow("a part") << QStringLiteral(".tessaline-Ab12Cd.part") << true;
    QTest::newRow("digits only") << QStringLiteral(".tessaline-000000.part") << true;
    QTest::newRow("five letters") << QStringLiteral(".tessaline-Ab12C.part") << false;
    QTest::newRow("seven letters") << QStringLiteral(".tessaline-Ab12Cde.part") << false;
    QTest::newRow("not hidden") << QStringLiteral("tessaline-Ab12Cd.part") << false;
    QTest::newRow("another ending") << QStringLiteral(".tessaline-Ab12Cd.part.pdf") << false;
    QTest::newRow("a sign among the letters") << QStringLiteral(".tessaline-Ab_2Cd.part") << false;
    QTest::newRow("a letter beyond ASCII") << QStringLiteral(".tessaline-Ab12Cé.part") << false;
    QTest::newRow("a piece") << QStringLiteral("report-0001.pdf") << false;
}

void TestPartFiles::partNames() {
    QFETCH(QString, name);
    QFETCH(bool, part);
    QCOMPARE(tess::engine::IsPartName(name), part);
}

// What a run ended by force left (made here by hand: the run that made it is
// gone, and nothing holds it) is removed when the next run starts in the
// folder, and said once. A part another run holds locked, and anything that
// only looks like a part, stay as they are. With either engine's way of
// writing parts; the tool's own work plays no part, so pdftk's stands in.
void TestPartFiles::leftoversOfEndedRunsAreRemoved_data() {
    QTest::addColumn<bool>("builtin");
    QTest::newRow("pdftk") << false;
    QTest::newRow("built-in") << true;
}

void TestPartFiles::leftoversOfEndedRunsAreRemoved() {
    QFETCH(bool, builtin);
    const QString input = m_in + QStringLiteral("/r.pdf");
    testsupport::makePdf(input, 2);
    const QString outside = path(QStringLiteral("outside.pdf"));
    testsupport::writeBytes(outside, "kept as it is");

    const QString left = m_out + QStringLiteral("/.tessaline-K1lled.part");
    testsupport::writeBytes(left, "%PDF-1.4 cut off");
    const QString held = m_out + QStringLiteral("/.tessaline-H0lden.part");
    testsupport::writeBytes(held, "%PDF-1.4 being written");
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    QVERIFY(QFile::link(outside, m_out + QStringLiteral("/.tessaline-L1nked.part")));
    QVERIFY(QDir().mkdir(m_out + QStringLiteral("/.tessaline-F0lder.part")));
    const QStringList lookAlikes = {
        QStringLiteral(".tessaline-short.part"), QStringLiteral(".tessaline-Ab_2Cd.part"),
        QStringLiteral("tessaline-Ab12Cd.part"), QStringLiteral(".tessaline-Ab12Cd.part.pdf")};
    for (const QString& name : lookAlikes)
        testsupport::writeBytes(m_out + u'/' + name, "not a part");
    QStringList stay = {QStringLiteral(".tessaline-F0lder.part"),
                        QStringLiteral(".tessaline-H0lden.part"),
                        QStringLiteral(".tessaline-L1nked.part")};
    stay += lookAlikes;
    // A part of another user's is theirs to remove (only root can make one).
    if (::geteuid() == 0) {
        const QString theirs = m_out + QStringLiteral("/.tessaline-Th31rs.part");
        testsupport::writeBytes(theirs, "%PDF-1.4 of nobody");
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        stay.append(QStringLiteral(".tessaline-Th31rs.part"));
    }

    testsupport::FakeUi ui;
    tess::run::FixedBatch batch;
    batch.files = {input};
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::Ranges{QStringLiteral("1-2")});
    m_tool->setPages(2);
    tess::engine::PdftkEngine pdftk(m_tool->program());
    tess::engine::QpdfEngine qpdf;
    SplitRun run(ui, batch, builtin ? static_cast<tess::engine::SplitEngine&>(qpdf) : pdftk);
    run.start();

    QStringList expected = stay + QStringList{QStringLiteral("r-0001.pdf")};
    expected.sort();
    QCOMPARE(everything(m_out), expected);
    QCOMPARE(testsupport::readBytes(outside), QByteArray("kept as it is"));
    QCOMPARE(testsupport::readBytes(held), QByteArray("%PDF-1.4 being written"));
    QCOMPARE(ui.messages,
             QStringList{testsupport::doneAll(1, 1, m_out) +
                         QStringLiteral("\r\rWorth knowing:\r") + m_out +
                         QStringLiteral(": 1 temporary file left by an earlier run that did "
                                        "not finish was removed")});
    QVERIFY(!run.summary().succeeded());

    // Let go of, it is a leftover like any other: the next run removes it.
    ::close(holder);
    const QString piece = m_out + QStringLiteral("/r-0001.pdf");
    QVERIFY(QFile::remove(piece));
    run.start();
    QVERIFY(!QFileInfo::exists(held));
    QCOMPARE(ui.messages.last(),
             testsupport::doneAll(1, 1, m_out) + QStringLiteral("\r\rWorth knowing:\r") + m_out +
                 QStringLiteral(": 1 temporary file left by an earlier run that did not finish "
                                "was removed"));
    QVERIFY(QFile::remove(piece));
    run.start();
    QCOMPARE(ui.messages.last(), testsupport::doneAll(1, 1, m_out));
    QVERIFY(run.summary().succeeded());
}

// The folder is moved away while the first piece is written: the part is
// removed where the folder went, the rest of the batch is not tried, and the
// closing message says so once.
void TestPartFiles::folderMovedAwayMidRun() {
    const QString a = m_in + QStringLiteral("/a.pdf");
    const QString b = m_in + QStringLiteral("/b.pdf");
    testsupport::makePdf(a, 1);
    testsupport::makePdf(b, 1);
    const QString moved = path(QStringLiteral("moved"));
    testsupport::FakeUi ui;
    tess::run::FixedBatch batch;
    batch.files = {a, b};
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    tess::engine::PdftkEngine engine(m_tool->program());
    SplitRun run(ui, batch, engine);
    QTimer poll;
    bool heldWhileWritten = false;
    bool leftAlone = false;
    whileWriting(poll, [&](const QString& part) {
        // A live run's part: locked, and left alone by another run.
        heldWhileWritten = lockedByOther(part);
        leftAlone =
            tess::engine::PartFolder(m_out).removeAbandonedParts() == 0 && QFileInfo::exists(part);
        QVERIFY(QDir().rename(m_out, moved));
    });
    run.start();

    QVERIFY(heldWhileWritten);
    QVERIFY(leftAlone);
    QCOMPARE(everything(moved), QStringList());
    QVERIFY(!QFileInfo::exists(m_out));
    QCOMPARE(m_tool->calls().size(), 2); // a's page count and its first piece; nothing of b
    const SplitSummary& summary = run.summary();
    QCOMPARE(summary.missingPieces, QStringList{m_out + QStringLiteral("/a-0001.pdf")});
    QCOMPARE(summary.missingWhy, (QList<Problem>{{Problem::Kind::FolderGone, {}}}));
    QCOMPARE(summary.partsLeft, QStringList());
    QCOMPARE(ui.messages,
             QStringList{QStringLiteral("Done.\rNothing was written: the output folder was moved "
                                        "or removed during the run.\r\rSome pieces could not be "
                                        "written:\r") +
                         m_out +
                         QStringLiteral("/a-0001.pdf: the output folder was moved or removed "
                                        "during the run\r\rThe output folder ") +
                         m_out +
                         QStringLiteral(" was moved or removed during the run: 2 pieces and 1 "
                                        "file were not tried.")});
    QVERIFY(!summary.succeeded());
}

// The folder is made read-only while the first piece is written (as a user
// whom permissions stop; root skips, and CTest runs this suite again as
// "nobody"): the part that cannot be removed is named, and the rest of the
// batch is not tried.
void TestPartFiles::folderMadeReadOnlyMidRun() {
    if (::geteuid() == 0)
        QSKIP("permissions do not stop root; the suite's run as nobody tests this");
    const QString a = m_in + QStringLiteral("/a.pdf");
    const QString b = m_in + QStringLiteral("/b.pdf");
    testsupport::makePdf(a, 1);
    testsupport::makePdf(b, 1);
    testsupport::FakeUi ui;
    tess::run::FixedBatch batch;
    batch.files = {a, b};
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::EveryN{1});
    tess::engine::PdftkEngine engine(m_tool->program());
    SplitRun run(ui, batch, engine);
    QTimer poll;
    whileWriting(poll, [&](const QString&) {
        QCOMPARE(::chmod(QFile::encodeName(m_out).constData(), 0555), 0);
    });
    run.start();

    const QStringList parts = partsIn(m_out);
    QCOMPARE(parts.size(), 1);
    const QString part = m_out + u'/' + parts.first();
    QCOMPARE(everything(m_out), parts);
    QCOMPARE(m_tool->calls().size(), 2);
    const SplitSummary& summary = run.summary();
    QCOMPARE(summary.partsLeft, QStringList{part});
    QCOMPARE(ui.messages,
             QStringList{QStringLiteral("Done.\rNothing was written: the output folder cannot be "
                                        "written.\r\rSome pieces could not be written:\r") +
                         m_out +
                         QStringLiteral("/a-0001.pdf: the output folder cannot be written\r\rThe "
                                        "output folder ") +
                         m_out +
                         QStringLiteral(" could no longer be written: 2 pieces and 1 file were "
                                        "not tried.\r\rTemporary files that could not be "
                                        "removed:\r") +
                         part});
    QVERIFY(!summary.succeeded());

    // Writable again, the next run removes it as a leftover.
    QCOMPARE(::chmod(QFile::encodeName(m_out).constData(), 0755), 0);
    run.start();
    QCOMPARE(partsIn(m_out), QStringList());
    QCOMPARE(summary.notedPaths, QStringList{m_out});
}

QTEST_GUILESS_MAIN(TestPartFiles)
#include "test_partfiles.moc"
