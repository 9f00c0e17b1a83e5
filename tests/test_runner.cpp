// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/runner.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using tess::runner::Command;
using tess::runner::StartErrorBase;

namespace {

// Runs `command` with nothing more asked and gives the child's exit code.
int exitCodeOf(const Command& command) {
    // Default-constructed options mean no time limit and no kept descriptor. Only the exit code
    // survives, so a start failure shows up here as StartErrorBase plus its errno, and the started
    // flag is lost.
    return tess::runner::RunChild(command, {}).exitCode;
}

// The positions a run of `cycles` ticks sets, in order.
QList<int> positionsUpTo(qint64 cycles, int startValue, int fileCount) {
    QList<int> positions;
    // Cycles count from 1. WaitingPosition returns nothing on cycles that do not move the bar, so
    // the list holds one entry per move. For example, 2000 cycles have moves at 50, 200, … 1850,
    // which is 14 entries.
    for (qint64 cycle = 1; cycle <= cycles; ++cycle) {
        if (const auto value = tess::runner::WaitingPosition(cycle, startValue, fileCount))
            positions.append(*value);
    }
    return positions;
}

// The list includes `to` only when a step lands on it, so range(25, 47, 2) gives the 12 values 25,
// 27, … 47. Step must be positive, or the loop never ends.
QList<int> range(int from, int to, int step) {
    QList<int> values;
    for (int v = from; v <= to; v += step)
        values.append(v);
    return values;
}

// Splits a file of NUL-terminated fields.
QStringList nulFields(const QString& path) {
    QFile file(path);
    // A missing record gives a one-field sentinel. An empty list here would falsely match a run
    // with no arguments.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no record>")};
    QStringList fields;
    for (const QByteArray& field : file.readAll().split('\0'))
        fields.append(QString::fromUtf8(field));
    // Splitting "a\0b\0" gives "a", "b" and a trailing empty piece, and only that last piece is
    // dropped. An empty argument is recorded as a lone "\0", so it stays an empty field.
    fields.removeLast(); // after the last terminator
    return fields;
}

} // namespace

class TestRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waitingCaption_data();
    void waitingCaption();
    void waitingPositions_data();
    void waitingPositions();

    void passesArgumentsAndInputExactly_data();
    void passesArgumentsAndInputExactly();
    void givesTheChildsExitCode_data();
    void givesTheChildsExitCode();
    void waitsUntilTheChildHasEnded();
    void keepsTheEventLoopRunning();
    void discardsTheChildsOutput();
    void childKeepsTheDescriptorAsked_data();
    void childKeepsTheDescriptorAsked();
    void startFailureGivesTheErrorNumber_data();
    void startFailureGivesTheErrorNumber();
    void childOutlivesTheProgram();
    // The class declares each test as a private slot, and each `_data` slot supplies the rows for
    // the test of the same name.
    void timeLimitEndsTheChild_data();
    void timeLimitEndsTheChild();
    void childWithinTheLimitEndsAsItWill_data();
    void childWithinTheLimitEndsAsItWill();

private:
    // One temporary directory serves every test and row. File names repeat across rows, so tests
    // delete earlier records before they run.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes the body under a /bin/sh shebang into the shared directory and returns its path for
    // use as the program to run.
    QString script(const QString& name, const QByteArray& body) {
        const QString file = path(name);
        testsupport::writeScript(file, "#!/bin/sh\n" + body);
        return file;
    }
};

void TestRunner::waitingCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qint64>("cycle");
    QTest::addColumn<QString>("expected"); // null: the caption is left alone
    const QString c = QStringLiteral("Processing: report.pdf");
    QTest::newRow("first tick") << c << qint64(1) << QString();
    QTest::newRow("cycle 49") << c << qint64(49) << QString();
    // The caption stays untouched through cycle 49. From cycle 50 the suffix counts cycles past
    // 50: 60 shows 10, and 1600 shows 1550.
    QTest::newRow("cycle 50") << c << qint64(50)
                              << QStringLiteral("Processing: report.pdf, Please wait.. 0");
    QTest::newRow("cycle 60") << c << qint64(60)
                              << QStringLiteral("Processing: report.pdf, Please wait.. 10");
    QTest::newRow("cycle 1600") << c << qint64(1600)
                                << QStringLiteral("Processing: report.pdf, Please wait.. 1550");
    // With an empty caption, no ", " separator is added before the wait text.
    QTest::newRow("empty caption 50")
        << QString() << qint64(50) << QStringLiteral("Please wait.. 0");
    QTest::newRow("empty caption 60")
        << QString() << qint64(60) << QStringLiteral("Please wait.. 10");
}

void TestRunner::waitingCaption() {
    QFETCH(QString, caption);
    QFETCH(qint64, cycle);
    QFETCH(QString, expected);
    const std::optional<QString> text = tess::runner::WaitingCaption(caption, cycle);
    // A null expected string means WaitingCaption must return no value at all, not an empty
    // string.
    QCOMPARE(text.has_value(), !expected.isNull());
    if (text)
        QCOMPARE(*text, expected);
}

void TestRunner::waitingPositions_data() {
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<int>("startValue");
    QTest::addColumn<qint64>("cycles");
    QTest::addColumn<QList<int>>("expected");
    // One move at cycles 50, 200, 350, ...: 1600 cycles give 11 moves.
    QTest::newRow("1 file from 0") << 1 << 0 << qint64(1600) << range(0, 90, 10) + QList<int>{90};
    // The first move reports the start value itself, 25. It then moves by 2 up to 47 and holds at
    // 48 for the last two moves, 14 entries in all for 2000 cycles.
    QTest::newRow("4 files from 25")
        << 4 << 25 << qint64(2000) << range(25, 47, 2) + QList<int>{48, 48};
    QTest::newRow("3 files from 0")
        << 3 << 0 << qint64(1700) << range(0, 27, 3) + QList<int>{30, 30};
    // Each of the four moves in 500 cycles reports 40 unchanged.
    QTest::newRow("20 files: no step") << 20 << 40 << qint64(500) << QList<int>{40, 40, 40, 40};
    // 100 / 8 = 12.5: step 1.25 -> 1, cap 11.5 -> 12 (halves to even).
    QTest::newRow("8 files: cap ties to even")
        << 8 << 0 << qint64(50 + 150 * 13) << range(0, 12, 1) + QList<int>{12};
    // 100 / 8 = 12.5 from 1: cap 12.5 -> 12 (halves to even, downwards).
    QTest::newRow("8 files from 1: cap ties down")
        << 8 << 1 << qint64(50 + 150 * 12) << range(1, 12, 1) + QList<int>{12};
    // 100 / 40 = 2.5: step 0.25 -> 0, so the bar stays where it is.
    QTest::newRow("40 files: no step") << 40 << 5 << qint64(200) << QList<int>{5, 5};
    // 100 / 16 = 6.25: step 0.625 -> 1, cap 5.25 -> 5.
    QTest::newRow("16 files") << 16 << 50 << qint64(50 + 150 * 7)
                              << range(50, 55, 1) + QList<int>{55, 55};
    // Only the move at cycle 50 falls inside 60 cycles.
    QTest::newRow("60 cycles: one move") << 1 << 0 << qint64(60) << QList<int>{0};
    QTest::newRow("49 cycles: none") << 1 << 0 << qint64(49) << QList<int>{};
}

void TestRunner::waitingPositions() {
    QFETCH(int, fileCount);
    QFETCH(int, startValue);
    QFETCH(qint64, cycles);
    QFETCH(QList<int>, expected);
    // The whole list is compared, so a position set on any cycle other than a move would show up
    // as an extra entry.
    QCOMPARE(positionsUpTo(cycles, startValue, fileCount), expected);
    // Only the move cycles touch the position.
    QVERIFY(!tess::runner::WaitingPosition(51, startValue, fileCount));
    // Cycles 51 and 199 lie just past the first move and just before the second.
    QVERIFY(!tess::runner::WaitingPosition(199, startValue, fileCount));
}

void TestRunner::passesArgumentsAndInputExactly_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("no input") << QStringList{QStringLiteral("/in/report.pdf"),
                                             QStringLiteral("data_dump")}
                              << QByteArray();
    // The input holds a quote, a space and a command substitution. It must reach the child's stdin
    // byte for byte and never be run.
    QTest::newRow("password line")
        << QStringList{QStringLiteral("A=/in/report.pdf"), QStringLiteral("input_pw"),
                       QStringLiteral("PROMPT")}
        << QByteArray("p\"a ss$(touch pwned)\n");
    // Each entry carries shell syntax, non-ASCII text, an empty string or a newline. Each must
    // arrive as exactly one argv entry.
    QTest::newRow("shell words stay words")
        << QStringList{QStringLiteral("/in/my report.pdf"), QStringLiteral("\"quoted\""),
                       QStringLiteral("$(touch pwned)"),    QStringLiteral("`touch pwned`"),
                       QStringLiteral("-leading"),          QStringLiteral("a;b|c&d>e"),
                       QStringLiteral("Grüße – ñ.pdf"),     QString(),
                       QStringLiteral("two\nlines")}
        << QByteArray();
}

void TestRunner::passesArgumentsAndInputExactly() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    const QString args = path(QStringLiteral("args.rec"));
    const QString in = path(QStringLiteral("stdin.rec"));
    // Stale records from an earlier row could otherwise make a broken run pass.
    QFile::remove(args);
    QFile::remove(in);
    // Each argument is written NUL-terminated. No argv entry can contain a NUL, so "" and
    // "two\nlines" stay distinct fields. Stdin is then copied verbatim.
    const QString recorder =
        script(QStringLiteral("recorder"), "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                                               args.toUtf8() + "'\ncat > '" + in.toUtf8() + "'\n");
    const QString cwd = QDir::currentPath();
    // Any `touch pwned` that a shell actually ran would create the file in the shared directory,
    // where the check at the end looks. The old directory is restored before any comparison can
    // return early.
    QDir::setCurrent(m_dir.path());
    const int result = exitCodeOf({recorder, arguments, input});
    QDir::setCurrent(cwd);
    QCOMPARE(result, 0);
    QCOMPARE(nulFields(args), arguments);
    QCOMPARE(testsupport::readBytes(in), input);
    QVERIFY(!QFile::exists(path(QStringLiteral("pwned"))));
}

void TestRunner::givesTheChildsExitCode_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expected");
    QTest::newRow("success") << QByteArray("exit 0\n") << 0;
    QTest::newRow("failure") << QByteArray("exit 7\n") << 7;
    // The platform keeps eight bits: 259 arrives as 3 and ends the wait.
    QTest::newRow("259") << QByteArray("exit 259\n") << 3;
    // Dying from signal 9 is reported as 128 plus the signal number, which is 137.
    QTest::newRow("killed by a signal") << QByteArray("kill -9 $$\n") << 128 + 9;
}

void TestRunner::givesTheChildsExitCode() {
    QFETCH(QByteArray, body);
    QFETCH(int, expected);
    const QString child = script(QStringLiteral("exits"), body);
    QCOMPARE(exitCodeOf({child, {}, {}}), expected);
}

void TestRunner::waitsUntilTheChildHasEnded() {
    const QString mark = path(QStringLiteral("late.mark"));
    // Removes a mark left by an earlier run so that it cannot satisfy the check.
    QFile::remove(mark);
    const QString child =
        script(QStringLiteral("late"), "sleep 0.4\necho done > '" + mark.toUtf8() + "'\nexit 5\n");
    QCOMPARE(exitCodeOf({child, {}, {}}), 5);
    // The mark is written only after the 0.4 s sleep. Its presence proves RunChild returned after
    // the child ended, and not once it had started.
    QVERIFY(QFile::exists(mark));
}

void TestRunner::keepsTheEventLoopRunning() {
    const QString child = script(QStringLiteral("sleeper"), "sleep 0.6\n");
    int fired = 0;
    // Both timers can fire only if RunChild processes events while the 0.6 s child runs. Nothing
    // spins the loop after it returns, so a blocking wait would leave fired at 0.
    QTimer::singleShot(50, [&fired] { ++fired; });
    QTimer::singleShot(100, [&fired] { ++fired; });
    exitCodeOf({child, {}, {}});
    QCOMPARE(fired, 2);
}

void TestRunner::discardsTheChildsOutput() {
    // Much more than a pipe holds, on both channels: a pipe nobody reads
    // would stall the child. And neither channel is a pipe to us, so the
    // child keeps going even if the program ends first.
    const QString where = path(QStringLiteral("channels.rec"));
    // The child writes 3,000,000 bytes to stdout and then to stderr. It then records, through
    // /proc, what descriptors 1 and 2 point at.
    const QString child = script(QStringLiteral("noisy"),
                                 "head -c 3000000 /dev/zero\nhead -c 3000000 /dev/zero >&2\n"
                                 "out=$(readlink /proc/$$/fd/1)\nerr=$(readlink /proc/$$/fd/2)\n"
                                 "printf '%s\\n%s\\n' \"$out\" \"$err\" > '" +
                                     where.toUtf8() + "'\n");
    QCOMPARE(exitCodeOf({child, {}, {}}), 0);
    QCOMPARE(testsupport::readBytes(where), QByteArray("/dev/null\n/dev/null\n"));
}

// A descriptor the run asks for stays open in the child, and with it the
// lock it holds, after this program has let go of its own; every other one
// closes on exec.
void TestRunner::childKeepsTheDescriptorAsked_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("asked") << true;
    QTest::newRow("not asked") << false;
}

void TestRunner::childKeepsTheDescriptorAsked() {
    QFETCH(bool, keep);
    const QString file = path(QStringLiteral("held.part"));
    testsupport::writeBytes(file, "x");
    // O_CLOEXEC means the child inherits this descriptor only if RunChild deliberately keeps it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // A flock lock belongs to the open file description, so it lasts while any descriptor to it
    // stays open, including the child's inherited copy.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The child exits 0 if descriptor number fd exists in it and 1 otherwise. The 0.6 s sleep
    // keeps it alive past the 200 ms check.
    const QString child =
        script(QStringLiteral("holder"), "[ -e /proc/$$/fd/" + QByteArray::number(fd) +
                                             " ]\nstatus=$?\nsleep 0.6\nexit $status\n");
    tess::runner::RunOptions options;
    // -1 asks for no descriptor to be kept.
    options.keepOpen = keep ? fd : -1;
    bool heldMeanwhile = false;
    // After this process closes its own descriptor, a fresh open can take the lock unless the
    // child still holds the original description.
    QTimer::singleShot(200, [&] {
        ::close(fd);
        const int other = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        heldMeanwhile = ::flock(other, LOCK_EX | LOCK_NB) != 0;
        ::close(other);
    });
    const tess::runner::RunResult run = tess::runner::RunChild({child, {}, {}}, options);
    QCOMPARE(run.exitCode, keep ? 0 : 1);
    QCOMPARE(heldMeanwhile, keep);
}

void TestRunner::startFailureGivesTheErrorNumber_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("error");
    QTest::newRow("missing file") << path(QStringLiteral("no-such-dir/pdftk")) << ENOENT;
    // A bare name is searched for on PATH.
    QTest::newRow("not on PATH") << QStringLiteral("tessaline-no-such-tool") << ENOENT;
    QTest::newRow("empty program") << QString() << ENOENT;
    QTest::newRow("not executable") << path(QStringLiteral("plain.txt")) << EACCES;
    QTest::newRow("a folder") << m_dir.path() << EACCES;
    // A six-byte file made executable by writeScript that exec cannot run.
    QTest::newRow("not a program") << path(QStringLiteral("garbage")) << ENOEXEC;
}

void TestRunner::startFailureGivesTheErrorNumber() {
    QFETCH(QString, program);
    QFETCH(int, error);
    // QFile creates the file without execute permission, which gives the EACCES row.
    QFile plain(path(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("text\n");
    plain.close();
    testsupport::writeScript(path(QStringLiteral("garbage")), QByteArray("\x7f"
                                                                         "ELF\x01\x01",
                                                                         6));
    // Each case runs once without stdin input and once with it. Both must report the same start
    // error and never claim the child started.
    for (const QByteArray& input : {QByteArray(), QByteArray("secret\n")}) {
        const tess::runner::RunResult run =
            tess::runner::RunChild({program, {QStringLiteral("x")}, input}, {});
        QCOMPARE(run.exitCode, StartErrorBase + error);
        QVERIFY(!run.started);
    }
}

// The program ends itself in the middle of a run, the way the window does
// when it is closed: the child must not be killed and must finish its work.
void TestRunner::childOutlivesTheProgram() {
    const QString mark = path(QStringLiteral("finished.mark"));
    const QString child =
        script(QStringLiteral("piece"), "read pw\nsleep 1\necho still writing\necho oops >&2\n"
                                        "echo \"$pw\" > '" +
                                            mark.toUtf8() + "'\n");
    // This starts the test binary itself with TESS_EXIT_DURING_RUN set, so its main runs the child
    // and kills itself mid-run.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESS_EXIT_DURING_RUN"), child);
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForFinished(10000));
    // 0 can only come from the _exit in main. Exit code 3 would mean RunChild returned before the
    // program died.
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!QFile::exists(mark)); // the program did not wait for the child
    // Within 10 s the mark must appear and hold the stdin line. This shows the child outlived its
    // parent and still received its whole input.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::readBytes(mark), QByteArray("secret\n"), 2000);
}

// A child that hangs, and what it started, is ended once it outlasts its
// limit: politely, or for good when it ignores that.
void TestRunner::timeLimitEndsTheChild_data() {
    QTest::addColumn<QByteArray>("body");
    // The background sleep's pid goes to $1, so the test can check that what the child started
    // also ended.
    QTest::newRow("sleeps") << QByteArray("sleep 60 &\necho $! > \"$1\"\nwait\n");
    // With TERM ignored, the polite request alone cannot end the shell.
    QTest::newRow("ignores the request to end")
        << QByteArray("trap '' TERM\nsleep 60 &\necho $! > \"$1\"\nwait\nwait\n");
    // The shell records its own pid and then becomes cat, which blocks opening a FIFO that nobody
    // writes.
    QTest::newRow("blocked on a FIFO")
        << QByteArray("rm -f \"$1.fifo\"\nmkfifo \"$1.fifo\"\necho $$ > \"$1\"\n"
                      "exec cat \"$1.fifo\"\n");
}

void TestRunner::timeLimitEndsTheChild() {
    QFETCH(QByteArray, body);
    const QString pidFile = path(QStringLiteral("hung.pid"));
    QFile::remove(pidFile);
    tess::runner::RunOptions options;
    options.timeLimit = 300;
    const QString child = script(QStringLiteral("hung"), body);
    const tess::runner::RunResult result = tess::runner::RunChild({child, {pidFile}, {}}, options);
    QVERIFY(result.started);
    QVERIFY(result.timedOut);
    // A timeout is reported on its own and does not count as stopped.
    QVERIFY(!result.stopped);
    const qint64 pid = testsupport::readBytes(pidFile).trimmed().toLongLong();
    QVERIFY(pid > 0);
    // Polls for up to 5 s until the recorded process has gone. In the first two rows that is the
    // background sleep, not the shell.
    QTRY_VERIFY_WITH_TIMEOUT(!testsupport::processRuns(pid), 5000);
}

void TestRunner::childWithinTheLimitEndsAsItWill_data() {
    QTest::addColumn<qint64>("limit");
    QTest::newRow("well within") << qint64(60000);
    // A limit of 0 means no limit, so the 0.3 s child exits with its own code 4.
    QTest::newRow("no limit") << qint64(0);
}

void TestRunner::childWithinTheLimitEndsAsItWill() {
    QFETCH(qint64, limit);
    tess::runner::RunOptions options;
    options.timeLimit = limit;
    const QString child = script(QStringLiteral("quick"), "sleep 0.3\nexit 4\n");
    const tess::runner::RunResult result = tess::runner::RunChild({child, {}, {}}, options);
    QCOMPARE(result.exitCode, 4);
    QVERIFY(!result.timedOut);
    QVERIFY(!result.stopped);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // When this variable is set, the binary acts as the program for childOutlivesTheProgram and
    // runs no tests.
    const QString exitDuringRun = qEnvironmentVariable("TESS_EXIT_DURING_RUN");
    if (!exitDuringRun.isEmpty()) {
        // _exit ends the process at 300 ms, before the child's 1 s sleep finishes and while
        // RunChild is still waiting, and skips all Qt teardown.
        QTimer::singleShot(300, [] { _exit(0); });
        // The "secret\n" input is the line the child reads and later writes to its mark.
        exitCodeOf({exitDuringRun, {}, QByteArray("secret\n")});
        return 3; // the run outlasted the program: wrong
    }
    TestRunner test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_runner.moc"
