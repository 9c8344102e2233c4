/*
 * Tests spelling from the splitting of a text into words up to the checker that reports the wrong
 * ones. The early tests take the parts alone: word boundaries, access keys in replacements, the
 * search for dictionaries and the guess of one from a file name. Small dictionaries written to
 * temporary folders then test loading and encodings, and installed ones serve the checker. The
 * checker tests cover checking after an edit, ignored words and the personal word list with its
 * file modes. Each test builds its own objects, so none depends on another having run.
 */
#include "installeddictionary.h"
#include "spelling/dictionaries.h"
#include "spelling/spellchecker.h"
#include "spelling/speller.h"
#include "spelling/spellingwords.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orva;

namespace {

// "word@begin-end" for each word, joined by blanks.
QString described(const QList<SpellingWord> &words)
{
    // The end is exclusive, and both places count UTF-16 units in the text as written, while the
    // word has lost its access key mark. So a span can be longer than its word: "Da&tei" is
    // described as Datei@0-6.
    QStringList parts;
    for (const SpellingWord &word : words)
        parts.append(QStringLiteral("%1@%2-%3").arg(word.word).arg(word.begin).arg(word.end));
    return parts.join(u' ');
}

// The Qt Test checks return from the function they stand in, so this one must return void, and a
// failure here is recorded while the calling test goes on. The file is closed on return, so the
// bytes can be read by then. The folder has to exist already.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The paths are made up and no such files are written; this serves tests that choose by name and
// do not load anything.
QList<Dictionary> named(const QStringList &names)
{
    QList<Dictionary> dictionaries;
    for (const QString &name : names)
        dictionaries.append({ name, name + QStringLiteral(".aff"), name + QStringLiteral(".dic") });
    return dictionaries;
}

} // namespace

// Qt Test runs the slots in the order declared and pairs a test with the slot of the same name
// ending in _data, which supplies its rows. There are no members, so nothing is carried from one
// row to the next.
class TestSpelling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void accessKeyKept_data();
    void accessKeyKept();
    void dictionariesInFolders();
    void packageNames_data();
    void packageNames();
    void guessFromFileName_data();
    void guessFromFileName();
    void dictionaryInOtherEncoding_data();
    void dictionaryInOtherEncoding();
    void unreadableDictionary_data();
    void unreadableDictionary();
    void checksWithInstalledDictionary();
    void checkingAfterAnEdit_data();
    void checkingAfterAnEdit();
    void wordsCheckedEarlierFollowTheWordLists();
    void ignoreAndPersonalWords();
    void personalListThatCannotBeWritten();
    void personalWordsAreTheTranslatorsAlone_data();
    void personalWordsAreTheTranslatorsAlone();
};

void TestSpelling::words_data()
{
    // The second column holds characters that may belong to a word besides letters, such as the
    // hyphen. With none given, "E-Mail" falls into two words.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wordCharacters");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "Open the file" << "" << "Open@0-4 the@5-8 file@9-13";
    QTest::newRow("access key at the start") << "&Datei" << "" << "Datei@1-6";
    // A mark inside a word is dropped from the word but kept in its span, 0-6 for five letters. A
    // mark in front stays outside, so "&Datei" starts at 1.
    QTest::newRow("access key inside") << "Da&tei öffnen" << "" << "Datei@0-6 öffnen@7-13";
    QTest::newRow("literal ampersand separates") << "Drag&&Drop" << "" << "Drag@0-4 Drop@6-10";
    QTest::newRow("placeholder is no word") << "Invoice !*! saved" << "" << "Invoice@0-7 saved@12-17";
    QTest::newRow("placeholder between letters") << "Datei!*!name" << "" << "Datei@0-5 name@8-12";
    QTest::newRow("placeholder alone") << "!*!" << "" << "";
    // An apostrophe belongs to a word only between letters. The one in front of "quoted" at 6 and
    // the one behind it are left out, which gives 7-13.
    QTest::newRow("apostrophe inside") << "don't 'quoted'" << "" << "don't@0-5 quoted@7-13";
    QTest::newRow("typographic apostrophe") << "don\u2019t" << "" << "don\u2019t@0-5";
    // A word needs at least one letter: 100 and 3,5 are passed over, while F3 is kept with its
    // digit.
    QTest::newRow("numbers are no words") << "100 items, 3,5 % F3" << "" << "items@4-9 F3@17-19";
    QTest::newRow("hyphen without word characters") << "E-Mail" << "" << "E@0-1 Mail@2-6";
    // The hyphen joins letters on both sides but is cut off at either end of a word, so "-Test"
    // starts at 8, and "Haus-" ends at 17.
    QTest::newRow("hyphen as word character") << "E-Mail -Test Haus-" << "-." << "E-Mail@0-6 Test@8-12 Haus@13-17";
    // Unlike the hyphen, a dot stays at the end of a word. An abbreviation can thus be looked up
    // with its dots, and the checker has to deal with the full stop of an ordinary word such as
    // "Ende.".
    QTest::newRow("abbreviation keeps its dots") << "z.B. Ende. usw" << "-." << "z.B.@0-4 Ende.@5-10 usw@11-14";
    QTest::newRow("dots without word characters") << "z.B. Ende." << "" << "z@0-1 B@2-3 Ende@5-9";
    QTest::newRow("line breaks separate") << "one\r\ntwo\u240Athree" << "" << "one@0-3 two@5-8 three@9-14";
    // The accent is a character of its own after the e. If it ended the word, "Cafe" would be
    // looked up without it; instead the span is 0-5.
    QTest::newRow("combining mark stays in the word") << "Cafe\u0301 ok" << "" << "Cafe\u0301@0-5 ok@6-8";
    QTest::newRow("access key before a hyphen") << "E-&Mail" << "-" << "E-Mail@0-7";
    QTest::newRow("empty") << "" << "" << "";
}

void TestSpelling::words()
{
    QFETCH(QString, text);
    QFETCH(QString, wordCharacters);
    QFETCH(QString, expected);
    QCOMPARE(described(spellingWords(text, wordCharacters)), expected);
}

void TestSpelling::accessKeyKept_data()
{
    // The mark goes back before the character with the same number, counted without marks. In
    // "Da&tei" two characters precede it, so "Dateien" becomes "Da&teien". If the replacement is
    // too short to have that character, the mark is dropped.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no mark") << "Dateii" << "Datei" << "Datei";
    QTest::newRow("mark inside") << "Da&tei" << "Dateien" << "Da&teien";
    QTest::newRow("mark on the last character") << "Date&ii" << "Datei" << "Date&i";
    QTest::newRow("mark beyond the replacement") << "Dateie&n" << "Datei" << "Datei";
    // The doubled ampersand counts as one character, so A, & and B precede the mark and it lands
    // before the fourth letter of "ABCD".
    QTest::newRow("literal ampersand counts as one") << "A&&B&c" << "ABCD" << "ABC&D";
    QTest::newRow("mark at the end marks nothing") << "Dateii&" << "Datei" << "Datei";
}

void TestSpelling::accessKeyKept()
{
    QFETCH(QString, written);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(withAccessKeyOf(written, replacement), expected);
}

void TestSpelling::dictionariesInFolders()
{
    // Folders are searched in the order given and the first find of a name wins. Names are equal
    // regardless of case and of hyphen or underscore, so the later de-de adds no second entry
    // beside de_DE.
    QTemporaryDir first;
    QTemporaryDir second;
    writeFile(first.filePath(QStringLiteral("de_DE.aff")), "SET UTF-8\n");
    writeFile(first.filePath(QStringLiteral("de_DE.dic")), "1\nHaus\n");
    writeFile(first.filePath(QStringLiteral("fr_FR.aff")), "SET UTF-8\n"); // no .dic: no dictionary
    writeFile(second.filePath(QStringLiteral("de-de.aff")), "SET UTF-8\n"); // the same name, found later
    writeFile(second.filePath(QStringLiteral("de-de.dic")), "1\nBaum\n");
    writeFile(second.filePath(QStringLiteral("en_GB.aff")), "SET UTF-8\n");
    writeFile(second.filePath(QStringLiteral("en_GB.dic")), "1\nhouse\n");

    // The missing folder stands between the others to show that it is skipped and does not end the
    // search; en_GB is found behind it.
    const QList<Dictionary> found
        = installedDictionaries({ first.path(), first.filePath(QStringLiteral("missing")), second.path() });
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].name, QStringLiteral("de_DE"));
    QCOMPARE(found[0].affPath, first.filePath(QStringLiteral("de_DE.aff")));
    QCOMPARE(found[0].dicPath, first.filePath(QStringLiteral("de_DE.dic")));
    QCOMPARE(found[1].name, QStringLiteral("en_GB"));
    QCOMPARE(findDictionary(found, QStringLiteral("EN-gb")), found[1]);
    QVERIFY(!findDictionary(found, QStringLiteral("fr_FR")));
    QVERIFY(installedDictionaries({ first.filePath(QStringLiteral("missing")) }).isEmpty());
}

void TestSpelling::packageNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("packages"); // with the language's own
    // The name is put in lower case with a hyphen. When the alternatives are asked for, the
    // package of the language alone follows; for "sv" both would be the same, so it is named once.
    QTest::newRow("de_DE") << "de_DE" << "hunspell-de-de" << "hunspell-de-de or hunspell-de";
    QTest::newRow("en-GB") << "en-GB" << "hunspell-en-gb" << "hunspell-en-gb or hunspell-en";
    QTest::newRow("language only") << "sv" << "hunspell-sv" << "hunspell-sv";
}

void TestSpelling::packageNames()
{
    QFETCH(QString, name);
    QFETCH(QString, package);
    QFETCH(QString, packages);
    QCOMPARE(dictionaryPackage(name), package);
    QCOMPARE(dictionaryPackage(name, true), packages);
}

void TestSpelling::guessFromFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected"); // empty: none

    // A name in the file name outranks the locale: de_AT is chosen although the locale is en_US.
    QTest::newRow("dictionary name") << "/tmp/de_AT.lng" << "en_US" << "de_AT";
    QTest::newRow("dictionary name with hyphen") << "pt-BR.lng" << "en_US" << "pt_BR";
    // With two German dictionaries and no help from the locale, de_DE wins although de_AT comes
    // first in the list. A locale of de_AT turns the choice round, as the next row shows.
    QTest::newRow("language code") << "de.lng" << "en_US" << "de_DE";
    QTest::newRow("language code, locale's country") << "de.lng" << "de_AT" << "de_AT";
    QTest::newRow("language code, no own country") << "pt.lng" << "C" << "pt_BR";
    QTest::newRow("English name") << "German.lng" << "C" << "de_DE";
    QTest::newRow("own name") << "deutsch.lng" << "C" << "de_DE";
    QTest::newRow("own name, capitals") << "Français.lng" << "C" << "fr_FR";
    QTest::newRow("name among other words") << "orva_german_v2.lng" << "C" << "de_DE";
    QTest::newRow("English by name") << "english.lng" << "C" << "en_US";
    QTest::newRow("English, locale's country") << "english.lng" << "en_GB" << "en_GB";
    // Without a language in the file name the locale decides. There is no fr_CA, so another
    // dictionary of the same language will do; for sv_SE there is none, and no other language is
    // put in its place.
    QTest::newRow("unknown name, the locale") << "mine.lng" << "fr_CA" << "fr_FR";
    QTest::newRow("unknown name, the locale exactly") << "mine.lng" << "de_AT" << "de_AT";
    QTest::newRow("unknown name, locale without dictionary") << "mine.lng" << "sv_SE" << "";
    QTest::newRow("no file, the locale") << "" << "en_GB" << "en_GB";
    QTest::newRow("language without dictionary") << "swedish.lng" << "C" << "";
}

void TestSpelling::guessFromFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // German and English have two dictionaries each so that the country matters; French and
    // Portuguese have one, which is taken whatever the country.
    const QList<Dictionary> dictionaries = named(
        { QStringLiteral("de_AT"), QStringLiteral("de_DE"), QStringLiteral("en_GB"), QStringLiteral("en_US"),
            QStringLiteral("fr_FR"), QStringLiteral("pt_BR") });
    const std::optional<Dictionary> guessed = guessDictionary(dictionaries, fileName, QLocale(locale));
    // A null string equals an empty one in this comparison, so an empty expected column stands for
    // no guess.
    QCOMPARE(guessed ? guessed->name : QString(), expected);
}

void TestSpelling::dictionaryInOtherEncoding_data()
{
    // The byte strings in the rows are split after some escapes because a hex escape takes in as
    // many hex digits as follow: the a and e after \xf6 would otherwise become part of the number.
    QTest::addColumn<QByteArray>("aff");
    QTest::addColumn<QByteArray>("dic");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("suggestion");

    // The bytes are the encodings' own: ö is F6 and ß DF in ISO8859-1;
    // о, и, р, д, м are CF, C9, D2, C4, CD in KOI8-R.
    QTest::newRow("ISO8859-1") << QByteArray("SET ISO8859-1\nTRY \xdf\xf6" "ae\n")
                               << QByteArray("2\nGr\xf6\xdf" "e\nMa\xdf\n") << "ISO8859-1" << "Größe"
                               << "Mas" << "Maß";
    // The first line of a .dic file is its number of words. TRY lists the letters to try out for
    // suggestions, so it must hold the one that is needed: putting in о makes "дм" into "дом".
    QTest::newRow("KOI8-R through iconv") << QByteArray("SET KOI8-R\nTRY \xcf\xc9\xd2\xc4\xcd\n")
                                          << QByteArray("2\n\xcd\xc9\xd2\n\xc4\xcf\xcd\n") << "KOI8-R" << "мир"
                                          << "дм" << "дом";
    QTest::newRow("no SET line is UTF-8") << QByteArray("TRY oa\n") << QByteArray("1\nHaus\n") << "UTF-8"
                                          << "Haus" << "Hus" << "Haus";
}

void TestSpelling::dictionaryInOtherEncoding()
{
    QFETCH(QByteArray, aff);
    QFETCH(QByteArray, dic);
    QFETCH(QString, encoding);
    QFETCH(QString, correct);
    QFETCH(QString, wrong);
    QFETCH(QString, suggestion);
    QTemporaryDir dir;
    const Dictionary dictionary { QStringLiteral("xx_XX"), dir.filePath(QStringLiteral("xx_XX.aff")),
        dir.filePath(QStringLiteral("xx_XX.dic")) };
    writeFile(dictionary.affPath, aff);
    writeFile(dictionary.dicPath, dic);

    QString error;
    // A failed load returns null and leaves the reason in error, which the next check prints.
    const std::unique_ptr<Speller> speller = Speller::load(dictionary, error);
    QVERIFY2(speller, qPrintable(error));
    QCOMPARE(speller->encoding(), encoding);
    QVERIFY(speller->isCorrect(correct));
    QVERIFY(!speller->isCorrect(wrong));
    QVERIFY2(speller->suggestions(wrong).contains(suggestion), qPrintable(speller->suggestions(wrong).join(u',')));
    // A character the encoding has not: in no word of the dictionary.
    QVERIFY(!speller->isCorrect(correct + QStringLiteral("\u20ac")));
    // This character lies outside the first 65536 and takes two UTF-16 units. If a character that
    // cannot be converted were merely dropped, the rest would be the correct word and would pass.
    QVERIFY(!speller->isCorrect(correct + QStringLiteral("\U0001F600")));
    // Text the encoding cannot hold gets no suggestions. UTF-8 can hold the euro sign, so for that
    // row any answer is accepted.
    QVERIFY(speller->suggestions(QStringLiteral("\u20ac\u20ac")).isEmpty() || encoding == QLatin1String("UTF-8"));
}

void TestSpelling::unreadableDictionary_data()
{
    QTest::addColumn<QByteArray>("aff"); // "-": no file
    QTest::addColumn<QByteArray>("dic");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no .aff") << QByteArray("-") << QByteArray("1\nHaus\n") << "cannot read";
    QTest::newRow("no .dic") << QByteArray("SET UTF-8\n") << QByteArray("-") << "cannot read";
    // The reason has to contain the name of the encoding, since a plain "cannot read" would point
    // at files that are in fact readable.
    QTest::newRow("unknown encoding") << QByteArray("SET NO-SUCH-ENCODING-42\n") << QByteArray("1\nHaus\n")
                                      << "NO-SUCH-ENCODING-42";
}

void TestSpelling::unreadableDictionary()
{
    QFETCH(QByteArray, aff);
    QFETCH(QByteArray, dic);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const Dictionary dictionary { QStringLiteral("xx_XX"), dir.filePath(QStringLiteral("xx_XX.aff")),
        dir.filePath(QStringLiteral("xx_XX.dic")) };
    // Leaving out one file at a time shows that either one alone is enough to make the load fail.
    if (aff != "-")
        writeFile(dictionary.affPath, aff);
    if (dic != "-")
        writeFile(dictionary.dicPath, dic);
    QString error;
    QVERIFY(!Speller::load(dictionary, error));
    QVERIFY2(error.contains(reason), qPrintable(error));

    // The checker takes every word then, and says why.
    SpellChecker checker(dictionary, QString());
    // A failed load must not mark the whole text as wrong, so even "Hausss" passes. The reason
    // kept by the checker is the same one Speller::load gave above.
    QVERIFY(!checker.load());
    QVERIFY(checker.isCorrect(QStringLiteral("Hausss")));
    QVERIFY(checker.misspelledWords(QStringLiteral("Hausss")).isEmpty());
    QCOMPARE(checker.loadError(), error);
}

void TestSpelling::checksWithInstalledDictionary()
{
    SpellChecker checker(testing::installedDictionary(QStringLiteral("de_DE")), QString());
    // Nothing is read until a word is checked.
    QVERIFY(!checker.isLoaded());
    // The mark before Ö and the placeholder count in the places, which is why "Dateii" is at
    // 12-18. The plus sign separates "Strg" from "S", and only the former is unknown; "z.B." is
    // accepted.
    const QString text = QStringLiteral("&Öffnet die Dateii !*! z.B. mit E-Mail und Strg+S");
    QCOMPARE(described(checker.misspelledWords(text)), QStringLiteral("Dateii@12-18 Strg@43-47"));
    QVERIFY(checker.isLoaded());
    // A text still equal to its standard English is not checked.
    QVERIFY(checker.misspelledWords(text, text).isEmpty());
    // With a different English text the same two words are reported again, so it is the equality
    // of the texts that held them back.
    QCOMPARE(checker.misspelledWords(text, QStringLiteral("Opens the file")).size(), 2);
    QVERIFY(checker.suggestions(QStringLiteral("Dateii")).contains(QStringLiteral("Datei")));
    // A word wrong with its full stop is reported without it; an
    // abbreviation is right with its dots.
    QCOMPARE(described(checker.misspelledWords(QStringLiteral("Nicht gespeichrt.. Ende, usw."))),
        QStringLiteral("gespeichrt@6-16"));
    QVERIFY(checker.isCorrect(QStringLiteral("Größe")));
    QVERIFY(!checker.isCorrect(QStringLiteral("Grösse")));
}

// A text checked again after an edit gives what a check of the whole text
// gives, whatever the edit did to the words, access keys and placeholders
// around it; the words before and after it keep their places or move with it.
void TestSpelling::checkingAfterAnEdit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The rows cut this line at fixed places: 13 is the end of "Rechnnung", 20 lies inside
    // "gedruckt" and 30 inside "und". Changing the sentence means working out these numbers again.
    const QString line = QStringLiteral("Die Rechnnung wird gedruckt und das Angebott gespeichert. ");
    QTest::newRow("typed at the end") << "Die Datei"
                                      << "Die Dateii";
    QTest::newRow("typed at the start") << "ie Dateii fehlt"
                                        << "Die Dateii fehlt";
    QTest::newRow("mended in the middle")
        << line + line + line << line + QStringLiteral("Die Rechnung") + line.mid(13) + line;
    QTest::newRow("misspelt in the middle") << line + line << line.left(20) + QStringLiteral("x") + line.mid(20) + line;
    QTest::newRow("blank splits a word") << "Eins Dateifehlt Zwei Dateii"
                                         << "Eins Datei fehlt Zwei Dateii";
    QTest::newRow("blank removed joins words") << "Dateii Datei fehlt Dateii"
                                               << "Dateii Dateifehlt Dateii";
    QTest::newRow("stretch over several words removed") << line + line + line << line + QStringLiteral("Die ") + line;
    // The cut at 30 splits "und", so the text put in joins up with "un" in front and leaves a lone
    // "d" behind. Both words at the edges of the edit have to be checked anew.
    QTest::newRow("stretch over several words put in") << line + line << line.left(30) + line + line.mid(30);
    QTest::newRow("access key mark added") << "Dateii Datei Dateii"
                                           << "Dateii Da&tei Dateii";
    QTest::newRow("mark joins a word across an ampersand") << "Dateii Da& tei Dateii"
                                                           << "Dateii Da&tei Dateii";
    // Taking out one ampersand turns the separator into an access key mark, and "Drag" and "Drop"
    // become one word. Neither old word was itself edited, yet neither may be kept.
    QTest::newRow("literal ampersand made a mark") << "Dateii Drag&&Drop Dateii"
                                                   << "Dateii Drag&Drop Dateii";
    QTest::newRow("ampersand before a blank") << "Dateii &Datei Dateii"
                                              << "Dateii & Datei Dateii";
    // The ! typed here completes a placeholder that begins two characters before the edit, so
    // looking at the changed characters alone is not enough.
    QTest::newRow("placeholder completed") << "Dateii Datei!*name Dateii"
                                           << "Dateii Datei!*!name Dateii";
    QTest::newRow("placeholder broken") << "Dateii Datei!*!name Dateii"
                                        << "Dateii Datei!!name Dateii";
    QTest::newRow("abbreviation loses a dot") << "Dateii z.B. Ende. Dateii"
                                              << "Dateii z.B Ende. Dateii";
    QTest::newRow("hyphen joins words") << "Dateii E Mail Dateii"
                                        << "Dateii E-Mail Dateii";
    QTest::newRow("hyphenated word misspelt") << "Dateii E-Mail Dateii"
                                              << "Dateii E-Maill Dateii";
    QTest::newRow("word with an access key misspelt") << "Dateii Da&tei Dateii"
                                                      << "Dateii Da&teii Dateii";
    // Two changes apart from each other, an added i and a blank turned into a line break, have to
    // be handled as one edit.
    QTest::newRow("line break and no-break space") << "Dateii\r\nDatei\u00a0fehlt Dateii"
                                                   << "Dateii\r\nDateii\u00a0fehlt\r\nDateii";
    QTest::newRow("unchanged") << line << line;
    QTest::newRow("all replaced") << "Dateii fehlt"
                                  << "Rechnnung gedruckt";
    QTest::newRow("emptied") << "Dateii fehlt"
                             << "";
    QTest::newRow("from empty") << ""
                                << "Dateii fehlt";
}

void TestSpelling::checkingAfterAnEdit()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    SpellChecker checker(testing::installedDictionary(QStringLiteral("de_DE")), QString());
    CheckedText checked;
    // The first call finds checked empty and fills it with the text and its wrong words; the
    // second builds on that. Both are compared with a full check of the same text, so a word kept
    // by mistake or a place not moved shows up.
    QCOMPARE(described(checker.misspelledWordsAfterEdit(before, checked)), described(checker.misspelledWords(before)));
    QCOMPARE(described(checker.misspelledWordsAfterEdit(after, checked)), described(checker.misspelledWords(after)));
    // After the call checked must describe the new text, or the next edit would be measured
    // against an outdated one.
    QCOMPARE(checked.text, after);
    QCOMPARE(described(checked.wrong), described(checker.misspelledWords(after)));
}

// Words found before a word was ignored or added, or by another checker, are
// checked again.
void TestSpelling::wordsCheckedEarlierFollowTheWordLists()
{
    QTemporaryDir dir;
    SpellChecker checker(testing::installedDictionary(QStringLiteral("de_DE")), dir.filePath(QStringLiteral("de.txt")));
    const QString text = QStringLiteral("Orvax und Zorbl, Dateii und Orvax");
    CheckedText checked;
    QCOMPARE(described(checker.misspelledWordsAfterEdit(text, checked)),
        QStringLiteral("Orvax@0-5 Zorbl@10-15 Dateii@17-23 Orvax@28-33"));
    checker.ignore(QStringLiteral("Orvax"));
    // The text is the same as before, so equal text is not reason enough to keep the old result:
    // ignoring a word has to make it stale. Both places of "Orvax" disappear.
    QCOMPARE(described(checker.misspelledWordsAfterEdit(text, checked)), QStringLiteral("Zorbl@10-15 Dateii@17-23"));
    QString error;
    QVERIFY2(checker.addToDictionary(QStringLiteral("Zorbl"), error), qPrintable(error));
    // This call meets two changes at once, a word added to the list and an x typed at the end.
    // "Zorbl" goes, while "Orvaxx" is reported because ignoring "Orvax" covers that exact word
    // alone.
    QCOMPARE(described(checker.misspelledWordsAfterEdit(text + QStringLiteral("x"), checked)),
        QStringLiteral("Dateii@17-23 Orvaxx@28-34"));

    SpellChecker english(testing::installedDictionary(QStringLiteral("en_US")), QString());
    // The stored result still comes from the German checker. Passing it to the English one must
    // give the English findings and not the stored ones.
    QCOMPARE(described(english.misspelledWordsAfterEdit(text, checked)), described(english.misspelledWords(text)));
}

void TestSpelling::ignoreAndPersonalWords()
{
    QTemporaryDir dir;
    // The folder "words" does not exist yet; adding the first word has to create it.
    const QString list = dir.filePath(QStringLiteral("words/en_US.txt"));
    {
        // The block ends this checker before the file is read and a second checker is built, so
        // what is known later can come from the file alone.
        SpellChecker checker(testing::installedDictionary(QStringLiteral("en_US")), list);
        QCOMPARE(described(checker.misspelledWords(QStringLiteral("Orva invoices, Zorbl"))),
            QStringLiteral("Orva@0-4 Zorbl@15-20"));
        checker.ignore(QStringLiteral("Zorbl"));
        QString error;
        QVERIFY2(checker.addToDictionary(QStringLiteral("Orva"), error), qPrintable(error));
        QVERIFY(checker.misspelledWords(QStringLiteral("Orva invoices, Zorbl")).isEmpty());
        // Exactly the word: another case is another word.
        QCOMPARE(described(checker.misspelledWords(QStringLiteral("ZORBL"))), QStringLiteral("ZORBL@0-5"));
    }
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The list holds one word to a line, and the ignored "Zorbl" was never written.
    QCOMPARE(file.readAll(), QByteArray("Orva\n"));
    // A later run knows the added word, not the ignored one.
    SpellChecker later(testing::installedDictionary(QStringLiteral("en_US")), list);
    QCOMPARE(described(later.misspelledWords(QStringLiteral("Orva invoices, Zorbl"))), QStringLiteral("Zorbl@15-20"));
}

void TestSpelling::personalListThatCannotBeWritten()
{
    QTemporaryDir dir;
    // A plain file stands where the folder ought to be, so the folder cannot be created whoever
    // runs the test; missing permissions would not stop root.
    writeFile(dir.filePath(QStringLiteral("file")), "not a folder");
    SpellChecker checker(testing::installedDictionary(QStringLiteral("en_US")), dir.filePath(QStringLiteral("file/en_US.txt")));
    QString error;
    QVERIFY(!checker.addToDictionary(QStringLiteral("Zorbl"), error));
    QVERIFY(!error.isEmpty());
    // Still correct for this run.
    QVERIFY(checker.isCorrect(QStringLiteral("Zorbl")));
}

// The words added are the translator's alone, whatever the umask; a list and
// its folder left wider by an earlier release are narrowed.
void TestSpelling::personalWordsAreTheTranslatorsAlone_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("a first word") << false;
    QTest::newRow("list and folder of an earlier release") << true;
}

void TestSpelling::personalWordsAreTheTranslatorsAlone()
{
    QFETCH(bool, earlier);
    // This umask by itself would give folders 0755 and files 0644, so the narrower modes expected
    // below must be set by the checker. It applies to the whole process, and the guard restores it
    // even when a check returns early.
    const mode_t umaskBefore = ::umask(022);
    const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const auto modeOf = [](const QString &file) {
        // The keyword struct is needed because stat is also the name of a function. A path that
        // cannot be read gives -1, which equals no mode.
        struct stat info { };
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("spelling"));
    const QString list = folder + QStringLiteral("/en_US.txt");
    if (earlier) {
        QVERIFY(QDir().mkpath(folder));
        writeFile(list, "Orva\n");
        // chmod sets the wide modes exactly, whereas the umask could only take bits away from a
        // new file or folder.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(list).constData(), 0644), 0);
    }
    SpellChecker checker(testing::installedDictionary(QStringLiteral("en_US")), list);
    QString error;
    QVERIFY2(checker.addToDictionary(QStringLiteral("Zorbl"), error), qPrintable(error));
    // Both rows expect the same modes, so an existing folder and list must be narrowed just as new
    // ones are created narrow.
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(list), 0600);
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The word of the existing list survives, and the new one is added after it.
    QCOMPARE(file.readAll(), QByteArray(earlier ? "Orva\nZorbl\n" : "Zorbl\n"));
}

// Runs with a QCoreApplication alone, so the tests need no display.
QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
