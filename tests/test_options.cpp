// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's parser, its password file and its terminal output,
// without starting the program.
#include "app/options.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using tess::app::ParseCommandLine;
using tess::app::ParsedCommandLine;
using Action = tess::app::ParsedCommandLine::Action;

// A macro, not a constant, so that adjacent-literal joining can paste the list into OneMode and
// into each "cannot be used together" message.
#define ONE_MODE                                                                                   \
    "give one of --every N, --ranges TEXT, --bookmarks LEVEL, --max-size MB, --parts K, "          \
    "--at-blank, --at-text TEXT, --at-text-regex RE or --at-barcode"

namespace {

// The whole summary of a parse that finds no mode, with the "usage: " prefix that summary puts
// before every problem.
const char* const OneMode = "usage: " ONE_MODE;

// Splits on single blanks and skips empty parts, so no resulting argument can contain a blank;
// valuesWithBlanks builds its list by hand for that reason.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// The parse as one line: the action and what it carries.
QString summary(const ParsedCommandLine& parsed) {
    // Help, Version and UsageError return right away. For Split, the summary starts with "split",
    // then adds only fields that differ from their defaults, in a fixed order, so an expected line
    // lists just what its row set.
    switch (parsed.action) {
    case Action::Help:
        return QStringLiteral("help");
    case Action::Version:
        return QStringLiteral("version");
    case Action::UsageError:
        return QStringLiteral("usage: ") + parsed.problem;
    case Action::Split:
        break;
    }
    const auto& s = parsed.split;
    QString line = QStringLiteral("split");
    // When mode is empty, get_if receives nullptr and returns nullptr, so a plan-only parse prints
    // no mode, as in "split out= ext=pdf paths=".
    if (const auto* every = std::get_if<tess::plan::EveryN>(s.mode ? &*s.mode : nullptr))
        line += QStringLiteral(" every=") + QString::number(every->n);
    if (const auto* ranges = std::get_if<tess::plan::Ranges>(s.mode ? &*s.mode : nullptr))
        line += QStringLiteral(" ranges=") + ranges->text;
    if (const auto* bookmarks = std::get_if<tess::plan::Bookmarks>(s.mode ? &*s.mode : nullptr))
        line += QStringLiteral(" bookmarks=") + QString::number(bookmarks->level);
    if (const auto* size = std::get_if<tess::plan::MaxSize>(s.mode ? &*s.mode : nullptr))
        line += QStringLiteral(" bytes=") + QString::number(size->bytes);
    if (const auto* parts = std::get_if<tess::plan::Parts>(s.mode ? &*s.mode : nullptr))
        line += QStringLiteral(" parts=") + QString::number(parts->parts);
    if (const auto* marks = std::get_if<tess::plan::AtMarks>(s.mode ? &*s.mode : nullptr)) {
        using tess::plan::SeparatorHandling;
        using tess::plan::SeparatorKind;
        // Any kind other than Blank or Phrase prints as at-barcode. The regular-expression mode
        // prints as at-text followed by re=.
        line += marks->kind == SeparatorKind::Blank    ? QStringLiteral(" at-blank")
                : marks->kind == SeparatorKind::Phrase ? QStringLiteral(" at-text")
                                                       : QStringLiteral(" at-barcode");
        if (!marks->phrase.isEmpty())
            line += QStringLiteral(" phrase=") + marks->phrase;
        if (!marks->expression.isEmpty())
            line += QStringLiteral(" re=") + marks->expression;
        // The handling is printed as its enum value; the rows show "first" as 1 and "last" as 2.
        if (marks->handling)
            line +=
                QStringLiteral(" separator=") + QString::number(static_cast<int>(*marks->handling));
        // Ink is printed only when it differs from DefaultBlankInkPercent, min only when it is not
        // 1, and languages only when they are not "eng". These are the values the parser leaves
        // when those options are not given.
        if (marks->blankInkPercent != tess::plan::DefaultBlankInkPercent)
            line += QStringLiteral(" ink=") + QString::number(marks->blankInkPercent);
        if (marks->blankMin != 1)
            line += QStringLiteral(" min=") + QString::number(marks->blankMin);
        if (marks->dropBlank)
            line += QStringLiteral(" drop-blank");
        if (!marks->ocr)
            line += QStringLiteral(" no-ocr");
        if (marks->ocrLanguages != QStringLiteral("eng"))
            line += QStringLiteral(" lang=") + marks->ocrLanguages;
    }
    if (s.planOptions.keepBookmarks)
        line += QStringLiteral(" keep");
    if (!s.planOptions.namePattern.isEmpty())
        line += QStringLiteral(" name=") + s.planOptions.namePattern;
    if (s.json)
        line += QStringLiteral(" json");
    // The output folder and extension are always printed, even when the folder is empty.
    line += QStringLiteral(" out=") + s.outputFolder + QStringLiteral(" ext=") + s.extension;
    if (!s.passwordFile.isEmpty())
        line += QStringLiteral(" pw=") + s.passwordFile;
    if (s.timeoutSeconds)
        line += QStringLiteral(" timeout=") + QString::number(*s.timeoutSeconds);
    if (s.quiet)
        line += QStringLiteral(" quiet");
    if (s.dryRun)
        line += QStringLiteral(" dry");
    // Joining with '|' turns the paths a.pdf and b.pdf into "a.pdf|b.pdf".
    line += QStringLiteral(" paths=") + s.paths.join(u'|');
    return line;
}

// The columns of a table of command lines and what each parses to.
void addLineColumns() {
    // All three parse tables share these columns, so the single parse() body can check each of
    // them.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
}

// The expected value is a QByteArray, so plain literals, ok() results and sizeRefused results all
// fit as arguments.
void row(const char* name, const char* line, const QByteArray& expected) {
    QTest::newRow(name) << QString::fromUtf8(line) << QString::fromUtf8(expected);
}

// A split of "a.pdf" into "/o" with `what` parsed.
QByteArray ok(const char* what) {
    // The tail shared by every accepted row that ends with "--output /o a.pdf"; the extension
    // defaults to "pdf".
    return QByteArray(what) + " out=/o ext=pdf paths=a.pdf";
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void newModes_data();
    void newModes();
    void separatorModes_data();
    void separatorModes();
    void valuesWithBlanks();
    void passwordFile_data();
    void passwordFile();
    void passwordFileThatNeverEnds_data();
    void passwordFileThatNeverEnds();
    void terminalSafe_data();
    void terminalSafe();
};

void TestOptions::parse_data() {
    addLineColumns();
    // An empty command line asks for help.
    row("nothing", "", "help");
    row("help", "--help", "help");
    // -h anywhere wins over a command line that would otherwise split.
    row("help inside split", "split --every 2 -h", "help");
    row("version", "--version", "version");
    row("version inside split", "split --version", "version");
    row("every", "split --every 10 --output /o a.pdf b.pdf",
        "split every=10 out=/o ext=pdf paths=a.pdf|b.pdf");
    // --ext=.PDF is stored as "PDF": the leading dot is dropped and the case is kept.
    row("equals forms", "split --every=3 --output=/o --ext=.PDF --password-file=/p a.pdf",
        "split every=3 out=/o ext=PDF pw=/p paths=a.pdf");
    row("ranges", "split --ranges 2-6,8-10 --output /o a.pdf",
        "split ranges=2-6,8-10 out=/o ext=pdf paths=a.pdf");
    row("quiet and dry run", "split -q --dry-run --every 1 --output /o a.pdf",
        "split every=1 out=/o ext=pdf quiet dry paths=a.pdf");
    row("short dry run", "split -n --every 1 --output /o a.pdf",
        "split every=1 out=/o ext=pdf dry paths=a.pdf");
    row("a lone dash is a path", "split --every 1 --output /o -",
        "split every=1 out=/o ext=pdf paths=-");
    // After "--", words that look like options are taken as paths.
    row("after -- everything is a path", "split --every 1 --output /o -- --every -x.pdf",
        "split every=1 out=/o ext=pdf paths=--every|-x.pdf");
    // "--every=" gives an empty value, and the next word "4" is not taken as that value.
    row("every with an empty value", "split --every= 4 --output /o a.pdf",
        "usage: --every needs a whole number of at least 1, not \"\"");
    row("unknown command", "splitt --every 2", "usage: unknown command splitt");
    row("unknown option", "split --frobnicate a.pdf", "usage: unknown option --frobnicate");
    // A plan alone needs no mode, no output and no path.
    row("a plan alone", "split --plan p.json", "split out= ext=pdf paths=");
    row("a plan and a mode", "split --plan p.json --every 2",
        "usage: --plan and --every cannot be used together: the plan gives the pieces");
    row("a plan and a path", "split --plan p.json a.pdf",
        "usage: --plan takes the place of PATH: the plan names its files, not a.pdf");
    row("a plan and a mode's option", "split --plan p.json --drop-blank",
        "usage: --drop-blank goes with --at-blank, not with --plan");
    // The unknown option is named without the text after '=', so the value is never shown.
    row("mistyped option named without its value", "split --passwd=secret --every 2 a.pdf",
        "usage: unknown option --passwd");
    row("neither mode", "split --output /o a.pdf", OneMode);
    row("ranges: letters", "split --ranges abc --output /o a.pdf",
        "usage: --ranges: 'abc' is not a page range. Write pages like 2-6, 8-10 or 7.");
    row("ranges: page zero", "split --ranges 0-3,5 --output /o a.pdf",
        "usage: --ranges: '0-3': page numbers start at 1. Write pages like 2-6, 8-10 or 7.");
    row("ranges: two commas", "split --ranges 1,,3 --output /o a.pdf",
        "usage: --ranges: '1,,3' has an empty range between two commas or at an end. Write "
        "pages like 2-6, 8-10 or 7.");
    row("both modes", "split --every 2 --ranges 1-2 --output /o a.pdf",
        "usage: --every and --ranges cannot be used together: " ONE_MODE);
    // Open ranges such as "8-", "end-1" and "-3" are accepted here as text.
    row("open ranges", "split --ranges 8-,end-1,-3 --output /o a.pdf",
        "split ranges=8-,end-1,-3 out=/o ext=pdf paths=a.pdf");
    row("every zero", "split --every 0 --output /o a.pdf",
        "usage: --every needs a whole number of at least 1, not \"0\"");
    row("every fraction", "split --every 2.5 --output /o a.pdf",
        "usage: --every needs a whole number of at least 1, not \"2.5\"");
    // A value above 2147483647 gets its own "too large" message. A large negative value instead
    // fails the at-least-1 rule.
    row("every beyond a whole number", "split --every 99999999999 --output /o a.pdf",
        "usage: --every is too large: \"99999999999\" (at most 2147483647)");
    row("every negative and large", "split --every -99999999999 --output /o a.pdf",
        "usage: --every needs a whole number of at least 1, not \"-99999999999\"");
    row("timeout", "split --every 2 --timeout 30 --output /o a.pdf",
        "split every=2 out=/o ext=pdf timeout=30 paths=a.pdf");
    // A timeout of 0 is accepted and printed, because the optional holds a value even when that
    // value is 0.
    row("timeout none", "split --every 2 --timeout=0 --output /o a.pdf",
        "split every=2 out=/o ext=pdf timeout=0 paths=a.pdf");
    row("timeout negative", "split --every 2 --timeout -1 --output /o a.pdf",
        "usage: --timeout needs a whole number of seconds (0 for no limit), not \"-1\"");
    row("timeout too large", "split --every 2 --timeout 4294967296 --output /o a.pdf",
        "usage: --timeout is too large: \"4294967296\" (at most 2147483647)");
    row("value missing at the end", "split --every 2 a.pdf --output",
        "usage: option --output needs a value");
    row("no output", "split --every 2 a.pdf", "usage: --output DIR is required");
    // An empty --output= counts the same as no --output at all.
    row("empty output", "split --every 2 --output= a.pdf", "usage: --output DIR is required");
    row("no paths", "split --every 2 --output /o", "usage: no PDF file or folder given");
    // ".." leaves no extension once the dots are removed.
    row("extension of dots only", "split --every 2 --ext .. --output /o a.pdf",
        "usage: --ext needs an extension such as pdf, or *");
    // Every password row checks that the refusal never repeats the value; parse() also checks that
    // "secret" does not appear.
    row("password as an argument", "split --every 2 --password secret --output /o a.pdf",
        "usage: passwords are never taken as arguments (other users could read them); use "
        "--password-file FILE");
    row("password with equals", "split --password=secret",
        "usage: passwords are never taken as "
        "arguments (other users could read them); use --password-file FILE");
    // A following word that starts with "--" is not taken as --every's value, so the missing value
    // is reported.
    row("password as another option's value", "split --every --password=secret --output /o a.pdf",
        "usage: option --every needs a value");
    // The password check happens before the command word is looked at.
    row("password in place of the command", "--password=secret split --every 2",
        "usage: passwords are never taken as "
        "arguments (other users could read them); use --password-file FILE");
}

// The modes beyond --every and --ranges, the naming pattern and the JSON
// plan: each valid form, each refusal with its reason, and the modes'
// conflicts.
void TestOptions::newModes_data() {
    addLineColumns();
    row("bookmarks", "split --bookmarks 2 --output /o a.pdf", ok("split bookmarks=2"));
    row("bookmarks with equals", "split --bookmarks=1 --output /o a.pdf", ok("split bookmarks=1"));
    row("bookmarks at the bound", "split --bookmarks 100 --output /o a.pdf",
        ok("split bookmarks=100"));
    row("bookmarks zero", "split --bookmarks 0 --output /o a.pdf",
        "usage: --bookmarks needs a whole number from 1 to 100, not \"0\"");
    row("bookmarks too deep", "split --bookmarks 101 --output /o a.pdf",
        "usage: --bookmarks needs a whole number from 1 to 100, not \"101\"");
    row("bookmarks a word", "split --bookmarks top --output /o a.pdf",
        "usage: --bookmarks needs a whole number from 1 to 100, not \"top\"");
    row("bookmarks without a value", "split --output /o a.pdf --bookmarks",
        "usage: option --bookmarks needs a value");
    // Megabytes here are decimal: 2 gives 2000000 bytes, 0.5 gives 500000, and the range from
    // 0.001 to 100000 gives 1000 to 100000000000 bytes.
    row("max size whole", "split --max-size 2 --output /o a.pdf", ok("split bytes=2000000"));
    row("max size decimal", "split --max-size=0.5 --output /o a.pdf", ok("split bytes=500000"));
    row("max size leading point", "split --max-size .25 --output /o a.pdf",
        ok("split bytes=250000"));
    row("max size smallest", "split --max-size 0.001 --output /o a.pdf", ok("split bytes=1000"));
    row("max size largest", "split --max-size 100000 --output /o a.pdf",
        ok("split bytes=100000000000"));
    // Every refused size shares one message, with the value repeated in quotes.
    const auto sizeRefused = [](const char* value) -> QByteArray {
        return QByteArray("usage: --max-size needs a number of megabytes from 0.001 to 100000, "
                          "such as 0.5, not \"") +
               value + '"';
    };
    row("max size zero", "split --max-size 0 --output /o a.pdf", sizeRefused("0"));
    row("max size negative", "split --max-size -1 --output /o a.pdf", sizeRefused("-1"));
    row("max size below a kilobyte", "split --max-size 0.0001 --output /o a.pdf",
        sizeRefused("0.0001"));
    // Exponent notation, a decimal comma, a unit and "inf" are all refused, even where they could
    // be read as numbers.
    row("max size absurd", "split --max-size 1e9 --output /o a.pdf", sizeRefused("1e9"));
    row("max size too large", "split --max-size 100001 --output /o a.pdf", sizeRefused("100001"));
    row("max size with a unit", "split --max-size 5MB --output /o a.pdf", sizeRefused("5MB"));
    row("max size decimal comma", "split --max-size 0,5 --output /o a.pdf", sizeRefused("0,5"));
    row("max size not a number", "split --max-size inf --output /o a.pdf", sizeRefused("inf"));
    row("parts", "split --parts 3 --output /o a.pdf", ok("split parts=3"));
    row("parts with equals", "split --parts=1 --output /o a.pdf", ok("split parts=1"));
    row("parts zero", "split --parts 0 --output /o a.pdf",
        "usage: --parts needs a whole number from 1 to 100000, not \"0\"");
    row("parts fraction", "split --parts 2.5 --output /o a.pdf",
        "usage: --parts needs a whole number from 1 to 100000, not \"2.5\"");
    row("parts too many", "split --parts 100001 --output /o a.pdf",
        "usage: --parts needs a whole number from 1 to 100000, not \"100001\"");
    row("keep bookmarks", "split --every 2 --keep-bookmarks --output /o a.pdf",
        ok("split every=2 keep"));
    row("name", "split --parts 2 --name {base}_p{first}-{last} --output /o a.pdf",
        ok("split parts=2 name={base}_p{first}-{last}"));
    row("name with equals", "split --every 1 --name={n:2}_{title} --output /o a.pdf",
        ok("split every=1 name={n:2}_{title}"));
    row("name empty", "split --every 1 --name= --output /o a.pdf",
        "usage: --name needs a naming pattern such as \"{base}_{n}\"");
    row("name unknown placeholder", "split --every 1 --name {base}_{page} --output /o a.pdf",
        "usage: --name \"{base}_{page}\" cannot name pieces: unknown placeholder {page} (known: "
        "{base}, {n}, {n:4}, {first}, {last}, {title}, {match})");
    row("name with a slash", "split --every 1 --name sub/{n} --output /o a.pdf",
        "usage: --name \"sub/{n}\" cannot name pieces: a name cannot hold \"/\"");
    row("name hidden", "split --every 1 --name .{n} --output /o a.pdf",
        "usage: --name \".{n}\" cannot name pieces: a name that starts with \".\" would be hidden");
    row("name unclosed", "split --every 1 --name {base --output /o a.pdf",
        "usage: --name \"{base\" cannot name pieces: \"{\" without \"}\"");
    // --json alone turns on the dry run, so "dry" appears without -n.
    row("json is a dry run", "split --every 2 --json --output /o a.pdf",
        "split every=2 json out=/o ext=pdf dry paths=a.pdf");
    row("json and dry run", "split --json -n --every 2 --output /o a.pdf",
        "split every=2 json out=/o ext=pdf dry paths=a.pdf");
    row("every and parts", "split --every 2 --parts 3 --output /o a.pdf",
        "usage: --every and --parts cannot be used together: " ONE_MODE);
    row("bookmarks and max size", "split --max-size 1 --bookmarks 1 --output /o a.pdf",
        "usage: --max-size and --bookmarks cannot be used together: " ONE_MODE);
    row("ranges and parts", "split --parts 2 --ranges 1-2 --output /o a.pdf",
        "usage: --parts and --ranges cannot be used together: " ONE_MODE);
    // Giving a mode twice is not a conflict; the last value, 4, is kept.
    row("one mode twice is one mode", "split --parts 2 --parts 4 --output /o a.pdf",
        ok("split parts=4"));
    // Options without any mode get the OneMode message.
    row("no mode, only options", "split --keep-bookmarks --name {n} --output /o a.pdf", OneMode);
}

void TestOptions::newModes() {
    // QFETCH reads from the current test function's data, so calling parse() here checks the rows
    // from newModes_data.
    parse();
}

// The modes that cut where the pages say so and their options: each given
// in any order, each refused with the option named, and each option refused
// beside a mode it does not serve.
void TestOptions::separatorModes_data() {
    addLineColumns();
    row("blank", "split --at-blank --output /o a.pdf", ok("split at-blank"));
    // A mode's options may come before the mode itself; "--separator first" shows as 1.
    row("blank with its options before it",
        "split --blank-min 2 --blank-ink 0.5 --drop-blank --separator first --at-blank "
        "--output /o a.pdf",
        ok("split at-blank separator=1 ink=0.5 min=2 drop-blank"));
    row("blank ink bounds", "split --at-blank --blank-ink=100 --output /o a.pdf",
        ok("split at-blank ink=100"));
    row("text", "split --at-text Invoice --output /o a.pdf", ok("split at-text phrase=Invoice"));
    row("text without OCR in two languages",
        "split --at-text Rechnung --no-ocr --ocr-lang eng+deu --output /o a.pdf",
        ok("split at-text phrase=Rechnung no-ocr lang=eng+deu"));
    // The regular-expression mode prints as at-text with re=, and "last" shows as 2.
    row("text expression", "split --at-text-regex No\\.(\\d+) --separator last --output /o a.pdf",
        ok("split at-text re=No\\.(\\d+) separator=2"));
    row("barcode", "split --at-barcode --output /o a.pdf", ok("split at-barcode"));
    // --barcode-match is stored as the expression and printed as re=.
    row("barcode that matches", "split --barcode-match ^DOC-(.*) --at-barcode --output /o a.pdf",
        ok("split at-barcode re=^DOC-(.*)"));
    row("text empty", "split --at-text= --output /o a.pdf",
        "usage: --at-text needs the text to look for, such as \"Invoice No.\"");
    // An expression that does not compile is refused while parsing, and the engine's reason and
    // position appear in the message.
    row("expression that does not compile", "split --at-text-regex No(\\d+ --output /o a.pdf",
        "usage: --at-text-regex: the expression \"No(\\d+\" does not compile: missing closing "
        "parenthesis at position 7");
    row("barcode expression that does not compile",
        "split --at-barcode --barcode-match [a --output /o a.pdf",
        "usage: --barcode-match: the expression \"[a\" does not compile: missing terminating ] "
        "for character class at position 3");
    row("ink above all", "split --at-blank --blank-ink 101 --output /o a.pdf",
        "usage: --blank-ink needs a percentage from 0 to 100, such as 0.05, not \"101\"");
    row("ink negative", "split --at-blank --blank-ink=-1 --output /o a.pdf",
        "usage: --blank-ink needs a percentage from 0 to 100, such as 0.05, not \"-1\"");
    row("ink a word", "split --at-blank --blank-ink some --output /o a.pdf",
        "usage: --blank-ink needs a percentage from 0 to 100, such as 0.05, not \"some\"");
    row("blank min zero", "split --at-blank --blank-min 0 --output /o a.pdf",
        "usage: --blank-min needs a whole number from 1 to 100, not \"0\"");
    row("separator unknown", "split --at-blank --separator middle --output /o a.pdf",
        "usage: --separator is drop, first or last, not \"middle\"");
    row("languages malformed", "split --at-text x --ocr-lang eng,deu --output /o a.pdf",
        "usage: --ocr-lang needs languages such as eng or eng+deu, not \"eng,deu\"");
    // An option used with the wrong mode is refused, and the message names both the modes it
    // belongs to and the mode that was given.
    row("separator without its mode", "split --every 2 --separator drop --output /o a.pdf",
        "usage: --separator goes with --at-blank, --at-text, --at-text-regex, --at-barcode, not "
        "with --every");
    row("blank ink with text", "split --at-text x --blank-ink 1 --output /o a.pdf",
        "usage: --blank-ink goes with --at-blank, not with --at-text");
    row("blank min with ranges", "split --blank-min 2 --ranges 1-2 --output /o a.pdf",
        "usage: --blank-min goes with --at-blank, not with --ranges");
    row("drop blank with barcodes", "split --at-barcode --drop-blank --output /o a.pdf",
        "usage: --drop-blank goes with --at-blank, not with --at-barcode");
    row("barcode match with blank", "split --at-blank --barcode-match x --output /o a.pdf",
        "usage: --barcode-match goes with --at-barcode, not with --at-blank");
    row("OCR language with barcodes", "split --at-barcode --ocr-lang deu --output /o a.pdf",
        "usage: --ocr-lang goes with --at-text, --at-text-regex, not with --at-barcode");
    row("no OCR with parts", "split --parts 2 --no-ocr --output /o a.pdf",
        "usage: --no-ocr goes with --at-text, --at-text-regex, not with --parts");
    // With no mode at all, the OneMode message comes first rather than a "goes with" message.
    row("options of a mode without any mode", "split --blank-min 2 --output /o a.pdf", OneMode);
    row("two page modes", "split --at-blank --at-barcode --output /o a.pdf",
        "usage: --at-blank and --at-barcode cannot be used together: " ONE_MODE);
    row("text and its expression", "split --at-text a --at-text-regex b --output /o a.pdf",
        "usage: --at-text and --at-text-regex cannot be used together: " ONE_MODE);
}

void TestOptions::separatorModes() {
    parse();
}

void TestOptions::parse() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    // The line is split on single blanks, so no argument in these tables can contain a blank.
    const ParsedCommandLine parsed = ParseCommandLine(line.split(u' ', Qt::SkipEmptyParts));
    QCOMPARE(summary(parsed), expected);
    // A refused password is never repeated back.
    if (parsed.action == Action::UsageError)
        QVERIFY(!parsed.problem.contains(QStringLiteral("secret")));
}

void TestOptions::valuesWithBlanks() {
    // The list is built by hand so that values can contain blanks. The ranges text is kept exactly
    // as given, blanks included, and is read later.
    const ParsedCommandLine parsed = ParseCommandLine(
        {QStringLiteral("split"), QStringLiteral("--ranges"), QStringLiteral(" 2-6, 8-10 "),
         QStringLiteral("--output"), QStringLiteral("/my out"), QStringLiteral("my file.pdf")});
    QCOMPARE(parsed.action, Action::Split);
    QCOMPARE(std::get<tess::plan::Ranges>(*parsed.split.mode).text, QStringLiteral(" 2-6, 8-10 "));
    QCOMPARE(parsed.split.outputFolder, QStringLiteral("/my out"));
    QCOMPARE(parsed.split.paths, QStringList{QStringLiteral("my file.pdf")});
    // A range text that gives no piece is refused before anything runs.
    QCOMPARE(summary(ParseCommandLine(words("split --ranges , --output /o a.pdf"))),
             QStringLiteral("usage: --ranges: ',' has an empty range between two commas or at an "
                            "end. Write pages like 2-6, 8-10 or 7."));
}

// Only the first line is used: its LF or CR LF is stripped, a UTF-8 byte-order mark is skipped,
// blanks inside it are kept, and an empty file gives an empty password.
void TestOptions::passwordFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("password");
    QTest::newRow("one line") << QByteArray("open sesame\n") << QStringLiteral("open sesame");
    QTest::newRow("no line end") << QByteArray("pw") << QStringLiteral("pw");
    QTest::newRow("CR LF and more lines") << QByteArray("pw\r\nsecond\r\n") << QStringLiteral("pw");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFpw\n") << QStringLiteral("pw");
    QTest::newRow("blanks kept") << QByteArray(" p w \n") << QStringLiteral(" p w ");
    QTest::newRow("UTF-8") << QByteArray("Grüße\n") << QStringLiteral("Grüße");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestOptions::passwordFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    // QTemporaryDir removes the folder and the file when the test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pw"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const auto read = tess::app::ReadPasswordFile(path);
    // Even an empty file must give a value, and that value is an empty string.
    QVERIFY(read.password.has_value());
    QCOMPARE(*read.password, password);
}

// "/dev/zero" has no end, a FIFO has no writer, and "/" is a folder; each of these, like a missing
// file, must be reported as not a readable file.
void TestOptions::passwordFileThatNeverEnds_data() {
    QTest::addColumn<QString>("path"); // "<fifo>" and "<big>" are made by the test
    QTest::addColumn<QString>("problem");
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero")
                               << QStringLiteral("not a readable file");
    QTest::newRow("a FIFO") << QStringLiteral("<fifo>") << QStringLiteral("not a readable file");
    QTest::newRow("a folder") << QStringLiteral("/") << QStringLiteral("not a readable file");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/pw")
                             << QStringLiteral("not a readable file");
    QTest::newRow("too large") << QStringLiteral("<big>") << QStringLiteral("too large");
}

void TestOptions::passwordFileThatNeverEnds() {
    QFETCH(QString, path);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    // The placeholders are swapped for real files inside the temporary folder before reading.
    if (path == QStringLiteral("<fifo>")) {
        path = dir.filePath(QStringLiteral("fifo"));
        // A FIFO with mode 0600 that nothing writes to.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (path == QStringLiteral("<big>")) {
        path = dir.filePath(QStringLiteral("big"));
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Writes 65537 bytes, one more than 64 KiB, which must be refused as too large.
        big.write(QByteArray(64 * 1024 + 1, 'x'));
        big.close();
    }
    const auto read = tess::app::ReadPasswordFile(path);
    QVERIFY(!read.password.has_value());
    // The problem must name both the reason and the path.
    QVERIFY2(read.problem.contains(problem) && read.problem.contains(path),
             qPrintable(read.problem));
}

void TestOptions::terminalSafe_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keepLineBreaks");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Grüße – a.pdf") << false
                           << QStringLiteral("Grüße – a.pdf");
    // ESC and BEL are shown as \x with two upper-case hex digits, so the sequence prints as text
    // and does nothing.
    QTest::newRow("escape sequence") << QStringLiteral("a\x1b]2;pwned\x07.pdf") << false
                                     << QStringLiteral("a\\x1B]2;pwned\\x07.pdf");
    // The C1 control 0x9B and DEL are shown the same way.
    QTest::newRow("C1 control and delete")
        << QString(QChar(0x9b)) + QStringLiteral("x\x7f") << false << QStringLiteral("\\x9Bx\\x7F");
    // With keepLineBreaks, LF is kept, but CR is still shown as \x0D.
    QTest::newRow("line break kept")
        << QStringLiteral("a\nb\rc") << true << QStringLiteral("a\nb\\x0Dc");
    QTest::newRow("line break in a name")
        << QStringLiteral("a\nb") << false << QStringLiteral("a\\x0Ab");
    QTest::newRow("direction override")
        << QStringLiteral("abc\u202Etxt.exe") << true << QStringLiteral("abc\\u202Etxt.exe");
}

void TestOptions::terminalSafe() {
    QFETCH(QString, text);
    QFETCH(bool, keepLineBreaks);
    QFETCH(QString, expected);
    QCOMPARE(tess::app::TerminalSafe(text, keepLineBreaks), expected);
}

// Creates a main that runs TestOptions without a GUI application. The .moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOptions)
#include "test_options.moc"
