#include "fuzztarget.h"
#include "lngcheck.h"
#include "seedcorpus.h"

#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/languagefile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace orva;

class TestFuzzReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void seeds_data();
    void seeds();
    void targetSeeds_data();
    void targetSeeds();
    void regressions_data();
    void regressions();
};

namespace {

const QList<const fuzz::FuzzTarget *> &targets()
{
    static const QList<const fuzz::FuzzTarget *> list { &fuzz::languageRecordTarget(), &fuzz::poTarget(),
        &fuzz::xliffTarget(), &fuzz::tmxTarget(), &fuzz::tmxReadTarget(), &fuzz::glossaryCsvTarget(),
        &fuzz::glossaryTbxTarget(), &fuzz::notesTarget(), &fuzz::recoveryTarget(), &fuzz::settingsTarget() };
    return list;
}

// Gives null for an unknown name. targetSeeds() can use the result directly because its names come
// from targets(); regressions() takes them from folder names and has to test it.
const fuzz::FuzzTarget *targetNamed(const QString &name)
{
    for (const fuzz::FuzzTarget *target : targets())
        if (QLatin1String(target->name) == name)
            return target;
    return nullptr;
}

} // namespace

// Qt Test calls this before any data function, so the targets are prepared before their seeds are
// asked for.
void TestFuzzReplay::initTestCase()
{
    for (const fuzz::FuzzTarget *target : targets())
        target->prepare();
}

void TestFuzzReplay::seeds_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("readable");
    for (const fuzz::Seed &seed : fuzz::seedCorpus())
        QTest::addRow("%s", qPrintable(seed.name)) << seed.codePage << seed.file << seed.readable;
}

// Each seed is what it claims to be (a language file or a refused one), and
// the properties the fuzzer checks hold for it.
void TestFuzzReplay::seeds()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, file);
    QFETCH(bool, readable);

    bool read = true;
    try {
        // The code page is dereferenced at once, so every seed must carry a number that CodePage
        // knows.
        readLanguageRecord(file, *CodePage::fromNumber(codePage));
    } catch (const LanguageError &) {
        read = false;
    }
    QCOMPARE(read, readable);
    // The check runs for refused files too, since the properties have to hold for any input.
    // makeInput() joins code page and file into the single byte array a fuzzer would supply.
    const QString fault = fuzz::checkLanguageInput(fuzz::makeInput(codePage, file));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Every target's seeds hold its properties.
void TestFuzzReplay::targetSeeds_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("input");
    for (const fuzz::FuzzTarget *target : targets())
        for (const fuzz::SeedInput &seed : target->seeds())
            QTest::addRow("%s/%s", target->name, qPrintable(seed.name))
                << QString::fromLatin1(target->name) << seed.bytes;
}

void TestFuzzReplay::targetSeeds()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, input);
    const QString fault = targetNamed(target)->check(input);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Every input a fuzzer ever found a fault with, kept in
// fuzz/regressions/<target>/ once the fault was mended.
void TestFuzzReplay::regressions_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    // The macro must expand to a string literal, set by the build. If the folder does not exist
    // the listing is empty, and the row "none yet" is added.
    const QDir root(QStringLiteral(ORVATEXT_FUZZ_REGRESSIONS));
    int found = 0;
    for (const QString &target : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(root.filePath(target));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            // Notes kept beside the inputs are not inputs themselves.
            if (name.endsWith(QLatin1String(".md")))
                continue;
            QTest::addRow("%s/%s", qPrintable(target), qPrintable(name)) << target << folder.filePath(name);
            ++found;
        }
    }
    // QFETCH needs a row to read from, so an empty folder still gets one; its empty path makes
    // regressions() skip.
    if (found == 0)
        QTest::addRow("none yet") << QString() << QString();
}

void TestFuzzReplay::regressions()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    if (path.isEmpty())
        QSKIP("The fuzzers have found no fault so far");
    const fuzz::FuzzTarget *checked = targetNamed(target);
    // Catches a folder whose name matches no target, for example after a target was renamed,
    // instead of passing over its files.
    QVERIFY2(checked, qPrintable(QStringLiteral("no fuzz target is named %1").arg(target)));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QString fault = checked->check(file.readAll());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
