#include "languageset/adaptations.h"

#include "language/standardtext.h"

#include <QTest>

using namespace orva;

// Which other file adapted an entry's text to the same change of its
// English, and its texts before and after.
class TestAdaptations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSameChangeOfTheEnglishIsFound_data()
    {
        QTest::addColumn<QString>("adaptedFromEnglish");
        QTest::addColumn<QString>("translatedAgainst");
        QTest::addColumn<QString>("notesProblem");
        QTest::addColumn<bool>("found");
        QTest::newRow("the same change") << "Setup"
                                         << "&Setup"
                                         << "" << true;
        QTest::newRow("adapted from other English") << "Set up"
                                                    << "&Setup"
                                                    << "" << false;
        QTest::newRow("adapted to other English since") << "Setup"
                                                        << "&Setup:"
                                                        << "" << false;
        QTest::newRow("notes left out") << "Setup"
                                        << "&Setup"
                                        << "it is not JSON" << false;
    }

    void theSameChangeOfTheEnglishIsFound()
    {
        QFETCH(QString, adaptedFromEnglish);
        QFETCH(QString, translatedAgainst);
        QFETCH(QString, notesProblem);
        QFETCH(bool, found);
        const EntryRef entry { Section::Main, 6 };
        LanguageRecord record = standardRecord();
        record.setEntry(entry.section, entry.index, QStringLiteral("&Configuration"));
        SetMember member { QStringLiteral("/f/fr.lng"), record, *CodePage::fromNumber(1252), QString() };
        EntryNotes notes;
        notes.translatedAgainst = translatedAgainst;
        notes.adaptedFrom = AdaptedText { adaptedFromEnglish, QStringLiteral("Configuration") };
        member.notes.setEntry(entry, notes);
        member.notesProblem = notesProblem;
        const std::optional<Adaptation> adapted
            = adaptationOf(member, entry, QStringLiteral("Setup"), QStringLiteral("&Setup"));
        QCOMPARE(adapted.has_value(), found);
        if (found)
            QCOMPARE(*adapted,
                (Adaptation {
                    QStringLiteral("/f/fr.lng"), QStringLiteral("Configuration"), QStringLiteral("&Configuration") }));
        // Another entry, and a file that does not read, adapted nothing.
        QVERIFY(!adaptationOf(member, { Section::Main, 5 }, QStringLiteral("Setup"), QStringLiteral("&Setup")));
        SetMember unread { member.path, std::nullopt, member.codePage, QStringLiteral("broken") };
        unread.notes = member.notes;
        QCOMPARE(adaptationsOf({ unread, member }, entry, QStringLiteral("Setup"), QStringLiteral("&Setup")).size(),
            found ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestAdaptations)
#include "tst_adaptations.moc"
