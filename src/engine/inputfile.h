// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plan/problem.h"

#include <QString>

namespace tess::engine {

// What can be told of an input before any engine opens it: that it is there,
// is a regular file (a FIFO or a device would keep a reader waiting for ever),
// can be opened, and starts like a PDF (the "%PDF-" signature within its first
// 1024 bytes, where readers look for it). No problem when all holds.
plan::Problem InspectInput(const QString& path);

// Where readers look for the "%PDF-" signature: the first bytes of a file.
inline constexpr qsizetype SignatureWindow = 1024;

// True when `head`, the first bytes of a file (at most SignatureWindow of
// them), holds the "%PDF-" signature: the one test of "starts like a PDF".
bool HasPdfSignature(const char* head, qsizetype size);

// Why a file that cannot be looked at or opened for reading is not read
// (`error` an errno): Missing, or CannotOpen with the system's words.
plan::Problem ReadProblem(int error);

// What a path is when it is not a regular file (`mode` from stat):
// inputtexts::Fifo, Folder, Device or Socket.
QString NotAFileDetail(unsigned mode);

namespace inputtexts {
inline const QString Fifo = QStringLiteral("a FIFO");
inline const QString Folder = QStringLiteral("a folder");
inline const QString Device = QStringLiteral("a device");
inline const QString Socket = QStringLiteral("a socket");
} // namespace inputtexts

} // namespace tess::engine
