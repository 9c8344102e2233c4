/*
 * Checks how two texts are compared word by word and how an index of segments ranks what it finds.
 * A text becomes a key, the key becomes words, and the words changed between two texts give a
 * distance and a percent; the look-up tests build on those figures. The index tests fill indexes
 * of their own with segment() and read the result through translations() and percentsOf(), so they
 * share no state and may run in any order. The random tests start from fixed seeds and judge the
 * quicker code by a plainer calculation of the same result.
 */
#include "memory/segmentindex.h"
#include "memory/similarity.h"

#include <QTest>

#include <random>

using namespace orva;

namespace {

// The default origin is what the tests expect wherever they check an origin they did not give.
// Without an entry, a segment counts as coming from elsewhere than the open file, so passing over
// an edited entry does not touch it.
Segment segment(const QString &english, const QString &translation, const QString &origin = QStringLiteral("m.tmx"),
    std::optional<EntryRef> entry = std::nullopt)
{
    return Segment { english, translation, origin, entry };
}

// Keeps the order of the suggestions, so that comparing the list also checks the ranking. Most
// tests give each segment a translation that tells which one it was.
QStringList translations(const QList<Suggestion> &suggestions)
{
    QStringList list;
    for (const Suggestion &s : suggestions)
        list.append(s.translation);
    return list;
}

// Used beside translations(): the same place in both lists is the same suggestion.
QList<int> percentsOf(const QList<Suggestion> &suggestions)
{
    QList<int> list;
    for (const Suggestion &s : suggestions)
        list.append(s.percent);
    return list;
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. A failed QCOMPARE or QVERIFY returns from the slot at once, so later checks of
// that row do not run.
class TestSimilarity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The words expected here are those of the key, not of the English itself: keys() splits what
    // matchKey returns.
    void keys_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("words");
        // The single ampersand goes without leaving a gap, so the word is not split in two.
        QTest::newRow("access key") << QStringLiteral("Sa&ve") << QStringLiteral("save") << QStringList { "save" };
        // A doubled ampersand stands for one literal character, which stays in the key as a word
        // of its own; the single one before "Close" is dropped.
        QTest::newRow("ampersand") << QStringLiteral("Save && &Close") << QStringLiteral("save & close")
                                   << QStringList { "save", "&", "close" };
        // Carriage return, line feed, tab and space all count as spacing: each run becomes one
        // space, and none is left at the ends.
        QTest::newRow("line breaks and runs of spaces")
            << QStringLiteral("  First line\r\n\r\nSecond\tline ") << QStringLiteral("first line second line")
            << QStringList { "first", "line", "second", "line" };
        // The three characters of the placeholder count as one word, while the question mark is
        // parted from "items".
        QTest::newRow("placeholder") << QStringLiteral("Delete !*! items?") << QStringLiteral("delete !*! items?")
                                     << QStringList { "delete", "!*!", "items", "?" };
        QTest::newRow("placeholder inside a word") << QStringLiteral("Page!*!of!*!") << QStringLiteral("page!*!of!*!")
                                                   << QStringList { "page", "!*!", "of", "!*!" };
        // Seven words: the digits of 100 stay together, but each of the three dots counts by
        // itself. Every punctuation mark therefore weighs as much as a word in the percent.
        QTest::newRow("punctuation, each a word")
            << QStringLiteral("Total: 100%...") << QStringLiteral("total: 100%...")
            << QStringList { "total", ":", "100", "%", ".", ".", "." };
        // The space breaks the placeholder's pattern, so its characters are three ordinary
        // punctuation words.
        QTest::newRow("lone exclamation marks")
            << QStringLiteral("!* !") << QStringLiteral("!* !") << QStringList { "!", "*", "!" };
        // The sharp s folds to "ss", which makes both spellings the same word; plain lower-casing
        // would keep them apart.
        QTest::newRow("case folding beyond ASCII")
            << QStringLiteral("STRASSE Stra\u00dfe \u00c4NDERN") << QStringLiteral("strasse strasse \u00e4ndern")
            << QStringList { "strasse", "strasse", "\u00e4ndern" };
        // The accent is a separate character that is not a letter. It must neither end the word
        // nor become one, and the key keeps it uncomposed.
        QTest::newRow("combining mark stays in its word")
            << QStringLiteral("Cafe\u0301 open") << QStringLiteral("cafe\u0301 open")
            << QStringList { "cafe\u0301", "open" };
        // The first character takes two UTF-16 units. Splitting unit by unit would tear it apart,
        // as neither half is a letter by itself.
        QTest::newRow("outside the BMP") << QStringLiteral("\U0001D400x y") << QStringLiteral("\U0001D400x y")
                                         << QStringList { "\U0001D400x", "y" };
        // No words at all, rather than a list holding one empty word, which would count as a
        // difference from other texts.
        QTest::newRow("empty") << QString() << QString() << QStringList();
        QTest::newRow("spaces only") << QStringLiteral(" \r\n ") << QString() << QStringList();
    }
    void keys()
    {
        QFETCH(QString, english);
        QFETCH(QString, key);
        QFETCH(QStringList, words);
        QCOMPARE(matchKey(english), key);
        QCOMPARE(matchWords(matchKey(english)), words);
    }

    // The percent is the share of words left unchanged, measured against the longer text: with
    // distance d and n words in the longer one, 100 * (n - d) / n, rounded. Two special cases
    // stand at the end of the table: both texts empty, and a rounding that would reach 100.
    void percents_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("percent");
        QTest::newRow("same") << QStringLiteral("Save the file") << QStringLiteral("Save the file") << 0 << 100;
        QTest::newRow("access key only") << QStringLiteral("Save") << QStringLiteral("Sa&ve") << 0 << 100;
        QTest::newRow("case only") << QStringLiteral("Save") << QStringLiteral("SAVE") << 0 << 100;
        QTest::newRow("line breaks only") << QStringLiteral("One\r\nTwo") << QStringLiteral("One  Two ") << 0 << 100;
        // Two of three words remain, 66.67 %, which rounds up to 67.
        QTest::newRow("one word of three")
            << QStringLiteral("Save the file") << QStringLiteral("Save this file") << 1 << 67;
        QTest::newRow("placeholder kept, one word of four")
            << QStringLiteral("Delete !*! items?") << QStringLiteral("Delete !*! entries?") << 1 << 75;
        // Two words against four: the placeholder is replaced by one mark and two more are
        // inserted, so three changes over four words leave 25 %.
        QTest::newRow("placeholder against its characters")
            << QStringLiteral("Total !*!") << QStringLiteral("Total ! * !") << 3 << 25;
        // One insertion, measured against the three words of the longer text. Against the shorter
        // one it would come to 50.
        QTest::newRow("a word inserted") << QStringLiteral("Print invoices") << QStringLiteral("Print all invoices")
                                         << 1 << 67;
        QTest::newRow("punctuation added") << QStringLiteral("Save") << QStringLiteral("Save.") << 1 << 50;
        // Two neighbouring words changing places cost two changes; there is no cheaper step for a
        // swap.
        QTest::newRow("order") << QStringLiteral("a b c d") << QStringLiteral("b a c d") << 2 << 50;
        QTest::newRow("nothing shared") << QStringLiteral("Open") << QStringLiteral("Close the window") << 3 << 0;
        // Both words have to be inserted, two changes over two words, which leaves nothing in
        // common.
        QTest::newRow("one empty") << QString() << QStringLiteral("Save as") << 2 << 0;
        // Neither text has a word, so there is no length to divide by; they count as equal.
        QTest::newRow("both empty") << QString() << QStringLiteral("\r\n") << 0 << 100;
        // 199 of 200 words the same rounds to 100, yet the texts differ.
        QTest::newRow("long, one word different")
            << QStringLiteral("word ").repeated(199) + QStringLiteral("end")
            << QStringLiteral("word ").repeated(199) + QStringLiteral("stop") << 1 << 99;
    }
    // Both functions are asked in both directions, as the result must not depend on which text is
    // the one looked up.
    void percents()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, distance);
        QFETCH(int, percent);
        QCOMPARE(wordDistance(a, b), distance);
        QCOMPARE(wordDistance(b, a), distance);
        QCOMPARE(matchPercent(a, b), percent);
        QCOMPARE(matchPercent(b, a), percent);
    }

    // With a bound, the distance is exact up to it and above it otherwise.
    void boundedDistance()
    {
        // The fixed seed gives the same pairs on each run with the same standard library, so a
        // failure can be repeated.
        std::mt19937 random(5);
        // Only four different words, so that the two sequences often share some and the distances
        // spread over the whole range.
        std::uniform_int_distribution<int> word(0, 3);
        // Length 0 is included, which brings in empty sequences. With at most nine words, no
        // distance exceeds 9, so the largest bound tried below, 10, must give the exact value.
        std::uniform_int_distribution<int> length(0, 9);
        for (int round = 0; round < 500; ++round) {
            std::vector<int> a(std::size_t(length(random)));
            std::vector<int> b(std::size_t(length(random)));
            for (int &w : a)
                w = word(random);
            for (int &w : b)
                w = word(random);
            const int exact = editDistance(a, b);
            // With an exact distance of 3, the bounds 0 to 2 must each give something larger than
            // the bound, and 3 to 10 must give 3. What the larger value is stays open, so callers
            // may only compare it with the bound.
            for (int bound = 0; bound <= 10; ++bound) {
                const int bounded = editDistance(a, b, bound);
                if (exact <= bound)
                    QCOMPARE(bounded, exact);
                else
                    QVERIFY(bounded > bound);
            }
        }
    }

    // Segments of one, three and four words, so that the same look-up meets both close and distant
    // ones.
    void exactAndSimilarLookUps()
    {
        SegmentIndex index;
        index.add({ segment(QStringLiteral("&Save"), QStringLiteral("&Speichern")),
            segment(QStringLiteral("Save the file"), QStringLiteral("Datei speichern")),
            segment(QStringLiteral("Save this file now"), QStringLiteral("Diese Datei jetzt speichern")),
            segment(QStringLiteral("Close the window"), QStringLiteral("Fenster schlie\u00dfen")) });
        QCOMPARE(index.segmentCount(), 4);

        // Case and access key are not in the key, so "SAVE" finds "&Save" at 100 %. "Save the
        // file" shares one word of three, 33 %, and stays below the default minimum. The
        // suggestion gives the English as it was added, not its key.
        const QList<Suggestion> exact = index.lookup(u"SAVE");
        QCOMPARE(translations(exact), QStringList { "&Speichern" });
        QCOMPARE(exact.first().percent, 100);
        QCOMPARE(exact.first().english, QStringLiteral("&Save"));
        QCOMPARE(exact.first().origin, QStringLiteral("m.tmx"));

        // Both one word of four apart: in the order added.
        const QList<Suggestion> similar = index.lookup(u"Save the file now");
        QCOMPARE(translations(similar), (QStringList { "Datei speichern", "Diese Datei jetzt speichern" }));
        QCOMPARE(percentsOf(similar), (QList<int> { 75, 75 }));
        // With a minimum of 0 the two others appear as well: "&Save" lacks three of the four
        // words, and "Close the window" keeps only "the", so both come to 25 %.
        QCOMPARE(percentsOf(index.lookup(u"Save the file now", 5, 0)), (QList<int> { 75, 75, 25, 25 }));

        // Shares no word with any of the segments.
        QCOMPARE(index.lookup(u"Print all invoices"), QList<Suggestion>());
        // A text without words finds nothing, and an index without segments answers with an empty
        // list.
        QCOMPARE(index.lookup(QStringView()), QList<Suggestion>());
        QCOMPARE(SegmentIndex().lookup(u"Save"), QList<Suggestion>());
        // Exact matches only, as Fill Exact Matches asks.
        QCOMPARE(index.lookup(u"Save the file now", 5, 100), QList<Suggestion>());
        // A minimum of 100 asks for the same key, not the same spelling, so the different case
        // still matches.
        QCOMPARE(translations(index.lookup(u"save THE file", 5, 100)), QStringList { "Datei speichern" });
    }

    // Best percent first, then fewer words different, then the order added;
    // at most limit, none under minPercent.
    void limitAndOrder()
    {
        // The translations name the percent each segment should get against the ten words looked
        // up. The longest has 15 words, of which 6 differ: 9 of 15 is 60 %, the same as 6 of 10
        // for the one below it, so only the number of different words parts them.
        SegmentIndex index;
        index.add({
            segment(QStringLiteral("a b c d e f g h i x k l m n o"), QStringLiteral("60, 6 different")),
            segment(QStringLiteral("a b c d e f x x x x"), QStringLiteral("60, 4 different")),
            segment(QStringLiteral("a b c d e f g h i x"), QStringLiteral("90")),
            segment(QStringLiteral("a b c d e f g h i j"), QStringLiteral("100")),
            segment(QStringLiteral("a b c d e f g h i x"), QStringLiteral("90, same key")),
            segment(QStringLiteral("A B C D E F G H I X"), QStringLiteral("90"), QStringLiteral("other.po")),
            segment(QStringLiteral("a b c d e f g h x"), QStringLiteral("80")),
            segment(QStringLiteral("a b c d e x x x x x"), QStringLiteral("50")),
            segment(QStringLiteral("a b c d x x x x x x"), QStringLiteral("40")),
        });
        const QString english = QStringLiteral("a b c d e f g h i j");
        // Nine segments give eight suggestions: the one in capitals has the key and translation of
        // the first "90" and is merged into it, which is why that one has two sources and keeps
        // the first origin.
        const QList<Suggestion> all = index.lookup(english, 10, 0);
        QCOMPARE(translations(all),
            (QStringList { "100", "90", "90, same key", "80", "60, 4 different", "60, 6 different", "50", "40" }));
        QCOMPARE(percentsOf(all), (QList<int> { 100, 90, 90, 80, 60, 60, 50, 40 }));
        QCOMPARE(all[1].sources, 2);
        QCOMPARE(all[1].origin, QStringLiteral("m.tmx"));
        // The default limit ends the list at five, in the middle of the two at 60 %; the one with
        // fewer different words keeps the place.
        QCOMPARE(translations(index.lookup(english)),
            (QStringList { "100", "90", "90, same key", "80", "60, 4 different" }));
        // The limit counts suggestions, not keys: it may part two translations of the same
        // English.
        QCOMPARE(translations(index.lookup(english, 2)), (QStringList { "100", "90" }));
        QCOMPARE(translations(index.lookup(english, 10, 70)), (QStringList { "100", "90", "90, same key", "80" }));
        // A limit of 0 gives nothing, even though an exact match is there.
        QCOMPARE(index.lookup(english, 0), QList<Suggestion>());
    }

    // The same translation of the same key is one suggestion, with the
    // first origin; the entry being edited is passed over.
    void duplicatesAndTheEntryEdited()
    {
        // Two entries with the same translation, so that passing over one of them leaves the other
        // to be found.
        const EntryRef edited { Section::Messages, 12 };
        const EntryRef other { Section::Main, 3 };
        SegmentIndex index;
        index.add({ segment(QStringLiteral("&Open"), QStringLiteral("\u00d6ffnen"),
                        QStringLiteral("this file, Messages 12"), edited),
            segment(QStringLiteral("Open"), QStringLiteral("\u00d6ffnen"), QStringLiteral("this file, Main 3"), other),
            segment(QStringLiteral("OPEN"), QStringLiteral("&\u00d6ffnen"), QStringLiteral("old/German.lng")),
            segment(QStringLiteral("Open"), QStringLiteral("\u00d6ffnen"), QStringLiteral("memory.tmx")) });

        // Four segments of one key, two translations. Translations are compared as written: the
        // ampersand in the third keeps it a suggestion of its own, while the other three are
        // merged.
        const QList<Suggestion> all = index.lookup(u"Open");
        QCOMPARE(translations(all), (QStringList { "\u00d6ffnen", "&\u00d6ffnen" }));
        QCOMPARE(all[0].origin, QStringLiteral("this file, Messages 12"));
        QCOMPARE(all[0].entry, std::optional<EntryRef>(edited));
        QCOMPARE(all[0].sources, 3);
        // The English comes from the first of the merged segments, like the origin and the entry.
        QCOMPARE(all[0].english, QStringLiteral("&Open"));
        QCOMPARE(all[1].sources, 1);
        QCOMPARE(all[1].entry, std::nullopt);

        // Passing over the entry takes away its segment, not the whole suggestion: origin and
        // entry move on to the next segment with that translation, and the sources fall from 3 to
        // 2.
        const QList<Suggestion> others = index.lookup(u"Open", 5, 50, edited);
        QCOMPARE(translations(others), (QStringList { "\u00d6ffnen", "&\u00d6ffnen" }));
        QCOMPARE(others[0].origin, QStringLiteral("this file, Main 3"));
        QCOMPARE(others[0].entry, std::optional<EntryRef>(other));
        QCOMPARE(others[0].sources, 2);
    }

    // The open file's index and the memories' as one list.
    void lookUpInSeveralIndexes()
    {
        // The edited entry's translation is also in the memories, so the two indexes hold a
        // duplicate between them.
        const EntryRef edited { Section::Messages, 4 };
        SegmentIndex file;
        file.add({ segment(QStringLiteral("Save the file"), QStringLiteral("Datei speichern"),
                       QStringLiteral("this file, Messages 4"), edited),
            segment(QStringLiteral("Save all files"), QStringLiteral("Alle Dateien speichern"),
                QStringLiteral("this file, Main 2"), EntryRef { Section::Main, 2 }) });
        SegmentIndex memories;
        memories.add({ segment(QStringLiteral("Save the files"), QStringLiteral("Die Dateien speichern")),
            segment(QStringLiteral("Sa&ve the file"), QStringLiteral("Datei speichern"), QStringLiteral("old/de.lng")),
            segment(QStringLiteral("Save a file"), QStringLiteral("Eine Datei speichern")) });

        // The minimum of 30 lets in "Save all files", which keeps one word of three, 33 %. The
        // duplicate is merged across the indexes and takes its origin from the file, which comes
        // first in the list.
        const QList<Suggestion> found = lookupIn({ &file, &memories }, u"Save the file", 5, 30);
        QCOMPARE(translations(found),
            (QStringList {
                "Datei speichern", "Die Dateien speichern", "Eine Datei speichern", "Alle Dateien speichern" }));
        QCOMPARE(percentsOf(found), (QList<int> { 100, 67, 67, 33 }));
        QCOMPARE(found[0].origin, QStringLiteral("this file, Messages 4"));
        QCOMPARE(found[0].sources, 2);
        // The distance is passed on with the percent: one word of three differs at 67 %, two at 33
        // %.
        QCOMPARE(found[1].distance, 1);
        QCOMPARE(found[3].distance, 2);

        // Without the entry being edited, the memory's copy stands alone.
        const QList<Suggestion> others = lookupIn({ &file, &memories }, u"Save the file", 2, 50, edited);
        QCOMPARE(translations(others), (QStringList { "Datei speichern", "Die Dateien speichern" }));
        QCOMPARE(others[0].origin, QStringLiteral("old/de.lng"));
        QCOMPARE(others[0].sources, 1);
        // Neither a limit of 0 nor an empty list of indexes is an error; both give no suggestions.
        QCOMPARE(lookupIn({ &file, &memories }, u"Save the file", 0), QList<Suggestion>());
        QCOMPARE(lookupIn({}, u"Save the file"), QList<Suggestion>());
    }

    // What Fill Exact Matches may take: the same English, where the access
    // key goes aside. The others of the same key stay 100 % suggestions.
    void exactMatchesAreTheSameEnglish_data()
    {
        // Each row expects two results: what may be taken as exact, and how many are offered at
        // 100 %. The second is the larger where texts share a key but not the same English.
        QTest::addColumn<QString>("looked");
        QTest::addColumn<QStringList>("english"); // of the segments, translated "0", "1", ...
        QTest::addColumn<QStringList>("exact"); // the translations exactMatches gives, in order
        QTest::addColumn<int>("offered"); // suggestions of 100 %
        QTest::newRow("the same") << QStringLiteral("Save All") << QStringList { "Save All" } << QStringList { "0" }
                                  << 1;
        QTest::newRow("access key elsewhere")
            << QStringLiteral("Save &All") << QStringList { "&Save All" } << QStringList { "0" } << 1;
        QTest::newRow("access key dropped")
            << QStringLiteral("&Save All") << QStringList { "Save All" } << QStringList { "0" } << 1;
        // Both have the key of the text looked up and are offered, but capitals are a difference
        // in the English itself.
        QTest::newRow("case") << QStringLiteral("Save All") << QStringList { "SAVE ALL", "save all" } << QStringList()
                              << 2;
        QTest::newRow("line break") << QStringLiteral("Save All") << QStringList { "Save\r\nAll" } << QStringList()
                                    << 1;
        // The spaces vanish from the key, so both reach 100 %, yet neither is the same English.
        QTest::newRow("spacing") << QStringLiteral("Save All") << QStringList { "Save  All", " Save All" }
                                 << QStringList() << 2;
        // Only the doubled ampersand stays in the key as a word. The two other texts lose theirs
        // and have two words against three, so they are not even offered at 100 %.
        QTest::newRow("a literal ampersand is no access key")
            << QStringLiteral("Save && Close") << QStringList { "Save & Close", "Save && Close", "Save &Close" }
            << QStringList { "1" } << 1;
        // Number 1 is the text letter for letter. 0 and 2 differ only in the access key and follow
        // in the order added; 3 differs in case and is merely offered, which makes four.
        QTest::newRow("the very English first")
            << QStringLiteral("&Save All") << QStringList { "Sa&ve All", "&Save All", "Save All", "SAVE ALL" }
            << QStringList { "1", "0", "2" } << 4;
    }
    void exactMatchesAreTheSameEnglish()
    {
        QFETCH(QString, looked);
        QFETCH(QStringList, english);
        QFETCH(QStringList, exact);
        QFETCH(int, offered);
        SegmentIndex index;
        // Translating each segment by its number keeps them apart: with equal translations those
        // of one key would be merged.
        for (qsizetype i = 0; i < english.size(); ++i)
            index.add(segment(english[i], QString::number(i)));
        const QList<Suggestion> found = index.exactMatches(looked);
        QCOMPARE(translations(found), exact);
        for (const Suggestion &suggestion : found) {
            QCOMPARE(suggestion.percent, 100);
            // Alike marks a suggestion with the same key but other English, which must not be
            // among the exact matches although its percent is 100 too.
            QVERIFY(suggestion.exactness != Exactness::Alike);
        }
        // The others of the same key are still offered at 100 %, after them.
        const QList<Suggestion> suggested = index.lookup(looked, 10, 100);
        // The parentheses make a list of as many hundreds as the row offers. The limit of 10 is
        // above the largest row, so nothing is cut off.
        QCOMPARE(percentsOf(suggested), QList<int>(offered, 100));
        // The exact matches must lead the ordinary look-up in the same order, so that both ways of
        // asking agree.
        QCOMPARE(translations(suggested).mid(0, exact.size()), exact);
    }

    // Among suggestions of one percentage, the very English ranks first,
    // then the same one with its access key elsewhere, then the rest; each
    // group in the order of the indexes and of the segments.
    void theVeryEnglishRanksFirst_data()
    {
        QTest::addColumn<QString>("looked");
        QTest::addColumn<QStringList>("fileEnglish"); // translated "file 0", "file 1", ...
        QTest::addColumn<QStringList>("memoryEnglish"); // translated "memory 0", ...
        QTest::addColumn<QStringList>("ranked");
        // The memories are handed over second, yet win: how exact the English is counts before the
        // order of the indexes.
        QTest::newRow("the access key decides between indexes")
            << QStringLiteral("&Orders") << QStringList { "Orders" } << QStringList { "&Orders" }
            << QStringList { "memory 0", "file 0" };
        // The expected order is the reverse of the order added, so an index that kept its own
        // order would fail here.
        QTest::newRow("within one index")
            << QStringLiteral("&Orders") << QStringList() << QStringList { "ORDERS", "Orders", "&Orders" }
            << QStringList { "memory 2", "memory 1", "memory 0" };
        // Neither is the very text looked up, and where the access key stands makes no further
        // difference, so the order of the indexes decides.
        QTest::newRow("equally exact keep their order")
            << QStringLiteral("Orders") << QStringList { "&Orders" } << QStringList { "Or&ders" }
            << QStringList { "file 0", "memory 0" };
        // "SAVE THE FILE" differs in case only and stays at 100 %, ahead of "Save this file" at 67
        // %, although it was added later.
        QTest::newRow("similar ones after every 100 %")
            << QStringLiteral("Save the file") << QStringList { "Save this file", "SAVE THE FILE" }
            << QStringList { "Save the file" } << QStringList { "memory 0", "file 1", "file 0" };
    }
    void theVeryEnglishRanksFirst()
    {
        QFETCH(QString, looked);
        QFETCH(QStringList, fileEnglish);
        QFETCH(QStringList, memoryEnglish);
        QFETCH(QStringList, ranked);
        SegmentIndex file;
        for (qsizetype i = 0; i < fileEnglish.size(); ++i)
            file.add(segment(fileEnglish[i], QStringLiteral("file %1").arg(i)));
        SegmentIndex memory;
        for (qsizetype i = 0; i < memoryEnglish.size(); ++i)
            memory.add(segment(memoryEnglish[i], QStringLiteral("memory %1").arg(i)));
        QCOMPARE(translations(lookupIn({ &file, &memory }, looked)), ranked);
        // With nothing in the file's index, a look-up in the memories alone must rank as the joint
        // one does.
        if (fileEnglish.isEmpty())
            QCOMPARE(translations(memory.lookup(looked)), ranked);
    }

    // On a corpus small enough that every candidate is compared word by word
    // (fewer keys than the index compares per look-up), the index finds what
    // comparing every segment finds, in the same order.
    void agreesWithComparingEverySegment()
    {
        // A small stock of words makes the sentences overlap often. It holds near pairs such as
        // "file" and "files", which count as different words, and the placeholder.
        const QStringList words = QStringLiteral("save open close file files the this all print invoice "
                                                 "invoices order new delete !*! items customer")
                                      .split(QLatin1Char(' '));
        std::mt19937 random(11);
        // The upper end belongs to the range, hence the size less one.
        std::uniform_int_distribution<qsizetype> pick(0, words.size() - 1);
        std::uniform_int_distribution<int> length(1, 7);
        // Takes the generator by reference: each call moves it on, while a copy would start from
        // the same state. A sentence has one to seven words and may repeat some.
        const auto sentence = [&] {
            QStringList chosen;
            for (int n = length(random); n > 0; --n)
                chosen.append(words[pick(random)]);
            return chosen.join(QLatin1Char(' '));
        };
        QList<Segment> segments;
        // The number as translation is unique, so no two segments are merged, and it leads back
        // from a suggestion to its segment further down.
        for (int i = 0; i < 60; ++i)
            segments.append(segment(sentence(), QString::number(i)));
        SegmentIndex index;
        index.add(segments);

        for (int round = 0; round < 400; ++round) {
            const QString english = sentence();
            struct Expected {
                QString translation;
                int percent;
                int distance;
                int order;
            };
            QList<Expected> expected;
            for (int i = 0; i < segments.size(); ++i) {
                // The plain way: every segment is compared with the text, without any choice of
                // candidates.
                const int percent = matchPercent(english, segments[i].english);
                // Must be the same minimum as in the look-up below, or the two lists would differ
                // in length.
                if (percent >= 40)
                    expected.append(
                        { segments[i].translation, percent, wordDistance(english, segments[i].english), i });
            }
            // The index's order: higher percent first, then fewer different words. The sort has to
            // be stable, as ties are to stay in the order added.
            std::stable_sort(expected.begin(), expected.end(), [](const Expected &a, const Expected &b) {
                return a.percent != b.percent ? a.percent > b.percent : a.distance < b.distance;
            });
            // Segments of one key stand together, in the order added.
            QStringList wanted;
            QList<int> wantedPercents;
            for (const Expected &e : expected) {
                wanted.append(e.translation);
                wantedPercents.append(e.percent);
            }
            const QList<Suggestion> found = index.lookup(english, 8, 40);
            // The expected list is cut to the limit of the look-up; where it has fewer than eight,
            // mid gives all of it.
            QCOMPARE(percentsOf(found), wantedPercents.mid(0, 8));
            const QStringList foundTranslations = translations(found);
            // A set drops repeats, so the sizes agree only if no segment was suggested twice.
            QCOMPARE(QSet<QString>(foundTranslations.begin(), foundTranslations.end()).size(), found.size());
            // Ties the percents to the right segments: each is worked out again from the English
            // of the segment the translation names.
            for (const Suggestion &s : found)
                QCOMPARE(matchPercent(english, segments[s.translation.toInt()].english), s.percent);
        }
    }
};

// The tests need no application object, so none is made. The moc output is included below because
// the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_APPLESS_MAIN(TestSimilarity)
#include "tst_similarity.moc"
