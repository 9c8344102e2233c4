/*
 * Checks how language tags are compared and how they are read from free names and from file names.
 * Each of the three test functions takes its rows from the _data function before it and makes one
 * call per row, so a new case is just a new row. The two reading functions return an optional,
 * which the tests flatten to an empty string so that "no language" fits in a QString column.
 */
#include "language/languagetag.h"

#include <QTest>

using namespace orva;

class TestLanguageTag : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whether a file of one language serves as one of another: the same
    // primary language, and the region or script asked for, or none.
    void takes_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("takes");
        QTest::newRow("the same") << QStringLiteral("de") << QStringLiteral("de") << true;
        // The wanted tag names no region, so the AT in the given one doesn't matter. Case and the
        // choice of hyphen or underscore make no difference either, as the next row shows.
        QTest::newRow("any region of the language") << QStringLiteral("de") << QStringLiteral("de-AT") << true;
        QTest::newRow("gettext's spelling, case aside") << QStringLiteral("DE") << QStringLiteral("de_at") << true;
        QTest::newRow("the region asked for") << QStringLiteral("pt-BR") << QStringLiteral("pt_BR") << true;
        // A missing region on the given side is accepted too; only two regions that differ, as in
        // the next row, rule the file out.
        QTest::newRow("no region given") << QStringLiteral("pt-BR") << QStringLiteral("pt") << true;
        QTest::newRow("another region") << QStringLiteral("pt-BR") << QStringLiteral("pt-PT") << false;
        QTest::newRow("another language") << QStringLiteral("de") << QStringLiteral("fr") << false;
        // The language part has to match as a whole, so a plain startsWith() test would fail this
        // row.
        QTest::newRow("a prefix is no language") << QStringLiteral("d") << QStringLiteral("de") << false;
        QTest::newRow("the script asked for") << QStringLiteral("zh-Hant") << QStringLiteral("zh-Hant-TW") << true;
        QTest::newRow("another script") << QStringLiteral("zh-Hant") << QStringLiteral("zh-Hans") << false;
        // The region isn't always the second part: TW has to be matched with the TW after Hant,
        // and the script, which wasn't asked for, is ignored.
        QTest::newRow("a region beside a script") << QStringLiteral("zh-TW") << QStringLiteral("zh-Hant-TW") << true;
        // Both ".UTF-8" and "@latin" have to be left out of the comparison, which leaves sr_RS
        // against sr-RS.
        QTest::newRow("a locale's charset and modifier")
            << QStringLiteral("sr-RS") << QStringLiteral("sr_RS.UTF-8@latin") << true;
        // An empty tag matches nothing on either side, unlike a tag that merely lacks a region.
        QTest::newRow("nothing wanted") << QString() << QStringLiteral("de") << false;
        QTest::newRow("nothing given") << QStringLiteral("de") << QString() << false;
    }
    void takes()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, given);
        QFETCH(bool, takes);
        QCOMPARE(languageTakes(wanted, given), takes);
    }

    // The language a name gives, as a PO header or a file's name writes it.
    void fromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language"); // empty for none
        QTest::newRow("tag") << QStringLiteral("de") << QStringLiteral("de");
        // The result is written with a hyphen whatever separator the name used.
        QTest::newRow("tag with a region") << QStringLiteral("pt_BR") << QStringLiteral("pt-BR");
        QTest::newRow("English name") << QStringLiteral("German") << QStringLiteral("de");
        QTest::newRow("own name, any case") << QStringLiteral("fran\u00e7ais") << QStringLiteral("fr");
        // The modifier is dropped here, whereas a file name that carries one gives no language at
        // all; see fromFileName_data().
        QTest::newRow("gettext's modifier") << QStringLiteral("sr_RS@latin") << QStringLiteral("sr-RS");
        QTest::newRow("spaces around") << QStringLiteral(" cs ") << QStringLiteral("cs");
        QTest::newRow("no language") << QStringLiteral("release") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void fromName()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        // value_or() turns a missing result into the empty string that the rows use for "none".
        QCOMPARE(languageFromName(name).value_or(QString()), language);
    }

    // A file's name is read whole: "old-de.lng" names no language.
    void fromFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("language");
        // The directory plays no part in the result, and neither does the case of the suffix, as
        // the "Deutsch.LNG" row shows.
        QTest::newRow("tag") << QStringLiteral("/tmp/release/de.lng") << QStringLiteral("de");
        QTest::newRow("region") << QStringLiteral("pt_BR.lng") << QStringLiteral("pt-BR");
        QTest::newRow("name") << QStringLiteral("Deutsch.LNG") << QStringLiteral("de");
        QTest::newRow("more than a language") << QStringLiteral("old-de.lng") << QString();
        QTest::newRow("a modifier is part of the name") << QStringLiteral("sr@latin.lng") << QString();
    }
    void fromFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, language);
        QCOMPARE(languageFromFileName(path).value_or(QString()), language);
    }
};

QTEST_APPLESS_MAIN(TestLanguageTag)
#include "tst_languagetag.moc"
