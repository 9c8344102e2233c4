#include "languageset/textwidths.h"

#include "language/standardtext.h"

#include <QFontMetrics>
#include <QTest>

using namespace orva;

namespace {

// A Messages entry whose English is a plain line.
EntryRef plainEntry()
{
    const LanguageRecord standard = standardRecord();
    for (int i = 10; i < standard.entryCount(Section::Messages); ++i) {
        const QString english = standard.entry(Section::Messages, i);
        if (english.size() > 3 && !english.contains(u'&') && !english.contains(u'\r'))
            return { Section::Messages, i };
    }
    qFatal("no plain message");
}

QString xs(int count)
{
    return QString(count, u'x');
}

} // namespace

class TestTextWidths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shownWidth_data();
    void shownWidth();
    void roomsFromAFolderOfThree_data();
    void roomsFromAFolderOfThree();
    void theWholeRecord();
};

void TestTextWidths::shownWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("measured"); // what is measured of it, one line
    QTest::newRow("the mark is not shown") << "Sa&ve"
                                           << "Save";
    QTest::newRow("an ampersand shown once") << "Save && Close"
                                             << "Save & Close";
    QTest::newRow("the widest line counts") << "Save\r\nSave and close"
                                            << "Save and close";
    QTest::newRow("the first line the widest") << "Save and close\r\nSave"
                                               << "Save and close";
    QTest::newRow("a lone line feed breaks too") << "Save and close\nSa"
                                                 << "Save and close";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextWidths::shownWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, measured);
    const QFontMetrics metrics(gridFont());
    QCOMPARE(shownTextWidth(metrics, text), metrics.horizontalAdvance(measured));
}

void TestTextWidths::roomsFromAFolderOfThree_data()
{
    QTest::addColumn<QStringList>("others"); // three languages' texts of the entry
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("from"); // the file that sets the room, empty for English
    QTest::addColumn<bool>("finding");
    QTest::newRow("the widest other language sets the room")
        << QStringList { xs(60), xs(100), xs(80) } << xs(130) << 10 << "b.lng" << true;
    QTest::newRow("within the tolerance")
        << QStringList { xs(60), xs(100), xs(80) } << xs(105) << 10 << "b.lng" << false;
    QTest::newRow("a wider tolerance") << QStringList { xs(60), xs(100), xs(80) } << xs(130) << 40 << "b.lng" << false;
    QTest::newRow("no tolerance") << QStringList { xs(60), xs(100), xs(80) } << xs(104) << 0 << "b.lng" << true;
    QTest::newRow("the English wider than all") << QStringList { "a", "b", "c" } << xs(400) << 10 << "" << true;
    QTest::newRow("lines each on their own") << QStringList { xs(60) + "\r\n" + xs(100), xs(20), xs(20) }
                                             << xs(90) + "\r\n" + xs(90) << 10 << "a.lng" << false;
    QTest::newRow("a line too wide among short ones")
        << QStringList { xs(60) + "\r\n" + xs(100), xs(20), xs(20) } << "x\r\n" + xs(150) << 10 << "a.lng" << true;
    QTest::newRow("marks are not measured")
        << QStringList { xs(100), xs(20), xs(20) } << "&" + xs(100) << 0 << "a.lng" << false;
}

void TestTextWidths::roomsFromAFolderOfThree()
{
    QFETCH(QStringList, others);
    QFETCH(QString, text);
    QFETCH(int, tolerance);
    QFETCH(QString, from);
    QFETCH(bool, finding);
    const EntryRef entry = plainEntry();
    const LanguageRecord standard = standardRecord();
    QList<LanguageRecord> records;
    for (const QString &other : others) {
        records.append(standard);
        records.last().setEntry(entry.section, entry.index, other);
    }
    const WidthRooms rooms(gridFont(), standard, { &records[0], &records[1], &records[2] },
        { QStringLiteral("a.lng"), QStringLiteral("b.lng"), QStringLiteral("c.lng") });
    const std::optional<WidthRoom> room = rooms.roomOf(entry);
    QVERIFY(room);
    QCOMPARE(room->from, from);
    int widest = rooms.widthOf(standard.entry(entry.section, entry.index));
    for (const QString &other : others)
        widest = std::max(widest, rooms.widthOf(other));
    QCOMPARE(room->width, widest);

    const int width = rooms.widthOf(text);
    const QString message = widthMessage(entry, *room, width, tolerance);
    QCOMPARE(!message.isNull(), finding);
    if (finding) {
        const QString widestName = from.isEmpty() ? QStringLiteral("the standard English")
                                                  : QStringLiteral("the widest other language, ") + from;
        QCOMPARE(message,
            QStringLiteral("%1 is %2 % wider than %3: %4 px here %5 px")
                .arg(entryDisplayName(entry))
                .arg(std::lround(double(width - room->width) * 100 / room->width))
                .arg(widestName)
                .arg(room->width)
                .arg(width));
    }
    LanguageRecord file = standard;
    file.setEntry(entry.section, entry.index, text);
    const QList<Finding> found = findWidths(rooms, file, tolerance);
    QCOMPARE(found.size(), finding ? 1 : 0);
    if (finding) {
        QCOMPARE(found.first().entry, entry);
        QCOMPARE(found.first().check, QString(kCheckWidth));
        QCOMPARE(found.first().message, message);
    }
}

// A record of the standard English itself has no finding: each English
// text is within its own room.
void TestTextWidths::theWholeRecord()
{
    const LanguageRecord standard = standardRecord();
    const WidthRooms rooms(gridFont(), standard, {}, {});
    QCOMPARE(findWidths(rooms, standard, 0), QList<Finding> {});
    QVERIFY(!rooms.roomOf({ Section::Spare, 0 }));
}

QTEST_MAIN(TestTextWidths)
#include "tst_textwidths.moc"
