// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/folderscan.h"

#include "filelist/texts.h"
#include "util/errortrap.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util/texts.h"
#include "util/ui.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace tess::filelist {

namespace {

// Names longer than this are not entered, and folders this long are not
// searched: the limit the program has always kept.
constexpr qsizetype LengthLimit = 260;

// How often the folder scan shows what it has found so far.
constexpr qint64 ShowEveryMs = 100;

struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
    size_t operator()(const FolderKey& key) const {
        return std::hash<quint64>()(static_cast<quint64>(key.inode) * 1000003u ^
                                    static_cast<quint64>(key.device));
    }
};

struct Entry {
    QString name;
    unsigned char type; // d_type of the listing
    QByteArray raw;     // the name's bytes when they are not valid UTF-8
};

// Listing order: letter case ignored, then the exact text, so it is the same
// on every file system and for every run.
bool listedBefore(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

// Reads the names of one folder. `keep` chooses by listing type before a name
// is decoded, so the walk pays nothing for the files it passes over.
template <typename Keep>
int readFolder(const QByteArray& path, Keep keep, std::vector<Entry>& entries, int* dirFd) {
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (!item) {
            error = errno;
            break;
        }
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (keep(item->d_type)) {
            const QByteArray bytes(name);
            entries.push_back({QFile::decodeName(bytes), item->d_type,
                               util::IsLossyName(bytes) ? bytes : QByteArray()});
        }
    }
    if (dirFd)
        *dirFd = ::dup(::dirfd(dir));
    ::closedir(dir);
    return error;
}

// Case-insensitive wildcard match with "*" and "?" on case-folded texts.
bool globMatch(QStringView name, QStringView pattern) {
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

class WildcardMatcher {
public:
    explicit WildcardMatcher(const QString& pattern) : m_pattern(pattern.toCaseFolded()) {
        // "name.*" also matches "name": the dot and what follows are optional.
        if (m_pattern.endsWith(QStringLiteral(".*"))) {
            m_optionalDot = true;
            m_withoutDot = m_pattern.chopped(2);
        }
    }
    bool matches(const QString& name) const {
        const QString folded = name.toCaseFolded();
        return globMatch(folded, m_pattern) || (m_optionalDot && globMatch(folded, m_withoutDot));
    }

private:
    QString m_pattern;
    QString m_withoutDot;
    bool m_optionalDot = false;
};

bool isUnreadableFolderError(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR;
}

// Closes a descriptor however the block is left.
class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A failure inside a listing that is not an error of the file system.
constexpr int OtherFailure = -1;

// One walk over a tree. The window stays responsive: every folder and every
// subfolder gives it a turn.
class Walk {
public:
    explicit Walk(tess::Ui& ui) : m_ui(ui) {}

    // Lists the subfolders of every entry of `level` and returns them, in the
    // entries' order; entries that cannot be read are dropped from `level`.
    // Each level is one call of the walk with its own trap: until its first
    // listing begins, failures are reported; after that, a failing entry is
    // passed over like one that cannot be read. `claim` marks the given
    // entries as listed (the walk's start); deeper ones were marked when
    // found.
    QStringList listLevel(QStringList& level, bool claim) {
        Trap trap(m_ui, Procedure::WalkFolders);
        bool reporting = true;
        // A step of steps 108 to 116: reported while no listing has begun.
        auto step = [&](int line, auto&& work) {
            if (reporting)
                return trap.step(line, work);
            try {
                work();
                return true;
            } catch (const std::exception&) {
                return false;
            }
        };
        QStringList children;
        const QStringList entries = level;
        for (const QString& folder : entries) {
            bool enter = true;
            if (!step(108, [&] { enter = util::IsFolder(folder); }) && !reporting)
                continue;
            if (!enter)
                continue;
            if (!step(110, [&] { enter = folder.size() < LengthLimit; }) && !reporting)
                continue;
            if (!enter)
                continue;
            if (!step(112, [&] { enter = !claim || claimFolder(folder); }) && !reporting)
                continue;
            if (!enter) {
                // The same folder twice, as a link or a repeat: listed once.
                level.removeOne(folder);
                continue;
            }
            if (!step(114, [&] { m_ui.yield(); }) && !reporting)
                continue;
            reporting = false;
            const int error = listSubfolders(folder, children);
            if (error != OtherFailure && isUnreadableFolderError(error))
                level.removeOne(folder);
        }
        return children;
    }

private:
    bool claimFolder(const QString& folder) {
        struct stat st;
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
            return true;
        return m_listed.insert({st.st_dev, st.st_ino}).second;
    }

    // Appends folder + name + "/" for each subfolder worth entering. Returns
    // what ended the listing: 0 when it read to the end, an error number of
    // the file system, or OtherFailure. What was found before stays.
    int listSubfolders(const QString& folder, QStringList& children) {
        std::vector<Entry> entries;
        int dirFd = -1;
        const int error = readFolder(
            QFile::encodeName(folder),
            [](unsigned char type) {
                return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
            },
            entries, &dirFd);
        const FdGuard dir(dirFd);
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return listedBefore(a.name, b.name); });
        try {
            for (const Entry& entry : entries) {
                m_ui.yield();
                if (entry.name.size() >= LengthLimit || HasUnsafeChars(entry.name)) {
                    // Left out by its name, never in silence.
                    struct stat st;
                    const QByteArray name =
                        entry.raw.isEmpty() ? QFile::encodeName(entry.name) : entry.raw;
                    if (dir.get() >= 0 && ::fstatat(dir.get(), name.constData(), &st, 0) == 0 &&
                        S_ISDIR(st.st_mode))
                        skipped.append(folder + entry.name);
                    continue;
                }
                struct stat st;
                if (dir.get() < 0 ||
                    ::fstatat(dir.get(), QFile::encodeName(entry.name).constData(), &st, 0) != 0 ||
                    !S_ISDIR(st.st_mode))
                    continue;
                // A link back to a folder already in the walk would repeat it,
                // or never end.
                if (!m_listed.insert({st.st_dev, st.st_ino}).second)
                    continue;
                children.append(folder + entry.name + u'/');
            }
        } catch (const std::exception&) {
            return OtherFailure;
        }
        return error;
    }

public:
    QStringList skipped; // subfolders left out for their names, as shown

private:
    tess::Ui& m_ui;
    std::unordered_set<FolderKey, FolderKeyHash> m_listed;
};

} // namespace

int FileAttributes(const QString& path) {
    if (path.isEmpty())
        return -1;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return -1;
    int attributes = 0;
    if (S_ISLNK(st.st_mode)) {
        attributes |= Link;
        struct stat target;
        if (::stat(encoded.constData(), &target) == 0)
            st = target;
    }
    if (S_ISDIR(st.st_mode))
        attributes |= Folder;
    else if (S_ISREG(st.st_mode))
        attributes |= Archive;
    if (!(st.st_mode & S_IWUSR))
        attributes |= ReadOnly;
    QStringView name(path);
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (name.startsWith(u'.'))
        attributes |= Hidden;
    return attributes;
}

bool IsExistingFile(const QString& path) {
    if (path.isEmpty())
        return false;
    // Opening without any access right succeeds exactly when stat does: the
    // folders on the way must be searchable and the file must be there.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasUnsafeChars(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c < 32 || (c >= 127 && c <= 159) || c == u'?' || c == 0xFFFD)
            return true;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= name.size() || !name.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

bool MatchesWildcard(const QString& name, const QString& pattern) {
    return WildcardMatcher(pattern).matches(name);
}

namespace {

struct FoundFile {
    QString name;
    QString path; // where it is read: a stand-in for a name not valid UTF-8
};

std::vector<FoundFile> FilesInFolder(const QString& folder, const QString& pattern) {
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    const WildcardMatcher matcher(pattern);
    std::vector<Entry> entries;
    readFolder(
        QFile::encodeName(prefix), [](unsigned char type) { return type != DT_DIR; }, entries,
        nullptr);
    std::vector<FoundFile> found;
    for (const Entry& entry : entries) {
        if (!matcher.matches(entry.name))
            continue;
        QString path = prefix + entry.name;
        if (!entry.raw.isEmpty())
            path = util::StandInPath(QFile::encodeName(prefix) + entry.raw);
        if (IsExistingFile(path))
            found.push_back({entry.name, path});
    }
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return listedBefore(a.name, b.name); });
    return found;
}

} // namespace

QStringList ListFilesInFolder(const QString& folder, const QString& pattern) {
    QStringList names;
    for (const FoundFile& file : FilesInFolder(folder, pattern))
        names.append(file.name);
    return names;
}

void GetSubDirectories2016(tess::Ui& ui, QStringList& folders, bool recurse, QStringList* skipped) {
    Walk walk(ui);
    // Each level is listed before it joins the list, so the list grows level
    // by level: breadth first.
    QStringList level = walk.listLevel(folders, true);
    QStringList below;
    while (!level.isEmpty()) {
        if (!recurse) {
            below += level;
            break;
        }
        QStringList next = walk.listLevel(level, false);
        below += level;
        level = std::move(next);
    }
    Trap trap(ui, Procedure::WalkFolders);
    for (const QString& folder : std::as_const(below)) {
        bool isFolder = true;
        trap.step(154, [&] { isFolder = util::IsFolder(folder); });
        if (!isFolder)
            continue;
        trap.step(156, [&] { ui.yield(); });
        trap.step(160, [&] { folders.append(folder); });
    }
    if (skipped)
        *skipped += walk.skipped;
}

QStringList AcceptedFolderFiles(const QString& folder, const QString& pattern) {
    QStringList paths;
    for (const FoundFile& file : FilesInFolder(folder, pattern)) {
        const QString& name = file.name;
        if (name.startsWith(u'~'))
            continue;
        const QString& path = file.path;
        // Writable dot-files (office lock files and the like) are left out;
        // only a dot-file can carry the hidden bit, so others need no look.
        if (name.startsWith(u'.') && FileAttributes(path) == (Archive | Hidden))
            continue;
        paths.append(util::NormalizePath(path));
    }
    return paths;
}

QStringList CollectFolderFiles(tess::Ui& ui, const QString& folder, const QString& pattern,
                               QStringList* skipped) {
    QStringList folders{folder + u'/'};
    GetSubDirectories2016(ui, folders, true, skipped);
    QStringList paths;
    for (QString entry : folders) {
        entry.chop(1);
        paths += AcceptedFolderFiles(entry, pattern);
        ui.yield();
    }
    return paths;
}

void AddFolderFiles(tess::Ui& ui, FileListModel& list, QString& lastFolder) {
    Trap trap(ui, Procedure::AddFolder);
    QString extension;
    trap.step(100, [&] {
        extension = ui.inputBox(texts::ExtensionPrompt, QString(),
                                util::ReadSetting(util::Setting::Extension));
        if (!extension.isEmpty())
            util::WriteSetting(util::Setting::Extension, extension);
    });
    trap.enter(102);
    if (extension.isEmpty())
        return;
    QString chosen;
    trap.step(104, [&] {
        lastFolder = util::ReadSetting(util::Setting::LastFolder);
        chosen = ui.browseForFolder(tess::texts::SelectFolderPrompt, lastFolder);
    });
    trap.enter(106);
    if (chosen.isEmpty())
        return;
    trap.step(333, [&] { lastFolder = chosen; });
    trap.step(334, [&] { util::WriteSetting(util::Setting::LastFolder, chosen); });
    trap.step(112, [&] { ui.setBusy(true); });
    QStringList folders;
    trap.step(114, [&] { folders = QStringList{chosen + u'/'}; });
    QStringList skipped;
    trap.step(116, [&] { GetSubDirectories2016(ui, folders, true, &skipped); });
    const QString pattern = QStringLiteral("*.") + extension;
    // The entries arrive folder by folder but join the list in bunches, a
    // few times a second: every insertion makes a view lay out the whole
    // list again, so one per folder would grow quadratic on a large tree.
    QStringList found;
    QElapsedTimer sinceShown;
    sinceShown.start();
    auto show = [&] {
        list.appendMany(found);
        found.clear();
        sinceShown.restart();
    };
    trap.enter(118);
    for (QString folder : std::as_const(folders)) {
        trap.step(120, [&] { folder.chop(1); });
        trap.step(122, [&] { found += AcceptedFolderFiles(folder, pattern); });
        if (sinceShown.elapsed() >= ShowEveryMs)
            show();
        trap.step(134, [&] { ui.yield(); });
    }
    show();
    trap.step(136, [&] { ui.setBusy(false); });
    if (!skipped.isEmpty()) {
        for (QString& folder : skipped)
            folder = util::ShownName(folder);
        ui.showMessage(texts::FoldersSkipped(skipped));
    }
}

} // namespace tess::filelist
