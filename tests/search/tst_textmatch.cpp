/*
 * Checks text search and replacement through one table of cases and one test of exact places. The
 * table test passes a text through findMatches, then hands the matches with the same text to
 * replaceMatches, and compares the number found and the text that results. The other test looks at
 * the matches themselves, since a wrong start or length could hide behind a correct count. The
 * tests share no state.
 */
#include "search/textmatch.h"

#include <QTest>

using namespace orva;

// The options travel through a test column as a QVariant, so the meta-type system has to know the
// type. The macro must stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(orva::MatchOptions)

class TestTextMatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each option alone and together, with what a replacement makes of the text.
    void replaceEveryMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<MatchOptions>("options");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");

        // The flags are given by position: letter case, ampersand marks, whole words. Reordering
        // the members of MatchOptions would change what the rows test without a compile error. The
        // default is the loosest search for case and words, with an ampersand as an ordinary
        // character.
        const MatchOptions none;
        const MatchOptions matchCase { true, false, false };
        const MatchOptions ampersand { false, true, false };
        const MatchOptions whole { false, false, true };
        const MatchOptions all { true, true, true };

        QTest::newRow("any case") << "Save the file. save"
                                  << "SAVE" << none << "Keep"
                                  << "Keep the file. Keep" << 2;
        QTest::newRow("match case") << "Save the file. save"
                                    << "save" << matchCase << "keep"
                                    << "Save the file. keep" << 1;
        QTest::newRow("mark inside counts without ignore") << "Sa&ve"
                                                           << "Save" << none << "X"
                                                           << "Sa&ve" << 0;
        // The match runs from S to e in the text as written, five characters for a pattern of
        // four, so the mark inside goes with it.
        QTest::newRow("mark inside is replaced with the match") << "Sa&ve now"
                                                                << "Save" << ampersand << "Keep"
                                                                << "Keep now" << 1;
        QTest::newRow("mark in front stays") << "&File and &file"
                                             << "file" << ampersand << "Datei"
                                             << "&Datei and &Datei" << 2;
        // A match ends with its last matched character and does not stretch over a mark that
        // follows: "Fil" is 0-3, and the & at 3 belongs to the e left behind.
        QTest::newRow("mark after the match stays") << "Fil&e"
                                                    << "Fil" << ampersand << "X"
                                                    << "X&e" << 1;
        QTest::newRow("double ampersand is one literal") << "A && B"
                                                         << "A && B" << ampersand << "A+B"
                                                         << "A+B" << 1;
        QTest::newRow("pattern's own mark ignored") << "Print"
                                                    << "&Print" << ampersand << "Druck"
                                                    << "Druck" << 1;
        // The matches start at 1 and 7. Places counted in a text without its marks would be 0 and
        // 5 and would cut the second replacement wrongly.
        QTest::newRow("positions after a mark") << "&Open &Open"
                                                << "Open" << ampersand << "Öffnen"
                                                << "&Öffnen &Öffnen" << 2;
        // An underscore continues a word and a bracket ends it, so cat_x is passed over and (cat)
        // is replaced.
        QTest::newRow("whole words") << "cat catalog cat_x (cat) cat"
                                     << "cat" << whole << "dog"
                                     << "dog catalog cat_x (dog) dog" << 3;
        QTest::newRow("whole words, accented neighbour") << "écat cat"
                                                         << "cat" << whole << "dog"
                                                         << "écat dog" << 1;
        // Here letter case counts too: "edit" differs from "Edit", and "Edited" fails as a longer
        // word as well.
        QTest::newRow("whole words after a mark") << "&Edit Edited"
                                                  << "edit" << all << "X"
                                                  << "&Edit Edited" << 0;
        QTest::newRow("whole words after a mark, case fits") << "&Edit Edited"
                                                             << "Edit" << all << "X"
                                                             << "&X Edited" << 1;
        QTest::newRow("line breaks are text") << "one\r\ntwo"
                                              << "e\r\nt" << none << "-"
                                              << "on-wo" << 1;
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << none << "b"
                                    << "bb" << 2;
        QTest::newRow("empty pattern") << "abc"
                                       << "" << none << "x"
                                       << "abc" << 0;
        // With marks ignored nothing is left of this pattern, and it finds nothing, just as an
        // empty one does.
        QTest::newRow("only marks") << "a&b"
                                    << "&" << ampersand << "x"
                                    << "a&b" << 0;
        QTest::newRow("replacement holds the pattern") << "ab ab"
                                                       << "ab" << none << "abab"
                                                       << "abab abab" << 2;
    }

    void replaceEveryMatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(MatchOptions, options);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QFETCH(int, count);

        // Matches are places in this very text, so replaceMatches must get the same string that
        // was searched.
        const QList<TextMatch> matches = findMatches(text, pattern, options);
        QCOMPARE(matches.size(), count);
        QCOMPARE(replaceMatches(text, matches, replacement), expected);
    }

    void placesInTheTextAsWritten()
    {
        const QList<TextMatch> matches
            = findMatches(QStringLiteral("x &Ab &&c A&b"), QStringLiteral("ab"), { false, true, false });
        // In "x &Ab &&c A&b" the first match starts behind its mark at 3, and the second covers
        // A&b, three characters from 10. The outer parentheses keep the macro from splitting the
        // list at its commas.
        QCOMPARE(matches, (QList<TextMatch> { { 3, 2 }, { 10, 3 } }));
        const QList<TextMatch> literal
            = findMatches(QStringLiteral("x &&y"), QStringLiteral("&&y"), { false, true, false });
        QCOMPARE(literal, (QList<TextMatch> { { 2, 3 } }));
    }
};

QTEST_APPLESS_MAIN(TestTextMatch)
#include "tst_textmatch.moc"
