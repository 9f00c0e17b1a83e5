// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/samples.h"

#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "util/errortrap.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util/ui.h"

namespace tess::filelist {

namespace {

// The code a character has in the single-byte code page the stored form
// uses; one without such a code counts as "?".
int CodeOf(QChar c) {
    // QChar::unicode gives a UTF-16 code unit, so a character beyond the first 256 codes, such as
    // € (8364), counts as 63 ("?"), while é (233) keeps its own code.
    const int code = c.unicode();
    return code > 255 ? int(u'?') : code;
}

// Walks text and key together; `combine` turns a text code and a key code
// into the result's code.
template <typename Combine>
QString WalkWithKey(Ui& ui, const QString& text, const QString& key, Combine combine) {
    // Both checks run before any character is walked, so a failing call throws without building a
    // partial result.
    if (text.size() > MaxScrambleLength)
        throw RuntimeError(QStringLiteral("Overflow"));
    if (key.isEmpty())
        throw RuntimeError(QStringLiteral("Invalid procedure call or argument"));
    QString result;
    result.reserve(text.size());
    // k indexes the key and wraps to 0 after its last character: with a two-character key, a
    // three-character text uses key characters 0, 1, 0.
    qsizetype k = 0;
    for (const QChar c : text) {
        const int b = CodeOf(key.at(k));
        if (++k >= key.size())
            k = 0;
        result.append(QChar(combine(CodeOf(c), b)));
        ui.yield();
    }
    return result;
}

} // namespace

QString ScrambleText(Ui& ui, const QString& text, const QString& key) {
    // Example: a text code of 200 with a key code of 100 sums to 300, which is above 255, so it
    // becomes 45. A sum of exactly 255 stays 255, so codes from 1 to 255 stay within 1 to 255.
    return WalkWithKey(ui, text, key, [](int a, int b) {
        const int s = a + b;
        return s > 255 ? s - 255 : s;
    });
}

QString UnscrambleText(Ui& ui, const QString& text, const QString& key) {
    // This undoes the wrap: 45 - 100 = -55, which is below 1, so 255 is added back, giving 200
    // again.
    return WalkWithKey(ui, text, key, [](int a, int b) {
        const int s = a - b;
        return s < 1 ? s + 255 : s;
    });
}

QString ScrambleSampleList(Ui& ui, const QString& plain) {
    // Each UTF-8 byte becomes one character from 0 to 255, so CodeOf never turns any of them into
    // "?". For example, é becomes the two characters 195 and 169.
    return ScrambleText(ui, QString::fromLatin1(plain.toUtf8()), SampleKey);
}

QString UnscrambleSampleList(Ui& ui, const QString& stored) {
    // toLatin1 turns each unscrambled character back into its byte before the UTF-8 decoding,
    // which reverses the stored form's encoding.
    return QString::fromUtf8(UnscrambleText(ui, stored, SampleKey).toLatin1());
}

QString SampleFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("/Samples");
}

void RecordSampleFiles(Ui& ui, const QString& programFolder) {
    const QString folder = SampleFolder(programFolder);
    QStringList paths;
    for (const QString& name : ListFilesInFolder(folder, QStringLiteral("*.*")))
        paths.append(folder + u'/' + name);
    // With no files the joined text is empty, and so is the scrambled value, because the walk has
    // no characters to change.
    util::WriteSetting(util::Setting::Snapshot, ScrambleSampleList(ui, paths.join(u'|')));
}

void RecordSampleFiles(Ui& ui) {
    RecordSampleFiles(ui, util::ProgramFolder());
}

void LoadSampleFiles(Ui& ui, FileListModel& list, const QString& programFolder) {
    // An absent key and an empty list both give no paths.
    const QString plain = UnscrambleSampleList(ui, util::ReadSetting(util::Setting::Snapshot));
    if (!plain.isEmpty()) {
        for (const QString& path : plain.split(u'|')) {
            if (util::FileExists(path) && !ListContainsPath(list, path))
                list.append(path);
        }
    }
    if (ui.askYesNo(OpenSamplesQuestion)) {
        const QString folder = SampleFolder(programFolder);
        if (!ui.openFolder(folder))
            ui.showMessage(NoFileManagerMessage(folder));
    }
}

void LoadSampleFiles(Ui& ui, FileListModel& list) {
    LoadSampleFiles(ui, list, util::ProgramFolder());
}

void AddSampleFiles(Ui& ui, FileListModel& list, const QString& programFolder) {
    Trap trap(ui, Procedure::LoadSamples);
    trap.step(100, [&] { LoadSampleFiles(ui, list, programFolder); });
}

void AddSampleFiles(Ui& ui, FileListModel& list) {
    AddSampleFiles(ui, list, util::ProgramFolder());
}

} // namespace tess::filelist
