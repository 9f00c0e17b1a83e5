// SPDX-License-Identifier: GPL-3.0-or-later
// mkpdf OUTPUT PAGES [TITLE [LEVEL:PAGE:BOOKMARK...]]: writes a small PDF of
// PAGES pages, with the bookmarks given in outline order.
#include "minipdf.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// "2:8:Every N Pages" as an outline item.
bool ReadItem(const QString& text, minipdf::OutlineItem& item) {
    const QStringList parts = text.split(u':');
    if (parts.size() < 3)
        return false;
    bool levelOk = false;
    bool pageOk = false;
    item.level = parts.at(0).toInt(&levelOk);
    item.page = parts.at(1).toInt(&pageOk);
    item.title = parts.mid(2).join(u':');
    return levelOk && pageOk && item.level >= 1 && item.page >= 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int pages = args.size() >= 3 ? args.at(2).toInt(&ok) : 0;
    QList<minipdf::OutlineItem> outline;
    for (qsizetype i = 4; ok && i < args.size(); ++i) {
        minipdf::OutlineItem item;
        ok = ReadItem(args.at(i), item);
        outline.append(item);
    }
    if (!ok || pages < 1) {
        std::fprintf(stderr, "usage: mkpdf OUTPUT PAGES [TITLE [LEVEL:PAGE:BOOKMARK...]]\n");
        return 2;
    }
    if (!minipdf::writePdf(args.at(1), pages, args.value(3), outline)) {
        std::fprintf(stderr, "mkpdf: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
