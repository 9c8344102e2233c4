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
    void seeds_data();
    void seeds();
    void regressions_data();
    void regressions();
};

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
        readLanguageRecord(file, *CodePage::fromNumber(codePage));
    } catch (const LanguageError &) {
        read = false;
    }
    QCOMPARE(read, readable);
    const QString fault = fuzz::checkLanguageInput(fuzz::makeInput(codePage, file));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestFuzzReplay::regressions_data()
{
    QTest::addColumn<QString>("path");
    const QDir folder(QStringLiteral(ORVATEXT_FUZZ_REGRESSIONS));
    int found = 0;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".md")))
            continue;
        QTest::addRow("%s", qPrintable(name)) << folder.filePath(name);
        ++found;
    }
    if (found == 0)
        QTest::addRow("none yet") << QString();
}

void TestFuzzReplay::regressions()
{
    QFETCH(QString, path);
    if (path.isEmpty())
        QSKIP("The fuzzer has found no fault so far");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QString fault = fuzz::checkLanguageInput(file.readAll());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
