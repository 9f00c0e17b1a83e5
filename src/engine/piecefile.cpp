// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/piecefile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tess::engine {

using plan::Problem;

namespace {

// Below this much room a folder counts as full: a tool that failed there ran
// out of space.
constexpr unsigned long long FullBelowBytes = 64 * 1024;
// A part's name is this prefix, PartRandomLength letters from PartLetters, then PartSuffix: 11 + 6
// + 5 = 22 bytes in all, as in ".tessaline-aB3xY9.part".
constexpr char PartPrefix[] = ".tessaline-";
constexpr char PartSuffix[] = ".part";
constexpr int PartRandomLength = 6;
// 62 letters; every sizeof use subtracts 1 so the terminating NUL is never counted or drawn.
constexpr char PartLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names tried before making a part gives up: each clash is one chance in
// 62^6 of a folder full of parts.
constexpr int PartAttempts = 100;

// Accepts exactly the ASCII letters and digits that PartLetters holds, so every name NewPartName
// makes passes IsPartNameBytes.
bool IsPartLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsPartNameBytes(const char* name) {
    const std::size_t prefix = sizeof(PartPrefix) - 1;
    const std::size_t suffix = sizeof(PartSuffix) - 1;
    // The length is checked first, so the prefix and suffix comparisons stay inside the name;
    // ".tessaline-aB3xY9.partial" fails here on its length alone.
    if (std::strlen(name) != prefix + PartRandomLength + suffix ||
        std::strncmp(name, PartPrefix, prefix) != 0 ||
        std::strcmp(name + prefix + PartRandomLength, PartSuffix) != 0)
        return false;
    for (int i = 0; i < PartRandomLength; ++i) {
        if (!IsPartLetter(name[prefix + i]))
            return false;
    }
    return true;
}

QByteArray NewPartName() {
    QByteArray name(PartPrefix);
    for (int i = 0; i < PartRandomLength; ++i)
        name += PartLetters[QRandomGenerator::system()->bounded(int(sizeof(PartLetters) - 1))];
    return name + PartSuffix;
}

// The name in the folder `dirFd` still leads to the file open as `fd`.
bool NameLeadsTo(int dirFd, const char* name, int fd) {
    // AT_SYMLINK_NOFOLLOW makes a link put at the name compare as the link itself, so it never
    // matches the open file; device and inode must both agree.
    struct stat named {};
    struct stat open {};
    return ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A folder that cannot be reached at its path.
Problem UnreachableProblem(int error) {
    // A permission error means the folder is there but closed to this user; any other error
    // (ENOENT, ENOTDIR and the like) counts it as gone.
    if (error == EACCES || error == EPERM)
        return {Problem::Kind::ReadOnlyFolder, {}};
    return {Problem::Kind::FolderGone, {}};
}

bool IsUnwritable(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// A slash is added only when missing: "/out" gives "/out/x", and "/" gives "/x".
QString InFolder(const QString& folder, const QByteArray& name) {
    return (folder.endsWith(u'/') ? folder : folder + u'/') + QFile::decodeName(name);
}

} // namespace

// Encoded with the file name encoding, so it tests the same bytes a folder listing gives.
bool IsPartName(const QString& name) {
    return IsPartNameBytes(QFile::encodeName(name).constData());
}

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
        // An errno with no kind of its own keeps the system's text as the detail.
        return {Kind::WriteFailed, QString::fromLocal8Bit(std::strerror(error))};
    }
}

Problem NameProblem(const QString& name, int error) {
    // Only EINVAL leads to the name scan; any other errno is judged as a write error.
    if (error != EINVAL)
        return WriteProblem(error);
    for (const QChar c : name) {
        // The first refused character is named: "a?b" gives "?" in quotes; any character below
        // 0x20 is reported as control characters.
        if (QStringView(u"<>:\"\\|?*").contains(c) || c.unicode() < 0x20)
            return {Problem::Kind::WriteFailed,
                    QStringLiteral("the disk refuses the name: FAT and NTFS disks do not take ") +
                        (c.unicode() < 0x20 ? QStringLiteral("control characters")
                                            : QStringLiteral("\"") + c + u'"')};
    }
    // Checked only once no refused character was found.
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return {Problem::Kind::WriteFailed,
                QStringLiteral("the disk refuses the name: FAT and NTFS disks do not take a name "
                               "that ends in a dot or a blank")};
    return WriteProblem(error);
}

// ---- PartFolder ------------------------------------------------------------

PartFolder::PartFolder(QString path) : m_path(std::move(path)) {
    const QByteArray name = QFile::encodeName(m_path);
    m_fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written but not listed still takes parts; only
    // the search for leftovers needs to read it.
    if (m_fd < 0 && errno == EACCES)
        m_fd = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    // errno here comes from whichever call failed last: the open (or its O_PATH retry) or fstat.
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        m_lost = UnreachableProblem(errno);
        return;
    }
    // The identity is kept so stillThere can tell this folder from another one later made at the
    // same path.
    m_device = info.st_dev;
    m_inode = info.st_ino;
}

PartFolder::~PartFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Problem PartFolder::lost() const {
    const std::lock_guard lock(m_mutex);
    return m_lost;
}

void PartFolder::markLost(const Problem& why) {
    const std::lock_guard lock(m_mutex);
    // The first reason stays: a later problem never replaces it, and an empty one is ignored.
    if (why && !m_lost)
        m_lost = why;
}

Problem PartFolder::stillThere() const {
    struct stat info {};
    // By path, links followed as in the constructor; a folder renamed away and another made at the
    // path gives FolderGone.
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return UnreachableProblem(errno);
    if (info.st_dev != m_device || info.st_ino != m_inode)
        return {Problem::Kind::FolderGone, {}};
    return {};
}

Problem PartFolder::check() {
    if (const Problem already = lost())
        return already;
    Problem why = stillThere();
    // Only permission errors from access mark the folder read-only; other errors leave it usable.
    if (!why && ::access(QFile::encodeName(m_path).constData(), W_OK | X_OK) != 0 &&
        IsUnwritable(errno))
        why = {Problem::Kind::ReadOnlyFolder, {}};
    markLost(why);
    // Read back through lost(), so a reason another thread marked first is what every caller sees.
    return lost();
}

QString PartFolder::currentPath() const {
    // While the folder is still at its path, that path is the answer; the descriptor's link is
    // read only after a move.
    if (m_fd < 0 || !stillThere())
        return m_path;
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // A failed or truncated read (4096 bytes or more) or a target that is not absolute falls back
    // to the path that was opened.
    if (length <= 0 || length >= ssize_t(sizeof target) || target[0] != '/')
        return m_path;
    const QString now = QFile::decodeName(QByteArray(target, length));
    // The kernel appends " (deleted)" to a removed folder's link; that target names nothing, so
    // the opened path is given instead.
    return now.endsWith(QStringLiteral(" (deleted)")) ? m_path : now;
}

int PartFolder::removeAbandonedParts() {
    if (m_fd < 0)
        return 0;
    // A listing of its own: the folder's descriptor stays as it is.
    const int listFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    // On success the listing owns listFd, and closedir below closes it.
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return 0;
    }
    int removed = 0;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        // DT_UNKNOWN is let through because some file systems leave d_type unset; fstat on the
        // opened file decides.
        if ((entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) || !IsPartNameBytes(name))
            continue;
        const int fd =
            ::openat(m_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        // Only a regular file of this user that no process holds: a part
        // being written is locked by the run that writes it.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == me &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(m_fd, name, fd) &&
            ::unlinkat(m_fd, name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

// ---- PartFile --------------------------------------------------------------

PartFile::~PartFile() {
    release();
}

PartFile::PartFile(PartFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_name(std::move(other.m_name)),
      m_fd(std::exchange(other.m_fd, -1)), m_problem(std::move(other.m_problem)) {}

PartFile& PartFile::operator=(PartFile&& other) noexcept {
    if (this != &other) {
        // The part this object held is closed first; its file stays on disk.
        release();
        m_path = std::move(other.m_path);
        m_name = std::move(other.m_name);
        m_fd = std::exchange(other.m_fd, -1);
        m_problem = std::move(other.m_problem);
    }
    return *this;
}

// Closing the descriptor also drops the flock; the file is not removed, and m_path is kept.
void PartFile::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_name.clear();
}

PartFile PartFile::make(PartFolder& folder) {
    PartFile part;
    // A folder already lost fails at once with its recorded reason.
    if ((part.m_problem = folder.lost()))
        return part;
    if ((part.m_problem = folder.stillThere())) {
        folder.markLost(part.m_problem);
        return part;
    }
    for (int attempt = 0; attempt < PartAttempts; ++attempt) {
        const QByteArray name = NewPartName();
        // Mode 0666 under the umask: a piece is an ordinary file of the user's.
        const int fd = ::openat(folder.fd(), name.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            // A name clash only costs an attempt; a new name is drawn.
            if (error == EEXIST)
                continue;
            // ENOENT through the folder's descriptor means the folder itself was removed.
            if (error == ENOENT) {
                part.m_problem = {Problem::Kind::FolderGone, {}};
                folder.markLost(part.m_problem);
            } else {
                part.m_problem = WriteProblem(error);
                // Only errors that make the folder unwritable mark it lost; ENOSPC, for example,
                // does not, so a later piece may still be tried there.
                if (IsUnwritable(error))
                    folder.markLost(part.m_problem);
            }
            return part;
        }
        // Another run that looked for leftovers in the moment between
        // making and locking may have taken it: then it is gone, or held by
        // that run until it is. A file system without locks keeps it
        // unlocked, and no run removes it as a leftover there either.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // A part locked by another run (EWOULDBLOCK) or no longer at its name is closed and
        // another name tried; a file system without flock keeps it unlocked.
        if ((locked || errno != EWOULDBLOCK) && NameLeadsTo(folder.fd(), name.constData(), fd)) {
            part.m_fd = fd;
            part.m_name = name;
            part.m_path = InFolder(folder.path(), name);
            return part;
        }
        ::close(fd);
    }
    // After PartAttempts clashes, reported as WriteProblem(EEXIST): WriteFailed with the system's
    // text.
    part.m_problem = WriteProblem(EEXIST);
    return part;
}

Problem PartFile::land(PartFolder& folder, const QString& finalName) {
    if (m_fd < 0)
        return {Problem::Kind::WriteFailed, {}};
    if (const Problem gone = folder.stillThere()) {
        folder.markLost(gone);
        return gone;
    }
    // Both names are taken relative to the folder's descriptor, so landing still works after the
    // folder was moved.
    if (::renameat(folder.fd(), m_name.constData(), folder.fd(),
                   QFile::encodeName(finalName).constData()) != 0)
        return NameProblem(finalName, errno);
    // Only after a successful rename: the file now stands under its final name, and closing drops
    // the lock.
    release();
    return {};
}

bool PartFile::discard(PartFolder& folder, QString* leftAt) {
    if (m_fd < 0)
        return true;
    // ENOENT counts as gone: nothing remains at the part's name.
    const bool gone = ::unlinkat(folder.fd(), m_name.constData(), 0) == 0 || errno == ENOENT;
    if (!gone && leftAt)
        *leftAt = InFolder(folder.currentPath(), m_name);
    release();
    return gone;
}

Problem FailedPieceProblem(PartFolder& folder, const Problem& fallback) {
    // A lost folder outranks a lack of room as the reason.
    if (const Problem lost = folder.check())
        return lost;
    struct statvfs room {};
    // Blocks free to this user times fragment size, multiplied in 64 bits: 10 blocks of 4096 bytes
    // give 40960, below 65536, so NoSpace.
    if (::fstatvfs(folder.fd(), &room) == 0 &&
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < FullBelowBytes)
        return {Problem::Kind::NoSpace, {}};
    return fallback;
}

} // namespace tess::engine
