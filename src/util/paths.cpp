// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tess::util {

namespace {

// The stand-ins made so far: the link's folder and the original's folder as
// shown, with U+FFFD for each bad byte.
struct StandIns {
    QMutex lock;
    QList<std::pair<QString, QString>> folders;
    int made = 0;
};

StandIns& standIns() {
    static StandIns all;
    return all;
}

} // namespace

QString OriginalPath(const QString& path) {
    StandIns& all = standIns();
    const QMutexLocker locked(&all.lock);
    for (const auto& [link, original] : std::as_const(all.folders)) {
        if (path.startsWith(link + u'/'))
            return original + path.mid(link.size());
    }
    return path;
}

bool IsLossyName(const QByteArray& name) {
    return QFile::encodeName(QFile::decodeName(name)) != name;
}

QString StandInPath(const QByteArray& rawPath) {
    const QString working = PrivateTempFolder();
    if (working.isEmpty() || rawPath.isEmpty())
        return QString();
    QByteArray target = rawPath;
    if (!target.startsWith('/'))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    while (target.size() > 1 && target.endsWith('/'))
        target.chop(1);
    const qsizetype slash = target.lastIndexOf('/');
    StandIns& all = standIns();
    const QMutexLocker locked(&all.lock);
    // A folder of its own for each, so that two names alike once read never
    // meet.
    const QString folder = working + QStringLiteral("/names/") + QString::number(++all.made);
    if (!QDir().mkpath(folder))
        return QString();
    const QString link = folder + u'/' + QFile::decodeName(target.mid(slash + 1));
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return QString();
    all.folders.append({folder, QFile::decodeName(target.left(std::max<qsizetype>(slash, 0)))});
    return link;
}

QString ShownName(const QString& path) {
    QString shown;
    shown.reserve(path.size());
    for (const QChar c : OriginalPath(path)) {
        const char16_t code = c.unicode();
        if (code == u'\n')
            shown += QStringLiteral("\\n");
        else if (code == u'\r')
            shown += QStringLiteral("\\r");
        else if (code == u'\t')
            shown += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                 c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            shown +=
                QStringLiteral("\\u") + QString::number(code, 16).toUpper().rightJustified(4, u'0');
        else
            shown += c;
    }
    return shown;
}

QString GetFileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

void RemoveFile(const QString& path) {
    QCoreApplication::processEvents();
    RemoveFileNow(path);
}

void RemoveFileNow(const QString& path) {
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return;
    if (QFile::remove(path))
        return;
    // The forced form: make a read-only file writable and try once more. A
    // file that still cannot go keeps the permissions it had, and a link is
    // never followed to change what it points to.
    if (info.isSymLink())
        return;
    // Only the mode bits: Qt's "User" flags describe our own access and would
    // be written back as the owner's.
    constexpr QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions before = QFile::permissions(path) & modeBits;
    if (before.testFlag(QFile::WriteOwner) ||
        !QFile::setPermissions(path, before | QFile::WriteOwner))
        return;
    if (!QFile::remove(path))
        QFile::setPermissions(path, before);
}

bool IsFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString NormalizePath(const QString& path) {
    qsizetype start = 0;
    QString result;
    if (path.startsWith(u'/')) {
        while (start < path.size() && path.at(start) == u'/')
            ++start;
        result = QStringLiteral("/");
    }
    result.reserve(path.size());
    for (qsizetype i = start; i < path.size(); ++i) {
        result += path.at(i);
        if (path.at(i) == u'/' && i + 1 < path.size() && path.at(i + 1) == u'/')
            ++i;
    }
    return result;
}

namespace {

// The desktop folder the XDG user-dirs file names (XDG_DESKTOP_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, "$HOME" expanded); empty when it names
// none.
QString xdgDesktopFolder(const QString& home) {
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString folder;
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        static const QString key = QStringLiteral("XDG_DESKTOP_DIR=");
        if (!line.startsWith(key))
            continue;
        QString value = line.mid(key.size());
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (value == QStringLiteral("$HOME") || value.startsWith(QStringLiteral("$HOME/")))
            value = home + value.mid(5);
        folder = value; // the last line wins, as in a shell
    }
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

} // namespace

QString GetDesktopFolder() {
    // The first that exists: the desktop the user's session names, the usual
    // ~/Desktop, and the home folder, so a new user's first split never aims
    // at a folder that is not there. Qt's DesktopLocation is not enough: it
    // names its folder whether that exists or not.
    const QString home = QDir::homePath();
    const auto withSlash = [](const QString& folder) {
        return folder.endsWith(u'/') ? folder : folder + u'/';
    };
    for (const QString& folder :
         {xdgDesktopFolder(home), QDir(home).filePath(QStringLiteral("Desktop"))}) {
        if (IsFolder(folder))
            return withSlash(folder);
    }
    return withSlash(home);
}

QString ProgramFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString BesideProgram(const QString& name) {
    return JoinPath(ProgramFolder(), name);
}

QString ToolPath() {
    const QString beside = BesideProgram(QStringLiteral("pdftk"));
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable())
        return beside;
    return QStringLiteral("pdftk");
}

namespace {

// Marks a private folder as one its program holds locked while it runs, so
// that a folder without it (made by an older program) is never taken for a
// leftover.
const QString HeldMark = QStringLiteral(".held");
// A run makes its folder and locks it at once; a folder nobody holds must
// also have stood unchanged this long before it counts as left over.
constexpr qint64 LeftoverAgeSeconds = 60;

// An open descriptor of the folder at `path`, not followed through a link;
// -1 when it cannot be opened.
int OpenFolder(const QString& path) {
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes the private folders that runs which were ended (killed, or gone
// with their machine) left in the temporary folder: they may hold a dump of
// an input. Only this user's, never a link, marked as held by their program,
// unchanged for a while, and held by no process now.
void RemoveLeftoverFolders(const QString& own) {
    const QFileInfoList found =
        QDir(QDir::tempPath())
            .entryInfoList({QStringLiteral("tessaline-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& info : found) {
        const QString path = info.absoluteFilePath();
        if (path == own || info.isSymLink() || info.ownerId() != ::geteuid() ||
            !QFileInfo::exists(path + u'/' + HeldMark) ||
            info.lastModified().toUTC().secsTo(now) < LeftoverAgeSeconds)
            continue;
        const int fd = OpenFolder(path);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(path).removeRecursively();
        ::close(fd);
    }
}

} // namespace

QString PrivateTempFolder() {
    // QTemporaryDir makes the folder with mode 0700 and removes it when the
    // static goes away at exit. A window may stay open for weeks, and cleaners
    // of old temporary files may take the folder away meanwhile: then a new
    // one is made, never one that someone else put in its place.
    static std::unique_ptr<QTemporaryDir> folder;
    const auto usable = [] {
        if (!folder || !folder->isValid())
            return false;
        const QFileInfo info(folder->path());
        return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid();
    };
    if (!usable()) {
        // Whatever now stands at the old path is not ours to remove.
        if (folder)
            folder->setAutoRemove(false);
        folder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tessaline-XXXXXX"));
        // Held for as long as this program runs: a run that is killed lets go
        // of it with its other descriptors, and the next run removes it.
        static int held = -1;
        if (held >= 0)
            ::close(held);
        held = folder->isValid() ? OpenFolder(folder->path()) : -1;
        if (held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0) {
            QFile mark(folder->path() + u'/' + HeldMark);
            if (mark.open(QIODevice::WriteOnly))
                mark.close();
        }
        RemoveLeftoverFolders(folder->isValid() ? folder->path() : QString());
    }
    return folder->isValid() ? folder->path() : QString();
}

} // namespace tess::util
