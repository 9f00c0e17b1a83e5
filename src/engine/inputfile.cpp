#include "engine/inputfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::engine {

namespace {

constexpr qsizetype SignatureWindow = 1024;

QString KindOfFile(mode_t mode) {
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a plain file");
}

QString SystemWords(int number) {
    return QString::fromLocal8Bit(std::strerror(number));
}

} // namespace

Problem InspectInput(const QString& path) {
    using Kind = Problem::Kind;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (path.isEmpty() || ::stat(name.constData(), &info) != 0) {
        if (!path.isEmpty() && errno != ENOENT && errno != ENOTDIR)
            return {Kind::CannotOpen, SystemWords(errno)};
        return {Kind::Missing, {}};
    }
    if (!S_ISREG(info.st_mode))
        return {Kind::NotAFile, KindOfFile(info.st_mode)};
    // O_NONBLOCK: should the path turn into a FIFO after the check, opening it
    // still does not wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {Kind::CannotOpen, SystemWords(errno)};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return {Kind::NotAFile, KindOfFile(opened.st_mode)};
    }
    char head[SignatureWindow];
    ssize_t got = 0;
    while (got < SignatureWindow) {
        const ssize_t n = ::read(fd, head + got, SignatureWindow - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (!QByteArray::fromRawData(head, got).contains("%PDF-"))
        return {Kind::NotPdf, {}};
    return {};
}

} // namespace tess::engine
