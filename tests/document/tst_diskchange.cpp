// Another program writing the open file: what the document makes of the file
// on disk, and reading it again with the translator's edits kept on top.

#include "document/diskchange.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace orva;

// Changes a language file behind a loaded document, then checks how diskChangeOf() judges it and
// what rereadFromDisk() makes of it. The first test runs each kind of change twice, after a load
// and after a save, since both set the state that the file is compared with. The others follow a
// reread through the texts, the undo stack and the modified flag, once with a readable file and
// once with a broken one. All tests share one temporary folder, which init() empties before each.
Q_DECLARE_METATYPE(orva::DiskChange)

namespace {

CodePage western()
{
    return *CodePage::fromNumber(1252);
}

LanguageRecord germanRecord()
{
    // Only Main 0 to 2 differ from the standard texts, so the tests can edit Main 3 and 4 without
    // touching these.
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, QStringLiteral("Datei"));
    record.setEntry(Section::Main, 1, QStringLiteral("Bearbeiten"));
    record.setEntry(Section::Main, 2, QStringLiteral("Ansicht"));
    return record;
}

// The file's time a second later, as a later write leaves it.
void laterTime(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Counted from the file's own time and not from the clock, so the time surely differs even
    // when the write before it was a moment ago.
    const QDateTime time = file.fileTime(QFileDevice::FileModificationTime).addSecs(1);
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

class TestDiskChange : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void init()
    {
        // This removes the folder itself as well, so it is made again under the same path.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
    }

    // Size, time and identity first; the bytes decide when those changed.
    // Each change is judged the same after a load and after a save of the
    // editor's own.
    void theFileOnDiskIsJudged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<DiskChange>("expected");
        QTest::newRow("nothing") << "nothing" << DiskChange::None;
        QTest::newRow("touched, the same bytes") << "touch" << DiskChange::None;
        QTest::newRow("written again, the same size") << "same size" << DiskChange::Changed;
        QTest::newRow("written again, another size") << "other size" << DiskChange::Changed;
        QTest::newRow("a copy renamed over it, the same bytes") << "copy" << DiskChange::None;
        QTest::newRow("a link swapped in, the same bytes") << "link" << DiskChange::Replaced;
        QTest::newRow("removed") << "remove" << DiskChange::Gone;
        QTest::newRow("a folder in its place") << "folder" << DiskChange::Gone;
    }

    void theFileOnDiskIsJudged()
    {
        QFETCH(QString, change);
        QFETCH(DiskChange, expected);
        for (const bool saved : { false, true }) {
            // Qt Test calls init() once for each row, not for each round of this loop. Without
            // this call the second round would meet what the first left behind, such as a folder
            // at the file's path or a "copy" that QFile::copy() will not overwrite.
            init();
            const QString file = path(QStringLiteral("de.lng"));
            writeLanguageFile(file, germanRecord(), western());
            LanguageDocument document;
            document.load(file, western());
            if (saved) {
                // The edit makes the saved file differ from the one loaded, so a comparison with
                // the state at load would show up here.
                QVERIFY(document.setText(Section::Main, 3, QStringLiteral("Extras")));
                document.save(file);
            }
            // The document must agree with the disk before the change, or the verdict below would
            // prove nothing.
            QCOMPARE(diskChangeOf(document), DiskChange::None);
            // Starts from what the file holds in this round, "Extras" included after a save, so
            // that only the entry set below differs.
            LanguageRecord theirs = saved ? document.texts() : germanRecord();
            if (change == QLatin1String("touch")) {
                laterTime(file);
            } else if (change == QLatin1String("same size")) {
                // "Dater" has five letters like "Datei", so the size gives nothing away and the
                // bytes must tell.
                theirs.setEntry(Section::Main, 0, QStringLiteral("Dater"));
                writeLanguageFile(file, theirs, western());
                // The rewrite may fall on the same file time as the write before; with the size
                // equal too, the change could then pass unseen.
                laterTime(file);
            } else if (change == QLatin1String("other size")) {
                // Nine characters instead of five: the size alone shows the change, so the time is
                // left as it falls.
                theirs.setEntry(Section::Main, 0, QStringLiteral("Die Datei"));
                writeLanguageFile(file, theirs, western());
            } else if (change == QLatin1String("copy")) {
                QVERIFY(QFile::copy(file, path(QStringLiteral("copy"))));
                // rename() puts the copy over the existing file in one step, which QFile::rename()
                // refuses to do. The path then leads to another file with equal bytes.
                QVERIFY(::rename(QFile::encodeName(path(QStringLiteral("copy"))), QFile::encodeName(file)) == 0);
            } else if (change == QLatin1String("link")) {
                const QString other = path(QStringLiteral("elsewhere.lng"));
                QVERIFY(QFile::copy(file, other));
                QVERIFY(QFile::remove(file));
                // The bytes read through the link are the same, yet the expected verdict is
                // Replaced: here the path has become a link, unlike after the renamed copy.
                QVERIFY(QFile::link(other, file));
            } else if (change == QLatin1String("remove")) {
                QVERIFY(QFile::remove(file));
            } else if (change == QLatin1String("folder")) {
                QVERIFY(QFile::remove(file));
                // Something exists at the path, but it is no file to read, so it counts as gone.
                QVERIFY(QDir().mkdir(file));
            }
            QVERIFY2(diskChangeOf(document) == expected, saved ? "after a save" : "after a load");
        }
    }

    // Read again: what the file says now, except the entries edited since
    // the load or the last save, which stay as the translator typed them, as
    // one step that Undo takes back.
    void editsStayOnTopOfTheFileReadAgain()
    {
        const QString file = path(QStringLiteral("de.lng"));
        writeLanguageFile(file, germanRecord(), western());
        LanguageDocument document;
        DocumentHistory history(document);
        document.load(file, western());
        // Saved, then left alone: the other program's text wins.
        QVERIFY(document.setText(Section::Main, 2, QStringLiteral("Sicht")));
        document.save(file);
        // Edited since: stays.
        QVERIFY(document.setText(Section::Main, 0, QStringLiteral("Meine Datei")));
        // Edited to what the other program writes too: nothing to keep.
        QVERIFY(document.setText(Section::Main, 4, QStringLiteral("Fenster")));
        // One step for each setText(); the save in between leaves the stack as it is.
        QCOMPARE(history.stack().count(), 3);

        // Taken from the saved texts, not the current ones, so the unsaved edits of Main 0 and 4
        // do not slip into the other program's file.
        LanguageRecord theirs = document.savedTexts();
        theirs.setEntry(Section::Main, 0, QStringLiteral("Ihre Datei"));
        theirs.setEntry(Section::Main, 1, QStringLiteral("Ändern"));
        theirs.setEntry(Section::Main, 2, QStringLiteral("Ansehen"));
        theirs.setEntry(Section::Main, 4, QStringLiteral("Fenster"));
        writeLanguageFile(file, theirs, western());
        QCOMPARE(diskChangeOf(document), DiskChange::Changed);

        QSignalSpy reread(&document, &LanguageDocument::textsReread);
        const quint64 generation = document.generation();
        const LanguageDocument::DiskReread result = document.rereadFromDisk();
        QCOMPARE(result.kept, 1);
        // Main 0 keeps the translator's text and Main 4 already reads "Fenster", so neither counts
        // as taken.
        QCOMPARE(result.taken, 2); // Main 1 and Main 2
        QCOMPARE(reread.count(), 1);
        // A reread is no new load: the generation stays, and with it the entries that were handed
        // out under it.
        QCOMPARE(document.generation(), generation);
        QCOMPARE(document.text(Section::Main, 0), QStringLiteral("Meine Datei"));
        QCOMPARE(document.text(Section::Main, 1), QStringLiteral("Ändern"));
        QCOMPARE(document.text(Section::Main, 2), QStringLiteral("Ansehen"));
        QCOMPARE(document.text(Section::Main, 4), QStringLiteral("Fenster"));
        QVERIFY(document.isModified());
        // The file just read is now the one compared with, although the document still holds an
        // unsaved edit.
        QCOMPARE(diskChangeOf(document), DiskChange::None);
        // The three earlier steps are gone; the one left puts the kept edit on top of the new
        // texts.
        QCOMPARE(history.stack().count(), 1);
        QCOMPARE(history.stack().undoText(), QStringLiteral("Keep Edits"));

        history.stack().undo();
        // Undo uncovers the other program's text, not the "Datei" of the first load.
        QCOMPARE(document.text(Section::Main, 0), QStringLiteral("Ihre Datei"));
        QVERIFY(!document.isModified());
        QCOMPARE(document.texts(), document.savedTexts());

        // Nothing of the translator's own: the file's texts, unmodified.
        writeLanguageFile(file, germanRecord(), western());
        QCOMPARE(document.rereadFromDisk().kept, 0);
        QCOMPARE(document.text(Section::Main, 0), QStringLiteral("Datei"));
        QVERIFY(!document.isModified());
        // With nothing kept no step is made, and the undone "Keep Edits" can't be redone either.
        QCOMPARE(history.stack().count(), 0);
    }

    // A file that does not read any more leaves the document as it was.
    void aFileThatDoesNotReadLeavesTheTexts()
    {
        const QString file = path(QStringLiteral("de.lng"));
        writeLanguageFile(file, germanRecord(), western());
        LanguageDocument document;
        document.load(file, western());
        QVERIFY(document.setText(Section::Main, 0, QStringLiteral("Meine Datei")));
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a language file");
        // Closing writes out the buffered bytes, so the reread finds the broken contents on disk.
        broken.close();
        QVERIFY_THROWS_EXCEPTION(LanguageError, document.rereadFromDisk());
        QCOMPARE(document.text(Section::Main, 0), QStringLiteral("Meine Datei"));
        QCOMPARE(document.text(Section::Main, 1), QStringLiteral("Bearbeiten"));
        QVERIFY(document.isModified());
        // The failed reread does not accept the broken file as the known state, so the change is
        // still reported.
        QCOMPARE(diskChangeOf(document), DiskChange::Changed);
    }
};

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestDiskChange)
#include "tst_diskchange.moc"
