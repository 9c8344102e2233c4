// Another program writes the open language file (an import, a second editor):
// the window follows an untouched file, tells of a change under edits, and
// asks before a save writes over it.

#include "dialogs/backupoptions.h"
#include "document/languagedocument.h"
#include "language/backup.h"
#include "windowtesting.h"

#include <QApplication>
#include <QStatusBar>

using namespace orva;
using namespace orva::testing;

namespace {

// Reads the file afresh on each call and decodes it with latin(), so a comparison sees what was
// really written and not the record the window holds.
QString textOnDisk(const QString &path, Section section, int index)
{
    return readLanguageRecord(readBytes(path), latin()).entry(section, index);
}

// sendEvent delivers at once, so the window has dealt with the activation by the time this
// returns, and the checks can follow directly without waiting for a window manager.
void comeToTheFront(ORVATEXT &window)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
}

} // namespace

// Each test function starts from init() with de.lng freshly written and loaded, so a test may
// spoil the file or the document without touching the next one. Prompts are answered from the
// queues of f.prompter, which also records what was asked.
class TestDiskWatch : public QObject {
    Q_OBJECT

    WindowFixture f;
    // The path init() loaded. It does not follow a save under another name, so after one it still
    // names the first file.
    QString m_file;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }

    // The other program's version: Main 0 and Main 1 its own.
    void anotherProgramWrites()
    {
        // Starts from what is on disk, so entries other than the two set here stay as they were.
        // The write goes past the window, which can learn of it only by looking at the file again.
        LanguageRecord theirs = readLanguageRecord(readBytes(m_file), latin());
        theirs.setEntry(Section::Main, 0, QStringLiteral("Their Main 0"));
        theirs.setEntry(Section::Main, 1, QStringLiteral("Their Main 1"));
        writeLanguageFile(m_file, theirs, latin());
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init()
    {
        // The fixture comes first, as the lines below use its window and write the file through
        // it. If a check in here fails, Qt Test skips the test function that would have followed.
        f.init();
        m_file = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(m_file));
    }
    void cleanup() { f.cleanup(); }

    // The translator's Main 0 against the other program's Main 0 and 1.
    void aSaveAsksBeforeWritingOverAnotherProgramsTexts_data()
    {
        // The answer is the position in the list of choices: 0 for Reload, 1 for Overwrite, -1 for
        // Cancel. The columns main0 and main1 are the texts expected on disk after the save.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("main0");
        QTest::addColumn<QString>("main1");
        QTest::addColumn<bool>("modified");
        QTest::newRow("Reload: their texts with the edit on top") << 0 << "Mine" << "Their Main 1" << false;
        // Overwrite writes the whole record, not just the edit: Main 1, which the translator never
        // touched, goes back from "Their Main 1" to "de Main 1".
        QTest::newRow("Overwrite: the texts as they stand") << 1 << "Mine" << "de Main 1" << false;
        QTest::newRow("Cancel: nothing written") << -1 << "Their Main 0" << "Their Main 1" << true;
    }

    void aSaveAsksBeforeWritingOverAnotherProgramsTexts()
    {
        QFETCH(int, answer);
        QFETCH(QString, main0);
        QFETCH(QString, main1);
        QFETCH(bool, modified);
        // The edit comes before the other program's write, so both sides have changed Main 0 since
        // the load and only the answer decides between them.
        f.editThroughDialog(Section::Main, 0, QStringLiteral("Mine"));
        anotherProgramWrites();
        // Queued before the click, because the question is asked and answered inside it.
        f.prompter.choiceAnswers.enqueue(answer);
        window().mnuSaveFile_Click();
        QCOMPARE(f.prompter.questions.size(), 1);
        QCOMPARE(f.prompter.questions.constFirst(),
            QStringLiteral("de.lng was changed on disk since it was loaded.\r\nReload reads it again and keeps your edits "
                           "as changes on top of it; Overwrite writes your texts over it."));
        QCOMPARE(f.prompter.choicesAsked.constFirst(), (QStringList { "&Reload", "&Overwrite" }));
        QCOMPARE(textOnDisk(m_file, Section::Main, 0), main0);
        QCOMPARE(textOnDisk(m_file, Section::Main, 1), main1);
        QCOMPARE(document().isModified(), modified);
        QCOMPARE(window().hasUnsavedChanges(), modified);
        // The texts shown are the ones saved, or still the translator's.
        QCOMPARE(document().text(Section::Main, 0), QStringLiteral("Mine"));
        // Grid rows run one ahead of entry indexes: row 1 shows Main 0.
        QCOMPARE(window().grid().TextMatrix(1, gridColumnOf(Section::Main)), QStringLiteral("Mine"));
        if (answer == 0)
            QCOMPARE(document().text(Section::Main, 1), QStringLiteral("Their Main 1"));
        // Cancelled, the next save asks again.
        if (answer < 0) {
            // The question list is not cleared in between, so a total of 2 means this save asked
            // once more. Cancel must not count the other program's version as seen.
            f.prompter.choiceAnswers.enqueue(1);
            window().mnuSaveFile_Click();
            QCOMPARE(f.prompter.questions.size(), 2);
            QCOMPARE(textOnDisk(m_file, Section::Main, 0), QStringLiteral("Mine"));
        }
    }

    // The editor's own saves, backups and renames are no other program.
    void theEditorsOwnSavesAskNothing()
    {
        // A backup policy is set so that the saves below go through the backup step too.
        chooseBackupPolicy(BackupPolicy::beside());
        f.editThroughDialog(Section::Main, 0, QStringLiteral("One"));
        window().mnuSaveFile_Click();
        // The second save is the telling one: it would ask if the first had not left the window
        // knowing the file as it wrote it.
        f.editThroughDialog(Section::Main, 0, QStringLiteral("Two"));
        window().mnuSaveFile_Click();
        const QString other = f.dir->filePath(QStringLiteral("de-copy.lng"));
        f.prompter.fileDialogAnswers.enqueue(other);
        // This save takes its name from the queued file dialog answer. From here on the document
        // belongs to de-copy.lng, so "Three" goes there and de.lng keeps "Two".
        window().mnuSave_Click();
        f.editThroughDialog(Section::Main, 0, QStringLiteral("Three"));
        window().mnuSaveFile_Click();
        comeToTheFront(window());
        QVERIFY2(f.prompter.questions.isEmpty(), qPrintable(f.prompter.questions.join(u'\n')));
        QCOMPARE(textOnDisk(other, Section::Main, 0), QStringLiteral("Three"));
        QCOMPARE(textOnDisk(m_file, Section::Main, 0), QStringLiteral("Two"));
        QVERIFY(!document().isModified());
    }

    // Back at the front: a file with nothing unsaved is read again; under
    // edits the window only tells, once, and the texts stay.
    void theWindowFollowsTheFileOnDisk()
    {
        anotherProgramWrites();
        comeToTheFront(window());
        QCOMPARE(document().text(Section::Main, 1), QStringLiteral("Their Main 1"));
        QCOMPARE(window().grid().TextMatrix(2, gridColumnOf(Section::Main)), QStringLiteral("Their Main 1"));
        QVERIFY(!document().isModified());
        QCOMPARE(window().statusBar()->currentMessage(),
            QStringLiteral("de.lng was changed on disk and was read again: 2 texts changed."));

        // Main 2 is an entry the other program leaves alone, so the checks below can tell a lost
        // edit from a text that was read again.
        f.editThroughDialog(Section::Main, 2, QStringLiteral("Mine"));
        LanguageRecord theirs = readLanguageRecord(readBytes(m_file), latin());
        theirs.setEntry(Section::Main, 1, QStringLiteral("Their second Main 1"));
        writeLanguageFile(m_file, theirs, latin());
        comeToTheFront(window());
        QCOMPARE(document().text(Section::Main, 1), QStringLiteral("Their Main 1"));
        QCOMPARE(document().text(Section::Main, 2), QStringLiteral("Mine"));
        QCOMPARE(window().statusBar()->currentMessage(),
            QStringLiteral("de.lng was changed on disk since it was loaded; Save asks whether to read it again first."));
        // Cleared so that a second notice would show. The file has not changed again since the
        // first one, so the bar has to stay empty.
        window().statusBar()->clearMessage();
        comeToTheFront(window());
        QCOMPARE(window().statusBar()->currentMessage(), QString());
        QVERIFY(f.prompter.questions.isEmpty());
    }

    // A link put in the file's place leads the save elsewhere: asked, and
    // Cancel writes nowhere.
    void aLinkSwappedInIsAskedAbout()
    {
        const QString elsewhere = f.writeFile(QStringLiteral("private.lng"), translated(QStringLiteral("private")));
        const QByteArray privateBytes = readBytes(elsewhere);
        // QFile::link does not replace an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(m_file));
        QVERIFY(QFile::link(elsewhere, m_file));
        // With an edit pending the window may only tell of the change; without one, coming to the
        // front would read the file again.
        f.editThroughDialog(Section::Main, 0, QStringLiteral("Mine"));
        comeToTheFront(window());
        QCOMPARE(window().statusBar()->currentMessage(),
            QStringLiteral("de.lng is another file on disk now than the one loaded; Save asks before writing to it."));
        f.prompter.choiceAnswers.enqueue(-1);
        window().mnuSaveFile_Click();
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY2(f.prompter.questions.constFirst().startsWith(
                     QStringLiteral("de.lng is another file on disk now than the one loaded")),
            qPrintable(f.prompter.questions.constFirst()));
        QCOMPARE(readBytes(elsewhere), privateBytes);
        // The bytes behind the link are checked above; this checks that the link itself was not
        // replaced by a newly written file.
        QVERIFY(QFileInfo(m_file).isSymLink());
        QVERIFY(document().isModified());
    }
};

// The class with Q_OBJECT is in this .cpp, so the moc output has to be included below, after the
// class is complete.
QTEST_MAIN(TestDiskWatch)
#include "tst_diskwatch.moc"
