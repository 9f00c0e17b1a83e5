// Splits one 20-page PDF into 20 one-page pieces through the split run, and
// makes the same 20 pdftk calls directly, then prints both times and their
// ratio. The run's own cost over the tool's should stay within 10%.
//
// Usage: bench_split [rounds]   (default 3; the median of the rounds counts)
//
// Each way of splitting is one Contender; a further front end (the command
// line, for instance) is compared by adding a contender to the table in main.

#include "engine/splitcontrols.h"
#include "engine/splitrun.h"
#include "minipdf.h"
#include "util/paths.h"
#include "util/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int PageCount = 20;

// The window interface with nobody in front of it: messages go to standard
// error, questions are declined, the bar only keeps its state.
class NullUi : public tess::Ui, public tess::ProgressBar {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    bool askYesNo(const QString&) override { return false; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    void showErrorReport(const QString& text) override {
        std::fprintf(stderr, "error report: %s\n", qPrintable(text));
    }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    QStringList chooseFiles(const QString&, const QString&) override { return {}; }
    void openFolder(const QString&) override {}
    void setBusy(bool busy) override { m_busy = busy; }
    bool isBusy() const override { return m_busy; }
    void yield() override { QCoreApplication::processEvents(); }
    tess::ProgressBar* progressBar() override { return this; }

    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }

    QStringList messages;

private:
    bool m_busy = false;
    QString m_text;
    int m_value = 0;
};

struct Controls : tess::engine::SplitControls {
    int listCount() const override { return static_cast<int>(files.size()); }
    QString listItem(int position) const override { return files.value(position - 1); }
    QString text1() const override { return outputFolder; }
    QString text2() const override { return {}; }
    QString combo1() const override { return QStringLiteral(" Split every 1 page"); }
    bool option1() const override { return true; }
    bool option2() const override { return false; }
    int check1() const override { return 0; }

    QStringList files;
    QString outputFolder;
};

// One batch to split: the input files and a fresh output folder per round.
struct Batch {
    QStringList files;
    QString outputRoot;
};

struct Contender {
    const char* name;
    std::function<bool(const Batch&, const QString& outputFolder)> split;
};

bool splitThroughRun(const Batch& batch, const QString& outputFolder) {
    NullUi ui;
    Controls controls;
    controls.files = batch.files;
    controls.outputFolder = outputFolder;
    tess::engine::SplitRun run(ui, controls);
    run.PushButton2_Click();
    return run.summary().succeeded() &&
           run.summary().writtenPieces.size() == batch.files.size() * PageCount;
}

// The baseline: the tool alone, one call per page, as a script would run it.
bool splitDirectly(const Batch& batch, const QString& outputFolder) {
    bool ok = true;
    for (const QString& input : batch.files) {
        const QString base = QFileInfo(input).completeBaseName();
        for (int page = 1; page <= PageCount; ++page) {
            const QString output =
                outputFolder + u'/' + base + u'-' + QString::number(page) + QStringLiteral(".pdf");
            QProcess tool;
            tool.setStandardInputFile(QProcess::nullDevice());
            tool.setStandardOutputFile(QProcess::nullDevice());
            tool.setStandardErrorFile(QProcess::nullDevice());
            tool.start(tess::util::ToolPath(),
                       {input, QStringLiteral("cat"),
                        QString::number(page) + u'-' + QString::number(page),
                        QStringLiteral("output"), output});
            ok = tool.waitForFinished(-1) && tool.exitCode() == 0 && ok;
        }
    }
    return ok;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    QTemporaryDir dir;
    Batch batch;
    batch.outputRoot = dir.path();
    const QString input = dir.filePath(QStringLiteral("bench.pdf"));
    if (!minipdf::writePdf(input, PageCount)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
        return 1;
    }
    batch.files = {input};

    const QList<Contender> contenders = {{"split run", splitThroughRun},
                                         {"direct pdftk calls", splitDirectly}};
    QList<QList<double>> seconds(contenders.size());

    // One untimed batch first, so the tool's files are in the cache for all.
    const QString warmUp = dir.filePath(QStringLiteral("warm-up"));
    QDir().mkpath(warmUp);
    splitDirectly(batch, warmUp);

    std::printf("%d-page PDF into %d one-page pieces, tool: %s, %d rounds\n"
                "(the run also asks the tool for the page count: %d calls against %d)\n",
                PageCount, PageCount, qPrintable(tess::util::ToolPath()), rounds, PageCount + 1,
                PageCount);
    for (int round = 1; round <= rounds; ++round) {
        // Alternate the order, so neither side always runs on a warmer machine.
        for (qsizetype i = 0; i < contenders.size(); ++i) {
            const qsizetype c = round % 2 ? i : contenders.size() - 1 - i;
            const QString out = dir.filePath(QStringLiteral("round%1-%2").arg(round).arg(c));
            QDir().mkpath(out);
            QElapsedTimer timer;
            timer.start();
            const bool ok = contenders.at(c).split(batch, out);
            const double elapsed = timer.nsecsElapsed() / 1e9;
            seconds[c].append(elapsed);
            std::printf("round %d  %-20s %8.3f s%s\n", round, contenders.at(c).name, elapsed,
                        ok ? "" : "  (FAILED: pieces missing)");
            if (!ok)
                return 1;
        }
    }

    for (qsizetype c = 0; c < contenders.size(); ++c)
        std::printf("%-28s median %8.3f s   best %8.3f s\n", contenders.at(c).name,
                    median(seconds.at(c)),
                    *std::min_element(seconds.at(c).cbegin(), seconds.at(c).cend()));
    const double run = median(seconds.at(0));
    const double direct = median(seconds.at(1));
    std::printf("ratio run / direct (medians) %8.3f   (target at most 1.10)\n", run / direct);
    std::printf("ratio run / direct (best)    %8.3f\n",
                *std::min_element(seconds.at(0).cbegin(), seconds.at(0).cend()) /
                    *std::min_element(seconds.at(1).cbegin(), seconds.at(1).cend()));
    std::fflush(stdout);
    return 0;
}
