// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop and the shell read about the program: the menu entry and
// the AppStream metainfo (checked by Debian's own validators), the icon theme
// files (the window's own picture), the manual page and the bash completion.

#include "testsupport.h"

#include "app/options.h"
#include "window/appicon.h"
#include "window/texts.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using testsupport::Finished;
using testsupport::runProgram;

namespace {

// Checks what the desktop and the shell get about the program against the program itself, using
// small helpers that find files in the source and build trees and read desktop entries, completion
// word lists and picture differences. Some slots hand files to outside validators
// (desktop-file-validate, appstreamcli, groff) and accept only a zero status with no warning or
// error in the output. Others compare built artifacts with the code they come from: the icon PNGs
// and SVG with AppIconImage, the manual page and completion with SplitOptions and UsageText.
// bashCompletion runs the real completion function inside bash, with a bash-completion framework
// installed on the machine, over a throwaway folder.
const QString AppId = QStringLiteral(TESSALINE_APP_ID);

// Paths under data/ of the source tree, for files kept as written, such as the desktop entry, the
// metainfo and the completion script.
QString sourceFile(const QString& name) {
    return QStringLiteral(TESSALINE_SOURCE_DIR "/data/") + name;
}

// Paths under data/ of the build tree, for files generated at build time: the manual page and its
// gzip copy, and the icon theme.
QString builtFile(const QString& name) {
    return QStringLiteral(TESSALINE_BUILD_DIR "/data/") + name;
}

// Builds the theme path hicolor/<folder>/apps/<id><extension>, so folder "48x48" with ".png" gives
// the 48-pixel PNG and "scalable" with ".svg" gives the SVG.
QString iconFile(const QString& folder, const QString& extension) {
    return builtFile(QStringLiteral("hicolor/") + folder + QStringLiteral("/apps/") + AppId +
                     extension);
}

// The keys of a desktop entry's main group.
QMap<QString, QString> desktopEntry(const QString& path) {
    // A later duplicate key replaces the earlier one, because QMap::insert overwrites.
    QMap<QString, QString> keys;
    // Only keys after a "[Desktop Entry]" header count; any other bracketed header switches
    // collection off until that header appears again.
    bool inMain = false;
    for (const QString& line : testsupport::readText(path).split(u'\n')) {
        // A key is split at its first '=' only, so "Exec=a=b" gives key "Exec" and value "a=b".
        // Lines without '=' (comments, blank lines) are skipped.
        if (line.startsWith(u'['))
            inMain = line == QStringLiteral("[Desktop Entry]");
        else if (inMain && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// An option's name as a word of `text`: not part of a longer option.
bool hasWord(const QString& text, const QString& name) {
    // The option must have start of line, whitespace or a double quote on each side, so
    // "--at-text" is not found inside "--at-text-regex", where a '-' follows it. Multiline lets ^
    // and $ match at each line of the help or manual, and escape() keeps option characters
    // literal.
    const QRegularExpression word(QStringLiteral("(^|[\\s\"])") + QRegularExpression::escape(name) +
                                      QStringLiteral("([\\s\"]|$)"),
                                  QRegularExpression::MultilineOption);
    return text.contains(word);
}

// The word lists of the completion script (`local takes_number="--every
// ..."`), by name.
QMap<QString, QStringList> completionLists(const QString& script) {
    // Matches only whole lines of the form local takes_<name>="..." or local flags="...". Group 1
    // is the list's name and group 2 the words between the quotes.
    static const QRegularExpression list(
        QStringLiteral("^\\s*local (takes_\\w+|flags)=\"([^\"]*)\"$"),
        QRegularExpression::MultilineOption);
    QMap<QString, QStringList> lists;
    // Repeated spaces give no empty words. If a name is declared twice, the later line wins.
    for (const QRegularExpressionMatch& match : list.globalMatch(script))
        lists.insert(match.captured(1), match.captured(2).split(u' ', Qt::SkipEmptyParts));
    return lists;
}

// The completion list an option belongs in, by what it takes: a number, a
// text (an extension has its own list, which offers pdf), a folder, a file,
// one of its choices (each choice option its own list, named after it), or
// nothing.
QString completionListOf(const tess::app::OptionSpec& option) {
    using tess::app::ValueKind;
    // This mapping has to agree with how the completion script groups its lists;
    // everyOptionIsDocumentedAndCompleted looks up the name returned here in completionLists().
    switch (option.kind) {
    case ValueKind::Count:
    case ValueKind::Megabytes:
        return QStringLiteral("takes_number");
    case ValueKind::Text:
        return option.valueName == QStringLiteral("EXT") ? QStringLiteral("takes_extension")
                                                         : QStringLiteral("takes_text");
    case ValueKind::Folder:
        return QStringLiteral("takes_folder");
    case ValueKind::File:
        return QStringLiteral("takes_file");
    case ValueKind::Choice:
        // The leading "--" is dropped, so the choice option "--engine" maps to the list
        // "takes_engine".
        return QStringLiteral("takes_") + option.name.mid(2);
    case ValueKind::None:
        return QStringLiteral("flags");
    }
    // Reached only for a kind outside the cases above. The empty name matches no list, so the
    // caller's check fails.
    return QString();
}

// How far two pictures of one size differ: the mean difference of their
// channels, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    // Both pictures are made ARGB32 so pixel() reads the same channel layout whatever their stored
    // formats are.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    // Only x's size is iterated, so the caller has to pass two pictures of one size.
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) +
                   qAbs(qBlue(p) - qBlue(q)) + qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    // Dividing by four channels per pixel keeps the result in 0 to 255. For example, one fully
    // transparent pixel (0,0,0,0) against opaque black (0,0,0,255) gives 255 / 4 = 63.75.
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

// QtTest runs the private slots in the order they are declared, and each _data slot supplies the
// rows for the slot of the same name without the suffix.
class TestDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void desktopEntryIsValid();
    void metainfoIsValid();
    void licence();
    void iconSizesAreTheWindowsPicture_data();
    void iconSizesAreTheWindowsPicture();
    void scalableIconIsTheSamePicture_data();
    void scalableIconIsTheSamePicture();
    void manualPage();
    void everyOptionIsDocumentedAndCompleted();
    void bashCompletion_data();
    void bashCompletion();
};

void TestDesktop::desktopEntryIsValid() {
    const QString path = sourceFile(AppId + QStringLiteral(".desktop"));
    // desktop-file-validate is expected on PATH. Its exit status alone does not reject warnings,
    // so the output is also scanned for "error:" and "warning:".
    const Finished check = runProgram(QStringLiteral("desktop-file-validate"), {path});
    QVERIFY2(check.status == 0, qPrintable(QStringLiteral("desktop-file-validate (Debian's "
                                                          "desktop-file-utils): ") +
                                           check.out + check.err));
    // Hints are advice; an error or a warning is not taken.
    QVERIFY2(!check.out.contains(QStringLiteral("error:")) &&
                 !check.out.contains(QStringLiteral("warning:")),
             qPrintable(check.out));

    // The key checks read the file directly, so they hold whatever the validator accepts.
    const QMap<QString, QString> keys = desktopEntry(path);
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Tessaline"));
    QCOMPARE(keys.value(QStringLiteral("GenericName")), QStringLiteral("PDF Splitter"));
    QVERIFY(!keys.value(QStringLiteral("Comment")).isEmpty());
    // The file manager passes the files it opens with the program, which
    // lists them.
    QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("tessaline %F"));
    // The Icon key names the theme icon by the application id, which is also the file name
    // iconFile() builds for the installed pictures.
    QCOMPARE(keys.value(QStringLiteral("Icon")), AppId);
    QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Office;Utility;"));
    QCOMPARE(keys.value(QStringLiteral("MimeType")), QStringLiteral("application/pdf;"));
}

void TestDesktop::metainfoIsValid() {
    const QString path = sourceFile(AppId + QStringLiteral(".metainfo.xml"));
    // --no-net keeps validation offline, so checks that need network access are not run.
    const Finished check =
        runProgram(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
    QVERIFY2(check.status == 0, qPrintable(QStringLiteral("appstreamcli (Debian's appstream): ") +
                                           check.out + check.err));
    // No warning and no error; infos are advice.
    QVERIFY2(!check.out.contains(QStringLiteral("W: ")) &&
                 !check.out.contains(QStringLiteral("E: ")),
             qPrintable(check.out));

    // It names the menu entry, the licence and the screenshots, and its
    // newest release is the version the program reports.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is streamed element by element. readElementText() consumes the element up to its
    // end tag, so nested text is not seen again.
    QXmlStreamReader xml(&file);
    QString id, launchable, licence, newestRelease, newestDate;
    QStringList screenshots;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Elements are matched by local name anywhere in the document. For the single-valued ones
        // (id, launchable, project_license) the last occurrence is kept.
        if (xml.name() == QStringLiteral("id"))
            id = xml.readElementText();
        else if (xml.name() == QStringLiteral("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QStringLiteral("project_license"))
            licence = xml.readElementText();
        else if (xml.name() == QStringLiteral("image"))
            screenshots.append(xml.readElementText().section(u'/', -1));
        else if (xml.name() == QStringLiteral("release") && newestRelease.isEmpty()) {
            // The guard keeps the first release element that has a version, which the test treats
            // as the newest, so the newer release has to come first in the file.
            newestRelease = xml.attributes().value(QStringLiteral("version")).toString();
            newestDate = xml.attributes().value(QStringLiteral("date")).toString();
        }
    }
    // A parse error ends the loop early with atEnd() true. Without this check, empty fields would
    // surface only as confusing mismatches below.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, AppId);
    QCOMPARE(launchable, AppId + QStringLiteral(".desktop"));
    QCOMPARE(licence, QStringLiteral("GPL-3.0-or-later"));
    QCOMPARE(newestRelease, QStringLiteral(TESSALINE_VERSION));

    // Each screenshot is a picture of the source tree, shown in the README.
    QCOMPARE(screenshots.size(), 4);
    const QString readme = testsupport::readText(QStringLiteral(TESSALINE_SOURCE_DIR "/README.md"));
    for (const QString& name : std::as_const(screenshots)) {
        const QImage picture(QStringLiteral(TESSALINE_SOURCE_DIR "/docs/screenshots/") + name);
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QVERIFY2(readme.contains(QStringLiteral("docs/screenshots/") + name), qPrintable(name));
    }

    // The package's changelog starts at the same release, on the same day.
    const QString changelog = testsupport::readText(sourceFile(QStringLiteral("debian/changelog")));
    // A Debian changelog opens with "package (version) distribution", so the first line has to
    // carry this build's version.
    QVERIFY(changelog.startsWith(QStringLiteral("tessaline (" TESSALINE_VERSION ") ")));
    // A Debian trailer line puts two spaces between the maintainer's address and the date. Taking
    // the text after the file's last double space, up to its line end, gives the date of the
    // trailer that closes the file. That date, parsed as RFC 2822, must fall on the metainfo
    // release's ISO date.
    const QString stamp = changelog.section(QStringLiteral("  "), -1).section(u'\n', 0, 0);
    QCOMPARE(QDateTime::fromString(stamp, Qt::RFC2822Date).date(),
             QDate::fromString(newestDate, Qt::ISODate));
}

// The licence: its whole text beside the sources, and the package's
// machine-readable copyright that names it and points at Debian's copy.
void TestDesktop::licence() {
    const QString text = testsupport::readText(QStringLiteral(TESSALINE_SOURCE_DIR "/LICENSE"));
    QVERIFY(text.contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
    QVERIFY(text.contains(QStringLiteral("Version 3, 29 June 2007")));
    const QString copyright = testsupport::readText(sourceFile(QStringLiteral("debian/copyright")));
    QVERIFY(copyright.startsWith(QStringLiteral(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    QVERIFY(copyright.contains(QStringLiteral("\nFiles: *\n")));
    QVERIFY(copyright.contains(QStringLiteral("\nLicense: GPL-3+\n")));
    QVERIFY(copyright.contains(QStringLiteral("/usr/share/common-licenses/GPL-3")));

    // Every source file says its licence in its first lines, as SPDX writes it.
    QStringList without;
    int seen = 0;
    // Only these top-level folders are walked, recursively, for C++ sources, headers, CMake lists
    // and shell scripts.
    for (const char* folder : {"src", "tests", "tools", "bench", "fuzz"}) {
        QDirIterator files(QStringLiteral(TESSALINE_SOURCE_DIR "/") + QLatin1StringView(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                            QStringLiteral("CMakeLists.txt"), QStringLiteral("*.sh")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            ++seen;
            // The tag must sit within the first 200 characters and end a line, so a file whose tag
            // line runs on past the identifier is counted as lacking it.
            const QString head = testsupport::readText(path).left(200);
            if (!head.contains(QStringLiteral("SPDX-License-Identifier: GPL-3.0-or-later\n")))
                without.append(path);
        }
    }
    // A wrong source directory would iterate nothing and leave "without" empty; this keeps the
    // check from passing on no files at all.
    QVERIFY(seen > 0);
    QVERIFY2(without.isEmpty(), qPrintable(without.join(u'\n')));
}

void TestDesktop::iconSizesAreTheWindowsPicture_data() {
    QTest::addColumn<int>("size");
    // One row per size the window code knows, named by the number, so a new size in AppIconSizes
    // needs a matching PNG in the build tree.
    for (const int size : tess::window::AppIconSizes)
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// The icon theme's pictures are made at build time from the shapes the window
// draws at run time: pixel for pixel the same.
void TestDesktop::iconSizesAreTheWindowsPicture() {
    QFETCH(int, size);
    // Theme folders are named "<size>x<size>", so 48 looks in hicolor/48x48/apps.
    const QString name = QString::number(size) + u'x' + QString::number(size);
    const QImage file(iconFile(name, QStringLiteral(".png")));
    QVERIFY2(!file.isNull(), qPrintable(iconFile(name, QStringLiteral(".png"))));
    QCOMPARE(file.size(), QSize(size, size));
    // Exact equality after conversion to one format: any single differing pixel fails.
    QCOMPARE(file.convertToFormat(QImage::Format_ARGB32),
             tess::window::AppIconImage(size).convertToFormat(QImage::Format_ARGB32));
}

void TestDesktop::scalableIconIsTheSamePicture_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("48") << 48;
    QTest::newRow("256") << 256;
}

// The SVG, drawn by an SVG renderer, shows the window's picture.
void TestDesktop::scalableIconIsTheSamePicture() {
    QFETCH(int, size);
    // Only two sizes are rendered, one small and one large, to check the SVG scales to both.
    QSvgRenderer svg(iconFile(QStringLiteral("scalable"), QStringLiteral(".svg")));
    QVERIFY(svg.isValid());
    // The SVG is drawn in a 64 by 64 user space; render() scales that view box to fill whatever
    // image it paints on.
    QCOMPARE(svg.viewBox(), QRect(0, 0, 64, 64));
    // The image starts transparent, so areas the SVG leaves empty compare against the window
    // picture's transparency.
    QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    const QImage window = tess::window::AppIconImage(size);
    // Anti-aliasing differs between the SVG renderer and the window's own painting, so an exact
    // match is not required, only a mean channel difference under 1.
    QVERIFY2(meanDifference(drawn, window) < 1.0,
             qPrintable(QString::number(meanDifference(drawn, window))));
    // Against a blank picture the difference is large: the test can see one.
    QImage blank(size, size, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // If meanDifference returned small numbers for any input, the check above would prove nothing;
    // a blank image has to score far above the threshold.
    QVERIFY(meanDifference(blank, window) > 20.0);
}

void TestDesktop::manualPage() {
    const QString page = builtFile(QStringLiteral("tessaline.1"));
    const QString text = testsupport::readText(page);
    // The page's title line carries the quoted name and version, so the page has to be regenerated
    // when the version changes.
    QVERIFY(text.contains(QStringLiteral("\"Tessaline " TESSALINE_VERSION "\"")));
    // groff reads it without a single warning.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The locale is fixed so groff reads the page as UTF-8 and its behaviour does not depend on
    // the locale of the machine running the test.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // -ww turns on all warnings and -z discards the formatted output, so only warnings reach
    // stderr; the check requires stderr to be empty.
    const Finished groff = runProgram(
        QStringLiteral("groff"),
        {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), page}, env);
    QCOMPARE(groff.status, 0);
    QCOMPARE(groff.err, QString());
    // The installed copy is the same page, compressed.
    const Finished gunzip =
        runProgram(QStringLiteral("gzip"),
                   {QStringLiteral("-dc"), builtFile(QStringLiteral("tessaline.1.gz"))});
    // The gzip copy is what gets installed, so decompressing it must give back exactly the page
    // checked above.
    QCOMPARE(gunzip.out, text);
    // It covers the window and the command line, with examples.
    for (const QString& section :
         {QStringLiteral(".SH THE WINDOW"), QStringLiteral(".SH COMMAND LINE"),
          QStringLiteral(".SH EXAMPLES"), QStringLiteral(".SH EXIT STATUS")})
        QVERIFY2(text.contains(section), qPrintable(section));

    // The window's section names every control the window has, and its keys.
    const Finished shown =
        runProgram(QStringLiteral("groff"),
                   {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-P"),
                    QStringLiteral("-cbou"), QStringLiteral("-rLL=200n"), page},
                   env);
    QCOMPARE(shown.status, 0);
    // Takes the rendered text after the first "THE WINDOW" and before the following "COMMAND
    // LINE", then collapses whitespace, so a caption broken across lines still matches.
    const QString window = shown.out.section(QStringLiteral("THE WINDOW"), 1)
                               .section(QStringLiteral("COMMAND LINE"), 0, 0)
                               .simplified();
    namespace wtexts = tess::window::texts;
    // Captions come from the window's own text constants, so renaming a control in the code fails
    // here until the manual is updated. EngineCaption is compared with its last character removed.
    for (const QString& named : {wtexts::HelpCaption,        wtexts::AddFilesCaption,
                                 wtexts::AddFolderCaption,   wtexts::ClearListCaption,
                                 wtexts::SamplesCaption,     wtexts::PasswordFrameCaption,
                                 wtexts::SplitFrameCaption,  wtexts::FixedNumberCaption,
                                 wtexts::RangeCaption,       wtexts::RangeHelpCaption,
                                 wtexts::OutputFrameCaption, wtexts::BrowseCaption,
                                 wtexts::StartCaption,       wtexts::StopCaption,
                                 wtexts::OptionsCaption,     wtexts::PreviewCaption,
                                 wtexts::OtherModeName,      wtexts::EngineCaption.chopped(1),
                                 QStringLiteral("Ctrl+O"),   QStringLiteral("Delete"),
                                 QStringLiteral("Ctrl+Z"),   QStringLiteral("Ctrl+Return"),
                                 QStringLiteral("Esc"),      QStringLiteral("F1"),
                                 QStringLiteral("Alt")})
        QVERIFY2(window.contains(named), qPrintable(named));
}

// Every option of `tessaline split` (a row of its options table, and --help
// and --version) is in its help, described in the manual page, and offered
// by the completion in the list that fits what it takes.
void TestDesktop::everyOptionIsDocumentedAndCompleted() {
    // The options table does not include --help and --version, so they are added here as bare
    // specs carrying only a name, to be checked the same way.
    QList<tess::app::OptionSpec> options = tess::app::SplitOptions();
    for (const char* name : {"--help", "--version"}) {
        tess::app::OptionSpec flag;
        flag.name = QString::fromLatin1(name);
        options.append(flag);
    }

    // What --help prints is the help the table gives.
    const QString usage = tess::app::UsageText();
    // The built program's help has to equal UsageText() exactly, so checking the usage text for
    // each option also checks what --help prints.
    const Finished help = runProgram(testsupport::builtProgram(),
                                     {QStringLiteral("split"), QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QCOMPARE(help.out, usage);
    QString manual = testsupport::readText(builtFile(QStringLiteral("tessaline.1")));
    // Roff writes a hyphen as "\-", so "--every" appears as "\-\-every" in the source; unescaping
    // lets hasWord find it.
    manual.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString script =
        testsupport::readText(sourceFile(QStringLiteral("tessaline.bash-completion")));
    const QMap<QString, QStringList> lists = completionLists(script);
    // A script whose lines don't match the declaration pattern would give no lists at all; this
    // catches that before every option fails separately.
    QVERIFY2(lists.contains(QStringLiteral("flags")), qPrintable(script));

    QStringList named;
    for (const tess::app::OptionSpec& option : std::as_const(options)) {
        named.append(option.name);
        QVERIFY2(hasWord(usage, option.name),
                 qPrintable(option.name + QStringLiteral(" is not in the help")));
        QVERIFY2(hasWord(manual, option.name),
                 qPrintable(option.name + QStringLiteral(" is not in tessaline.1")));
        // Short names are checked only against the manual, not against the help or the completion.
        if (!option.shortName.isEmpty())
            QVERIFY2(hasWord(manual, option.shortName),
                     qPrintable(option.shortName + QStringLiteral(" is not in tessaline.1")));
        const QString list = completionListOf(option);
        // Each option has to appear in the one list its kind selects, for example a Folder option
        // in takes_folder.
        QVERIFY2(lists.value(list).contains(option.name),
                 qPrintable(option.name + QStringLiteral(" is not in the completion's ") + list));
        if (option.kind == tess::app::ValueKind::Choice) {
            // Its list offers its choices.
            const QRegularExpression offered(QStringLiteral("for word in \\$") + list +
                                             QStringLiteral("; do[^}]*compgen -W \"([^\"]*)\""));
            QCOMPARE(offered.match(script).captured(1).split(u' '), option.choices);
        }
    }
    // Guards against SplitOptions() coming back nearly empty, where the loops above would check
    // almost nothing.
    QVERIFY(named.contains(QStringLiteral("--every")));
    // The completion offers no option the program does not take.
    for (auto list = lists.cbegin(); list != lists.cend(); ++list) {
        // Run the other way: every word in every list must be an option the program takes, so a
        // removed option cannot linger in the completion.
        for (const QString& word : list.value())
            QVERIFY2(named.contains(word), qPrintable(word + QStringLiteral(" in ") + list.key()));
    }
}

void TestDesktop::bashCompletion_data() {
    QTest::addColumn<QStringList>("words"); // as bash splits the line; the last is being typed
    QTest::addColumn<QStringList>("offered");

    // Folders are offered wherever files are, and B.PDF shows the match ignores case; notes.txt is
    // left out because it is not a PDF.
    const QStringList pdfsAndFolders{QStringLiteral("a.pdf"), QStringLiteral("B.PDF"),
                                     QStringLiteral("scans")};
    // A trailing space yields a final empty word: "tessaline " gives ["tessaline", ""], the state
    // where nothing of the next word has been typed yet.
    const auto line = [](const char* text) {
        QStringList words = QString::fromLatin1(text).split(u' ');
        return words;
    };
    QTest::newRow("the command or files for the window")
        << line("tessaline ") << QStringList{QStringLiteral("split")} + pdfsAndFolders;
    QTest::newRow("the command") << line("tessaline sp") << QStringList{QStringLiteral("split")};
    QTest::newRow("first options")
        << line("tessaline --")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--version")};
    // This is the whole list in no particular order, since bashCompletion sorts both sides; adding
    // an option needs a new entry here.
    QTest::newRow("every option of split") << line("tessaline split --")
                                           << QStringList{QStringLiteral("--every"),
                                                          QStringLiteral("--ranges"),
                                                          QStringLiteral("--output"),
                                                          QStringLiteral("--password-file"),
                                                          QStringLiteral("--ext"),
                                                          QStringLiteral("--quiet"),
                                                          QStringLiteral("--dry-run"),
                                                          QStringLiteral("--help"),
                                                          QStringLiteral("--version"),
                                                          QStringLiteral("--jobs"),
                                                          QStringLiteral("--timeout"),
                                                          QStringLiteral("--engine"),
                                                          QStringLiteral("--bookmarks"),
                                                          QStringLiteral("--max-size"),
                                                          QStringLiteral("--parts"),
                                                          QStringLiteral("--name"),
                                                          QStringLiteral("--keep-bookmarks"),
                                                          QStringLiteral("--json"),
                                                          QStringLiteral("--existing"),
                                                          QStringLiteral("--report"),
                                                          QStringLiteral("--keep-encryption"),
                                                          QStringLiteral("--at-blank"),
                                                          QStringLiteral("--at-text"),
                                                          QStringLiteral("--at-text-regex"),
                                                          QStringLiteral("--at-barcode"),
                                                          QStringLiteral("--separator"),
                                                          QStringLiteral("--blank-ink"),
                                                          QStringLiteral("--blank-min"),
                                                          QStringLiteral("--drop-blank"),
                                                          QStringLiteral("--barcode-match"),
                                                          QStringLiteral("--ocr-lang"),
                                                          QStringLiteral("--no-ocr"),
                                                          QStringLiteral("--plan")};
    QTest::newRow("an option begun")
        << line("tessaline split --e")
        << QStringList{QStringLiteral("--every"), QStringLiteral("--ext"),
                       QStringLiteral("--engine"), QStringLiteral("--existing")};
    QTest::newRow("engine takes a name")
        << line("tessaline split --engine ")
        << QStringList{QStringLiteral("pdftk"), QStringLiteral("builtin")};
    QTest::newRow("output takes a folder")
        << line("tessaline split --output ") << QStringList{QStringLiteral("scans")};
    // Bash's word breaks split "--output=s" into "--output", "=" and "s", so the words are given
    // by hand. Only the folder starting with "s" is offered.
    QTest::newRow("output= takes a folder")
        << QStringList{QStringLiteral("tessaline"), QStringLiteral("split"),
                       QStringLiteral("--output"), QStringLiteral("="), QStringLiteral("s")}
        << QStringList{QStringLiteral("scans")};
    // Numbers, ranges, names and sizes have nothing to offer, so these rows expect an empty reply.
    QTest::newRow("every takes a number") << line("tessaline split --every ") << QStringList();
    QTest::newRow("ranges take a text") << line("tessaline split --ranges ") << QStringList();
    QTest::newRow("name takes a pattern") << line("tessaline split --name ") << QStringList();
    QTest::newRow("max size takes a number")
        << line("tessaline split --max-size ") << QStringList();
    QTest::newRow("ext offers pdf")
        << line("tessaline split --ext ") << QStringList{QStringLiteral("pdf")};
    // Unlike the inputs to split, the password file may be any file, so the text file is offered
    // too.
    QTest::newRow("password file takes any file")
        << line("tessaline split --password-file ")
        << pdfsAndFolders + QStringList{QStringLiteral("notes.txt")};
    QTest::newRow("PDF files and folders to split")
        << line("tessaline split --every 2 --output scans ") << pdfsAndFolders;
    // After "--" every word is a path, and no entry in the folder starts with "--", so nothing is
    // offered.
    QTest::newRow("after --, paths only") << line("tessaline split -- --") << QStringList();
    QTest::newRow("more files for the window") << line("tessaline a.pdf ") << pdfsAndFolders;
}

// The completion, loaded by bash-completion as an installed one is, in a
// folder holding PDF files, a text file and a folder.
void TestDesktop::bashCompletion() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    const QString framework = QStringLiteral("/usr/share/bash-completion/bash_completion");
    // The framework provides the helpers the completion script uses, and its absence is reported
    // as a setup problem rather than a wrong reply.
    QVERIFY2(QFile::exists(framework), "bash-completion is missing: install bash-completion");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Opening each file for writing creates it empty, which is all the completion needs to see.
    for (const char* name : {"a.pdf", "B.PDF", "notes.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("scans")));

    // With bash -c, "completion" becomes $0 and the framework, the script and the folder become $1
    // to $3. After the two shifts the typed words remain, and COMP_CWORD points at the last one.
    // The function gets the command, the current word and the previous word, and its reply is
    // printed one word per line.
    const QString script = QStringLiteral(R"(
source "$1"
source "$2"
shift 2
cd "$1"
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
COMPREPLY=()
_tessaline tessaline "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)");
    // The words are appended after the folder, so each ends up as one element of COMP_WORDS
    // whatever spaces or characters it holds.
    const Finished run = runProgram(
        QStringLiteral("bash"),
        QStringList{QStringLiteral("-c"), script, QStringLiteral("completion"), framework,
                    sourceFile(QStringLiteral("tessaline.bash-completion")), dir.path()} +
            words);
    QCOMPARE(run.status, 0);
    // An empty COMPREPLY still prints one empty line; SkipEmptyParts turns that into an empty
    // list.
    QStringList got = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Sorting both sides makes the comparison ignore the order compgen produces the words in.
    got.sort();
    offered.sort();
    QCOMPARE(got, offered);
}

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
