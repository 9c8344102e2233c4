// Backups before a save, reverting to them, and files longer than the editor
// knows: what the window asks and says, and what ends up on disk.

#include "document/languagedocument.h"
#include "language/backup.h"
#include "language/merge.h"
#include "dialogs/backupoptions.h"
#include "windowtesting.h"

#include <QDir>
#include <QAction>
#include <QLabel>
#include <QGuiApplication>
#include <QClipboard>
#include <QTextLayout>
#include <QDirIterator>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QUndoStack>

#include "document/documenthistory.h"

using namespace orva;
using namespace orva::testing;

class TestBackups : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }

    // Loads the German file and makes one edit through the dialog.
    QString loadAndEdit(const QString &text)
    {
        const QString path = f.dir->filePath(QStringLiteral("de.lng"));
        if (!QFile::exists(path))
            f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        [&] { QVERIFY(window().loadFile(path)); }();
        f.editThroughDialog(Section::Messages, 29, text);
        return path;
    }

    static QStringList filesIn(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        return files;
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
        // The settings are shared with the other window tests: they save
        // with the default again.
        chooseBackupPolicy(BackupPolicy::beside());
        f.cleanup();
    }

    // Each save keeps the version it replaces beside the file; a file saved
    // for the first time has none.
    void eachSaveKeepsTheVersionItReplaces()
    {
        const QString path = loadAndEdit(QStringLiteral("Erste Fassung"));
        const QByteArray original = readBytes(path);
        window().mnuSaveFile_Click();
        QCOMPARE(readBytes(path + QLatin1Char('~')), original);
        const QByteArray first = readBytes(path);
        QVERIFY(first != original);

        f.editThroughDialog(Section::Messages, 29, QStringLiteral("Zweite Fassung"));
        window().mnuSaveFile_Click();
        QCOMPARE(readBytes(path + QLatin1Char('~')), first);

        const QString other = f.dir->filePath(QStringLiteral("neu.lng"));
        f.prompter.fileDialogAnswers.enqueue(other);
        window().mnuSave_Click();
        QVERIFY(QFile::exists(other));
        QVERIFY(!QFile::exists(other + QLatin1Char('~')));
        QVERIFY(f.prompter.questions.isEmpty());
    }

    // Dated versions go to the backup folder, the newest N of each file.
    void datedVersionsKeepTheNewest()
    {
        chooseBackupPolicy(BackupPolicy::dated(backupFolder(), 2));
        const QString path = loadAndEdit(QStringLiteral("Fassung 1"));
        QList<QByteArray> replaced;
        for (int i = 2; i <= 4; ++i) {
            replaced.append(readBytes(path));
            window().mnuSaveFile_Click();
            f.editThroughDialog(Section::Messages, 29, QStringLiteral("Fassung %1").arg(i));
        }
        QVERIFY(!QFile::exists(path + QLatin1Char('~')));
        const QStringList kept = filesIn(backupFolder());
        QCOMPARE(kept.size(), 2);
        const QString newest = newestBackup(path, chosenBackupPolicy());
        QVERIFY(kept.contains(newest));
        QCOMPARE(readBytes(newest), replaced.last());
    }

    // A backup that cannot be made is reported before the save: Yes saves
    // without it, No writes nothing and the edits stay unsaved.
    void aFailedBackupAsks_data()
    {
        QTest::addColumn<bool>("saveAnyway");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void aFailedBackupAsks()
    {
        QFETCH(bool, saveAnyway);
        const QString path = loadAndEdit(QStringLiteral("Trotzdem"));
        // A folder where the backup would go.
        QVERIFY(QDir().mkdir(path + QLatin1Char('~')));
        const QByteArray original = readBytes(path);
        f.prompter.yesNoAnswers.enqueue(saveAnyway);
        window().mnuSaveFile_Click();
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY2(f.prompter.questions.first().startsWith(
                     QStringLiteral("The earlier version of %1 could not be kept as a backup.")
                         .arg(QDir::toNativeSeparators(path))),
            qPrintable(f.prompter.questions.first()));
        QCOMPARE(readBytes(path) != original, saveAnyway);
        QCOMPARE(document().isModified(), !saveAnyway);
        QVERIFY(QFileInfo(path + QLatin1Char('~')).isDir());
    }

    // The texts of the newest backup come in as unsaved changes, one undo
    // step; the open dialog on an entry it changes follows.
    void revertBringsTheBackupsTextsAsOneStep()
    {
        const QString path = loadAndEdit(QStringLiteral("Gespeichert"));
        window().mnuSaveFile_Click();
        f.editThroughDialog(Section::Main, 3, QStringLiteral("Ungespeichert"));
        f.openEntry(Section::Messages, 29);
        const LanguageRecord before = document().texts();

        window().mnuRevertToBackup_Click();
        const LanguageRecord backup = readLanguageFile(path + QLatin1Char('~'), latin());
        QCOMPARE(document().texts().entries(Section::Messages), backup.entries(Section::Messages));
        QCOMPARE(document().text(Section::Main, 3), backup.entry(Section::Main, 3));
        QVERIFY(document().isModified());
        QCOMPARE(window().textChange().currentText(), backup.entry(Section::Messages, 29));
        QVERIFY2(window().statusBar()->currentMessage().startsWith(QStringLiteral("2 texts taken from the backup of de.lng")),
            qPrintable(window().statusBar()->currentMessage()));
        QCOMPARE(window().history().stack().undoText(), QStringLiteral("Revert to Backup"));

        window().history().stack().undo();
        QCOMPARE(document().texts(), before);
        QCOMPARE(window().textChange().currentText(), QStringLiteral("Gespeichert"));
        window().textChange().cmdClose_Click();
        QCOMPARE(document().texts(), before);
    }

    void revertWithoutABackup_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing loaded") << false
                                        << "There is no language file loaded. Load a language file first.";
        QTest::newRow("never saved") << true << "There is no backup of de.lng yet: a save keeps one.";
    }
    void revertWithoutABackup()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, message);
        if (loaded)
            loadAndEdit(QStringLiteral("Neu"));
        const LanguageRecord before = document().texts();
        window().mnuRevertToBackup_Click();
        QCOMPARE(f.prompter.messages, QStringList(message));
        QCOMPARE(document().texts(), before);
    }

    // A file with more entries than the editor knows: the load says so, and a
    // save over that file asks first (No writes nothing); saving under
    // another name asks nothing.
    void aLongerFileIsNamedAndAskedAbout_data()
    {
        QTest::addColumn<int>("answer"); // 0 No, 1 Yes, 2 another name
        QTest::newRow("No") << 0;
        QTest::newRow("Yes") << 1;
        QTest::newRow("another name") << 2;
    }
    void aLongerFileIsNamedAndAskedAbout()
    {
        QFETCH(int, answer);
        LanguageRecord longer = translated(QStringLiteral("de"));
        longer.resizeSection(Section::Main, builtInUpperBound(Section::Main) + 3);
        longer.resizeSection(Section::Messages, builtInUpperBound(Section::Messages) + 2);
        const QString path = f.writeFile(QStringLiteral("de.lng"), longer);
        const QByteArray original = readBytes(path);
        QVERIFY(window().loadFile(path));
        QCOMPARE(f.prompter.messages,
            QStringList(QStringLiteral(
                "This file has 5 entries more than this editor knows in Main, Messages; they will not be saved.")));

        if (answer == 2) {
            const QString other = f.dir->filePath(QStringLiteral("kurz.lng"));
            f.prompter.fileDialogAnswers.enqueue(other);
            window().mnuSave_Click();
            QVERIFY(f.prompter.questions.isEmpty());
            QVERIFY(QFile::exists(other));
            QCOMPARE(readBytes(path), original);
            // The file being edited is the shorter one now: Save asks nothing.
            window().mnuSaveFile_Click();
            QVERIFY(f.prompter.questions.isEmpty());
            return;
        }
        f.prompter.yesNoAnswers.enqueue(answer == 1);
        window().mnuSaveFile_Click();
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY2(f.prompter.questions.first().contains(QStringLiteral("Replace the file all the same?")),
            qPrintable(f.prompter.questions.first()));
        if (answer == 0) {
            QCOMPARE(readBytes(path), original);
            QVERIFY(!QFile::exists(path + QLatin1Char('~')));
        } else {
            QCOMPARE(readLanguageFile(path, latin()).entryCount(Section::Main), builtInUpperBound(Section::Main) + 1);
            QCOMPARE(readBytes(path + QLatin1Char('~')), original);
            // Saved: the file holds only what the editor knows.
            window().mnuSaveFile_Click();
            QCOMPARE(f.prompter.questions.size(), 1);
        }
    }

    // The backup folder's path breaks after a separator, never inside a
    // folder's name, however narrow the dialog; Copy gives the path itself.
    void theBackupFolderBreaksAtSeparators()
    {
        OptionsDialog dialog;
        auto *folder = dialog.findChild<QLabel *>(QStringLiteral("lblBackupFolder"));
        QVERIFY(folder);
        const QString path = QDir::toNativeSeparators(backupFolder());
        QTextLayout layout(folder->text(), folder->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // As narrow as the longest folder name with its separator.
        const QStringList names = path.split(QDir::separator(), Qt::SkipEmptyParts);
        qreal narrow = 0;
        for (const QString &name : names)
            narrow = std::max(narrow, qreal(folder->fontMetrics().horizontalAdvance(name + QDir::separator()) + 1));
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(narrow);
            lines.append(folder->text().mid(line.textStart(), line.textLength()).remove(QChar(0x200B)));
        }
        layout.endLayout();
        QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.join(QString()), path);
        // Each line but the last ends at a separator, or where the name
        // itself breaks (a hyphen).
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            QVERIFY2(lines.at(i).endsWith(QDir::separator()) || lines.at(i).endsWith(u'-'),
                qPrintable(lines.join(u'|')));
        }
        auto *copy = folder->findChild<QAction *>(QStringLiteral("actCopyBackupFolder"));
        QVERIFY(copy && folder->actions().contains(copy));
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
    }

    // Tools > Options... shows the choice and keeps what OK confirms.
    void theOptionsDialogKeepsTheChoice()
    {
        {
            OptionsDialog dialog;
            QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("backupBeside"))->isChecked());
            QVERIFY(!dialog.findChild<QSpinBox *>(QStringLiteral("backupKeep"))->isEnabled());
            dialog.findChild<QRadioButton *>(QStringLiteral("backupDated"))->setChecked(true);
            QVERIFY(dialog.findChild<QSpinBox *>(QStringLiteral("backupKeep"))->isEnabled());
            dialog.findChild<QSpinBox *>(QStringLiteral("backupKeep"))->setValue(3);
            dialog.reject();
        }
        QCOMPARE(chosenBackupPolicy().mode, BackupPolicy::Mode::Beside);
        {
            OptionsDialog dialog;
            dialog.findChild<QRadioButton *>(QStringLiteral("backupDated"))->setChecked(true);
            dialog.findChild<QSpinBox *>(QStringLiteral("backupKeep"))->setValue(3);
            dialog.accept();
        }
        const BackupPolicy chosen = chosenBackupPolicy();
        QCOMPARE(chosen.mode, BackupPolicy::Mode::Dated);
        QCOMPARE(chosen.keep, 3);
        QCOMPARE(chosen.folder, backupFolder());
        OptionsDialog again;
        QVERIFY(again.findChild<QRadioButton *>(QStringLiteral("backupDated"))->isChecked());
        QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("backupKeep"))->value(), 3);
    }
};

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
