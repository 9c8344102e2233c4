/*
 * Checks how ampersands in a caption are read: a doubled one stands for a literal ampersand, a
 * single one marks the character after it and is not shown. Qt Test runs each slot once per row of
 * the slot with the same name plus _data, and QFETCH picks up that row's columns by name and type.
 * The span test has no rows, as it walks through a single text.
 */
#include "language/accesskey.h"

#include <QTest>

using namespace orva;

class tst_AccessKey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a label, a menu or a search sees of a text.
    void shownText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("doubled") << "a '&&' b"
                                 << "a '&' b";
        QTest::newRow("two doubled") << "'&&&&'"
                                     << "'&&'";
        QTest::newRow("access key") << "&File"
                                    << "File";
        // Pairs are taken from the left: the first two give the literal, the third marks x.
        QTest::newRow("three") << "&&&x"
                               << "&x";
        QTest::newRow("at the end") << "end&"
                                    << "end";
        QTest::newRow("none") << "plain !*!"
                              << "plain !*!";
    }

    void shownText()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        // The qualifier is needed, since inside the class the plain name finds the slot, which
        // takes no arguments.
        QCOMPARE(orva::shownText(caption), shown);
    }

    // Every shown character knows its place in the text as written, so that
    // a match found in the shown text can be replaced in the written one.
    void spansLeadBackToTheWrittenText()
    {
        QList<qsizetype> begin;
        QList<qsizetype> end;
        const QString written = QStringLiteral("S&ave && go&");
        const QString shown = orva::shownText(written, begin, end);
        QCOMPARE(shown, QStringLiteral("Save & go"));
        // A failed comparison leaves the slot, so these two sizes guard the indexing in the loop.
        QCOMPARE(begin.size(), shown.size());
        QCOMPARE(end.size(), shown.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QStringView span = QStringView(written).sliced(begin[i], end[i] - begin[i]);
            // Shown character 5 is the literal, written at 6 and 7; a span covering both is folded
            // to one before comparing.
            QCOMPARE(span == QStringView(u"&&") ? QStringLiteral("&") : span.toString(), QString(shown[i]));
        }
        QCOMPARE(begin[1], 2); // "a", after the mark
    }

    // Positions count in the shown text, and -1 means no key.
    void accessKeyPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("first letter") << "&Save" << 0;
        QTest::newRow("inside") << "Sa&ve" << 2;
        // Shown as "A & B", where B is at 4; in the written text its mark is at 5.
        QTest::newRow("after a literal") << "A && &B" << 4;
        QTest::newRow("the first of two") << "&A&B" << 0;
        QTest::newRow("trailing mark") << "Save&" << -1;
        QTest::newRow("none") << "Save && go" << -1;
    }

    void accessKeyPosition()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(orva::accessKeyPosition(text), qsizetype(position));
    }

    void accessKeysOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("marks");
        QTest::addColumn<bool>("hasKey");
        QTest::addColumn<bool>("literal");
        QTest::newRow("none") << "Save" << 0 << false << false;
        QTest::newRow("one key") << "&Save" << 1 << true << false;
        QTest::newRow("two keys") << "&Sa&ve" << 2 << true << false;
        QTest::newRow("literal only") << "Save && go" << 0 << false << true;
        QTest::newRow("three ampersands") << "&&&x" << 1 << true << true;
        // Marks counts every single ampersand, even one with nothing after it, so a count above
        // zero does not imply a key.
        QTest::newRow("trailing mark marks nothing") << "end&" << 1 << false << false;
        QTest::newRow("key and trailing mark") << "&end&" << 2 << true << false;
        QTest::newRow("empty") << "" << 0 << false << false;
    }

    void accessKeysOf()
    {
        QFETCH(QString, text);
        QFETCH(int, marks);
        QFETCH(bool, hasKey);
        QFETCH(bool, literal);
        const AccessKeys keys = orva::accessKeysOf(text);
        QCOMPARE(keys.marks, marks);
        QCOMPARE(keys.hasKey(), hasKey);
        QCOMPARE(keys.literal, literal);
    }
};

QTEST_GUILESS_MAIN(tst_AccessKey)
#include "tst_accesskey.moc"
