// SPDX-License-Identifier: GPL-3.0-or-later
// Passwords in a split run: asked per file while the batch asks for them,
// asked again when wrong, never fatal when not needed, and told how to give
// one when the batch does not ask. With either engine, on real encrypted
// files encrypted as pdftk encrypts.

#include "engine/fallback.h"
#include "engine/qpdf/qpdfengine.h"
#include "run/batchsource.h"
#include "run/splitrun.h"
#include "run/texts.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Wrong =
    QStringLiteral("That password does not open the file. Try again, or leave the box blank.\r\n");

std::unique_ptr<tess::engine::SplitEngine> MakeEngine(bool builtin) {
    if (builtin)
        return std::make_unique<tess::engine::QpdfEngine>();
    return std::make_unique<tess::engine::PdftkWithFallback>();
}

} // namespace

class TestPasswords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void flow_data();
    void flow();

private:
    QTemporaryDir m_fixtures;
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_out;
    // Fixtures by name: plain, locked and locked2 ("s3cret"), other
    // ("other"), owner (an owner password only).
    QString fixture(const QString& name) const {
        return m_fixtures.filePath(name + QStringLiteral(".pdf"));
    }
    bool encrypt(const QString& name, const QString& user, const QString& owner);
};

void TestPasswords::initTestCase() {
    QVERIFY(m_fixtures.isValid());
    testsupport::makePdf(fixture(QStringLiteral("plain")), 2);
    QVERIFY(encrypt(QStringLiteral("locked"), QStringLiteral("s3cret"), QStringLiteral("s3cret")));
    QVERIFY(encrypt(QStringLiteral("other"), QStringLiteral("other"), QStringLiteral("other")));
    QVERIFY(encrypt(QStringLiteral("owner"), QString(), QStringLiteral("the owner's")));
    // "locked2": another file with the same password.
    QVERIFY(QFile::copy(fixture(QStringLiteral("locked")), fixture(QStringLiteral("locked2"))));
}

// Writes the fixture `name`: "plain" encrypted as pdftk's user_pw and
// owner_pw encrypt (AES-128, no printing, copying or changes). qpdf does it
// in a fraction of the time pdftk's Java start takes; the cases are about
// pdftk reading such files, not writing them.
bool TestPasswords::encrypt(const QString& name, const QString& user, const QString& owner) {
    return QProcess::execute(QStringLiteral("qpdf"),
                             {QStringLiteral("--encrypt"), user, owner, QStringLiteral("128"),
                              QStringLiteral("--use-aes=y"), QStringLiteral("--extract=n"),
                              QStringLiteral("--print=none"), QStringLiteral("--modify=none"),
                              QStringLiteral("--"), fixture(QStringLiteral("plain")),
                              fixture(name)}) == 0;
}

void TestPasswords::init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_out = m_dir->path();
}

void TestPasswords::flow_data() {
    QTest::addColumn<bool>("builtin");
    QTest::addColumn<bool>("ask");            // the batch asks for passwords
    QTest::addColumn<QStringList>("files");   // fixtures, in order
    QTest::addColumn<QStringList>("answers"); // typed, in order ("" leaves it blank)
    QTest::addColumn<QList<bool>>("forRest"); // "for the rest" ticked at each prompt
    QTest::addColumn<QStringList>("prompts"); // whose prompt, "!" before a repeated one
    QTest::addColumn<QStringList>("written"); // fixtures whose pieces were written
    QTest::addColumn<QString>("unreadable");  // the reason of the file not read, if any
    for (const bool builtin : {false, true}) {
        const char* engine = builtin ? "built-in" : "pdftk";
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", engine, name) << builtin;
        };
        row("none needed") << true << QStringList{QStringLiteral("plain")} << QStringList{QString()}
                           << QList<bool>{} << QStringList{QStringLiteral("plain")}
                           << QStringList{QStringLiteral("plain")} << QString();
        row("for the rest of the batch")
            << true << QStringList{QStringLiteral("locked"), QStringLiteral("locked2")}
            << QStringList{QStringLiteral("s3cret")} << QList<bool>{true}
            << QStringList{QStringLiteral("locked")}
            << QStringList{QStringLiteral("locked"), QStringLiteral("locked2")} << QString();
        row("the rest's password does not open the next")
            << true << QStringList{QStringLiteral("locked"), QStringLiteral("other")}
            << QStringList{QStringLiteral("s3cret"), QStringLiteral("other")}
            << QList<bool>{true, false}
            << QStringList{QStringLiteral("locked"), QStringLiteral("other")}
            << QStringList{QStringLiteral("locked"), QStringLiteral("other")} << QString();
        row("wrong, then right") << true << QStringList{QStringLiteral("locked")}
                                 << QStringList{QStringLiteral("nope"), QStringLiteral("s3cret")}
                                 << QList<bool>{}
                                 << QStringList{QStringLiteral("locked"), QStringLiteral("!locked")}
                                 << QStringList{QStringLiteral("locked")} << QString();
        row("three wrong") << true << QStringList{QStringLiteral("locked")}
                           << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                          QStringLiteral("c")}
                           << QList<bool>{}
                           << QStringList{QStringLiteral("locked"), QStringLiteral("!locked"),
                                          QStringLiteral("!locked")}
                           << QStringList{}
                           << QStringLiteral("the password does not open the file");
        row("owner password only, anything typed")
            << true << QStringList{QStringLiteral("owner")}
            << QStringList{QStringLiteral("whatever")} << QList<bool>{}
            << QStringList{QStringLiteral("owner")} << QStringList{QStringLiteral("owner")}
            << QString();
        // Asked and not given: how to give one is no news then.
        row("cancelled") << true << QStringList{QStringLiteral("locked")} << QStringList{}
                         << QList<bool>{} << QStringList{QStringLiteral("locked")} << QStringList{}
                         << QStringLiteral("the file is password protected and no password was "
                                           "given");
        row("not asked") << false << QStringList{QStringLiteral("locked")} << QStringList{}
                         << QList<bool>{} << QStringList{} << QStringList{}
                         << QStringLiteral("the file is password protected and no password was "
                                           "given; give it with --password-file FILE");
    }
}

void TestPasswords::flow() {
    QFETCH(bool, builtin);
    QFETCH(bool, ask);
    QFETCH(QStringList, files);
    QFETCH(QStringList, answers);
    QFETCH(QList<bool>, forRest);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, written);
    QFETCH(QString, unreadable);
    tess::run::FixedBatch batch;
    for (const QString& name : std::as_const(files))
        batch.files.append(fixture(name));
    batch.folder = m_out;
    batch.choice = tess::plan::SplitMode(tess::plan::EveryN{2});
    batch.askPassword = ask;
    batch.hint = QStringLiteral("give it with --password-file FILE");
    testsupport::FakeUi ui;
    ui.inputAnswers = answers;
    ui.forRestAnswers = forRest;
    const auto engine = MakeEngine(builtin);
    tess::run::SplitRun run(ui, batch, *engine);
    run.start();

    QStringList asked;
    for (const testsupport::FakeUi::Prompt& prompt : std::as_const(ui.prompts)) {
        QCOMPARE(prompt.title, tess::run::texts::PasswordTitle);
        QString whose = prompt.prompt;
        const bool again = whose.startsWith(Wrong);
        whose.remove(0, again ? Wrong.size() : 0);
        for (const QString& name : std::as_const(files)) {
            if (whose == tess::run::texts::PasswordPrompt(fixture(name)))
                asked.append((again ? QStringLiteral("!") : QString()) + name);
        }
    }
    QCOMPARE(asked, prompts);
    QStringList expected;
    for (const QString& name : std::as_const(written))
        expected.append(name + QStringLiteral("-0001.pdf:1,2"));
    QCOMPARE(testsupport::folderPieces(m_out), expected);
    if (unreadable.isEmpty()) {
        QVERIFY(run.summary().unreadableFiles.isEmpty());
    } else {
        QCOMPARE(run.summary().unreadableFiles.size(), 1);
        QCOMPARE(tess::plan::ReasonText(run.summary().unreadableWhy.first()), unreadable);
    }
}

QTEST_GUILESS_MAIN(TestPasswords)
#include "test_passwords.moc"
