// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/inputfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::engine {

using plan::Problem;

bool HasPdfSignature(const char* head, qsizetype size) {
    // Only the first SignatureWindow bytes are searched, even when more are passed, and the
    // signature may stand anywhere within them, not only at offset 0.
    return QByteArray::fromRawData(head, std::min(size, SignatureWindow)).contains("%PDF-");
}

QString NotAFileDetail(unsigned mode) {
    if (S_ISFIFO(mode))
        return inputtexts::Fifo;
    if (S_ISDIR(mode))
        return inputtexts::Folder;
    if (S_ISSOCK(mode))
        return inputtexts::Socket;
    // Any other mode that is not a regular file, such as a character or block device, falls to
    // Device.
    return inputtexts::Device;
}

Problem ReadProblem(int error) {
    // ENOTDIR means a part of the path that should be a folder is not one, so the input counts as
    // missing too.
    if (error == ENOENT || error == ENOTDIR)
        return {Problem::Kind::Missing, {}};
    return {Problem::Kind::CannotOpen, QString::fromLocal8Bit(std::strerror(error))};
}

Problem InspectInput(const QString& path) {
    using Kind = Problem::Kind;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (path.isEmpty())
        return {Kind::Missing, {}};
    if (::stat(name.constData(), &info) != 0)
        return ReadProblem(errno);
    if (!S_ISREG(info.st_mode))
        return {Kind::NotAFile, NotAFileDetail(info.st_mode)};
    // O_NONBLOCK: should the path turn into a FIFO after the check, opening it
    // still does not wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ReadProblem(errno);
    struct stat opened {};
    // The opened descriptor is checked again because the path may change between stat and open. If
    // fstat fails, `opened` stays zeroed and the detail falls to Device.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return {Kind::NotAFile, NotAFileDetail(opened.st_mode)};
    }
    char head[SignatureWindow];
    ssize_t got = 0;
    // read may return fewer bytes than asked, so this loops until the window is full, the end of
    // file (0) or an error other than EINTR. A 10-byte file ends with got 10.
    while (got < SignatureWindow) {
        const ssize_t n = ::read(fd, head + got, SignatureWindow - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    // An empty file (got 0), or one with fewer bytes than the signature has, is NotPdf.
    if (!HasPdfSignature(head, got))
        return {Kind::NotPdf, {}};
    return {};
}

} // namespace tess::engine
