#include "checks/checks.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/reviewchanges.h"
#include "document/translationoverview.h"
#include "language/backup.h"
#include "language/entrynotes.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace orva;

namespace {

CodePage western()
{
    return *CodePage::fromNumber(1252);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

EntryNotes needsReview(const QString &note = {})
{
    EntryNotes notes;
    notes.state = ReviewState::NeedsReview;
    notes.note = note;
    return notes;
}

const EntryRef kMessages29 { Section::Messages, 29 };

} // namespace

// The notes file belongs to the document: read with the language file,
// written with its saves, a change of it one step of the history, kept for
// recovery, and never a byte of the language file itself.
class TestDocumentNotes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString languageFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        LanguageRecord record = standardRecord();
        record.setEntry(Section::Main, 0, QStringLiteral("&Datei"));
        writeLanguageFile(path, record, western());
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
        QDir(recoveryFolder()).removeRecursively();
    }

    // The language file's bytes are the same with and without notes.
    void theLanguageFileIsTheSameWithAndWithoutNotes()
    {
        const QString plain = languageFile(QStringLiteral("plain.lng"));
        const QString noted = languageFile(QStringLiteral("noted.lng"));
        for (const QString &path : { plain, noted }) {
            LanguageDocument document;
            document.load(path, western());
            QVERIFY(document.setText(Section::Main, 1, QStringLiteral("Bearbeiten")));
            if (path == noted) {
                QVERIFY(
                    document.setEntryNotes(kMessages29.section, kMessages29.index, needsReview(QStringLiteral("ask"))));
                QVERIFY(document.setEntryNotes(Section::Main, 1, needsReview()));
            }
            document.save(path);
        }
        QVERIFY(!QFile::exists(notesPathFor(plain)));
        QVERIFY(QFile::exists(notesPathFor(noted)));
        QCOMPARE(readBytes(noted), readBytes(plain));
    }

    void notesGoWithTheSaveAndComeWithTheLoad()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageNotes saved;
        {
            LanguageDocument document;
            document.load(path, western());
            QVERIFY(document.setEntryNotes(kMessages29.section, kMessages29.index, needsReview(QStringLiteral("ask"))));
            QVERIFY(document.isModified());
            saved = document.notes();
            const BackupPolicy backup = BackupPolicy::beside();
            document.save(path, &backup);
            QVERIFY(!document.isModified());
            QCOMPARE(document.savedNotes(), saved);
            // No earlier notes file: no backup of one.
            QVERIFY(!QFile::exists(notesPathFor(path) + u'~'));
        }
        LanguageDocument again;
        again.load(path, western());
        QVERIFY(again.notesProblem().isEmpty());
        QCOMPARE(again.notes(), saved);
        QCOMPARE(again.entryNotes(kMessages29.section, kMessages29.index).note, QStringLiteral("ask"));

        // The next save keeps the earlier notes file as its backup.
        QVERIFY(again.setEntryNotes(kMessages29.section, kMessages29.index, EntryNotes {}));
        const BackupPolicy backup = BackupPolicy::beside();
        again.save(path, &backup);
        QVERIFY(!QFile::exists(notesPathFor(path)));
        QCOMPARE(readBytes(notesPathFor(path) + u'~'), notesFileBytes(saved));
    }

    // Save Text writes the notes beside the new name; the old file's stay.
    void saveTextCarriesTheNotesAlong()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        document.load(path, western());
        QVERIFY(document.setEntryNotes(Section::Main, 0, needsReview(QStringLiteral("first"))));
        document.save(path);
        const QByteArray first = readBytes(notesPathFor(path));
        QVERIFY(document.setEntryNotes(Section::Main, 0, needsReview(QStringLiteral("second"))));
        const QString other = m_dir.filePath(QStringLiteral("de-neu.lng"));
        document.save(other);
        QCOMPARE(readBytes(notesPathFor(path)), first);
        QCOMPARE(readBytes(notesPathFor(other)), notesFileBytes(document.notes()));
        QCOMPARE(document.path(), other);
        QVERIFY(!document.isModified());
    }

    // One step each, named for the entry; undoing to the saved notes leaves
    // nothing to save.
    void aChangeOfNotesIsOneStep()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        document.load(path, western());
        QVERIFY(document.setEntryNotes(kMessages29.section, kMessages29.index, needsReview()));
        QVERIFY(!document.setEntryNotes(kMessages29.section, kMessages29.index, needsReview()));
        QVERIFY(!document.setEntryNotes(Section::Messages, 99999, needsReview()));
        QCOMPARE(history.stack().count(), 1);
        QCOMPARE(history.stack().undoText(), QStringLiteral("Notes of Messages 29"));
        QVERIFY(document.isModified());
        history.stack().undo();
        QVERIFY(document.notes().isEmpty());
        QVERIFY(!document.isModified());
        history.stack().redo();
        QCOMPARE(document.entryNotes(kMessages29.section, kMessages29.index), needsReview());
        QVERIFY(document.isModified());
    }

    // An edit keeps the state and the note, ends the mark of the same as
    // the English and the dismissals made for the old text, in the text's
    // own step, which Undo takes back whole.
    void aTextEditKeepsStateAndNoteAndEndsDismissals()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        document.load(path, western());
        const QString english = standardRecord().entry(Section::Main, 0);
        EntryNotes notes = needsReview(QStringLiteral("ask"));
        notes.dismissed
            = { { QStringLiteral("ending"), QStringLiteral("no colon in German"), QStringLiteral("&Datei"), english } };
        QVERIFY(document.setEntryNotes(Section::Main, 0, notes));
        QVERIFY(document.setText(Section::Main, 0, QStringLiteral("&Akte")));
        QCOMPARE(history.stack().count(), 2);
        QCOMPARE(history.stack().undoText(), QStringLiteral("Edit Main 0"));
        const EntryNotes after = document.entryNotes(Section::Main, 0);
        QCOMPARE(after.state, ReviewState::NeedsReview);
        QCOMPARE(after.note, QStringLiteral("ask"));
        QVERIFY(after.dismissed.isEmpty());
        QCOMPARE(after.translatedAgainst, std::optional<QString>(english));
        history.stack().undo();
        QCOMPARE(document.text(Section::Main, 0), QStringLiteral("&Datei"));
        QCOMPARE(document.entryNotes(Section::Main, 0), notes);

        EntryNotes same;
        same.state = ReviewState::SameAsEnglish;
        QVERIFY(document.setEntryNotes(Section::Main, 1, same));
        QVERIFY(document.setText(Section::Main, 1, QStringLiteral("Bearbeiten")));
        QVERIFY(document.entryNotes(Section::Main, 1).isEmpty());
    }

    // Once the file has a notes file, every text changed records the English
    // it is translated against, and one translated against other English
    // what it was adapted from; without notes, as without a notes file,
    // nothing is recorded.
    void aTextChangeRecordsItsEnglishOnceTheFileKeepsNotes()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        const LanguageRecord standard = standardRecord();
        LanguageNotes onDisk;
        onDisk.setEntry(kMessages29, needsReview(QStringLiteral("ask")));
        EntryNotes older;
        older.translatedAgainst = QStringLiteral("Fil");
        onDisk.setEntry({ Section::Main, 0 }, older);
        QVERIFY(writeBytes(notesPathFor(path), notesFileBytes(onDisk)));
        LanguageDocument document;
        DocumentHistory history(document);
        document.load(path, western());
        QVERIFY(document.notesProblem().isEmpty());
        QVERIFY(document.keepsNotes());

        QVERIFY(document.setText(Section::Main, 1, QStringLiteral("Bearbeiten")));
        QCOMPARE(document.entryNotes(Section::Main, 1).translatedAgainst,
            std::optional<QString>(standard.entry(Section::Main, 1)));
        QVERIFY(!document.entryNotes(Section::Main, 1).adaptedFrom);
        QVERIFY(document.setText(Section::Main, 0, QStringLiteral("&Datei ")));
        EntryNotes adapted;
        adapted.translatedAgainst = standard.entry(Section::Main, 0);
        adapted.adaptedFrom = AdaptedText { QStringLiteral("Fil"), QStringLiteral("&Datei") };
        QCOMPARE(document.entryNotes(Section::Main, 0), adapted);
        // A batch records it the same way, each against the text it held.
        document.applyBatch(QStringLiteral("Replace All"),
            { { { Section::Main, 2 }, QStringLiteral("Ansicht") }, { { Section::Main, 2 }, QStringLiteral("Sicht") } });
        QCOMPARE(document.entryNotes(Section::Main, 2).translatedAgainst,
            std::optional<QString>(standard.entry(Section::Main, 2)));
        // Undo takes the English recorded back with the text.
        history.stack().undo();
        history.stack().undo();
        QCOMPARE(document.entryNotes(Section::Main, 0), older);
        document.save(path);
        LanguageDocument again;
        again.load(path, western());
        QCOMPARE(again.notes(), document.notes());

        // Notes taken out to the last: nothing is recorded any more.
        for (const EntryRef &entry : document.notes().entries())
            QVERIFY(document.setEntryNotes(entry.section, entry.index, EntryNotes {}));
        QVERIFY(!document.keepsNotes());
        QVERIFY(document.setText(Section::Main, 3, QStringLiteral("Extras")));
        QVERIFY(document.notes().isEmpty());
    }

    // Marked as the same as the English, an entry counts as translated in
    // the overview (the status bar, the grid, Ctrl+J and done-and-next);
    // a change of its text ends the mark, Undo brings it back.
    void theSameAsTheEnglishCountsAsTranslated()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        const LanguageRecord standard = standardRecord();
        TranslationOverview overview(document, standard, western());
        document.load(path, western());
        const EntryRef entry { Section::Main, 1 };
        QVERIFY(overview.isUntranslated(entry.section, entry.index));
        const int untranslated = overview.untranslated();
        EntryNotes same;
        same.state = ReviewState::SameAsEnglish;
        QVERIFY(document.setEntryNotes(entry.section, entry.index, same));
        QVERIFY(!overview.isUntranslated(entry.section, entry.index));
        QCOMPARE(overview.untranslated(), untranslated - 1);
        history.stack().undo();
        QCOMPARE(overview.untranslated(), untranslated);
        history.stack().redo();
        QCOMPARE(overview.untranslated(), untranslated - 1);
        // Any change of the text ends the mark, even to a text that still
        // reads as English.
        QVERIFY(document.setText(entry.section, entry.index, document.text(entry.section, entry.index) + u' '));
        QCOMPARE(document.entryNotes(entry.section, entry.index).state, ReviewState::None);
        QVERIFY(document.setText(entry.section, entry.index, standardRecord().entry(entry.section, entry.index)));
        QVERIFY(overview.isUntranslated(entry.section, entry.index));
        QCOMPARE(overview.untranslated(), untranslated);
        // A load with the mark in the notes file counts it at once.
        LanguageNotes notes;
        notes.setEntry(entry, same);
        QVERIFY(writeBytes(notesPathFor(path), notesFileBytes(notes)));
        document.load(path, western());
        QCOMPARE(overview.untranslated(), untranslated - 1);
    }

    // The status bar's figures name the entries to review only when there
    // are some, so that a file without gets the text it always had.
    void theFiguresNameTheEntriesToReview()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        const LanguageRecord standard = standardRecord();
        TranslationOverview overview(document, standard, western());
        document.load(path, western());
        const QString without = overview.progressText();
        QVERIFY2(!without.contains(QLatin1String("review")), qPrintable(without));
        QVERIFY2(without.contains(QStringLiteral(" translated \u00b7 ")), qPrintable(without));
        QSignalSpy counts(&overview, &TranslationOverview::countsChanged);
        EntryNotes review;
        review.state = ReviewState::NeedsReview;
        QVERIFY(document.setEntryNotes(Section::Main, 1, review));
        QVERIFY(document.setEntryNotes(Section::Messages, 2, review));
        QVERIFY(counts.size() >= 2);
        QCOMPARE(overview.toReview(), 2);
        QString expected = without;
        expected.replace(
            QStringLiteral(" translated \u00b7 "), QStringLiteral(" translated \u00b7 2 to review \u00b7 "));
        QCOMPARE(overview.progressText(), expected);
        history.stack().undo();
        QCOMPARE(overview.toReview(), 1);
        QVERIFY(overview.progressText().contains(QStringLiteral(" \u00b7 1 to review \u00b7 ")));
        history.stack().undo();
        QCOMPARE(overview.progressText(), without);
    }

    // A notes file recording other English than the English of now: the
    // entry has the warning english-changed in the overview (the grid, the
    // Warnings panel, the status bar) until its text changes, which records
    // the English of now, or the finding is dismissed; Undo brings it back.
    void theEnglishChangedUntilTheTextChanges()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        const EntryRef entry { Section::Main, 0 };
        LanguageNotes onDisk;
        EntryNotes older;
        older.translatedAgainst = QStringLiteral("Fil");
        onDisk.setEntry(entry, older);
        EntryNotes current;
        current.translatedAgainst = standardRecord().entry(Section::Main, 1);
        onDisk.setEntry({ Section::Main, 1 }, current);
        QVERIFY(writeBytes(notesPathFor(path), notesFileBytes(onDisk)));
        LanguageDocument document;
        DocumentHistory history(document);
        const LanguageRecord standard = standardRecord();
        TranslationOverview overview(document, standard, western());
        document.load(path, western());
        const auto changedIn = [](const QList<TextFinding> &findings) {
            return std::count_if(findings.cbegin(), findings.cend(),
                [](const TextFinding &finding) { return finding.check == kCheckEnglishChanged; });
        };
        QCOMPARE(changedIn(overview.findings(entry.section, entry.index)), 1);
        QVERIFY(overview.hasWarning(entry.section, entry.index));
        QCOMPARE(changedIn(overview.findings(Section::Main, 1)), 0);
        qsizetype listed = 0;
        for (const Finding &finding : overview.allFindings())
            listed += finding.check == kCheckEnglishChanged ? 1 : 0;
        QCOMPARE(listed, 1);
        const int warnings = overview.warnings();

        // Dismissed for the text and English as they stand.
        EntryNotes dismissed = older;
        dismissed.dismissed.append({ QString(kCheckEnglishChanged), QStringLiteral("the same words"),
            document.text(entry.section, entry.index), standard.entry(entry.section, entry.index) });
        QVERIFY(document.setEntryNotes(entry.section, entry.index, dismissed));
        QCOMPARE(changedIn(overview.findings(entry.section, entry.index)), 0);
        QCOMPARE(overview.warnings(), warnings - 1);
        history.stack().undo();
        QCOMPARE(overview.warnings(), warnings);

        // A new text is translated against the English of now.
        QSignalSpy found(&overview, &TranslationOverview::entryFindingsChanged);
        QVERIFY(document.setText(entry.section, entry.index, QStringLiteral("&Akte")));
        QCOMPARE(changedIn(overview.findings(entry.section, entry.index)), 0);
        QVERIFY(!found.isEmpty());
        QCOMPARE(overview.warnings(), warnings - 1);
        history.stack().undo();
        QCOMPARE(changedIn(overview.findings(entry.section, entry.index)), 1);
        QCOMPARE(overview.warnings(), warnings);

        // Marked reviewed, the text is translated against the English of now.
        QVERIFY(document.setEntryNotes(entry.section, entry.index,
            notesMarkedReviewed(document.entryNotes(entry.section, entry.index),
                document.text(entry.section, entry.index), standard.entry(entry.section, entry.index))));
        QCOMPARE(changedIn(overview.findings(entry.section, entry.index)), 0);
        QCOMPARE(overview.warnings(), warnings - 1);
    }

    // A finding dismissed for the entry's text and English leaves the
    // overview's findings and counts (the grid, Ctrl+K, the Warnings panel,
    // the status bar); a dismissal for another text or English does not,
    // and Undo brings the finding back.
    void aDismissedFindingLeavesTheOverview_data()
    {
        QTest::addColumn<bool>("sameText");
        QTest::addColumn<bool>("sameEnglish");
        QTest::addColumn<bool>("leftOut");
        QTest::newRow("for this text and English") << true << true << true;
        QTest::newRow("for another text") << false << true << false;
        QTest::newRow("for another English") << true << false << false;
    }

    void aDismissedFindingLeavesTheOverview()
    {
        QFETCH(bool, sameText);
        QFETCH(bool, sameEnglish);
        QFETCH(bool, leftOut);
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        const LanguageRecord standard = standardRecord();
        TranslationOverview overview(document, standard, western());
        document.load(path, western());
        // A text without the colon its English ends with.
        std::optional<EntryRef> found;
        for (Section section : recordOrder()) {
            for (int i = 0; i < standard.entryCount(section) && !found; ++i) {
                const QString english = standard.entry(section, i);
                if (english.endsWith(u':') && !english.contains(u'&') && !english.contains(kPlaceholder)
                    && !english.contains(u'\r'))
                    found = EntryRef { section, i };
            }
        }
        QVERIFY(found);
        QVERIFY(document.setText(found->section, found->index, QStringLiteral("Ohne Doppelpunkt")));
        const QList<TextFinding> before = overview.findings(found->section, found->index);
        QCOMPARE(before.size(), 1);
        const TextFinding finding = before.first();
        QCOMPARE(finding.check, QString(kCheckEnding));
        document.save(path);
        const int warnings = overview.warnings();
        const QString text = document.text(found->section, found->index);
        const QString english = standard.entry(found->section, found->index);
        EntryNotes notes;
        notes.dismissed.append({ finding.check, QStringLiteral("so it is"), sameText ? text : text + u'x',
            sameEnglish ? english : english + u'x' });
        QVERIFY(document.setEntryNotes(found->section, found->index, notes));
        QCOMPARE(overview.findings(found->section, found->index).isEmpty(), leftOut);
        QCOMPARE(overview.warnings(), leftOut ? warnings - 1 : warnings);
        // As a load of the notes file finds it.
        LanguageNotes kept;
        kept.setEntry(*found, notes);
        QVERIFY(writeBytes(notesPathFor(path), notesFileBytes(kept)));
        document.load(path, western());
        QCOMPARE(overview.findings(found->section, found->index).isEmpty(), leftOut);
        QCOMPARE(overview.warnings(), leftOut ? warnings - 1 : warnings);
        QVERIFY(document.setEntryNotes(found->section, found->index, EntryNotes {}));
        QCOMPARE(overview.findings(found->section, found->index), QList<TextFinding> { finding });
        QCOMPARE(overview.warnings(), warnings);
        QFile::remove(notesPathFor(path));
    }

    // A batch takes texts and notes as one step.
    void aBatchOfTextsAndNotesIsOneStep()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        document.load(path, western());
        const QList<EntryRef> changed = document.applyBatch(QStringLiteral("Revert to Backup"),
            { { { Section::Main, 1 }, QStringLiteral("Bearbeiten") } },
            { { { Section::Main, 2 }, needsReview() }, { { Section::Main, 3 }, EntryNotes {} } });
        QCOMPARE(changed, (QList<EntryRef> { { Section::Main, 1 }, { Section::Main, 2 } }));
        QCOMPARE(history.stack().count(), 1);
        history.stack().undo();
        QVERIFY(document.notes().isEmpty());
        QVERIFY(!document.isModified());
        // Notes as they are already: no step at all.
        QVERIFY(document.applyBatch(QStringLiteral("x"), {}, { { { Section::Main, 3 }, EntryNotes {} } }).isEmpty());
        QCOMPARE(history.stack().index(), 0);
    }

    void notesStayThroughACodePageChange()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        document.load(path, western());
        QVERIFY(document.setEntryNotes(Section::Main, 0, needsReview(QStringLiteral("ask"))));
        const LanguageNotes notes = document.notes();
        QVERIFY(document.reread(*CodePage::fromNumber(1250)));
        QCOMPARE(document.notes(), notes);
        QVERIFY(document.isModified());
        history.stack().undo();
        QVERIFY(document.notes().isEmpty());
    }

    // A notes file that does not read, or names entries the file lacks, is
    // reported and left as it is; the language file loads all the same.
    void aNotesFileThatDoesNotFitIsLeftAsItIs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("damaged") << QByteArray("{\"kind\": \"orvatext-notes\", \"format\": 1, \"entr")
                                 << QStringLiteral("it is not JSON");
        QTest::newRow("another release's")
            << QByteArray("{\"kind\": \"orvatext-notes\", \"format\": 1, \"entries\": [{\"section\": \"Messages\", "
                          "\"index\": 99999, \"note\": \"x\"}]}")
            << QStringLiteral("Messages 99999");
    }

    void aNotesFileThatDoesNotFitIsLeftAsItIs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString path = languageFile(QStringLiteral("de.lng"));
        QVERIFY(writeBytes(notesPathFor(path), bytes));
        LanguageDocument document;
        document.load(path, western());
        QVERIFY(document.isLoaded());
        QVERIFY2(document.notesProblem().contains(problem), qPrintable(document.notesProblem()));
        QCOMPARE(document.notesPath(), notesPathFor(path));
        QVERIFY(document.notes().isEmpty());
        // Saves leave it alone, whatever notes are made meanwhile.
        QVERIFY(document.setEntryNotes(Section::Main, 0, needsReview()));
        const BackupPolicy backup = BackupPolicy::beside();
        document.save(path, &backup);
        QCOMPARE(readBytes(notesPathFor(path)), bytes);
        QVERIFY(!QFile::exists(notesPathFor(path) + u'~'));
        // Moved away, it is the translator's notes that a save writes.
        QVERIFY(QFile::remove(notesPathFor(path)));
        document.save(path, &backup);
        QCOMPARE(readBytes(notesPathFor(path)), notesFileBytes(document.notes()));
    }

    // A notes file that cannot be written: the texts are saved, the notes
    // stay unsaved changes.
    void aNotesFileThatCannotBeWrittenLeavesTheNotesUnsaved()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageDocument document;
        DocumentHistory history(document);
        document.load(path, western());
        QVERIFY(document.setText(Section::Main, 1, QStringLiteral("Bearbeiten")));
        QVERIFY(document.setEntryNotes(Section::Main, 1, needsReview()));
        // A folder where the notes file would go. Loaded before it was
        // there, so it is not the file the load could not use.
        QVERIFY(QDir().mkdir(notesPathFor(path)));
        QVERIFY_THROWS_EXCEPTION(NotesNotSaved, document.save(path));
        QCOMPARE(readLanguageFile(path, western()).entry(Section::Main, 1), QStringLiteral("Bearbeiten"));
        QVERIFY(!document.isChangedSinceSave(Section::Main, 1));
        QVERIFY(document.isModified());
        QVERIFY(document.savedNotes().isEmpty());
        QVERIFY(QDir().rmdir(notesPathFor(path)));
        document.save(path);
        QVERIFY(!document.isModified());
        QCOMPARE(readBytes(notesPathFor(path)), notesFileBytes(document.notes()));
    }

    // The recovery data holds the notes while they differ from the file's,
    // and a restore brings them back in the restore's one step.
    void notesAreKeptForRecovery()
    {
        const QString path = languageFile(QStringLiteral("de.lng"));
        LanguageNotes onDisk;
        onDisk.setEntry({ Section::Main, 2 }, needsReview(QStringLiteral("on disk")));
        QVERIFY(writeBytes(notesPathFor(path), notesFileBytes(onDisk)));
        RecoveryData data;
        LanguageNotes edited;
        {
            LanguageDocument document;
            document.load(path, western());
            QVERIFY(!recoveryDataOf(document).notes);
            QVERIFY(document.setEntryNotes(Section::Main, 2, EntryNotes {}));
            QVERIFY(
                document.setEntryNotes(kMessages29.section, kMessages29.index, needsReview(QStringLiteral("typed"))));
            edited = document.notes();
            data = recoveryDataOf(document);
        }
        QVERIFY(data.notes);
        QCOMPARE(*data.notes, edited);
        const QString kept = recoveryPathFor(path);
        writeRecoveryFile(kept, data);
        QString problem;
        const auto read = readRecoveryFile(kept, &problem);
        QVERIFY2(read, qPrintable(problem));
        QVERIFY(read->notes);
        QCOMPARE(*read->notes, edited);
        QVERIFY2(recoveryOfferText(*read, true).contains(QStringLiteral("(0 texts and notes, last kept")),
            qPrintable(recoveryOfferText(*read, true)));

        LanguageDocument restored;
        DocumentHistory history(restored);
        restored.load(path, western());
        QCOMPARE(restored.notes(), onDisk);
        // No text among them: notes are not counted as texts restored.
        QCOMPARE(applyRecovery(restored, *read), 0);
        QCOMPARE(restored.notes(), edited);
        QVERIFY(restored.isModified());
        QCOMPARE(history.stack().count(), 1);
        history.stack().undo();
        QCOMPARE(restored.notes(), onDisk);
    }

    void damagedNotesInRecoveryDataAreRefused()
    {
        const QByteArray json
            = "{\"kind\": \"orvatext-recovery\", \"format\": 1, \"file\": \"/x/de.lng\", \"size\": 1, "
              "\"sha256\": \"\", \"codePage\": 1252, \"time\": \"2026-01-01T00:00:00.000Z\", "
              "\"processId\": 1, \"edits\": [], \"notes\": {\"kind\": \"orvatext-notes\", "
              "\"format\": 1, \"entries\": [{\"section\": \"Main\", \"index\": \"x\"}]}}";
        QString problem;
        QVERIFY(!parseRecoveryData(json, &problem));
        QVERIFY2(problem.startsWith(QStringLiteral("the notes are wrong")), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestDocumentNotes)
#include "tst_documentnotes.moc"
