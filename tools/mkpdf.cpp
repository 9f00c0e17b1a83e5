// mkpdf OUTPUT PAGES [TITLE]: writes a small PDF of PAGES pages.
#include "minipdf.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int pages = args.size() >= 3 ? args.at(2).toInt(&ok) : 0;
    if (!ok || pages < 1) {
        std::fprintf(stderr, "usage: mkpdf OUTPUT PAGES [TITLE]\n");
        return 2;
    }
    if (!minipdf::writePdf(args.at(1), pages, args.value(3))) {
        std::fprintf(stderr, "mkpdf: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
