#include "fixtures.h"

#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "language/versions.h"
#include "language/worddiff.h"

#include <QTest>

using namespace orva;

Q_DECLARE_METATYPE(orva::EntryNotes)

namespace {

// One entry's text in base, mine and theirs; the rest stays standard.
constexpr EntryRef kEntry { Section::Messages, 5 };

LanguageRecord withText(const QString &text)
{
    LanguageRecord record = standardRecord();
    record.setEntry(kEntry.section, kEntry.index, text);
    return record;
}

QString joined(const QList<WordDiffPiece> &pieces, WordDiffPiece::Kind left_out)
{
    QString text;
    for (const WordDiffPiece &piece : pieces)
        if (piece.kind != left_out)
            text += piece.text;
    return text;
}

} // namespace

class TestVersions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mergeTakesEachEntryByTheRules_data();
    void mergeTakesEachEntryByTheRules();
    void mergeKeepsMinesStoredBytesAndVersion();
    void notesMergeByTheSameRules_data();
    void notesMergeByTheSameRules();
    void notesRecordEachConflictWithBothTexts();
    void mergeRefusesSectionsOfDifferentSizes();

    void differencesListTheEntriesThatDiffer();

    void wordDiffShowsTheWordsChanged_data();
    void wordDiffShowsTheWordsChanged();
    void wordDiffOfLongTextsStillGivesBothTexts();
};

void TestVersions::mergeTakesEachEntryByTheRules_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<bool>("conflict");

    QTest::newRow("nobody changed it") << "Text"
                                       << "Text"
                                       << "Text"
                                       << "Text" << false;
    QTest::newRow("mine changed it") << "Text"
                                     << "Mein Text"
                                     << "Text"
                                     << "Mein Text" << false;
    QTest::newRow("theirs changed it") << "Text"
                                       << "Text"
                                       << "Ihr Text"
                                       << "Ihr Text" << false;
    QTest::newRow("theirs emptied it") << "Text"
                                       << "Text"
                                       << ""
                                       << "" << false;
    QTest::newRow("both the same change") << "Text"
                                          << "Neu"
                                          << "Neu"
                                          << "Neu" << false;
    QTest::newRow("both emptied it") << "Text"
                                     << ""
                                     << ""
                                     << "" << false;
    QTest::newRow("both different") << "Text"
                                    << "Mein Text"
                                    << "Ihr Text"
                                    << "Mein Text" << true;
    QTest::newRow("mine emptied it, theirs changed it") << "Text"
                                                        << ""
                                                        << "Ihr Text"
                                                        << "" << true;
    QTest::newRow("case only differs") << "Text"
                                       << "text"
                                       << "TEXT"
                                       << "text" << true;
}

void TestVersions::mergeTakesEachEntryByTheRules()
{
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(bool, conflict);

    const MergedVersions result = mergeVersions(withText(base), withText(mine), withText(theirs));
    QCOMPARE(result.record.entry(kEntry.section, kEntry.index), merged);
    QCOMPARE(result.record, withText(merged));
    QCOMPARE(result.conflicts.size(), conflict ? 1 : 0);
    if (conflict) {
        QCOMPARE(result.conflicts[0].entry, kEntry);
        QCOMPARE(result.conflicts[0].mine, mine);
        QCOMPARE(result.conflicts[0].theirs, theirs);
    }
}

namespace {

// The notes of one entry, each given member set.
EntryNotes notesOf(ReviewState state, const QString &note = {}, const std::optional<QString> &english = {},
    const QList<DismissedFinding> &dismissed = {})
{
    EntryNotes notes;
    notes.state = state;
    notes.note = note;
    notes.translatedAgainst = english;
    notes.dismissed = dismissed;
    return notes;
}

} // namespace

void TestVersions::notesMergeByTheSameRules_data()
{
    QTest::addColumn<EntryNotes>("base");
    QTest::addColumn<EntryNotes>("mine");
    QTest::addColumn<EntryNotes>("theirs");
    QTest::addColumn<EntryNotes>("merged");

    const EntryNotes none;
    const EntryNotes review = notesOf(ReviewState::NeedsReview);
    const EntryNotes reviewed = notesOf(ReviewState::Reviewed);
    const DismissedFinding ending { QStringLiteral("ending"), QStringLiteral("no colon in German"),
        QStringLiteral("Datei"), QStringLiteral("File:") };
    QTest::newRow("nobody has notes") << none << none << none << none;
    QTest::newRow("mine marked it") << none << review << none << review;
    QTest::newRow("theirs marked it") << none << none << review << review;
    QTest::newRow("theirs took the mark off") << review << review << none << none;
    QTest::newRow("both marked it the same") << none << reviewed << reviewed << reviewed;
    QTest::newRow("different states keep mine's") << none << review << reviewed << review;
    QTest::newRow("state from mine, note from theirs")
        << none << review << notesOf(ReviewState::None, QStringLiteral("ask Anna"))
        << notesOf(ReviewState::NeedsReview, QStringLiteral("ask Anna"));
    QTest::newRow("different notes keep mine's")
        << notesOf(ReviewState::None, QStringLiteral("a")) << notesOf(ReviewState::None, QStringLiteral("b"))
        << notesOf(ReviewState::None, QStringLiteral("c")) << notesOf(ReviewState::None, QStringLiteral("b"));
    QTest::newRow("theirs dismissed a finding") << none << none << notesOf(ReviewState::None, {}, {}, { ending })
                                                << notesOf(ReviewState::None, {}, {}, { ending });
    QTest::newRow("mine's English, theirs' state")
        << notesOf(ReviewState::None, QStringLiteral("n"), QStringLiteral("File"))
        << notesOf(ReviewState::None, QStringLiteral("n"), QStringLiteral("File:"))
        << notesOf(ReviewState::Reviewed, QStringLiteral("n"), QStringLiteral("File"))
        << notesOf(ReviewState::Reviewed, QStringLiteral("n"), QStringLiteral("File:"));
    EntryNotes reviewedOnce = reviewed;
    reviewedOnce.reviewedText = QStringLiteral("Datei");
    EntryNotes reviewedAgain = reviewedOnce;
    reviewedAgain.reviewedText = QStringLiteral("Akte");
    QTest::newRow("theirs reviewed it") << none << none << reviewedOnce << reviewedOnce;
    QTest::newRow("theirs reviewed it again") << reviewedOnce << reviewedOnce << reviewedAgain << reviewedAgain;
    QTest::newRow("mine reviewed it again, theirs left it")
        << reviewedOnce << reviewedAgain << notesOf(ReviewState::Reviewed) << reviewedAgain;
    EntryNotes settled = review;
    settled.conflict = ConflictTexts { QStringLiteral("a"), QStringLiteral("b") };
    QTest::newRow("theirs settled an earlier conflict") << settled << settled << review << review;
    // How a text was adapted to new English goes along as the English does.
    EntryNotes adapted = notesOf(ReviewState::None, {}, QStringLiteral("Save as..."));
    adapted.adaptedFrom = AdaptedText { QStringLiteral("Save as"), QStringLiteral("Speichern unter") };
    const EntryNotes against = notesOf(ReviewState::None, {}, QStringLiteral("Save as"));
    QTest::newRow("theirs adapted the text") << against << against << adapted << adapted;
    EntryNotes otherwise = adapted;
    otherwise.adaptedFrom->text = QStringLiteral("Sichern unter");
    QTest::newRow("both adapted keeps mine's") << against << otherwise << adapted << otherwise;
}

void TestVersions::notesMergeByTheSameRules()
{
    QFETCH(EntryNotes, base);
    QFETCH(EntryNotes, mine);
    QFETCH(EntryNotes, theirs);
    QFETCH(EntryNotes, merged);

    const auto notesWith = [](const EntryNotes &notes) {
        LanguageNotes all;
        all.setEntry(kEntry, notes);
        return all;
    };
    const LanguageNotes result = mergeNotes(notesWith(base), notesWith(mine), notesWith(theirs), {});
    QCOMPARE(result.entry(kEntry), merged);
    QCOMPARE(result.entries(), merged.isEmpty() ? QList<EntryRef>() : QList<EntryRef> { kEntry });
}

void TestVersions::notesRecordEachConflictWithBothTexts()
{
    const MergedVersions merged = mergeVersions(
        withText(QStringLiteral("Text")), withText(QStringLiteral("Mein")), withText(QStringLiteral("Ihr")));
    QCOMPARE(merged.conflicts.size(), 1);
    LanguageNotes mine;
    mine.setEntry(kEntry, notesOf(ReviewState::NeedsReview, QStringLiteral("mine's note")));
    const EntryRef other { Section::Main, 2 };
    LanguageNotes theirs;
    theirs.setEntry(other, notesOf(ReviewState::Reviewed));
    const LanguageNotes notes = mergeNotes({}, mine, theirs, merged.conflicts);
    QCOMPARE(notes.entries(), (QList<EntryRef> { other, kEntry }));
    EntryNotes recorded = mine.entry(kEntry);
    recorded.conflict = ConflictTexts { QStringLiteral("Mein"), QStringLiteral("Ihr") };
    QCOMPARE(notes.entry(kEntry), recorded);
    QCOMPARE(notes.entry(other), theirs.entry(other));
    QCOMPARE(conflictCount(notes), 1);
    // Recorded with no notes file on any side too.
    QCOMPARE(conflictCount(mergeNotes({}, {}, {}, merged.conflicts)), 1);
}

void TestVersions::mergeKeepsMinesStoredBytesAndVersion()
{
    const CodePage page = *CodePage::fromNumber(1252);
    LanguageRecord mineRecord = standardRecord();
    mineRecord.setVersion(QStringLiteral("1.60"));
    mineRecord.setEntry(Section::Common, 1, QString::fromUtf8("&Hilfe"));
    const QByteArray mineBytes = writeLanguageRecord(mineRecord, page);
    const LanguageRecord mine = readLanguageRecord(mineBytes, page);
    LanguageRecord theirs = standardRecord();
    theirs.setEntry(Section::Messages, 5, QString::fromUtf8("Wirklich beenden?"));

    const MergedVersions result = mergeVersions(standardRecord(), mine, theirs);
    QVERIFY(result.conflicts.isEmpty());
    QCOMPARE(result.record.version(), QStringLiteral("1.60"));
    // Every entry but the one taken from theirs is still mine's stored text.
    for (Section section : recordOrder())
        for (int i = 0; i < mine.entryCount(section); ++i)
            QCOMPARE(result.record.sharesEntry(mine, section, i), EntryRef({ section, i }) != EntryRef(kEntry));
    QCOMPARE(result.record.entry(Section::Messages, 5), QString::fromUtf8("Wirklich beenden?"));
    QCOMPARE(result.record.entry(Section::Common, 1), QString::fromUtf8("&Hilfe"));
}

void TestVersions::mergeRefusesSectionsOfDifferentSizes()
{
    LanguageRecord shorter = standardRecord();
    shorter.resizeSection(Section::Messages, 40);
    QVERIFY_THROWS_EXCEPTION(LanguageError, mergeVersions(shorter, standardRecord(), standardRecord()));
    QVERIFY_THROWS_EXCEPTION(LanguageError, mergeVersions(standardRecord(), standardRecord(), shorter));
}

void TestVersions::differencesListTheEntriesThatDiffer()
{
    LanguageRecord a = standardRecord();
    LanguageRecord b = standardRecord();
    QVERIFY(versionDifferences(a, b).isEmpty());
    a.setEntry(Section::Main, 0, QStringLiteral("&Bestellungen"));
    b.setEntry(Section::Spare, 0, QStringLiteral("x"));
    b.setEntry(Section::Main, 2, QStringLiteral("&Rechnungen"));
    const QList<VersionDifference> differences = versionDifferences(a, b);
    QCOMPARE(differences.size(), 3);
    QCOMPARE(differences[0].entry, EntryRef({ Section::Main, 0 }));
    QCOMPARE(differences[0].a, QStringLiteral("&Bestellungen"));
    QCOMPARE(differences[0].b, standardRecord().entry(Section::Main, 0));
    QCOMPARE(differences[1].entry, EntryRef({ Section::Main, 2 }));
    QCOMPARE(differences[2].entry, EntryRef({ Section::Spare, 0 }));
    QCOMPARE(differences[2].b, QStringLiteral("x"));
}

void TestVersions::wordDiffShowsTheWordsChanged_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("shown");

    QTest::newRow("the same") << "Save the file"
                              << "Save the file"
                              << "Save the file";
    QTest::newRow("one word") << "Save the file"
                              << "Save a file"
                              << "Save [-the-]{+a+} file";
    QTest::newRow("words added at the end") << "Save"
                                            << "Save it now"
                                            << "Save{+ it now+}";
    QTest::newRow("words removed at the start") << "Please save"
                                                << "save"
                                                << "[-Please -]save";
    QTest::newRow("a word within punctuation") << "(Invoice)"
                                               << "(Rechnung)"
                                               << "([-Invoice-]{+Rechnung+})";
    QTest::newRow("punctuation alone") << "Are you sure?"
                                       << "Are you sure!"
                                       << "Are you sure[-?-]{+!+}";
    QTest::newRow("the placeholder is one word") << "Invoice !*! sent"
                                                 << "Rechnung !*! gesendet"
                                                 << "[-Invoice-]{+Rechnung+} !*! [-sent-]{+gesendet+}";
    QTest::newRow("the placeholder lost") << "Invoice !*!"
                                          << "Rechnung"
                                          << "[-Invoice !*!-]{+Rechnung+}";
    QTest::newRow("accented letters are inside words")
        << QString::fromUtf8("Übersicht drucken") << QString::fromUtf8("Überblick drucken")
        << QString::fromUtf8("[-Übersicht-]{+Überblick+} drucken");
    QTest::newRow("a line break") << "One\r\nTwo"
                                  << "One Two"
                                  << "One[-\r\n-]{+ +}Two";
    QTest::newRow("from nothing") << ""
                                  << "Neu"
                                  << "{+Neu+}";
    QTest::newRow("to nothing") << "Alt"
                                << ""
                                << "[-Alt-]";
    QTest::newRow("both empty") << ""
                                << ""
                                << "";
}

void TestVersions::wordDiffShowsTheWordsChanged()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, shown);

    const QList<WordDiffPiece> pieces = wordDiff(a, b);
    QCOMPARE(wordDiffText(pieces), shown);
    QCOMPARE(joined(pieces, WordDiffPiece::Kind::Added), a);
    QCOMPARE(joined(pieces, WordDiffPiece::Kind::Removed), b);
    for (qsizetype i = 1; i < pieces.size(); ++i)
        QVERIFY2(pieces[i].kind != pieces[i - 1].kind, "pieces of one kind one after another are one piece");
}

void TestVersions::wordDiffOfLongTextsStillGivesBothTexts()
{
    // Far more words than the table of a longest common run may take.
    QString a;
    QString b;
    for (int i = 0; i < 5000; ++i) {
        a += QStringLiteral("w%1 ").arg(i);
        b += QStringLiteral("w%1 ").arg(i % 3 == 0 ? i + 1 : i);
    }
    a = QStringLiteral("Anfang ") + a + QStringLiteral("Ende");
    b = QStringLiteral("Anfang ") + b + QStringLiteral("Ende");
    const QList<WordDiffPiece> pieces = wordDiff(a, b);
    QCOMPARE(joined(pieces, WordDiffPiece::Kind::Added), a);
    QCOMPARE(joined(pieces, WordDiffPiece::Kind::Removed), b);
    QCOMPARE(pieces.first(), WordDiffPiece({ WordDiffPiece::Kind::Same, QStringLiteral("Anfang ") }));
    QCOMPARE(pieces.last(), WordDiffPiece({ WordDiffPiece::Kind::Same, QStringLiteral(" w4999 Ende") }));
}

QTEST_APPLESS_MAIN(TestVersions)
#include "tst_versions.moc"
