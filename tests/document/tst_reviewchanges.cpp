#include "document/documenthistory.h"
#include "document/editcontroller.h"
#include "document/languagedocument.h"
#include "document/reviewchanges.h"
#include "language/entrynotes.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace orva;

namespace {

CodePage western()
{
    return *CodePage::fromNumber(1252);
}

EntryNotes withState(ReviewState state, const std::optional<QString> &reviewedText = {})
{
    EntryNotes notes;
    notes.state = state;
    notes.reviewedText = reviewedText;
    return notes;
}

} // namespace

Q_DECLARE_METATYPE(orva::EntryNotes)
Q_DECLARE_METATYPE(orva::ReviewBase::Kind)

// Which entries Review Changes steps through, what each is compared with,
// and marking one reviewed.
class TestReviewChanges : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A German file with Main 0 and Common 1 translated.
    QString germanFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("de.lng"));
        LanguageRecord record = standardRecord();
        record.setEntry(Section::Main, 0, QStringLiteral("&Datei"));
        record.setEntry(Section::Common, 1, QStringLiteral("Abbrechen"));
        writeLanguageFile(path, record, western());
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
    }

    void whichEntriesAreToReview_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<EntryNotes>("notes");
        QTest::addColumn<bool>("hasEnglish");
        QTest::addColumn<bool>("toReview");
        QTest::addColumn<ReviewBase::Kind>("base");
        QTest::addColumn<QString>("baseText");

        const QString datei = QStringLiteral("&Datei");
        const QString akte = QStringLiteral("&Akte");
        const QString english = QStringLiteral("&File");
        const EntryNotes none;
        using Kind = ReviewBase::Kind;
        QTest::newRow("as loaded") << datei << datei << datei << none << true << false << Kind::Nothing << QString();
        QTest::newRow("edited, not saved") << akte << datei << datei << none << true << true << Kind::Loaded << datei;
        QTest::newRow("edited and saved") << akte << datei << akte << none << true << true << Kind::Loaded << datei;
        QTest::newRow("saved, then typed back as loaded")
            << datei << datei << akte << none << true << true << Kind::OnDisk << akte;
        QTest::newRow("put back in English")
            << english << datei << datei << none << true << false << Kind::Loaded << datei;
        // An empty text is no English: by the one rule of "translated", a
        // translation taken out is a change like any other.
        QTest::newRow("emptied") << QString() << datei << datei << none << true << true << Kind::Loaded << datei;
        QTest::newRow("the English on purpose") << english << datei << datei << withState(ReviewState::SameAsEnglish)
                                                << true << true << Kind::Loaded << datei;
        QTest::newRow("an entry without English")
            << akte << datei << datei << none << false << false << Kind::Loaded << datei;
        QTest::newRow("needs review, as loaded") << datei << datei << datei << withState(ReviewState::NeedsReview)
                                                 << true << true << Kind::Nothing << QString();
        QTest::newRow("needs review, without English") << datei << datei << datei << withState(ReviewState::NeedsReview)
                                                       << false << true << Kind::Nothing << QString();
        QTest::newRow("reviewed as edited") << akte << datei << datei << withState(ReviewState::Reviewed, akte) << true
                                            << false << Kind::Reviewed << akte;
        QTest::newRow("changed since reviewed")
            << QStringLiteral("&Akten") << datei << datei << withState(ReviewState::Reviewed, akte) << true << true
            << Kind::Reviewed << akte;
        QTest::newRow("changed since reviewed back to the file's")
            << datei << datei << datei << withState(ReviewState::Reviewed, akte) << true << true << Kind::Reviewed
            << akte;
        QTest::newRow("reviewed once, emptied since")
            << QString() << datei << datei << withState(ReviewState::Reviewed, datei) << true << true << Kind::Reviewed
            << datei;
        QTest::newRow("reviewed, then marked as needing review")
            << akte << akte << akte << withState(ReviewState::NeedsReview, akte) << true << true << Kind::Reviewed
            << akte;
    }

    void whichEntriesAreToReview()
    {
        QFETCH(QString, text);
        QFETCH(QString, loaded);
        QFETCH(QString, saved);
        QFETCH(EntryNotes, notes);
        QFETCH(bool, hasEnglish);
        QFETCH(bool, toReview);
        QFETCH(ReviewBase::Kind, base);
        QFETCH(QString, baseText);
        const ReviewedEntry entry { text, loaded, saved, notes,
            hasEnglish ? std::optional<QString>(QStringLiteral("&File")) : std::nullopt };
        QCOMPARE(isToReview(entry), toReview);
        QCOMPARE(reviewBase(entry), (ReviewBase { base, baseText }));
    }

    // In the grid's order, column by column: Common and Messages stand left
    // of Main, which comes first in the file.
    void theDocumentsEntriesComeInGridOrder()
    {
        LanguageDocument document;
        QVERIFY(entriesToReview(document).isEmpty());
        document.load(germanFile(), western());
        QVERIFY(entriesToReview(document).isEmpty());
        QVERIFY(document.setText(Section::Main, 3, QStringLiteral("Neu")));
        QVERIFY(document.setText(Section::Main, 0, QStringLiteral("&Akte")));
        QVERIFY(document.setText(Section::Messages, 29, QStringLiteral("Fertig")));
        EntryNotes review;
        review.state = ReviewState::NeedsReview;
        QVERIFY(document.setEntryNotes(Section::Common, 1, review));
        // The Spare section has no column: never listed.
        QVERIFY(document.setEntryNotes(Section::Spare, 0, review));
        const QList<EntryRef> listed { { Section::Common, 1 }, { Section::Messages, 29 }, { Section::Main, 0 },
            { Section::Main, 3 } };
        QCOMPARE(entriesToReview(document), listed);
        // Saved, the edits are still to review: they were never reviewed.
        document.save(document.path());
        QCOMPARE(entriesToReview(document), listed);
        // A load starts afresh from the file: only the marked entry.
        document.load(document.path(), western());
        QCOMPARE(entriesToReview(document), (QList<EntryRef> { { Section::Common, 1 } }));
    }

    // Marking reviewed: the state, the text and today's English, one step
    // of the history; the entry leaves the list until its text changes.
    void markingReviewedIsOneStep()
    {
        LanguageDocument document;
        DocumentHistory history(document);
        EditController controller(document);
        document.load(germanFile(), western());
        QVERIFY(!controller.markReviewed());
        QVERIFY(document.setText(Section::Main, 0, QStringLiteral("&Akte")));
        document.save(document.path());
        QVERIFY(!document.isModified());
        const int steps = history.stack().count();
        controller.setCurrentCell(EntryRef { Section::Main, 0 });
        QVERIFY(controller.markReviewed());
        const QString english = standardRecord().entry(Section::Main, 0);
        EntryNotes marked;
        marked.state = ReviewState::Reviewed;
        marked.reviewedText = QStringLiteral("&Akte");
        marked.translatedAgainst = english;
        QCOMPARE(document.entryNotes(Section::Main, 0), marked);
        QCOMPARE(history.stack().count(), steps + 1);
        QCOMPARE(history.stack().undoText(), QStringLiteral("Notes of Main 0"));
        QVERIFY(document.isModified());
        QVERIFY(entriesToReview(document).isEmpty());
        // Marked again as it is: no change, no step.
        QVERIFY(!controller.markReviewed());
        QCOMPARE(history.stack().count(), steps + 1);

        history.stack().undo();
        QVERIFY(document.entryNotes(Section::Main, 0).isEmpty());
        QVERIFY(!document.isModified());
        QCOMPARE(entriesToReview(document), (QList<EntryRef> { { Section::Main, 0 } }));
        history.stack().redo();

        // Saved beside the file and read back with it: still reviewed.
        document.save(document.path());
        LanguageDocument again;
        again.load(document.path(), western());
        QCOMPARE(again.entryNotes(Section::Main, 0), marked);
        QVERIFY(entriesToReview(again).isEmpty());
        // Changed, it is to review again, its state and text last reviewed kept.
        QVERIFY(again.setText(Section::Main, 0, QStringLiteral("&Akten")));
        QCOMPARE(entriesToReview(again), (QList<EntryRef> { { Section::Main, 0 } }));
        QCOMPARE(again.entryNotes(Section::Main, 0).reviewedText, std::optional<QString>(QStringLiteral("&Akte")));
        QCOMPARE(reviewBase(reviewedEntry(again, { Section::Main, 0 })),
            (ReviewBase { ReviewBase::Kind::Reviewed, QStringLiteral("&Akte") }));
    }

    // A move from elsewhere than the grid makes the entry the cell and asks
    // the grid to show it; an entry the document lacks is no move.
    void aMoveMakesTheEntryTheCell()
    {
        LanguageDocument document;
        EditController controller(document);
        document.load(germanFile(), western());
        QSignalSpy moves(&controller, &EditController::cellMoveRequested);
        controller.moveTo({ Section::Messages, 29 });
        QCOMPARE(controller.workingEntry(), std::optional<EntryRef>(EntryRef { Section::Messages, 29 }));
        QCOMPARE(moves.count(), 1);
        controller.moveTo({ Section::Messages, 99999 });
        QCOMPARE(controller.workingEntry(), std::optional<EntryRef>(EntryRef { Section::Messages, 29 }));
        QCOMPARE(moves.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReviewChanges)
#include "tst_reviewchanges.moc"
