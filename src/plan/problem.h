// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why a file could not be read or a piece not written, as a value: the kind
// decides the one line of reason that the run's messages add, `detail` carries
// what that line names (a page count, another file, the tool).
namespace tess::plan {

struct Problem {
    enum class Kind {
        None,
        ToolMissing,           // the tool could not be started
        Missing,               // no such file
        NotAFile,              // a FIFO, a device or a folder (detail: which)
        CannotOpen,            // the file cannot be opened (detail: the system's words)
        NotPdf,                // the file is not a PDF
        NeedsPassword,         // encrypted, and no password given (detail: how to give one)
        WrongPassword,         // encrypted, and the password does not open it
        UnsupportedEncryption, // an encryption the engine cannot open
        Damaged,               // a PDF the engine cannot read, reason unknown
        BadPageCount,          // the tool's report holds no count it can vouch for
        BeyondFile,            // a range beyond the file's pages (detail: the count)
        ReplacesInput,         // the piece's path is an input of the batch
        ReplacesOtherPieces,   // the piece replaces a piece of another input
        NoSpace,               // no space left on the device
        NameTooLong,           // the piece's name is too long for the folder
        ReadOnlyFolder,        // the output folder cannot be written
        WriteFailed,           // the engine failed, reason unknown
        Stopped,               // the user stopped the run
        TimedOut,              // the tool outlasted its time limit (detail: the seconds)
        NoBookmarks,           // no bookmark of the level asked for (detail: the level)
        NeedsBuiltinEngine,    // asks what only the built-in engine does (detail: what)
        LargerThanLimit,       // one page alone is over the size asked for (detail: its size)
        SameNameInRun, // another piece of the file has this name (detail: that one's number)
        FewerPages,    // fewer pages than parts asked for (detail: the page count)
        ModeChanged,   // the split options were changed during the run to unusable ones
        ExistingKept,  // a file stood at the piece's path and was left as it was
        ExistingFound, // a file stood at a piece's path: nothing of the input written (detail: its
                       // name)
        NoText,        // a phrase sought in a file without text, and no OCR to read it
        FileTimedOut,  // work on the file outlasted its time limit (detail: the seconds)
        NoPages,       // a PDF without a single page
        Repaired,      // the file is damaged and was read by repairing it (detail: the
                       // reader's first warning); a note, not a failure
        PiecesUnencrypted, // the file has a password its pieces are written without; a note
        NoSeparator,       // no separator found: one piece of all the pages; a note
        NoPageReader,      // the pages of the file cannot be read here
        NamedByNumber,     // pieces without a match named by number (detail: which); a note
        CutByHand,         // the file's pieces were cut by hand (detail: its pieces as
                           // text); a note
        FolderLeftOut,     // a subfolder the scan did not enter for its name; worth knowing
        InputChanged,      // the input is not what it was when the plan file was made (detail:
                           // what differs)
        BuiltinInstead,    // split by the built-in engine in place of pdftk (detail: why, in
                           // words); a note, not a failure
        FolderGone,        // the output folder was moved or removed during the run
        LeftoverParts,     // parts left by runs that were ended were removed (detail: how
                           // many); a note
        ToolFailed,        // the tool could not read the file (detail: its first "Error:"
                           // line, made safe to show, or its exit status when it gave none)
        EveryPageLeftOut,  // every page is a separator or a blank page left out: no piece
        ReplacesRunFile,   // the piece's path is a file the run reads or writes (detail: it)
    };

    Kind kind = Kind::None;
    QString detail;

    explicit operator bool() const { return kind != Kind::None; }
    friend bool operator==(const Problem&, const Problem&) = default;
};

// The reason in plain words, lower case and without a final full stop, as
// the messages add it ("the file is not a PDF"). "" for Kind::None.
QString ReasonText(const Problem& problem);

// The kind as a stable lower-case name for machine-read output
// ("needs_password"); "none" for Kind::None. Never changes once given.
QString KindName(Problem::Kind kind);

} // namespace tess::plan
