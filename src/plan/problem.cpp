// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/problem.h"

namespace tess::plan {

QString ReasonText(const Problem& problem) {
    using Kind = Problem::Kind;
    // There is no default case: a kind with no case here falls to the empty return after the
    // switch, and compilers that check switches over enums can flag it.
    switch (problem.kind) {
    case Kind::None:
        // None gives an empty text, the same as a kind with no case at the end.
        return QString();
    case Kind::ToolMissing:
        // The detail is shown in parentheses between the reason and the package advice.
        return QStringLiteral("the tool pdftk cannot be started (") + problem.detail +
               QStringLiteral("); install the Debian package pdftk-java");
    case Kind::Missing:
        return QStringLiteral("there is no such file");
    case Kind::NotAFile:
        return QStringLiteral("it is not a regular file (") + problem.detail + QStringLiteral(")");
    case Kind::CannotOpen:
        return QStringLiteral("the file cannot be opened (") + problem.detail + QStringLiteral(")");
    case Kind::NotPdf:
        return QStringLiteral("the file is not a PDF");
    // The "; " and the detail are added only when the detail is not empty, so otherwise the phrase
    // ends at "given".
    case Kind::NeedsPassword:
        // The detail says how to give one, where the front end knows.
        return QStringLiteral("the file is password protected and no password was given") +
               (problem.detail.isEmpty() ? QString() : QStringLiteral("; ") + problem.detail);
    case Kind::WrongPassword:
        return QStringLiteral("the password does not open the file");
    case Kind::UnsupportedEncryption:
        return QStringLiteral("the file uses an encryption that cannot be opened here (") +
               problem.detail + u')';
    case Kind::Damaged:
        return QStringLiteral("the PDF is damaged or uses features that cannot be read");
    case Kind::BadPageCount:
        return QStringLiteral("the document's own text imitates the tool's page report, so "
                              "its page count cannot be trusted");
    case Kind::BeyondFile:
        // The detail is a page count as text; only exactly "1" takes the singular, so "12" gives
        // "range beyond the file's 12 pages".
        return QStringLiteral("range beyond the file's ") + problem.detail +
               (problem.detail == QStringLiteral("1") ? QStringLiteral(" page")
                                                      : QStringLiteral(" pages"));
    case Kind::ReplacesInput:
        return QStringLiteral("would replace an input file of this batch");
    case Kind::ReplacesRunFile:
        return QStringLiteral("would replace ") + problem.detail +
               QStringLiteral(", which this run reads or writes");
    case Kind::ReplacesOtherPieces:
        return QStringLiteral("replaces a piece of ") + problem.detail;
    case Kind::NoSpace:
        return QStringLiteral("no space left on the device");
    case Kind::NameTooLong:
        return QStringLiteral("output name too long");
    case Kind::ReadOnlyFolder:
        return QStringLiteral("the output folder cannot be written");
    case Kind::WriteFailed:
        // A non-empty detail replaces the whole phrase rather than being added to it.
        return problem.detail.isEmpty() ? QStringLiteral("the tool could not write it")
                                        : problem.detail;
    case Kind::Stopped:
        return QStringLiteral("the run was stopped");
    case Kind::TimedOut:
        // The detail is a number of seconds as text: "30" gives "... after 30 seconds and was
        // ended", and only "1" takes the singular.
        return QStringLiteral("the tool pdftk was still at work after ") + problem.detail +
               (problem.detail == QStringLiteral("1") ? QStringLiteral(" second")
                                                      : QStringLiteral(" seconds")) +
               QStringLiteral(" and was ended");
    case Kind::EveryPageLeftOut:
        return QStringLiteral("every page is a separator or a blank page left out: "
                              "there is no piece to write");
    case Kind::NoBookmarks:
        // A detail of exactly "1" leaves the level out of the phrase; any other detail is named as
        // the level, as in "... at level 2".
        return problem.detail == QStringLiteral("1")
                   ? QStringLiteral("the document has no bookmarks")
                   : QStringLiteral("the document has no bookmarks at level ") + problem.detail;
    case Kind::NeedsBuiltinEngine:
        // The detail leads the phrase here, so it has to name what needs the engine.
        return problem.detail + QStringLiteral(" needs the built-in engine");
    case Kind::LargerThanLimit:
        return QStringLiteral("a single page larger than the size asked for (") + problem.detail +
               u')';
    case Kind::SameNameInRun:
        // The detail is placed after "piece" to name the other piece of the same file.
        return QStringLiteral("the same name as piece ") + problem.detail +
               QStringLiteral(" of this file; check the naming pattern");
    case Kind::ModeChanged:
        return QStringLiteral("the split options were changed during the run to ones that give no "
                              "pieces");
    case Kind::ExistingKept:
        return QStringLiteral("a file of that name was there already and was left as it was");
    case Kind::ExistingFound:
        // The detail leads the phrase, before " was there already".
        return problem.detail + QStringLiteral(" was there already, so nothing of this file was "
                                               "written");
    case Kind::FewerPages:
        // With detail "3" this reads "the file has only 3 pages, one part each".
        return QStringLiteral("the file has only ") + problem.detail +
               (problem.detail == QStringLiteral("1") ? QStringLiteral(" page")
                                                      : QStringLiteral(" pages")) +
               QStringLiteral(", one part each");
    case Kind::NoText:
        return QStringLiteral("the file has no text to search");
    case Kind::FileTimedOut:
        // Same singular rule as TimedOut, here for the file's own time limit.
        return QStringLiteral("the file took longer than its time limit of ") + problem.detail +
               (problem.detail == QStringLiteral("1") ? QStringLiteral(" second")
                                                      : QStringLiteral(" seconds"));
    case Kind::NoPages:
        return QStringLiteral("the file has no pages");
    case Kind::Repaired:
        return QStringLiteral("the file is damaged and was read by repairing it: ") +
               problem.detail;
    case Kind::BuiltinInstead:
        // BuiltinInstead, like WriteFailed with a detail, is the detail alone.
        return problem.detail;
    case Kind::PiecesUnencrypted:
        return QStringLiteral("the file has a password; its pieces are written without one");
    case Kind::NoSeparator:
        return QStringLiteral("no separator found; one piece of all its pages");
    case Kind::InputChanged:
        // The detail goes in parentheses between the reason and the advice to plan again.
        return QStringLiteral("the file changed since the plan was made (") + problem.detail +
               QStringLiteral("); make the plan again");
    case Kind::FolderLeftOut:
        return QStringLiteral("a folder left out: its name holds characters that cannot be used "
                              "safely; rename it to split its files");
    case Kind::NoPageReader:
        return QStringLiteral("the page reader is not part of this program");
    case Kind::NamedByNumber:
        // A comma in the detail picks the plural: "2, 5" gives "pieces 2, 5 had nothing ... are
        // named by number", while "4" gives "piece 4 ... is named by number".
        return problem.detail.contains(u',')
                   ? QStringLiteral("pieces ") + problem.detail +
                         QStringLiteral(" had nothing on their first page to be named by and are "
                                        "named by number")
                   : QStringLiteral("piece ") + problem.detail +
                         QStringLiteral(" had nothing on its first page to be named by and is "
                                        "named by number");
    case Kind::CutByHand:
        return QStringLiteral("cut by hand in the preview: ") + problem.detail;
    case Kind::FolderGone:
        return QStringLiteral("the output folder was moved or removed during the run");
    case Kind::LeftoverParts:
        // The detail is a count and leads the phrase; only "1" takes the singular sentence.
        return problem.detail +
               (problem.detail == QStringLiteral("1")
                    ? QStringLiteral(" temporary file left by an earlier run that did not finish "
                                     "was removed")
                    : QStringLiteral(" temporary files left by an earlier run that did not "
                                     "finish were removed"));
    case Kind::ToolFailed:
        // The tool's own words when it gave any, else only how it ended.
        if (problem.detail.startsWith(QStringLiteral("Error:")))
            return QStringLiteral("the tool pdftk could not read the file; it said \"") +
                   problem.detail + u'"';
        // The "Error:" check is case-sensitive and at the start only, and a match is quoted whole,
        // prefix included; any other detail is read as the exit status, as in "ended with status 1
        // and gave no reason".
        return QStringLiteral("the tool pdftk ended with status ") + problem.detail +
               QStringLiteral(" and gave no reason");
    }
    // Reached only for a Kind value that matches none of the cases, which then has no reason text.
    return QString();
}

// Gives each kind a fixed lowercase name, the enumerator's own name with underscores between its
// words; unlike ReasonText it gives "none" for None rather than an empty text.
QString KindName(Problem::Kind kind) {
    using Kind = Problem::Kind;
    // Case order need not follow the enum or ReasonText: NoBookmarks comes before EveryPageLeftOut
    // here. A kind given a case in one switch but not the other gets an empty name or an empty
    // reason.
    switch (kind) {
    case Kind::None:
        return QStringLiteral("none");
    case Kind::ToolMissing:
        return QStringLiteral("tool_missing");
    case Kind::Missing:
        return QStringLiteral("missing");
    case Kind::NotAFile:
        return QStringLiteral("not_a_file");
    case Kind::CannotOpen:
        return QStringLiteral("cannot_open");
    case Kind::NotPdf:
        return QStringLiteral("not_pdf");
    case Kind::NeedsPassword:
        return QStringLiteral("needs_password");
    case Kind::WrongPassword:
        return QStringLiteral("wrong_password");
    case Kind::UnsupportedEncryption:
        return QStringLiteral("unsupported_encryption");
    case Kind::Damaged:
        return QStringLiteral("damaged");
    case Kind::BadPageCount:
        return QStringLiteral("bad_page_count");
    case Kind::BeyondFile:
        return QStringLiteral("beyond_file");
    case Kind::ReplacesInput:
        return QStringLiteral("replaces_input");
    case Kind::ReplacesRunFile:
        return QStringLiteral("replaces_run_file");
    case Kind::ReplacesOtherPieces:
        return QStringLiteral("replaces_other_pieces");
    case Kind::NoSpace:
        return QStringLiteral("no_space");
    case Kind::NameTooLong:
        return QStringLiteral("name_too_long");
    case Kind::ReadOnlyFolder:
        return QStringLiteral("read_only_folder");
    case Kind::WriteFailed:
        return QStringLiteral("write_failed");
    case Kind::Stopped:
        return QStringLiteral("stopped");
    case Kind::TimedOut:
        return QStringLiteral("timed_out");
    case Kind::NoBookmarks:
        return QStringLiteral("no_bookmarks");
    case Kind::EveryPageLeftOut:
        return QStringLiteral("every_page_left_out");
    case Kind::NeedsBuiltinEngine:
        return QStringLiteral("needs_builtin_engine");
    case Kind::LargerThanLimit:
        return QStringLiteral("larger_than_limit");
    case Kind::SameNameInRun:
        return QStringLiteral("same_name_in_run");
    case Kind::FewerPages:
        return QStringLiteral("fewer_pages");
    case Kind::ModeChanged:
        return QStringLiteral("mode_changed");
    case Kind::ExistingKept:
        return QStringLiteral("existing_kept");
    case Kind::ExistingFound:
        return QStringLiteral("existing_found");
    case Kind::NoText:
        return QStringLiteral("no_text");
    case Kind::FileTimedOut:
        return QStringLiteral("file_timed_out");
    case Kind::NoPages:
        return QStringLiteral("no_pages");
    case Kind::Repaired:
        return QStringLiteral("repaired");
    case Kind::BuiltinInstead:
        return QStringLiteral("builtin_instead");
    case Kind::PiecesUnencrypted:
        return QStringLiteral("pieces_unencrypted");
    case Kind::NoSeparator:
        return QStringLiteral("no_separator");
    case Kind::FolderLeftOut:
        return QStringLiteral("folder_left_out");
    case Kind::InputChanged:
        return QStringLiteral("input_changed");
    case Kind::NoPageReader:
        return QStringLiteral("no_page_reader");
    case Kind::NamedByNumber:
        return QStringLiteral("named_by_number");
    case Kind::CutByHand:
        return QStringLiteral("cut_by_hand");
    case Kind::FolderGone:
        return QStringLiteral("folder_gone");
    case Kind::LeftoverParts:
        return QStringLiteral("leftover_parts");
    case Kind::ToolFailed:
        return QStringLiteral("tool_failed");
    }
    // Reached only for a value outside the cases, which then gets an empty name.
    return QString();
}

} // namespace tess::plan
