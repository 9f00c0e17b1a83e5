// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tess {
class Trap;
class Ui;
} // namespace tess

namespace tess::engine {
class SplitEngine;
}

// The passwords typed for a batch, and how a file's password is asked for.
// Kept in memory only, for one batch; never shown, logged or stored.
namespace tess::run {

// The user's password for every file left, and the passwords given for
// single files.
struct PasswordBook {
    std::optional<QString> forRest;
    QHash<QString, QString> byFile;

    bool isEmpty() const { return !forRest && byFile.isEmpty(); }
};

// How many times a password that does not open a file is asked for before
// the file is given up.
inline constexpr int PasswordTries = 3;

// The password of `input` when the batch asks for passwords: the one given
// for it or for the rest of the batch when it opens the file; else the
// user is asked (the design's prompt), and asked again while the answer
// does not open the file, at most PasswordTries times, the prompt saying it
// was wrong. A file that opens without any password (only an owner
// password) opens whatever was typed: "" is given then. An empty answer or
// a cancel means no password. What was typed is kept in `book`. The engine
// answers whether a password opens a file, off this thread when it works
// in-process.
QString AskFilePassword(Ui& ui, engine::SplitEngine& engine, const QString& input,
                        PasswordBook& book, Trap* trap = nullptr);

} // namespace tess::run
