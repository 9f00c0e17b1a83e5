// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/problem.h"

#include <QByteArray>
#include <QString>

#include <mutex>

#include <sys/types.h>

// Pieces land whole: each is written under a hidden temporary name in its
// output folder and renamed to its final name only once it is complete, so a
// piece cut off part-way (a tool killed, a full disk, a stop) never stands
// under a final name.
namespace tess::engine {

// An output folder as a run holds it open: parts are made, landed and
// removed through it, so a part is still removed when the folder has been
// moved away meanwhile. Once the folder is gone or cannot be written it is
// lost for the rest of the run, and no further part is made there. Safe to
// share between threads.
class PartFolder {
public:
    // Opens `path` (a folder, links followed). A folder that cannot be
    // opened is lost from the start, with the reason.
    explicit PartFolder(QString path);
    ~PartFolder();
    PartFolder(const PartFolder&) = delete;
    PartFolder& operator=(const PartFolder&) = delete;

    const QString& path() const { return m_path; }

    // Removes what earlier runs that were ended (killed, a power cut) left:
    // regular files of this user named as parts are (".tessaline-XXXXXX.part",
    // never a link) that no process holds locked. Anything else is left
    // alone. Returns how many were removed.
    int removeAbandonedParts();

    // Why no more parts can be made here: FolderGone when the path no longer
    // leads to the folder that was opened, ReadOnlyFolder when it cannot be
    // written. None while it can be used.
    plan::Problem lost() const;

    // Looks again: the folder still at its path, and writable. Marks it
    // lost when it is not, and returns lost().
    plan::Problem check();

    // Where the folder is now, for naming a file in it: its path, or after
    // a move the path it was moved to.
    QString currentPath() const;

    int fd() const { return m_fd; }

    // Marks the folder lost (a problem of no kind does nothing).
    void markLost(const plan::Problem& why);
    // FolderGone when the path leads elsewhere or nowhere, ReadOnlyFolder
    // when it can no longer be followed; none otherwise.
    plan::Problem stillThere() const;

private:
    QString m_path;
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    mutable std::mutex m_mutex; // guards m_lost
    plan::Problem m_lost;
};

// A new, empty, uniquely named hidden part file (".tessaline-XXXXXX.part")
// in a PartFolder, made without following links and never replacing
// anything, and held locked (flock, exclusive) from just after it is made
// until this object goes: no other run takes it for one left behind. Move
// only.
class PartFile {
public:
    PartFile() = default;
    ~PartFile();
    PartFile(PartFile&& other) noexcept;
    PartFile& operator=(PartFile&& other) noexcept;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // The part's path as the engines write it, "" when none was made.
    const QString& path() const { return m_path; }
    // The open, locked descriptor of the part (-1 when none).
    int fd() const { return m_fd; }
    // Why none was made.
    const plan::Problem& problem() const { return m_problem; }

    // Makes a part in `folder`. Its folder gone or not writable marks it
    // lost.
    static PartFile make(PartFolder& folder);

    // Moves the whole piece to `finalName` in the folder, replacing what
    // stands there; removes the part when that fails.
    plan::Problem land(PartFolder& folder, const QString& finalName);

    // Removes the part; never follows a link. True when it is gone (or there
    // was none); false when it stays, with `leftAt` its path as the folder
    // stands now.
    bool discard(PartFolder& folder, QString* leftAt = nullptr);

private:
    void release();

    QString m_path;
    QByteArray m_name;
    int m_fd = -1;
    plan::Problem m_problem;
};

// Why writing into a folder failed with `error` (an errno).
plan::Problem WriteProblem(int error);

// Why a piece could not take the name `name` (`error` an errno): a disk
// that refuses the name (EINVAL, as FAT and NTFS disks answer) is told the
// first character such disks refuse; otherwise as WriteProblem.
plan::Problem NameProblem(const QString& name, int error);

// Why an engine could not finish a piece in `folder`, judged while its part
// is still there: the folder gone or not writable, or no room left. `fallback`
// otherwise.
plan::Problem FailedPieceProblem(PartFolder& folder, const plan::Problem& fallback);

// Whether `name` is that of a part file (".tessaline-XXXXXX.part", X a
// letter or digit).
bool IsPartName(const QString& name);

} // namespace tess::engine
