#include "engine/pagecount.h"

#include "util/numbers.h"
#include "util/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace tess::engine {

namespace {

constexpr char16_t NumberOfPagesLabel[] = u"NumberOfPages: ";
constexpr char16_t EmptyFileText[] = u"empty file";
// How long an old dump may take to vanish before the query gives up.
constexpr int RemoveWaitMilliseconds = 5000;

// Removes the old dump and waits for it to be gone; false when it stays.
bool RemoveOldDump(const QString& dumpPath) {
    util::RemoveFile(dumpPath);
    const QDeadlineTimer deadline(RemoveWaitMilliseconds);
    while (util::FileExists(dumpPath)) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

// The first place where a line begins with `label`. The report copies the
// PDF's own document info ("InfoValue: NumberOfPages: 1") ahead of the real
// count, so the label counts only at the start of a line (a byte-order mark
// at the very start does not belong to the line).
qsizetype FindLineLabel(const QString& text, const QString& label) {
    for (qsizetype found = text.indexOf(label); found >= 0;
         found = text.indexOf(label, found + 1)) {
        if (found == 0 || text.at(found - 1) == u'\n' || text.at(found - 1) == u'\r' ||
            (found == 1 && text.at(0) == QChar::ByteOrderMark))
            return found;
    }
    return -1;
}

} // namespace

QString ToolFileArgument(const QString& path) {
    if (path.isEmpty() || path.startsWith(u'/'))
        return path;
    return QStringLiteral("./") + path;
}

runner::Command ToolCommand(const QString& pdfPath, const QString& password,
                            const QStringList& operation) {
    const QString pdf = ToolFileArgument(pdfPath);
    runner::Command command;
    command.program = util::ToolPath();
    if (password.isEmpty()) {
        command.arguments = QStringList{pdf} + operation;
    } else {
        command.arguments = QStringList{QStringLiteral("A=") + pdf, QStringLiteral("input_pw"),
                                        QStringLiteral("PROMPT")} +
                            operation;
        command.input = password.toUtf8() + '\n';
    }
    return command;
}

runner::Command PageCountCommand(const QString& pdfPath, const QString& password,
                                 const QString& dumpPath) {
    return ToolCommand(
        pdfPath, password,
        {QStringLiteral("data_dump"), QStringLiteral("output"), ToolFileArgument(dumpPath)});
}

int GetPageCount(const QString& pdfPath, const QString& password) {
    const QString folder = util::PrivateTempFolder();
    if (folder.isEmpty())
        return 0;
    const QString dumpPath = folder + QStringLiteral("/pagecount.txt");
    if (!RemoveOldDump(dumpPath))
        return 0;
    runner::RunAndWait(PageCountCommand(pdfPath, password, dumpPath), 0);
    if (!QFileInfo(dumpPath).isFile())
        return 0;
    return ParsePageCount(dumpPath);
}

QString ReadTextFile(const QString& path) {
    if (!util::FileExists(path))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    if (file.size() == 0)
        return QString::fromUtf16(EmptyFileText);
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return QString::fromUtf16(EmptyFileText);
    const auto first = static_cast<unsigned char>(bytes.at(0));
    if (first != 0xFF && first != 0xFE)
        return QString::fromLatin1(bytes);
    // Code units low byte first, whatever the mark says, and the mark stays.
    // An odd last byte is a unit of its own.
    QString text;
    text.reserve((bytes.size() + 1) / 2);
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes.at(i));
        const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes.at(i + 1)) : 0;
        text += QChar(static_cast<char16_t>(low | (high << 8)));
    }
    return text;
}

int ParsePageCount(const QString& dumpPath) {
    const QString text = ReadTextFile(dumpPath);
    const QString label = QString::fromUtf16(NumberOfPagesLabel);
    const qsizetype found = FindLineLabel(text, label);
    if (found < 0)
        return 0;
    const qsizetype start = found + label.size();
    // The candidate grows one character at a time and the count is the last
    // one that still read as a number.
    qsizetype length = 0;
    while (start + length < text.size() && util::ReadsAsNumber(text.mid(start, length + 1)))
        ++length;
    const std::optional<double> number = util::ParseNumber(text.mid(start, length));
    if (!number)
        return 0;
    return util::RoundHalfEven(*number).value_or(0);
}

} // namespace tess::engine
