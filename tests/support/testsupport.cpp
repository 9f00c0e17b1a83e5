// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "minipdf.h"
#include "util/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>

namespace testsupport {

TempConfig::TempConfig() {
    // Whether the variable was set and its old value are kept separately, so the destructor can
    // restore an unset variable as unset rather than as empty.
    m_hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    // QSettings reads XDG_CONFIG_HOME only once per process; point it at this
    // folder too, so a second TempConfig in one test program is fresh as well.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

TempConfig::~TempConfig() {
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // With no previous value, QSettings is pointed back at the home folder's .config.
    const QString previous = m_hadPrevious ? QFile::decodeName(m_previous)
                                           : QDir::homePath() + QStringLiteral("/.config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, previous);
}

QString TempConfig::settingsFile() const {
    return tess::util::SettingsFilePath();
}

void RecordingBar::setText(const QString& text) {
    // m_text and m_value hold the latest state. events interleaves both kinds in call order, for
    // example "text:Reading" then "value:3".
    m_text = text;
    texts.append(text);
    events.append(QStringLiteral("text:") + text);
}

void RecordingBar::setValue(int value) {
    m_value = value;
    values.append(value);
    events.append(QStringLiteral("value:") + QString::number(value));
}

void FakeUi::showMessage(const QString& text) {
    messages.append(text);
}

bool FakeUi::askYesNo(const QString& text) {
    questions.append(text);
    // Answers are used from the front of the queue; once it is empty, every further question is
    // answered No.
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
}

QString FakeUi::inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    prompts.append({prompt, title, defaultText});
    // An exhausted queue answers with an empty string, as a cancelled box would.
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QString FakeUi::passwordBox(const QString& prompt, const QString& title, bool& forRest) {
    // The "for the rest" flag comes from its own queue first. The password itself is then taken
    // from inputAnswers and recorded in prompts with an empty default text.
    forRest = !forRestAnswers.isEmpty() && forRestAnswers.takeFirst();
    return inputBox(prompt, title, QString());
}

void FakeUi::showErrorReport(const QString& text) {
    errorReports.append(text);
}

QString FakeUi::browseForFolder(const QString& prompt, const QString& startFolder) {
    folderPrompts.append({prompt, startFolder});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

QStringList FakeUi::chooseFiles(const QString& title, const QString& filter) {
    fileDialogs.append({title, filter});
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
}

bool FakeUi::openFolder(const QString& folder) {
    openedFolders.append(folder);
    // folderOpens is the single result given to every call.
    return folderOpens;
}

void FakeUi::setBusy(bool busy) {
    m_busy = busy;
    busyChanges.append(busy);
}

void FakeUi::yield() {
    ++yields;
    QCoreApplication::processEvents();
    // onYield lets a test act in the middle of a run, at each point where the code yields.
    if (onYield)
        onYield();
}

void makePdf(const QString& path, int pages, const QString& title) {
    // qFail records the failure but does not leave the calling test, which goes on with whatever
    // file exists.
    if (!minipdf::writePdf(path, pages, title))
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

void makePdfWithOutline(const QString& path, int pages, const QList<minipdf::OutlineItem>& outline,
                        const QString& title) {
    if (!minipdf::writePdf(path, pages, title, outline))
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

bool makeEncryptedPdf(const QString& path, int pages, const QString& userPassword) {
    // The unencrypted copy sits beside the target and is removed whatever pdftk's result. Success
    // needs exit code 0 and an output file; execute returns a negative code when pdftk cannot
    // start or crashes.
    const QString plain = path + QStringLiteral(".plain.pdf");
    if (!minipdf::writePdf(plain, pages))
        return false;
    const int rc =
        QProcess::execute(QStringLiteral("pdftk"), {plain, QStringLiteral("output"), path,
                                                    QStringLiteral("user_pw"), userPassword});
    QFile::remove(plain);
    return rc == 0 && QFile::exists(path);
}

bool makePdfWithInfo(const QString& path, int pages, const QByteArray& info) {
    const QString plain = path + QStringLiteral(".plain.pdf");
    const QString infoFile = path + QStringLiteral(".info.txt");
    QFile file(infoFile);
    if (!minipdf::writePdf(plain, pages) || !file.open(QIODevice::WriteOnly) ||
        file.write(info) != info.size())
        return false;
    file.close();
    // pdftk's update_info merges the info text file into the plain copy's metadata and writes the
    // result to path.
    const int rc =
        QProcess::execute(QStringLiteral("pdftk"), {plain, QStringLiteral("update_info"), infoFile,
                                                    QStringLiteral("output"), path});
    QFile::remove(plain);
    QFile::remove(infoFile);
    return rc == 0 && QFile::exists(path);
}

QByteArray toolReport(int pages) {
    // Page n gets a media box 200+n wide, so pagesOf recovers n. For example, pages=2 gives widths
    // 201 and 202.
    QByteArray report = "PdfID0: 1\nNumberOfPages: " + QByteArray::number(pages) + '\n';
    for (int page = 1; page <= pages; ++page)
        report += "PageMediaBegin\nPageMediaNumber: " + QByteArray::number(page) +
                  "\nPageMediaRotation: 0\nPageMediaRect: 0 0 " + QByteArray::number(200 + page) +
                  " 300\nPageMediaDimensions: " + QByteArray::number(200 + page) + " 300\n";
    return report;
}

QByteArray toolReportScript(const QByteArray& variable) {
    // The shell text prints the same header, with the page count taken from the named variable,
    // but each page gets only its number, with no rotation, rect or dimensions.
    return "printf 'PdfID0: 1\\nNumberOfPages: %s\\n' \"$" + variable +
           "\"\n"
           "i=1; while [ \"$i\" -le \"$" +
           variable +
           "\" ]; do printf 'PageMediaBegin\\nPageMediaNumber: %s\\n' \"$i\"; i=$((i + 1)); "
           "done\n";
}

bool makeAes256Pdf(const QString& path, int pages, const QString& userPassword) {
    const QString plain = path + QStringLiteral(".plain.pdf");
    if (!minipdf::writePdf(plain, pages))
        return false;
    // qpdf encrypts with a 256-bit key. The owner password is the user password prefixed with
    // "owner-".
    const int rc = QProcess::execute(QStringLiteral("qpdf"),
                                     {QStringLiteral("--encrypt"), userPassword,
                                      QStringLiteral("owner-") + userPassword,
                                      QStringLiteral("256"), QStringLiteral("--"), plain, path});
    QFile::remove(plain);
    return rc == 0 && QFile::exists(path);
}

QList<int> pagesOf(const QString& pdfPath) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(pdfPath).constData());
        QList<int> pages;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            const QPDFObjectHandle::Rectangle box =
                page.getAttribute("/MediaBox", false).getArrayAsRectangle();
            // Each entry is the page's MediaBox width less 200, rounded. For example, a page 203
            // wide reads as 3.
            pages.append(static_cast<int>(std::lround(box.urx - box.llx)) - 200);
        }
        // A piece qpdf has to repair is no good piece.
        if (pdf.anyWarnings())
            return {};
        return pages;
    } catch (const std::exception&) {
        return {};
    }
}

bool processRuns(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The state letter sits two characters after the last ')', past its following space. Zombie
    // ('Z') and dead ('X') count as not running. For example, "123 (sh) S 1" gives 'S', which is
    // true.
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' &&
           line.at(close + 2) != 'X';
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
    file.write(bytes);
}

void writeScript(const QString& path, const QByteArray& body) {
    writeBytes(path, body);
    // Mode 0755: the owner can write, and everyone can read and run the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A missing file reads as the "<missing>" marker, so comparisons fail visibly instead of
    // matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString builtProgram() {
    const QString exe = qEnvironmentVariable("TESSALINE_EXE");
    // After qFail the path is still returned, so the caller may go on to start a program that is
    // not there.
    if (!QFileInfo(exe).isExecutable())
        QTest::qFail("TESSALINE_EXE does not name the built program", __FILE__, __LINE__);
    return exe;
}

Finished runProgram(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Closing standard input gives a program that reads it end-of-file at once instead of waiting.
    process.closeWriteChannel();
    Finished result;
    // On timeout the process is killed and reaped. status is set only on a normal exit, so a
    // timeout or crash leaves Finished's default.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.status = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList words(const char* line) {
    // The line is split on single spaces only; doubled spaces give empty items.
    return QString::fromUtf8(line).split(u' ');
}

Finished runTessaline(const QStringList& arguments, QProcessEnvironment environment) {
    // With these display variables removed, the built program starts with no display to connect
    // to.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return runProgram(builtProgram(), arguments, environment);
}

namespace {

// Each call is recorded in a folder of its own, numbered in order (mkdir
// is atomic, so calls at once still get numbers of their own): its arguments
// NUL-separated and its standard input as given. "writing" appears whole.
const QByteArray StandInScript = QByteArray(R"SH(#!/bin/sh
here="$(dirname "$0")"
n=1
for made in "$here"/call-*; do [ -d "$made" ] && n=$((n + 1)); done
while ! mkdir "$here/call-$n" 2>/dev/null; do n=$((n + 1)); done
for a in "$@"; do printf '%s\0' "$a"; done > "$here/call-$n/args"
cat > "$here/call-$n/stdin"
prev=""; out=""; op=""
for a in "$@"; do
    [ "$prev" = output ] && out="$a"
    case "$a" in data_dump|dump_data|cat) op="$a" ;; esac
    prev="$a"
done
if [ "$op" = data_dump ] || [ "$op" = dump_data ]; then
    [ -f "$here/delay-dump" ] && sleep "$(cat "$here/delay-dump")"
    if [ -f "$here/report" ]; then
        cat "$here/report" > "$out"
        exit 0
    fi
    pages="$(cat "$here/pages")"
    {
)SH") + toolReportScript("pages") +
                                 R"SH(    } > "$out"
    exit 0
fi
if [ -f "$here/hold" ]; then
    rm -f "$here/hold"
    printf '%s' "$out" > "$here/writing.new"
    mv "$here/writing.new" "$here/writing"
    n=0
    while [ ! -f "$here/go" ] && [ "$n" -lt 1500 ]; do sleep 0.02; n=$((n + 1)); done
fi
[ -f "$here/delay" ] && sleep "$(cat "$here/delay")"
[ -f "$here/fail-cat" ] && exit 1
if [ -f "$here/piece" ]; then
    . "$here/piece"
else
    printf '%%PDF-1.4 stand-in\n' > "$out"
fi
)SH";

} // namespace

PathFront::PathFront(const QString& folder) : m_previous(qgetenv("PATH")) {
    // Putting the folder first makes its programs win over same-named ones later on PATH. The
    // destructor restores the exact previous bytes.
    qputenv("PATH", QFile::encodeName(folder) + ':' + m_previous);
}

PathFront::~PathFront() {
    qputenv("PATH", m_previous);
}

QProcessEnvironment StandInPdftk::environment(QProcessEnvironment base) const {
    // This changes only the environment handed to a child, not this process's PATH.
    base.insert(QStringLiteral("PATH"), m_folder + u':' + base.value(QStringLiteral("PATH")));
    return base;
}

StandInPdftk::StandInPdftk(const QString& folder) : m_folder(folder) {
    if (!QDir().mkpath(folder))
        QTest::qFail(qPrintable(QStringLiteral("cannot make ") + folder), __FILE__, __LINE__);
    writeScript(program(), StandInScript);
    setPages(1);
}

QString StandInPdftk::program() const {
    return file("pdftk");
}

QString StandInPdftk::file(const char* name) const {
    return m_folder + u'/' + QLatin1String(name);
}

void StandInPdftk::setPages(int pages) {
    writeBytes(file("pages"), QByteArray::number(pages));
}

void StandInPdftk::setReport(const QByteArray& report) {
    writeBytes(file("report"), report);
}

void StandInPdftk::setPiece(const QByteArray& shell) {
    // The trailing newline ends the last command in the file the script sources.
    writeBytes(file("piece"), shell + '\n');
}

void StandInPdftk::setDelay(double seconds) {
    writeBytes(file("delay"), QByteArray::number(seconds));
}

void StandInPdftk::setDumpDelay(double seconds) {
    writeBytes(file("delay-dump"), QByteArray::number(seconds));
}

void StandInPdftk::setFailing(bool failing) {
    // While fail-cat exists, the script exits 1 before writing a piece, after any delay.
    if (failing)
        writeBytes(file("fail-cat"), QByteArray());
    else
        QFile::remove(file("fail-cat"));
}

void StandInPdftk::hold() {
    // Removing a stale go and writing file keeps an earlier release from letting this hold
    // through. The script deletes hold, publishes the output path by rename, and then waits up to
    // 1500 × 0.02 = 30 seconds for go.
    QFile::remove(file("go"));
    QFile::remove(file("writing"));
    writeBytes(file("hold"), QByteArray());
}

void StandInPdftk::release() {
    writeBytes(file("go"), QByteArray());
}

QString StandInPdftk::writingFile() const {
    return file("writing");
}

QList<StandInPdftk::Call> StandInPdftk::calls() const {
    QList<Call> calls;
    for (int n = 1;; ++n) {
        const QString call = m_folder + QStringLiteral("/call-") + QString::number(n);
        if (!QFileInfo(call).isDir())
            break;
        QByteArray arguments = readBytes(call + QStringLiteral("/args"));
        // Every argument is written with a trailing NUL. Dropping the last one before splitting
        // stops it from producing an extra empty argument.
        if (arguments.endsWith('\0'))
            arguments.chop(1);
        Call recorded;
        // A call with no arguments yields an empty list, not one empty argument.
        if (!arguments.isEmpty()) {
            for (const QByteArray& argument : arguments.split('\0'))
                recorded.arguments.append(QString::fromUtf8(argument));
        }
        recorded.input = readBytes(call + QStringLiteral("/stdin"));
        calls.append(recorded);
    }
    return calls;
}

void StandInPdftk::clearCalls() {
    // Folders are removed from call-1 upward until the first missing number, the same walk that
    // calls() uses.
    for (int n = 1;; ++n) {
        QDir call(m_folder + QStringLiteral("/call-") + QString::number(n));
        if (!call.exists())
            break;
        call.removeRecursively();
    }
}

QString doneAll(int pieces, int files, const QString& folder) {
    // The multi-argument arg fills %4 and %5 together. For example, doneAll(1, 2, "/out") gives
    // "Done.\r1 piece written from 2 files to /out.".
    return QStringLiteral("Done.\r%1 %2 written from %3 %4 to %5.")
        .arg(pieces)
        .arg(pieces == 1 ? QStringLiteral("piece") : QStringLiteral("pieces"))
        .arg(files)
        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"), folder);
}

QStringList folderPieces(const QString& folder) {
    QStringList result;
    // Entries, hidden ones included, are sorted by name and listed as "name:pages", for example
    // "a.pdf:1,2". A file pagesOf rejects lists as "name:".
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        QStringList pages;
        for (int page : pagesOf(folder + u'/' + name))
            pages.append(QString::number(page));
        result.append(name + u':' + pages.join(u','));
    }
    return result;
}

} // namespace testsupport
