// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tess {
class Ui;
}

// The example PDF files in the "Samples" folder beside the program: their
// paths are recorded once, scrambled, under the "Snapshot" setting, and the
// "Load Sample/Example Files" button lists them again from there.
namespace tess::filelist {

class FileListModel;

// The key both directions of the scrambling use.
inline const QString SampleKey = QStringLiteral("lanterns");

// Asked after every load of the samples.
inline const QString OpenSamplesQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// Shown after Yes to that question when there is no file manager to open the
// folder with.
inline QString NoFileManagerMessage(const QString& folder) {
    return QStringLiteral("There is no file manager to open the folder with. The sample files "
                          "are in:\r\r") +
           folder;
}

// The longest text the scrambling takes; a longer one raises RuntimeError
// ("Overflow").
inline constexpr int MaxScrambleLength = 32767;

// Adds each character's code (1 to 255; a character above 255 counts as "?")
// to the code of the key character at the same place, the key repeating, and
// wraps sums above 255 by 255. The result is as long as the text and never
// holds code 0. Yields once per character. Throws RuntimeError for a text of
// more than MaxScrambleLength characters or an empty key.
QString ScrambleText(Ui& ui, const QString& text, const QString& key);

// The inverse of ScrambleText for every text whose codes lie in 1 to 255.
QString UnscrambleText(Ui& ui, const QString& text, const QString& key);

// The stored form of a plain text: its UTF-8 bytes, one character per byte
// (Latin-1), scrambled; and back. So any path survives the settings file
// byte for byte.
QString ScrambleSampleList(Ui& ui, const QString& plain);
QString UnscrambleSampleList(Ui& ui, const QString& stored);

// The sample folder: programFolder + "/Samples".
QString SampleFolder(const QString& programFolder);

// Lists every file of the sample folder ("*.*", listing order), joins their
// full paths with "|" and stores them scrambled under "Snapshot" (the empty
// text when there are none). The main window calls it at start while the
// stored value is empty. Throws RuntimeError when the list is too long.
void RecordSampleFiles(Ui& ui, const QString& programFolder);
void RecordSampleFiles(Ui& ui);

// Appends every recorded sample that exists and is not yet listed (exact,
// case-sensitive comparison), then asks OpenSamplesQuestion and opens the
// sample folder on Yes, or says where it is (NoFileManagerMessage) when no
// file manager opens it. The question comes also when nothing was added.
void LoadSampleFiles(Ui& ui, FileListModel& list, const QString& programFolder);
void LoadSampleFiles(Ui& ui, FileListModel& list);

// "Load Sample/Example Files": LoadSampleFiles under the button's error
// trap (line 100).
void AddSampleFiles(Ui& ui, FileListModel& list, const QString& programFolder);
void AddSampleFiles(Ui& ui, FileListModel& list);

} // namespace tess::filelist
