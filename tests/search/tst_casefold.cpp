/*
 * Holds the quick ways of folding case, CaseFoldTable and FoldedSearch, against caseFolded(),
 * which folds a whole text by the rules of a locale. A table is made for one locale; its fold()
 * writes into the caller's buffer and returns false for a text it does not cover. Where it returns
 * true the result must equal the whole-text fold, and where it returns false only the refusal is
 * checked. FoldedSearch has to give the right answer for both kinds of text.
 */
#include "search/casefold.h"

#include <QRandomGenerator>
#include <QTest>

using namespace orva;

namespace {

// Turkish, Azeri, Lithuanian and Greek have case rules of their own; the others stand for the
// general rules.
const QStringList kLocales { "de_DE", "tr_TR", "az_AZ", "lt_LT", "el_GR", "en_US", "C" };

// Every character the table covers, in order.
QString everyCoveredCharacter()
{
    QString all;
    // The two ranges hold 592 and 208 characters, 800 in all. Neither contains surrogates or
    // combining accents, so the characters can be put in any order and still be a sensible text.
    for (char16_t c = 0; c < 0x250; ++c)
        all.append(QChar(c));
    for (char16_t c = 0x2000; c < 0x20D0; ++c)
        all.append(QChar(c));
    return all;
}

} // namespace

class TestCaseFold : public QObject {
    Q_OBJECT

    // Each text of a row in every locale above.
    void addTextsInEveryLocale(const char *name, const QString &text, bool covered)
    {
        for (const QString &locale : kLocales)
            QTest::addRow("%s, %s", name, qPrintable(locale)) << locale << text << covered;
    }

private Q_SLOTS:
    void tableFoldsAsTheWholeText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Whether the table folds it, or the whole-text fold must.
        QTest::addColumn<bool>("covered");

        addTextsInEveryLocale("plain", "Die Rechnung wird gedruckt.\r\nZweite Zeile", true);
        addTextsInEveryLocale("empty", "", true);
        // One character outside the ranges is enough for the whole text to be refused, although
        // the rest of it is covered.
        addTextsInEveryLocale("sharp s", "Straße, GRÖẞE", false); // ẞ is U+1E9E
        addTextsInEveryLocale("sharp s alone", "Maße und Gewichte ß", true);
        addTextsInEveryLocale("dotted and dotless i", "İstanbul ısı Iİiı", true);
        addTextsInEveryLocale("Lithuanian accented I", "ÌĮ Í Ĩ ĮJ ij", true);
        // ŉ becomes two characters in upper case, so a fold can be longer than its text.
        addTextsInEveryLocale("one character, two in upper case", "ŉ ǰ ǅ ǈ ǋ ǲ", true);
        addTextsInEveryLocale("long s and micro sign", "ſ µ ÿ Ÿ", true);
        addTextsInEveryLocale("punctuation and currency", "€ 12 – „Zitat“ … ‹a› ‰ ₺ ₹", true);
        // The length is given because the text contains a NUL, at which fromUtf16() would
        // otherwise stop. The six characters are a, NUL, b, tab, C and U+001F.
        addTextsInEveryLocale("controls and NUL", QString::fromUtf16(u"a\0b\tC\x1f", 6), true);
        // How a capital sigma is lower-cased depends on whether it ends a word, which a table of
        // single characters cannot know.
        addTextsInEveryLocale("Greek final sigma", "ΟΔΟΣ οδος Σίσυφος", false);
        addTextsInEveryLocale("Greek tonos", "Άλφα ΐ ΰ", false);
        addTextsInEveryLocale("combining dot after I", "I\u0307stanbul i\u0307", false);
        addTextsInEveryLocale("combining accents", "e\u0301 J\u0301 I\u0300", false);
        addTextsInEveryLocale("ligature", "ﬀ ﬁ", false);
        addTextsInEveryLocale("surrogate pair", "a 😀 b", false);
        addTextsInEveryLocale("Cyrillic", "Счёт", false);
        addTextsInEveryLocale("every covered character", everyCoveredCharacter(), true);
    }

    void tableFoldsAsTheWholeText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, covered);
        const QLocale loc(locale);
        const CaseFoldTable table(loc);

        QString folded;
        // The buffer has no defined content after a refusal, so it is compared only when the text
        // is covered.
        QCOMPARE(table.fold(text, folded), covered);
        if (covered)
            QCOMPARE(folded, caseFolded(loc, text));
    }

    // Characters side by side in other orders: no neighbour changes a fold.
    void shuffledCharactersFoldAsTheWholeText_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString &locale : kLocales)
            QTest::newRow(qPrintable(locale)) << locale;
    }

    void shuffledCharactersFoldAsTheWholeText()
    {
        QFETCH(QString, locale);
        const QLocale loc(locale);
        const CaseFoldTable table(loc);
        QString text = everyCoveredCharacter();
        // The fixed seed gives the same orders on every run, so a failure can be repeated.
        QRandomGenerator random(20261216);
        QString folded;
        for (int round = 0; round < 20; ++round) {
            std::shuffle(text.begin(), text.end(), random);
            QVERIFY(table.fold(text, folded));
            QCOMPARE(folded, caseFolded(loc, text));
        }
    }

    void bufferIsReused()
    {
        // One buffer goes through growing, shrinking, a refusal and an empty text. 5000 ß fold to
        // 10000 s, so the result outgrows its source; "abc" afterwards must show nothing left over
        // from it.
        const CaseFoldTable table(QLocale(QStringLiteral("de_DE")));
        QString folded;
        QVERIFY(table.fold(QString(5000, u'ß'), folded));
        QCOMPARE(folded, QString(5000, u's').repeated(2));
        QVERIFY(table.fold(u"ABC", folded));
        QCOMPARE(folded, QStringLiteral("abc"));
        QVERIFY(!table.fold(u"Ω", folded));
        QVERIFY(table.fold(u"", folded));
        QCOMPARE(folded, QString());
    }

    void searchAnswersAsTheWholeTextFold_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("found");

        // "GRÖSSE" and "Größe" both fold to "grösse", while "grosse" lacks the ö. The Greek
        // letters in the last text take it out of the table's reach, and the match must still be
        // found.
        QTest::newRow("ß and SS") << "de_DE"
                                  << "GRÖSSE" << QStringList { "Größe", "grosse", "GROESSE", "Größ", "ΣΣ größe" }
                                  << QList<bool> { true, false, false, false, true };
        QTest::newRow("Turkish i") << "tr_TR"
                                   << "istanbul" << QStringList { "İSTANBUL", "ISTANBUL", "istanbul", "I\u0307stanbul" }
                                   << QList<bool> { true, false, true, true };
        // ı is upper-cased to I like i, so both fold to i.
        QTest::newRow("dotless I elsewhere")
            << "en_US"
            << "istanbul" << QStringList { "ISTANBUL", "İSTANBUL", "ıstanbul" } << QList<bool> { true, false, true };
        // Greek capitals drop their accents.
        QTest::newRow("Greek sigma") << "el_GR"
                                     << "οδος" << QStringList { "ΟΔΟΣ", "οδοσ", "Οδός", "odos" }
                                     << QList<bool> { true, true, true, false };
        // Lithuanian keeps the dot of the i below an accent, so Ì folds to i, U+0307 and U+0300,
        // the same as the second text spelled out.
        QTest::newRow("Lithuanian Ì") << "lt_LT"
                                      << "Ì" << QStringList { "ì", "i\u0307\u0300", "Ìlgas", "I" }
                                      << QList<bool> { true, true, true, false };
        QTest::newRow("pattern across a line break")
            << "C"
            << "ONE\r\nline" << QStringList { "Line one\r\nLine two", "one line" } << QList<bool> { true, false };
        QTest::newRow("euro sign") << "de_DE"
                                   << "10 €" << QStringList { "Preis: 10 €", "10 EUR" } << QList<bool> { true, false };
    }

    void searchAnswersAsTheWholeTextFold()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, found);
        const QLocale loc(locale);
        FoldedSearch search(loc, pattern);

        QCOMPARE(search.foldedPattern(), caseFolded(loc, pattern));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const bool wholeFold = caseFolded(loc, texts.at(i)).contains(caseFolded(loc, pattern));
            // The expected answer is first checked against the whole-text fold, which tells a
            // wrong row from a wrong search. One search object serves all texts of the row, so
            // anything carried over from one text to the next would show.
            QCOMPARE(wholeFold, found.at(i));
            QCOMPARE(search.isIn(texts.at(i)), found.at(i));
        }
    }
};

QTEST_MAIN(TestCaseFold)
#include "tst_casefold.moc"
