// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/texts.h"

#include <QString>
#include <QStringList>

// The main window's own texts: captions, the entries of the every-N list and
// the two help messages. Tests quote the same constants.
namespace tess::window::texts {

// The window title. HelpAbout, NoticeSummary and the display messages below spell the same name
// out themselves, so a rename must touch them too.
inline const QString WindowCaption = QStringLiteral("Tessaline");

inline const QString HelpCaption = QStringLiteral("Help");
inline const QString AddFilesCaption = QStringLiteral("Add PDF File(s)");
inline const QString AddFolderCaption = QStringLiteral("Add All PDF File(s) In Folder");
inline const QString ClearListCaption = QStringLiteral("Clear List");
inline const QString SamplesCaption = QStringLiteral("Load Sample/Example Files");
inline const QString PasswordFrameCaption = QStringLiteral("Password Option");
// PasswordHint below quotes this caption inside its own text, so rewording the check box rewords
// that hint as well.
inline const QString PasswordCheckCaption =
    QStringLiteral("Prompt for password because PDF files are password protected");
inline const QString SplitFrameCaption = QStringLiteral("Split Options");
inline const QString FixedNumberCaption = QStringLiteral("Split By Fixed Number");
inline const QString RangeCaption = QStringLiteral("Split By Range");
inline const QString RangeHelpCaption = QStringLiteral("What is this feature?");
inline const QString OutputFrameCaption = QStringLiteral("Save Results To This Folder");
// The caption says nothing by itself; BrowseName gives screen readers its meaning.
inline const QString BrowseCaption = QStringLiteral("...");
inline const QString StartCaption = QStringLiteral("Start Splitting");
inline const QString StopCaption = QStringLiteral("Stop");
inline const QString EngineCaption = QStringLiteral("Engine:");
// By the index the window keeps: pdftk first (the default), then built-in.
inline const QStringList EngineEntries = {QStringLiteral("pdftk"), QStringLiteral("Built-in")};
// The \n splits the tip into one line per engine, in the order of EngineEntries.
inline const QString EngineToolTip = QStringLiteral(
    "pdftk: every piece through the pdftk tool.\nBuilt-in: in this program, much faster, "
    "several files at once, and it opens AES-256 encrypted files.");
// The Esc named here is repeated in HelpHowTo's Keys paragraph; the two texts are kept alike by
// hand.
inline const QString StopToolTip =
    QStringLiteral("Stop the run (Esc): the piece under way is abandoned and removed");

// What each control is for, as its tip says it, and the names screen readers
// give the boxes that have no caption of their own.
inline const QString HelpToolTip =
    QStringLiteral("Whom to ask, this version, the engine in use and how to split (F1)");
// Each shortcut in a tip (Ctrl+O, Ctrl+Z, Ctrl+Return, F1) is also listed in HelpHowTo's Keys
// paragraph.
inline const QString AddFilesToolTip = QStringLiteral("Choose PDF files for the list (Ctrl+O)");
inline const QString AddFolderToolTip =
    QStringLiteral("Add every PDF file of a folder and of the folders inside it");
inline const QString ClearListToolTip =
    QStringLiteral("Empty the list (Ctrl+Z puts the files back)");
inline const QString SamplesToolTip = QStringLiteral("Open the folder of sample PDF files");
inline const QString PasswordCheckToolTip =
    QStringLiteral("Ask for the password of the files when the run opens them");
inline const QString FixedNumberToolTip =
    QStringLiteral("Cut every file into pieces of the same number of pages");
// "Custom" here is the last entry of Combo1Entries, the same text as CustomEntry without its
// leading space.
inline const QString Combo1ToolTip =
    QStringLiteral("How many pages each piece holds; Custom asks for the number at the start");
// The ...Name constants are names for screen readers, given to boxes that show no caption of their
// own.
inline const QString Combo1Name = QStringLiteral("Pages per piece");
inline const QString RangeToolTip =
    QStringLiteral("Cut every file into the page ranges typed below, one piece per range");
// The syntax shown matches the "Page ranges" paragraph of HelpHowTo: a lone number is one page,
// "end" is the last, and an open end runs to it.
inline const QString Text2ToolTip =
    QStringLiteral("Page ranges, such as 2-6, 8-10 or 7; \"end\" is the last page, 5- runs to it");
inline const QString Text2Name = QStringLiteral("Page ranges");
inline const QString RangeHelpToolTip = QStringLiteral("How page ranges are written");
inline const QString Text1ToolTip = QStringLiteral("The folder the pieces are saved in");
inline const QString Text1Name = QStringLiteral("Output folder");
inline const QString BrowseToolTip = QStringLiteral("Choose the folder the pieces are saved in");
inline const QString BrowseName = QStringLiteral("Choose output folder");
inline const QString StartToolTip = QStringLiteral("Split every file of the list (Ctrl+Return)");
inline const QString EngineName = QStringLiteral("Engine");
inline const QString ListName = QStringLiteral("PDF File(s)");

// The third split mode, right of "Split By Range": the kinds by the index
// the window keeps, and the value box's hints.
inline const QString OtherModeName = QStringLiteral("Split By Bookmarks, Size, Parts Or Pages");
// The kinds in this tip come in the same order as the entries that follow: bookmarks, size, parts,
// blank pages, text, barcode.
inline const QString OtherModeToolTip =
    QStringLiteral("Split at the bookmarks of a level (1 = top), into pieces of at most a "
                   "size, into equal parts, or where the pages say so: at blank pages, at pages "
                   "with a text, at pages with a barcode");
// Entries start with a space, like those of Combo1Entries.
inline const QString BookmarkLevelEntry = QStringLiteral(" Bookmark level");
// The unit is put inside parentheses: "KB" gives " Max. size (KB)".
inline QString SizeLimitEntry(const QString& unit) {
    return QStringLiteral(" Max. size (") + unit + u')';
}
inline const QString EqualPartsEntry = QStringLiteral(" Equal parts");
inline const QString BlankPagesEntry = QStringLiteral(" At blank pages");
inline const QString PhraseEntry = QStringLiteral(" At pages with text");
inline const QString BarcodeEntry = QStringLiteral(" At pages with a barcode");
inline const QString OtherValueName = QStringLiteral("Level, size or number of parts");
// The value box's hints for the modes that read the pages.
inline const QString PhraseValueName = QStringLiteral("The text a page starts a piece with");
// An empty expression matches every code.
inline const QString BarcodeValueName =
    QStringLiteral("Only codes whose text matches this regular expression (empty: every code)");
inline const QString BlankValueName =
    QStringLiteral("Blank pages need no value; Options holds how blank a page is");
// The & makes x the underlined letter, so Alt+X ticks the box.
inline const QString ExpressionCaption = QStringLiteral("Regular e&xpression");
// {match} is the same placeholder that NamePatternHelp lists.
inline const QString ExpressionToolTip =
    QStringLiteral("The text is a regular expression; its first group names the piece by {match}");
inline const QString PhraseMode = QStringLiteral("Split at pages with text");
inline const QString BarcodeMode = QStringLiteral("Split at pages with a barcode");
inline const QString NoPhrase =
    QStringLiteral("Split at pages with text: type the text a page starts a piece with, such as "
                   "\"Invoice No.\".");
// With PhraseMode, value "(ab", an error text E and position 3, this gives: Split at pages with
// text: the regular expression "(ab" does not compile: E at position 3.
inline QString BadExpression(const QString& mode, const QString& value, const QString& error,
                             int position) {
    return mode + QStringLiteral(": the regular expression \"") + value +
           QStringLiteral("\" does not compile: ") + error + QStringLiteral(" at position ") +
           QString::number(position) + u'.';
}

// What a value of the third mode that cannot be used is told with.
inline QString BadBookmarkLevel(const QString& value, int most) {
    // With value "0" and most 9, this reads: "...whole number from 1 (the top level) to 9, not
    // "0"."
    return QStringLiteral("Split at bookmarks: the level must be a whole number from 1 "
                          "(the top level) to ") +
           QString::number(most) + QStringLiteral(", not \"") + value + QStringLiteral("\".");
}
// The bounds arrive as text and are put in unchanged, so their number format is the caller's.
inline QString BadSizeLimit(const QString& value, const QString& unit, const QString& least,
                            const QString& most) {
    return QStringLiteral("Split by size: the most a piece may hold must be a number of ") + unit +
           QStringLiteral(" from ") + least + QStringLiteral(" to ") + most +
           QStringLiteral(", not \"") + value + QStringLiteral("\".");
}
// With value "x" and most 50, it ends: "from 1 to 50, not "x"."
inline QString BadParts(const QString& value, int most) {
    return QStringLiteral("Split into equal parts: the number of parts must be a whole number "
                          "from 1 to ") +
           QString::number(most) + QStringLiteral(", not \"") + value + QStringLiteral("\".");
}

// The options dialog.
inline const QString OptionsCaption = QStringLiteral("Options...");
// The tip names three of the dialog's settings.
inline const QString OptionsToolTip =
    QStringLiteral("How pieces are named, whether they keep bookmarks, the size unit");
inline const QString OptionsTitle = QStringLiteral("Options");
inline const QString NamePatternLabel = QStringLiteral("Name pattern:");
// The placeholder's example has four digits, as NamePatternHelp says {n} gives.
inline const QString NamePatternPlaceholder = QStringLiteral("empty: report-0001.pdf");
// A pattern carries no extension; ".pdf" is added after it, as the last sentence says.
inline const QString NamePatternHelp = QStringLiteral(
    "Leave empty for the usual names. Placeholders: {base} the file's name without \".pdf\", "
    "{n} the piece number with four digits ({n:2} with two), {first} and {last} its pages, "
    "{title} the bookmark it starts at, {match} what its separator page said (a barcode, an "
    "expression's first group). \".pdf\" follows.");
inline const QString NameExamplePrefix = QStringLiteral("Example: ");
inline const QString NamePatternUnusable = QStringLiteral("This pattern cannot name pieces: ");
// Agrees with the placeholder's example report-0001.pdf, so {base} yields "report".
inline const QString NameExampleInput = QStringLiteral("report.pdf");
inline const QString NameExampleTitle = QStringLiteral("Introduction");
inline const QString KeepBookmarksCaption = QStringLiteral("Keep bookmarks in pieces");
// This note and KeepEncryptionNote both say their setting makes the built-in engine write those
// pieces even when pdftk is chosen.
inline const QString KeepBookmarksNote =
    QStringLiteral("Pieces that keep bookmarks are made by the built-in engine, also when pdftk "
                   "is chosen.");
// Units are decimal, 1,000 and not 1,024 per step, as the entries spell out.
inline const QString SizeUnitLabel = QStringLiteral("Size unit:");
// By the index the dialog keeps: KB first.
inline const QStringList SizeUnitEntries = {QStringLiteral("KB (1 KB = 1,000 bytes)"),
                                            QStringLiteral("MB (1 MB = 1,000,000 bytes)")};

// Pieces of an encrypted file keep its password.
inline const QString KeepEncryptionCaption = QStringLiteral("Pieces keep the file's password");
inline const QString KeepEncryptionNote =
    QStringLiteral("Each piece gets its file's encryption, passwords and permissions; such pieces "
                   "are made by the built-in engine, also when pdftk is chosen. Unticked, pieces "
                   "open without a password.");

// How the modes that read the pages cut; the separator entries by the order
// of plan::SeparatorHandling after the first.
inline const QString SeparatorLabel = QStringLiteral("Separator page:");
// Entry 0 stands for the mode's own handling; the others line up with the enum. Adding or
// reordering one shifts every later index, so the list must change in step with
// plan::SeparatorHandling.
inline const QStringList SeparatorEntries = {
    QStringLiteral("The mode's own (left out; text: starts its piece)"),
    QStringLiteral("Left out of every piece"), QStringLiteral("First page of the piece it starts"),
    QStringLiteral("Last page of the piece before it")};
inline const QString SeparatorToolTip =
    QStringLiteral("What becomes of a blank page, a page with the text or a page with a barcode "
                   "that cuts the file");
inline const QString BlankInkLabel = QStringLiteral("Blank page ink up to:");
// A share, not an absolute amount: at 0.02 %, a page may carry ink over at most 0.02 % of its
// surface and still count as blank.
inline const QString BlankInkToolTip =
    QStringLiteral("A page is blank when its ink covers at most this share of it; 0.02 % takes "
                   "a scanned white sheet with specks for blank, not a line of text");
inline const QString BlankMinLabel = QStringLiteral("Blank pages in a row:");
// With 2, a lone blank page (the empty back of a duplex sheet) stays in its piece, and only two or
// more blanks in a row cut.
inline const QString BlankMinToolTip =
    QStringLiteral("How many blank pages in a row make a separator: 2 for duplex scans, whose "
                   "single blank backs then stay in their pieces");
inline const QString DropBlankCaption =
    QStringLiteral("Leave out blank pages that are no separator too");
inline const QString OcrLanguagesLabel = QStringLiteral("OCR languages:");
// Codes are joined by +, as in eng+deu.
inline const QString OcrLanguagesToolTip =
    QStringLiteral("The languages scans are read in to find a text, joined by +, as in eng+deu");
// An empty list reads "Installed: none"; otherwise the names are joined by ", ", so {eng, deu}
// gives "Installed: eng, deu".
inline QString OcrLanguagesInstalled(const QStringList& installed) {
    return QStringLiteral("Installed: ") +
           (installed.isEmpty() ? QStringLiteral("none") : installed.join(QStringLiteral(", ")));
}
// Missing {fra} with installed {eng} gives "Not installed: fra. Installed: eng".
inline QString OcrLanguagesMissing(const QStringList& missing, const QStringList& installed) {
    return QStringLiteral("Not installed: ") + missing.join(QStringLiteral(", ")) +
           QStringLiteral(". ") + OcrLanguagesInstalled(installed);
}

// What becomes of a file that is there already, by the order of
// plan::ExistingPolicy.
inline const QString ExistingLabel = QStringLiteral("When a piece exists:");
// Four entries, one per plan::ExistingPolicy value in its order. The second keeps both files by
// numbering the new piece's name from -2 up.
inline const QStringList ExistingEntries = {
    QStringLiteral("Replace the file that is there"),
    QStringLiteral("Keep both: add -2, -3, ... to the piece's name"),
    QStringLiteral("Skip the piece, keep the file"),
    QStringLiteral("Write nothing of that input file")};

// The preview of the batch.
inline const QString PreviewCaption = QStringLiteral("Preview");
inline const QString PreviewToolTip =
    QStringLiteral("Show every piece the batch would give, and every problem, before writing");
inline const QString PreviewTitle = QStringLiteral("Preview");
// The page view under the preview's table.
inline const QString PagesName = QStringLiteral("Pages");
// The keys listed work the same as the clicks.
inline const QString PagesToolTip = QStringLiteral(
    "Click between two pages to cut there or join them again; click a page to leave it out or "
    "take it back. Arrows, Space, Home, End, Page Up and Page Down do the same.");
inline const QString PiecesPlannedName = QStringLiteral("Pieces planned");
// The %1 is filled by the preview with the shown file's cut text, or with NoPieces.
inline const QString PiecesText = QStringLiteral("Pieces: %1");
inline const QString NoPieces = QStringLiteral("none");
// The & makes R the mnemonic, Alt+R.
inline const QString ResetCaption = QStringLiteral("&Reset");
inline const QString ResetToolTip =
    QStringLiteral("Give this file the cuts of the chosen mode again");

// Every N pages with no N chosen.
inline const QString ChooseEveryN = QStringLiteral(
    "Choose how many pages each piece holds, in the list under \"Split By Fixed Number\".");

// The closing message's button, and what it says when no file manager
// opens the folder.
inline const QString OpenFolderCaption = QStringLiteral("Open Folder");
// Two bare carriage returns put the folder after a blank line, as in RangeHelpMessage.
inline QString NoFileManager(const QString& folder) {
    return QStringLiteral(
               "There is no file manager to open the folder with. The pieces are in:\r\r") +
           folder;
}

// How a file that needs a password gets one, in its reason line.
inline const QString PasswordHint =
    QStringLiteral("tick \"") + PasswordCheckCaption + QStringLiteral("\" to be asked for it");

// The desktop notification at the end of a long run.
inline const QString NoticeSummary = QStringLiteral("Tessaline has finished splitting");

// The password prompt's offer.
inline const QString PasswordForRestCaption =
    QStringLiteral("Use this password for the remaining files of this run");

// The boxes' texts before start-up restores them; they stay only when the
// restore fails.
inline const QString Text1Initial = QStringLiteral("Text1");
// Text1Initial and Text2Initial are the boxes' texts before start-up restores them; they stay only
// if that restore fails.
inline const QString Text2Initial = QStringLiteral("Text2");

// The every-N list's entry whose N the run asks for.
inline const QString CustomEntry = QStringLiteral(" Custom");

// The entries of the every-N list, by the index the settings store keeps;
// the last is the entry the split run asks its own N for.
inline const QStringList Combo1Entries = {
    QStringLiteral(" Split every 1 page"),    QStringLiteral(" Split every 2 pages"),
    QStringLiteral(" Split every 3 pages"),   QStringLiteral(" Split every 4 pages"),
    QStringLiteral(" Split every 5 pages"),   QStringLiteral(" Split every 10 pages"),
    QStringLiteral(" Split every 15 pages"),  QStringLiteral(" Split every 20 pages"),
    QStringLiteral(" Split every 25 pages"),  QStringLiteral(" Split every 30 pages"),
    QStringLiteral(" Split every 35 pages"),  QStringLiteral(" Split every 40 pages"),
    QStringLiteral(" Split every 45 pages"),  QStringLiteral(" Split every 50 pages"),
    QStringLiteral(" Split every 100 pages"), QStringLiteral(" Custom"),
};

// Defaults of the restored settings.
inline const QString Combo1Default = QStringLiteral("5");
// The default ranges make two pieces: pages 5 to 6 and pages 9 to 10.
inline const QString Text2Default = QStringLiteral("5-6,9-10");
inline const QString Option1Default = QStringLiteral("1");
inline const QString Option2Default = QStringLiteral("0");

// "Help": the contact message.
inline const QString HelpMessagePrefix =
    QStringLiteral("Questions? Please contact Team Marrowgate at ");

// What "Help" says after the contact line: the version, the engine that
// splits, and how to use the window.
inline QString HelpAbout(const QString& version, const QString& engine) {
    // Joined by \r\n; with an engine text such as BuiltinEngine filled, the second line reads
    // "Engine in use: built-in (qpdf …)".
    return QStringLiteral("Tessaline ") + version + QStringLiteral("\r\nEngine in use: ") + engine;
}
// Holds one %1 slot, for QString::arg; BuiltinEngine below does the same.
inline const QString PdftkEngineAt = QStringLiteral("pdftk (%1)");
inline const QString PdftkEngineMissing =
    QStringLiteral("pdftk, which is not installed (choose Built-in beside \"Engine:\")");
inline const QString BuiltinEngine = QStringLiteral("built-in (qpdf %1)");
// Lines end in \r\n; an empty line, a second \r\n, separates the paragraphs. The key list must
// match the shortcuts the tips name.
inline const QString HelpHowTo = QStringLiteral(
    "How to split:\r\n"
    "1. Add PDF files to the list: Add PDF File(s), a whole folder, or drop them on the list.\r\n"
    "2. Choose how to cut them: every N pages, by page ranges, at the bookmarks of a level, "
    "into pieces of at most a size, into equal parts, or where the pages say so: at blank "
    "separator sheets, at pages with a text (scans are read by OCR) or at pages with a "
    "barcode.\r\n"
    "3. Choose the folder the pieces are saved in, then Start Splitting. Preview shows every "
    "piece first; Options sets how pieces are named.\r\n\r\n"
    "Page ranges: 2-6, 8-10 makes two pieces (pages 2 to 6, and 8 to 10); 7 is page 7 alone; "
    "\"end\" is the last page, 5- runs to it and -3 starts at the first.\r\n\r\n"
    "Keys: Ctrl+O adds files, Delete removes the selected file, Ctrl+Z puts back what Delete "
    "or Clear List took, Ctrl+Return starts, Esc stops, F1 shows this help, Alt with an "
    "underlined letter presses that button.");

// "What is this feature?": five lines, two bare carriage returns between each.
inline const QString RangeHelpMessage =
    QStringLiteral("This feature will allow you to do custom splits.\r\r"
                   "For example, if you type this into the text box:\r\r"
                   "2-6, 8-10\r\r"
                   "This software will create 2 pdf files.\r\r"
                   "The first output PDF file will contain pages 2, 3, 4, 5, 6 and the second "
                   "will contain pages 8, 9, 10.");

// The descriptions quoted by the start-up's error report.
inline const QString TypeMismatch = QStringLiteral("Type mismatch");
// TypeMismatch, Overflow, InvalidPropertyValue and InvalidPicture are the descriptions the
// start-up error report quotes word for word.
inline const QString Overflow = QStringLiteral("Overflow");
inline const QString InvalidPropertyValue = QStringLiteral("Invalid property value");
inline const QString InvalidPicture = QStringLiteral("Invalid picture");

// Printed by the program when it cannot open its window.
inline const QString NoDisplay = QStringLiteral(
    "Tessaline cannot open its window: there is no display to show it on (neither DISPLAY nor "
    "WAYLAND_DISPLAY is set).\n"
    "Start it from a desktop session, or without one: xvfb-run tessaline\n"
    "To split from the terminal instead: tessaline split --help\n");
// NoDisplay covers neither DISPLAY nor WAYLAND_DISPLAY being set; this covers a display that is
// named but would not open. Both end in \n, ready for printing to a terminal.
inline const QString DisplayFailed =
    QStringLiteral("Tessaline cannot open its window: the display could not be opened.\n"
                   "Check that a desktop session is running and that DISPLAY or WAYLAND_DISPLAY "
                   "names it, or run: xvfb-run tessaline\n");

} // namespace tess::window::texts
