// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's page report as read from its dump file: the count never exceeds
// the page records the report lists, and every page up to it is listed. The
// same bytes as the tool's error output give a reason safe to show.
#include "engine/pdftk/pdftkengine.h"
#include "engine/pdftk/report.h"
#include "fuzzsupport.h"

#include "util/numbers.h"

#include <algorithm>

namespace {

const QString CountLabel = QStringLiteral("NumberOfPages: ");
const QString RecordLabel = QStringLiteral("PageMediaNumber: ");

// The report's lines, split at every CR and LF (a report read as UTF-16 may
// hold lone surrogates, which a regular expression refuses); a byte-order
// mark at the very start is no part of the first line.
QStringList Lines(QString text) {
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

// The documented count, the slow way: after the first count line's label,
// the longest run of which every leading part reads as a number, rounded.
int DocumentedCount(const QString& text) {
    qsizetype at = -1;
    for (qsizetype i = text.indexOf(CountLabel); i >= 0; i = text.indexOf(CountLabel, i + 1)) {
        if (i == 0 || text.at(i - 1) == u'\n' || text.at(i - 1) == u'\r' ||
            (i == 1 && text.at(0) == QChar::ByteOrderMark)) {
            at = i + CountLabel.size();
            break;
        }
    }
    if (at < 0)
        return 0;
    qsizetype length = 0;
    while (at + length < text.size() && tess::util::ReadsAsNumber(text.mid(at, length + 1)))
        ++length;
    const std::optional<double> number = tess::util::ParseNumber(text.mid(at, length));
    return number ? tess::util::RoundHalfEven(*number).value_or(0) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzsupport;
    const QByteArray bytes = Bytes(data, size);
    const QString path = WorkFolder() + QStringLiteral("/pagecount.txt");
    WriteFile(path, bytes);
    const QString text = tess::engine::ReadTextFile(path);

    // The file's bytes come back whole: one Latin-1 character per byte, or
    // one UTF-16 unit per two bytes behind a mark.
    if (bytes.isEmpty()) {
        FUZZ_REQUIRE(text == QStringLiteral("empty file"));
    } else if (static_cast<uchar>(bytes.at(0)) >= 0xFE) {
        FUZZ_REQUIRE(text.size() == (bytes.size() + 1) / 2);
    } else {
        FUZZ_REQUIRE(text == QString::fromLatin1(bytes));
    }

    const tess::engine::PageCount count = tess::engine::PageCountFromDump(text);
    FUZZ_REQUIRE(count.pages >= 0);
    FUZZ_REQUIRE(!count.ok() || count.pages >= 1);
    FUZZ_REQUIRE(!count.problem || count.pages == 0);

    int countLines = 0;
    QList<bool> listed(count.pages, false);
    qsizetype records = 0;
    for (const QString& line : Lines(text)) {
        if (line.startsWith(CountLabel))
            ++countLines;
        if (!line.startsWith(RecordLabel))
            continue;
        ++records;
        bool ok = false;
        const QString number = line.mid(RecordLabel.size());
        const int page = number.toInt(&ok);
        if (ok && page >= 1 && page <= count.pages && number.size() <= 9 &&
            std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c.isDigit(); }))
            listed[page - 1] = true;
    }
    // No count without a count line; never more pages than records; every
    // page from 1 to the count has its record.
    FUZZ_REQUIRE(countLines > 0 || (count.pages == 0 && !count.problem));
    FUZZ_REQUIRE(count.pages <= records);
    FUZZ_REQUIRE(!listed.contains(false));

    // Wherever the report is trusted, its count is the one its count line
    // reads as, documented.
    if (count.ok())
        FUZZ_REQUIRE(DocumentedCount(text) == count.pages);

    // The bookmarks of the same report: never more than its records, each
    // at a level from 1 and on a page of the file or none.
    const int pages = count.ok() ? count.pages : 20;
    const QList<tess::plan::Bookmark> marks = tess::engine::BookmarksFromDump(text, pages);
    FUZZ_REQUIRE(marks.size() <= text.count(QStringLiteral("BookmarkBegin")));
    for (const tess::plan::Bookmark& mark : marks)
        FUZZ_REQUIRE(mark.level >= 1 && mark.page >= 0 && mark.page <= pages);

    // The same bytes as the tool's error output: the line a reason shows is
    // one of its "Error:" lines, short, one line, without controls, and never
    // the password the tool was given.
    const QString password = QStringLiteral("s3cret pass");
    const QString said = tess::engine::ToolErrorLine(bytes, password);
    FUZZ_REQUIRE(said.isEmpty() || said.startsWith(QStringLiteral("Error:")));
    FUZZ_REQUIRE(said.size() <= tess::engine::ToolLineLimit);
    FUZZ_REQUIRE(!said.contains(password));
    FUZZ_REQUIRE(std::none_of(said.cbegin(), said.cend(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Other_Format ||
               category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
    }));
    return 0;
}
