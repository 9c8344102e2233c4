// The notes file beside the language file, as the window loads, saves,
// reverts and reports it.

#include "dialogs/backupoptions.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "gridorder/gridorder.h"
#include "language/backup.h"
#include "language/entrynotes.h"
#include "language/standardtext.h"
#include "mainwindow/warningscommands.h"
#include "views/grid.h"
#include "windowtesting.h"

#include <QDir>
#include <QStatusBar>
#include <QUndoStack>

using namespace orva;
using namespace orva::testing;

namespace {

EntryNotes noted(const QString &note)
{
    EntryNotes notes;
    notes.state = ReviewState::NeedsReview;
    notes.note = note;
    return notes;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestNotesFile : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }

    QString germanFile()
    {
        const QString path = f.dir->filePath(QStringLiteral("de.lng"));
        if (!QFile::exists(path))
            f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        return path;
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }

    void init()
    {
        f.init();
        chooseBackupPolicy(BackupPolicy::beside());
        QDir(backupFolder()).removeRecursively();
    }

    void cleanup()
    {
        chooseBackupPolicy(BackupPolicy::beside());
        f.cleanup();
    }

    // File > Save writes the notes beside the file, and a load reads them.
    void saveWritesTheNotesAndALoadReadsThem()
    {
        const QString path = germanFile();
        QVERIFY(window().loadFile(path));
        QVERIFY(document().setEntryNotes(Section::Messages, 29, noted(QStringLiteral("ask"))));
        window().mnuSaveFile_Click();
        QVERIFY(!document().isModified());
        QCOMPARE(readBytes(notesPathFor(path)), notesFileBytes(document().notes()));
        const LanguageNotes saved = document().notes();
        f.restart();
        QVERIFY(window().loadFile(path));
        QCOMPARE(document().notes(), saved);
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // A notes file that does not read is named at the load, which goes on.
    void aDamagedNotesFileIsNamedAtTheLoad()
    {
        const QString path = germanFile();
        const QByteArray damaged = "{\"kind\": \"orvatext-notes\"";
        QVERIFY(writeBytes(notesPathFor(path), damaged));
        QVERIFY(window().loadFile(path));
        QVERIFY(document().isLoaded());
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages.first().startsWith(QStringLiteral("The notes file %1 was not read: it is not JSON")
                                                            .arg(QDir::toNativeSeparators(notesPathFor(path)))),
            qPrintable(f.prompter.messages.first()));
        f.editThroughDialog(Section::Messages, 29, QStringLiteral("Neu"));
        window().mnuSaveFile_Click();
        QCOMPARE(readBytes(notesPathFor(path)), damaged);
    }

    // A notes file that cannot be written is said, and the texts are saved.
    void aFailedNotesWriteIsSaid()
    {
        const QString path = germanFile();
        QVERIFY(window().loadFile(path));
        QVERIFY(document().setEntryNotes(Section::Messages, 29, noted(QStringLiteral("ask"))));
        QVERIFY(QDir().mkdir(notesPathFor(path)));
        window().mnuSaveFile_Click();
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages.first().startsWith(
                     QStringLiteral("The texts were saved, but their notes could not be written")),
            qPrintable(f.prompter.messages.first()));
        QVERIFY(f.prompter.messages.first().endsWith(QStringLiteral("The notes stay unsaved.")));
        QVERIFY(document().isModified());
    }

    // Revert to Backup brings the notes kept by the same save with the
    // texts, in its one step; a backup saved without notes brings none.
    void revertBringsTheNotesOfTheBackup_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::newRow("beside") << false;
        QTest::newRow("dated") << true;
    }

    void revertBringsTheNotesOfTheBackup()
    {
        QFETCH(bool, dated);
        if (dated)
            chooseBackupPolicy(BackupPolicy::dated(backupFolder(), 3));
        const QString path = germanFile();
        QVERIFY(window().loadFile(path));
        QVERIFY(document().setEntryNotes(Section::Messages, 29, noted(QStringLiteral("first"))));
        window().mnuSaveFile_Click();
        const LanguageNotes first = document().notes();
        // This save keeps the first notes as the backup of the notes file.
        f.editThroughDialog(Section::Main, 3, QStringLiteral("Zweite"));
        QVERIFY(document().setEntryNotes(Section::Messages, 29, noted(QStringLiteral("second"))));
        window().mnuSaveFile_Click();
        QVERIFY(document().setEntryNotes(Section::Main, 5, noted(QStringLiteral("unsaved"))));
        const LanguageNotes before = document().notes();

        window().mnuRevertToBackup_Click();
        QCOMPARE(document().notes(), first);
        QVERIFY(document().isModified());
        QCOMPARE(window().history().stack().undoText(), QStringLiteral("Revert to Backup"));
        window().history().stack().undo();
        QCOMPARE(document().notes(), before);
    }

    // Marked as the same as the English, a text left in English is
    // translated for the status bar and Ctrl+J passes it by.
    void theSameAsTheEnglishIsPassedBy()
    {
        const QString path = germanFile();
        QVERIFY(window().loadFile(path));
        const EntryRef entry { Section::Main, 3 };
        f.editThroughDialog(entry.section, entry.index, standardRecord().entry(entry.section, entry.index));
        const auto translatedCount = [this] { return window().statusText().section(u' ', 0, 0).toInt(); };
        const int before = translatedCount();
        window().grid().setRow(1);
        window().grid().setCol(1);
        window().warningsCommands().mnuNextUntranslated_Click();
        QCOMPARE(window().grid().Col(), gridColumnOf(entry.section));
        QCOMPARE(window().grid().Row(), entry.index + 1);

        EntryNotes same;
        same.state = ReviewState::SameAsEnglish;
        QVERIFY(document().setEntryNotes(entry.section, entry.index, same));
        QCOMPARE(translatedCount(), before + 1);
        window().grid().setRow(1);
        window().grid().setCol(1);
        window().warningsCommands().mnuNextUntranslated_Click();
        QVERIFY(window().grid().Col() != gridColumnOf(entry.section) || window().grid().Row() != entry.index + 1);
    }

    // A text Revert to Backup brings back is the backup's, not one translated
    // anew: it takes the backup's notes, and no English is recorded for it
    // though the file keeps notes by then.
    void revertRecordsNoEnglishForTheTextsItBringsBack()
    {
        const QString path = germanFile();
        QVERIFY(window().loadFile(path));
        const QString before = document().text(Section::Main, 4);
        f.editThroughDialog(Section::Main, 4, QStringLiteral("Zweite"));
        QVERIFY(document().notes().isEmpty());
        QVERIFY(document().setEntryNotes(Section::Messages, 29, noted(QStringLiteral("kept"))));
        window().mnuSaveFile_Click();
        QVERIFY(document().keepsNotes());
        window().mnuRevertToBackup_Click();
        QCOMPARE(document().text(Section::Main, 4), before);
        // The backup was saved without notes.
        QCOMPARE(document().notes(), LanguageNotes());
    }

    void revertToABackupSavedWithoutNotesEndsThem()
    {
        const QString path = germanFile();
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 3, QStringLiteral("Erste"));
        window().mnuSaveFile_Click();
        QVERIFY(document().setEntryNotes(Section::Messages, 29, noted(QStringLiteral("later"))));
        window().mnuSaveFile_Click();
        QVERIFY(QFile::exists(notesPathFor(path)));
        window().mnuRevertToBackup_Click();
        QVERIFY(document().notes().isEmpty());
        QVERIFY(document().isModified());
        // Only the notes differ from the backup: the texts are not counted.
        QVERIFY2(window().statusBar()->currentMessage().startsWith(QStringLiteral("The notes were taken from the backup")),
            qPrintable(window().statusBar()->currentMessage()));
    }
};

QTEST_MAIN(TestNotesFile)
#include "tst_notesfile.moc"
