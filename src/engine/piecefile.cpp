#include "engine/piecefile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tess::engine {

using plan::Problem;

namespace {

// Below this much room a folder counts as full: a tool that failed there ran
// out of space.
constexpr unsigned long long FullBelowBytes = 64 * 1024;
constexpr char PartTemplate[] = ".tessaline-XXXXXX.part";
constexpr int PartSuffixLength = 5; // ".part"

// The mode open() gives a new file under this process's umask. Read from
// /proc: umask() itself would change the mask for every thread while it
// reads it.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        mode_t mask = 022;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        mask = static_cast<mode_t>(value & 0777);
                    break;
                }
            }
        }
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

} // namespace

Problem WriteProblem(int error) {
    using Kind = Problem::Kind;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {Kind::NoSpace, {}};
    case EACCES:
    case EPERM:
    case EROFS:
        return {Kind::ReadOnlyFolder, {}};
    case ENAMETOOLONG:
        return {Kind::NameTooLong, {}};
    default:
        return {Kind::WriteFailed, QString::fromLocal8Bit(std::strerror(error))};
    }
}

PartFile MakePartFile(const QString& finalPath) {
    PartFile part;
    QByteArray name = QFile::encodeName(FolderOf(finalPath)) + '/' + PartTemplate;
    const int fd = ::mkostemps(name.data(), PartSuffixLength, O_CLOEXEC);
    if (fd < 0) {
        part.problem = WriteProblem(errno);
        return part;
    }
    // A temporary file is private; a piece is an ordinary file of the user's.
    ::fchmod(fd, NewFileMode());
    ::close(fd);
    part.path = QFile::decodeName(name);
    return part;
}

Problem LandPart(const QString& partPath, const QString& finalPath) {
    if (::rename(QFile::encodeName(partPath).constData(),
                 QFile::encodeName(finalPath).constData()) == 0)
        return {};
    const int error = errno;
    DiscardPart(partPath);
    return WriteProblem(error);
}

Problem FailedPieceProblem(const QString& partPath, const Problem& fallback) {
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(FolderOf(partPath)).constData(), &room) == 0 &&
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < FullBelowBytes)
        return {Problem::Kind::NoSpace, {}};
    return fallback;
}

void DiscardPart(const QString& partPath) {
    if (!partPath.isEmpty())
        ::unlink(QFile::encodeName(partPath).constData());
}

} // namespace tess::engine
