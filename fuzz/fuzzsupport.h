// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/ui.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: a property check that stops the run with a
// crash libFuzzer records, a window interface that answers nothing, and a
// private folder for the files a parser reads.
namespace fuzzsupport {

// A violated property is a finding: libFuzzer saves the input that broke it.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property violated at %s:%d: %s\n", __FILE__, __LINE__,           \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Qt's warnings about the odd names and texts the targets make on purpose
// ("Broken filename passed to function") would only fill the log.
inline const bool QuietQt =
    (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// One folder for the whole run, on the process's temporary folder.
inline const QString& WorkFolder() {
    static QTemporaryDir dir;
    static const QString path = dir.isValid() ? dir.path() : QString();
    if (path.isEmpty())
        std::abort();
    return path;
}

// Writes `bytes` to `path`, replacing what was there.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

class NullUi : public tess::Ui {
public:
    QString answer; // what every input box gives
    void showMessage(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString inputBox(const QString&, const QString&, const QString&) override { return answer; }
    void showErrorReport(const QString&) override {}
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QStringList chooseFiles(const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return true; }
    void setBusy(bool) override {}
    bool isBusy() const override { return false; }
    void yield() override {}
    tess::ProgressBar* progressBar() override { return nullptr; }
};

} // namespace fuzzsupport

// The expression must throw tess::RuntimeError.
#define FUZZ_REQUIRE_THROWS(expression)                                                            \
    do {                                                                                           \
        bool thrown = false;                                                                       \
        try {                                                                                      \
            (void)(expression);                                                                    \
        } catch (const tess::RuntimeError&) {                                                      \
            thrown = true;                                                                         \
        }                                                                                          \
        FUZZ_REQUIRE(thrown);                                                                      \
    } while (false)
