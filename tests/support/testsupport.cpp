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

namespace testsupport {

TempConfig::TempConfig() {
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
    const QString previous = m_hadPrevious ? QFile::decodeName(m_previous)
                                           : QDir::homePath() + QStringLiteral("/.config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, previous);
}

QString TempConfig::settingsFile() const {
    return tess::util::SettingsFilePath();
}

void RecordingBar::setText(const QString& text) {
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
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
}

QString FakeUi::inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    prompts.append({prompt, title, defaultText});
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QString FakeUi::passwordBox(const QString& prompt, const QString& title, bool& forRest) {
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
    return folderOpens;
}

void FakeUi::setBusy(bool busy) {
    m_busy = busy;
    busyChanges.append(busy);
}

void FakeUi::yield() {
    ++yields;
    QCoreApplication::processEvents();
    if (onYield)
        onYield();
}

void makePdf(const QString& path, int pages, const QString& title) {
    if (!minipdf::writePdf(path, pages, title))
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

void makePdfWithOutline(const QString& path, int pages, const QList<minipdf::OutlineItem>& outline,
                        const QString& title) {
    if (!minipdf::writePdf(path, pages, title, outline))
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

bool makeEncryptedPdf(const QString& path, int pages, const QString& userPassword) {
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
    const int rc =
        QProcess::execute(QStringLiteral("pdftk"), {plain, QStringLiteral("update_info"), infoFile,
                                                    QStringLiteral("output"), path});
    QFile::remove(plain);
    QFile::remove(infoFile);
    return rc == 0 && QFile::exists(path);
}

QByteArray toolReport(int pages) {
    QByteArray report = "PdfID0: 1\nNumberOfPages: " + QByteArray::number(pages) + '\n';
    for (int page = 1; page <= pages; ++page)
        report += "PageMediaBegin\nPageMediaNumber: " + QByteArray::number(page) +
                  "\nPageMediaRotation: 0\nPageMediaRect: 0 0 " + QByteArray::number(200 + page) +
                  " 300\nPageMediaDimensions: " + QByteArray::number(200 + page) + " 300\n";
    return report;
}

QByteArray toolReportScript(const QByteArray& variable) {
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
    const int rc = QProcess::execute(QStringLiteral("qpdf"),
                                     {QStringLiteral("--encrypt"), userPassword,
                                      QStringLiteral("owner-") + userPassword,
                                      QStringLiteral("256"), QStringLiteral("--"), plain, path});
    QFile::remove(plain);
    return rc == 0 && QFile::exists(path);
}

QList<int> pagesOf(const QString& pdfPath) {
    QProcess tool;
    tool.start(QStringLiteral("pdftk"), {pdfPath, QStringLiteral("dump_data")});
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    QList<int> pages;
    static const QRegularExpression media(QStringLiteral("^PageMediaDimensions: (\\d+)"),
                                          QRegularExpression::MultilineOption);
    auto it = media.globalMatch(QString::fromUtf8(tool.readAllStandardOutput()));
    while (it.hasNext())
        pages.append(it.next().captured(1).toInt() - 200);
    return pages;
}

bool processRuns(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString builtProgram() {
    const QString exe = qEnvironmentVariable("TESSALINE_EXE");
    if (!QFileInfo(exe).isExecutable())
        QTest::qFail("TESSALINE_EXE does not name the built program", __FILE__, __LINE__);
    return exe;
}

Finished runProgram(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.closeWriteChannel();
    Finished result;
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

QString doneAll(int pieces, int files, const QString& folder) {
    return QStringLiteral("Done.\r%1 %2 written from %3 %4 to %5.")
        .arg(pieces)
        .arg(pieces == 1 ? QStringLiteral("piece") : QStringLiteral("pieces"))
        .arg(files)
        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"), folder);
}

QStringList folderPieces(const QString& folder) {
    QStringList result;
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
