// Two files of one language (an older release beside the new one) are told
// by their translated texts: alike in at least 90 % of the entries both have
// translated, once there are at least 20 of those.

#include "languageset/samelanguage.h"

#include "language/standardtext.h"
#include "language/translated.h"

#include <QTest>

#include <algorithm>

using namespace orva;

namespace {

// The entries whose standard text has a letter, so that a file leaving one
// as the standard text has it untranslated.
const QList<EntryRef> &entries()
{
    static const QList<EntryRef> list = [] {
        QList<EntryRef> found;
        const LanguageRecord &standard = standardRecord();
        for (Section section : recordOrder()) {
            for (int i = 0; i < standard.entryCount(section); ++i) {
                const std::optional<QString> text = standardTextOf(standard, { section, i });
                if (isToTranslate(text)
                    && std::any_of(text->begin(), text->end(), [](QChar c) { return c.isLetter(); }))
                    found.append({ section, i });
            }
        }
        return found;
    }();
    return list;
}

// The standard record with the entries from..to (exclusive) of entries()
// translated, each text the mark and the entry's place.
void translate(LanguageRecord &record, qsizetype from, qsizetype to, const QString &mark)
{
    for (qsizetype i = from; i < to; ++i)
        record.setEntry(entries()[i].section, entries()[i].index, QStringLiteral("%1 %2").arg(mark).arg(i));
}

} // namespace

class TestSameLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void likeness_data();
    void likeness();
    void untranslatedAndMissingEntriesAreNotCompared();
    void firstOfALanguageStandsForIt_data();
    void firstOfALanguageStandsForIt();
};

void TestSameLanguage::likeness_data()
{
    QTest::addColumn<int>("alike"); // entries both translate the same way
    QTest::addColumn<int>("differ"); // entries both translate, each its own way
    QTest::addColumn<int>("onlyFirst"); // entries the first file alone translates
    QTest::addColumn<int>("onlySecond");
    QTest::addColumn<bool>("same");

    QTest::newRow("90 of 100 alike") << 90 << 10 << 0 << 0 << true;
    QTest::newRow("89 of 100 alike") << 89 << 11 << 0 << 0 << false;
    QTest::newRow("180 of 200 alike") << 180 << 20 << 0 << 0 << true;
    QTest::newRow("179 of 200 alike") << 179 << 21 << 0 << 0 << false;
    QTest::newRow("every one of 300 alike") << 300 << 0 << 0 << 0 << true;
    QTest::newRow("18 of 20 alike, the fewest judged") << 18 << 2 << 0 << 0 << true;
    QTest::newRow("19 of 19 alike, too few to judge") << 19 << 0 << 0 << 0 << false;
    QTest::newRow("nearly empty files") << 5 << 0 << 3 << 2 << false;
    QTest::newRow("entries one file alone translates do not count") << 27 << 3 << 200 << 150 << true;
    QTest::newRow("an older release, half as far") << 140 << 10 << 0 << 250 << true;
    QTest::newRow("two languages") << 0 << 400 << 0 << 0 << false;
    QTest::newRow("no entry in common") << 0 << 0 << 200 << 200 << false;
}

void TestSameLanguage::likeness()
{
    QFETCH(int, alike);
    QFETCH(int, differ);
    QFETCH(int, onlyFirst);
    QFETCH(int, onlySecond);
    QFETCH(bool, same);
    QVERIFY(alike + differ + onlyFirst + onlySecond <= entries().size());
    LanguageRecord first = standardRecord();
    LanguageRecord second = standardRecord();
    translate(first, 0, alike, QStringLiteral("de"));
    translate(second, 0, alike, QStringLiteral("de"));
    qsizetype at = alike;
    translate(first, at, at + differ, QStringLiteral("de"));
    translate(second, at, at + differ, QStringLiteral("nl"));
    at += differ;
    translate(first, at, at + onlyFirst, QStringLiteral("de"));
    at += onlyFirst;
    translate(second, at, at + onlySecond, QStringLiteral("de"));

    const Likeness found = orva::likeness(first, second, standardRecord());
    QCOMPARE(found.common, alike + differ);
    QCOMPARE(found.alike, alike);
    QCOMPARE(found.isSameLanguage(), same);
    // Which file is which makes no difference.
    QCOMPARE(orva::likeness(second, first, standardRecord()), found);
    QCOMPARE(TranslatedTexts(first, standardRecord()).translated(), alike + differ + onlyFirst);
}

// An entry left as the standard text, one past the end of a shorter
// section, and Spare, which has nothing to translate, are not compared.
void TestSameLanguage::untranslatedAndMissingEntriesAreNotCompared()
{
    LanguageRecord first = standardRecord();
    translate(first, 0, entries().size(), QStringLiteral("de"));
    LanguageRecord second = first;
    const int messages = second.entryCount(Section::Messages);
    second.resizeSection(Section::Messages, messages / 2 - 1);
    for (LanguageRecord *record : { &first, &second })
        record->setEntries(Section::Spare, { QStringLiteral("Reserve") });
    second.setEntries(Section::Spare, { QStringLiteral("Anders") });
    // The first 30 entries of second back to English, the next 30 other.
    for (qsizetype i = 0; i < 30; ++i)
        second.setEntry(
            entries()[i].section, entries()[i].index, standardRecord().entry(entries()[i].section, entries()[i].index));
    translate(second, 30, 60, QStringLiteral("nl"));

    const Likeness found = orva::likeness(first, second, standardRecord());
    const int messagesCut = messages - messages / 2;
    QCOMPARE(found.common, entries().size() - 30 - messagesCut);
    QCOMPARE(found.alike, found.common - 30);
}

// Each file is compared with the earlier ones that stand for a language, and
// takes the first of its own; a file that does not read takes no part.
void TestSameLanguage::firstOfALanguageStandsForIt_data()
{
    QTest::addColumn<QStringList>("files"); // a language mark, "-" for a file that does not read
    QTest::addColumn<QList<int>>("sameAs");
    QTest::newRow("languages of their own") << QStringList { "de", "fr", "es" } << QList<int> { -1, -1, -1 };
    QTest::newRow("an older release after the new")
        << QStringList { "de", "fr", "de-old", "es" } << QList<int> { -1, -1, 0, -1 };
    QTest::newRow("an older release first") << QStringList { "de-old", "de", "fr" } << QList<int> { -1, 0, -1 };
    QTest::newRow("three of a language") << QStringList { "fr", "de", "de-old", "de" } << QList<int> { -1, -1, 1, 1 };
    QTest::newRow("a file that does not read")
        << QStringList { "-", "de", "-", "de-old" } << QList<int> { -1, -1, -1, 1 };
}

void TestSameLanguage::firstOfALanguageStandsForIt()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, sameAs);
    QList<std::optional<LanguageRecord>> records;
    for (const QString &file : files) {
        if (file == QLatin1String("-")) {
            records.append(std::nullopt);
            continue;
        }
        // An older release: the same language in 95 of 100 texts.
        const bool old = file.endsWith(QLatin1String("-old"));
        const QString language = old ? file.chopped(4) : file;
        LanguageRecord record = standardRecord();
        translate(record, 0, 100, language);
        if (old)
            translate(record, 95, 100, QStringLiteral("alt"));
        records.append(record);
    }
    QList<const LanguageRecord *> pointers;
    for (const std::optional<LanguageRecord> &record : records)
        pointers.append(record ? &*record : nullptr);

    const QList<SameLanguage> found = findSameLanguages(pointers, standardRecord());
    QCOMPARE(sameLanguageIndexes(found), sameAs);
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i].as < 0)
            continue;
        QCOMPARE(found[i].likeness.common, 100);
        QVERIFY(found[i].likeness.alike >= 95);
    }
}

QTEST_GUILESS_MAIN(TestSameLanguage)
#include "tst_samelanguage.moc"
