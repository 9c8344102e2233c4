// Kept edits follow their document: every kept file can be reached, each
// editor keeps its own, a save renews what is kept, a restore sets the code
// page as the menu does, and a lock, not a bare process number, tells
// whether the editor that kept them still runs.

#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/recoverykeeper.h"
#include "document/translationoverview.h"
#include "gridorder/gridorder.h"
#include "language/atomicfile.h"
#include "mainwindow/codepagecommand.h"
#include "mainwindow/commandline.h"
#include "windowtesting.h"

#include <QAction>
#include <QFileInfo>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStatusBar>
#include <QUndoStack>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orva;
using namespace orva::testing;

namespace {

CodePage page(int number)
{
    return *CodePage::fromNumber(number);
}

const QString kRussian = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }
    QAction *action(const char *name) const { return f.window->findChild<QAction *>(QString::fromLatin1(name)); }

    // An editor that edited the file, kept its edits and was killed.
    QString killedWithEdits(const QString &name, const QString &text, const CodePage &codePage = latin())
    {
        const QString path = f.writeFile(name, translated(QFileInfo(name).baseName()), codePage);
        window().setCodePage(codePage);
        [&] { QVERIFY(window().loadFile(path)); }();
        f.editThroughDialog(Section::Messages, 29, text);
        [&] { QVERIFY(window().recoveryKeeper().keepNow().isEmpty()); }();
        f.restart();
        return path;
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // Two editors were killed with edits of a.lng and of b.lng: the start
    // offers one, loading the other offers its edits.
    void everyKeptFileCanBeReached()
    {
        const QString a = killedWithEdits(QStringLiteral("a.lng"), QStringLiteral("kept in a"));
        QTest::qWait(5); // b's edits are the newer
        const QString b = killedWithEdits(QStringLiteral("b.lng"), QStringLiteral("kept in b"));

        f.prompter.yesNoAnswers.enqueue(true);
        window().offerRecovery();
        QCOMPARE(document().path(), b);
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("kept in b"));
        QVERIFY(window().statusBar()->currentMessage().contains(QStringLiteral("1 more file")));

        // A first edit of another file writes no kept file of a's over.
        f.prompter.yesNoAnswers.enqueue(true); // discard b's edits
        f.prompter.yesNoAnswers.enqueue(true); // restore a's
        f.prompter.fileDialogAnswers.enqueue(a);
        window().mnuOpen_Click();
        QCOMPARE(document().path(), a);
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("kept in a"));
        QVERIFY(document().isModified());
        QCOMPARE(action("mnuUndo")->text(), QStringLiteral("Undo Restore Unsaved Changes"));
        QCOMPARE(f.prompter.questions.size(), 3);
        QVERIFY(f.prompter.questions.at(2).contains(QStringLiteral("a.lng")));
    }

    void aLoadOffersNothingWhenNothingIsKept()
    {
        const QString path = f.writeFile(QStringLiteral("c.lng"), translated(QStringLiteral("c")));
        QVERIFY(window().loadFile(path));
        QVERIFY(f.prompter.questions.isEmpty());
    }

    void declinedEditsAreGone()
    {
        const QString a = killedWithEdits(QStringLiteral("a.lng"), QStringLiteral("kept in a"));
        f.prompter.yesNoAnswers.enqueue(false);
        QVERIFY(window().loadFile(a));
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("a Messages 29"));
        QVERIFY(findKeptRecoveries().isEmpty());
        QVERIFY(window().loadFile(a));
        QCOMPARE(f.prompter.questions.size(), 1);
    }

    // Two editors on one file each keep their own edits.
    void twoEditorsOnOneFileKeepTheirOwn()
    {
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 1, QStringLiteral("first editor"));
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());

        ScriptedPrompter otherPrompter;
        ORVATEXT other(otherPrompter);
        other.setCodePage(latin());
        QVERIFY(other.loadFile(path));
        QVERIFY(otherPrompter.questions.isEmpty()); // the first editor still runs
        other.grid().setRow(3);
        other.grid().setCol(gridColumnOf(Section::Main));
        other.Grid_dblclick();
        other.textChange().setCurrentText(QStringLiteral("second editor"));
        other.textChange().cmdClose_Click();
        QVERIFY(other.recoveryKeeper().keepNow().isEmpty());

        const QString mine = window().recoveryKeeper().keptPath();
        const QString theirs = other.recoveryKeeper().keptPath();
        QVERIFY(mine != theirs);
        QCOMPARE(readRecoveryFile(mine)->edits.first().text, QStringLiteral("first editor"));
        QCOMPARE(readRecoveryFile(theirs)->edits.first().text, QStringLiteral("second editor"));
        // The second one's Save or Quit removes only its own.
        other.recoveryKeeper().discard();
        QVERIFY(QFile::exists(mine));
    }

    // Edit, save, edit, kill: what is kept is the edit after the save, for
    // the file as saved.
    void aSaveRenewsWhatIsKept()
    {
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 1, QStringLiteral("saved"));
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());
        window().mnuSaveFile_Click();
        QVERIFY(window().recoveryKeeper().keptPath().isEmpty());
        f.editThroughDialog(Section::Main, 2, QStringLiteral("not saved"));
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());
        const auto data = readRecoveryFile(window().recoveryKeeper().keptPath());
        QVERIFY(data);
        QVERIFY(fitsLanguageFile(*data));
        QCOMPARE(data->edits.size(), 1);
        QCOMPARE(data->edits.first().text, QStringLiteral("not saved"));

        f.restart();
        f.prompter.yesNoAnswers.enqueue(true);
        window().offerRecovery();
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY(!f.prompter.questions.first().contains(QStringLiteral("WARNING")));
        QVERIFY(f.prompter.questions.first().contains(QStringLiteral("(1 text,")));
        QCOMPARE(document().text(Section::Main, 1), QStringLiteral("saved"));
        QCOMPARE(document().text(Section::Main, 2), QStringLiteral("not saved"));
    }

    // The file changed on disk after the save: the offer warns.
    void aFileChangedAfterTheSaveIsNamed()
    {
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 1, QStringLiteral("saved"));
        window().mnuSaveFile_Click();
        f.editThroughDialog(Section::Main, 2, QStringLiteral("not saved"));
        QTest::qWait(20); // another time of change
        LanguageRecord changed = translated(QStringLiteral("elsewhere"));
        writeLanguageFile(path, changed, latin());
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());
        f.restart();
        f.prompter.yesNoAnswers.enqueue(false);
        window().offerRecovery();
        QVERIFY(f.prompter.questions.value(0).contains(QStringLiteral("WARNING")));
    }

    // The texts were kept in 1251; the editor starts in 1252. The restore
    // sets 1251 as the menu does: the menu ticks it and the checks use it.
    void aRestoreSetsTheCodePageAsTheMenuDoes()
    {
        LanguageRecord record = translated(QStringLiteral("ru"));
        record.setEntry(Section::Main, 0, kRussian);
        const QString path = f.writeFile(QStringLiteral("ru.lng"), record, page(1251));
        window().codePageCommands().setCodePageChoice(1251);
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 1, kRussian + QStringLiteral(" 2"));
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());
        f.restart();
        window().codePageCommands().setCodePageChoice(1252);

        f.prompter.yesNoAnswers.enqueue(true);
        window().offerRecovery();
        QCOMPARE(window().codePage().number(), 1251);
        QCOMPARE(window().codePageCommands().codePageChoice(), 1251);
        QVERIFY(action("mnuCodePage1251")->isChecked());
        QVERIFY(!action("mnuCodePage1252")->isChecked());
        QCOMPARE(document().text(Section::Main, 0), kRussian);
        QCOMPARE(document().text(Section::Main, 1), kRussian + QStringLiteral(" 2"));
        QCOMPARE(window().overview().codePage().number(), 1251);
        for (const TextFinding &finding : window().overview().findings(Section::Main, 0))
            QVERIFY(finding.check != QLatin1String("codepage"));
    }

    void aFailedRestoreKeepsThePageAndTheEdits()
    {
        const QString path = killedWithEdits(QStringLiteral("ru.lng"), kRussian, page(1251));
        window().codePageCommands().setCodePageChoice(1252);
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a language file");
        broken.close();

        f.prompter.yesNoAnswers.enqueue(true);
        window().offerRecovery();
        QCOMPARE(f.prompter.messages.size(), 1); // the file cannot be loaded
        QCOMPARE(window().codePage().number(), 1252);
        QCOMPARE(window().codePageCommands().codePageChoice(), 1252);
        QVERIFY(action("mnuCodePage1252")->isChecked());
        QCOMPARE(findKeptRecoveries(path).size(), 1);
    }

    // A text typed in the edit dialog and not closed is kept, even with no
    // other unsaved change, and comes back in the dialog, typed: in the texts
    // only on Close. Offered at the start and by a load of its file alike.
    void aTypedTextComesBackInTheDialog_data()
    {
        QTest::addColumn<bool>("edited"); // another text closed before
        QTest::addColumn<bool>("byLoad");
        QTest::newRow("typed only, at the start") << false << false;
        QTest::newRow("typed only, by a load") << false << true;
        QTest::newRow("edited and typed, at the start") << true << false;
        QTest::newRow("edited and typed, by a load") << true << true;
    }

    void aTypedTextComesBackInTheDialog()
    {
        QFETCH(bool, edited);
        QFETCH(bool, byLoad);
        const QString typed = QStringLiteral("typed, not closed");
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        if (edited)
            f.editThroughDialog(Section::Main, 1, QStringLiteral("closed"));
        f.openEntry(Section::Messages, 29);
        window().textChange().setCurrentText(typed);
        QCOMPARE(document().isModified(), edited);
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());
        QVERIFY(!window().recoveryKeeper().keptPath().isEmpty());
        f.restart();

        f.prompter.yesNoAnswers.enqueue(true);
        if (byLoad)
            QVERIFY(window().loadFile(path));
        else
            window().offerRecovery();
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY2(
            f.prompter.questions.first().contains(edited ? QStringLiteral("(2 texts,") : QStringLiteral("(1 text,")),
            qPrintable(f.prompter.questions.first()));
        QCOMPARE(window().statusBar()->currentMessage(),
            edited ? QStringLiteral("Restored 2 unsaved texts.") : QStringLiteral("Restored 1 unsaved text."));
        QCOMPARE(document().path(), path);
        QCOMPARE(document().text(Section::Main, 1), edited ? QStringLiteral("closed") : QStringLiteral("de Main 1"));
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("de Messages 29"));
        QCOMPARE(document().isModified(), edited);
        QCOMPARE(window().history().stack().count(), edited ? 1 : 0);
        TextChange &dialog = window().textChange();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.target(), document().entry(Section::Messages, 29));
        QCOMPARE(dialog.currentText(), typed);
        QVERIFY(dialog.isEdited());
        QCOMPARE(window().grid().Row(), 30);
        QCOMPARE(window().grid().Col(), gridColumnOf(Section::Messages));
        // Kept again at once, typed text and all.
        const auto kept = readRecoveryFile(window().recoveryKeeper().keptPath());
        QVERIFY(kept);
        QVERIFY(kept->typed);
        QCOMPARE(kept->typed->text, typed);

        // Close writes it, as if typed just now.
        dialog.cmdClose_Click();
        QCOMPARE(document().text(Section::Messages, 29), typed);
        QVERIFY(document().isModified());
        QCOMPARE(action("mnuUndo")->text(), QStringLiteral("Undo Edit Messages 29"));
    }

    // Typed, saved without the typed text (No), killed, restored, closed and
    // saved: the file ends with every text; a normal quit leaves nothing kept.
    void aTypedTextOutlivesASaveAndAKill()
    {
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 1, QStringLiteral("closed"));
        f.openEntry(Section::Messages, 29);
        window().textChange().setCurrentText(QStringLiteral("typed"));
        f.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::No);
        action("mnuSaveFile")->trigger();
        QCOMPARE(f.prompter.questions, QStringList(QStringLiteral("Keep the changes to Messages 29?")));
        QVERIFY(!document().isModified());
        QVERIFY(window().hasUnsavedChanges());
        // Kept at once against the file as saved.
        const QString kept = window().recoveryKeeper().keptPath();
        QVERIFY(QFile::exists(kept));
        f.restart();

        f.prompter.yesNoAnswers.enqueue(true);
        window().offerRecovery();
        QCOMPARE(f.prompter.questions.size(), 2);
        QVERIFY(f.prompter.questions.at(1).contains(QStringLiteral("(1 text,")));
        QVERIFY(!f.prompter.questions.at(1).contains(QStringLiteral("WARNING")));
        QCOMPARE(document().text(Section::Main, 1), QStringLiteral("closed"));
        QVERIFY(!document().isModified());
        QVERIFY(window().hasUnsavedChanges());
        QCOMPARE(window().textChange().currentText(), QStringLiteral("typed"));
        window().textChange().cmdClose_Click();
        action("mnuSaveFile")->trigger();
        QCOMPARE(f.prompter.questions.size(), 2);
        LanguageRecord expected = translated(QStringLiteral("de"));
        expected.setEntry(Section::Main, 1, QStringLiteral("closed"));
        expected.setEntry(Section::Messages, 29, QStringLiteral("typed"));
        QCOMPARE(readBytes(path), writeLanguageRecord(expected, latin()));

        // Typed again and kept; the quit agreed to gives it up for good.
        f.openEntry(Section::Messages, 29);
        window().textChange().setCurrentText(QStringLiteral("typed again"));
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());
        const QString keptAgain = window().recoveryKeeper().keptPath();
        QVERIFY(QFile::exists(keptAgain));
        f.prompter.yesNoAnswers.enqueue(true);
        QVERIFY(window().close());
        QVERIFY(!QFile::exists(keptAgain));
        QVERIFY(findKeptRecoveries().isEmpty());
    }

    // Typing marks the edits for the clock, which writes them: no write a key.
    void typingIsKeptByTheClock()
    {
        qputenv("ORVATEXT_TEST_AUTOSAVE_MS", "50");
        const auto restore = qScopeGuard([] { qunsetenv("ORVATEXT_TEST_AUTOSAVE_MS"); });
        f.restart();
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        f.openEntry(Section::Messages, 29);
        auto *box = window().textChange().findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QVERIFY(box);
        QTest::keyClicks(box, QStringLiteral(" typed"));
        RecoveryKeeper &keeper = window().recoveryKeeper();
        QVERIFY(keeper.keptPath().isEmpty());
        QVERIFY(keeper.isDirty());
        QTRY_VERIFY(!keeper.keptPath().isEmpty());
        const auto kept = readRecoveryFile(keeper.keptPath());
        QVERIFY(kept);
        QVERIFY(kept->edits.isEmpty());
        QVERIFY(kept->typed);
        QVERIFY(kept->typed->text.contains(QStringLiteral(" typed")));
        QCOMPARE(kept->typed->text, window().textChange().currentText());
        // Escape drops the text, and with it all there was to keep.
        const QString keptPath = keeper.keptPath();
        QTest::keyClick(&window().textChange(), Qt::Key_Escape);
        QVERIFY(!window().textChange().isVisible());
        QVERIFY(!QFile::exists(keptPath));
    }

    // Started with a file named while edits are kept: the file named is
    // loaded and offers its own kept edits; no restore replaces it, even when
    // a question runs an event loop of its own meanwhile. Edits kept for
    // another file wait for its load.
    void aFileNamedAtTheStartIsLoadedOnce_data()
    {
        QTest::addColumn<bool>("keptForNamed");
        QTest::addColumn<bool>("keptForOther");
        QTest::newRow("kept for the file named") << true << false;
        QTest::newRow("kept for another file") << false << true;
        QTest::newRow("kept for both") << true << true;
    }

    void aFileNamedAtTheStartIsLoadedOnce()
    {
        QFETCH(bool, keptForNamed);
        QFETCH(bool, keptForOther);
        QString other = f.dir->filePath(QStringLiteral("other.lng"));
        if (keptForOther)
            other = killedWithEdits(QStringLiteral("other.lng"), QStringLiteral("kept in other"));
        QTest::qWait(5); // the named file's edits are the newer
        const QString named = keptForNamed ? killedWithEdits(QStringLiteral("de.lng"), QStringLiteral("kept in de"))
                                           : f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        f.prompter.onQuestion = [](const QString &) { QCoreApplication::processEvents(); };
        if (keptForNamed)
            f.prompter.yesNoAnswers.enqueue(true);

        const qsizetype progressesBefore = f.prompter.progresses.size();
        startWindow(window(), parseCommandLine({ QStringLiteral("orvatext"), named }));
        QTRY_VERIFY(document().isLoaded());
        QTest::qWait(20);
        QCOMPARE(document().path(), named);
        qsizetype loads = 0;
        for (const ScriptedPrompter::ProgressCall &progress : f.prompter.progresses.sliced(progressesBefore))
            loads += progress.label.startsWith(QStringLiteral("Loading")) ? 1 : 0;
        QCOMPARE(loads, qsizetype(1));
        QCOMPARE(f.prompter.questions.size(), keptForNamed ? 1 : 0);
        if (keptForNamed)
            QVERIFY(f.prompter.questions.first().contains(QDir::toNativeSeparators(named)));
        QCOMPARE(document().text(Section::Messages, 29),
            keptForNamed ? QStringLiteral("kept in de") : QStringLiteral("de Messages 29"));
        QCOMPARE(document().isModified(), keptForNamed);
        QCOMPARE(findKeptRecoveries(other).size(), keptForOther ? 1 : 0);
        QCOMPARE(
            window().statusBar()->currentMessage().contains(QStringLiteral("Unsaved changes of 1 other file are kept")),
            keptForOther);
    }

    // A restore loads its file: a file loaded with unsaved changes (texts,
    // or a text typed in the dialog) is replaced only when the user agrees;
    // otherwise the kept edits stay for a load of their file.
    void aRestoreAsksBeforeReplacingUnsavedChanges_data()
    {
        QTest::addColumn<bool>("typedOnly");
        QTest::addColumn<bool>("discard");
        QTest::newRow("edited, kept") << false << false;
        QTest::newRow("edited, discarded") << false << true;
        QTest::newRow("typed, kept") << true << false;
        QTest::newRow("typed, discarded") << true << true;
    }

    void aRestoreAsksBeforeReplacingUnsavedChanges()
    {
        QFETCH(bool, typedOnly);
        QFETCH(bool, discard);
        const QString kept = killedWithEdits(QStringLiteral("a.lng"), QStringLiteral("kept in a"));
        const QString open = f.writeFile(QStringLiteral("b.lng"), translated(QStringLiteral("b")));
        QVERIFY(window().loadFile(open));
        if (typedOnly) {
            f.openEntry(Section::Main, 1);
            window().textChange().setCurrentText(QStringLiteral("typed in b"));
        } else {
            f.editThroughDialog(Section::Main, 1, QStringLiteral("edited in b"));
        }

        f.prompter.yesNoAnswers.enqueue(true); // restore a's edits
        f.prompter.yesNoAnswers.enqueue(discard);
        window().offerRecovery();
        QCOMPARE(f.prompter.questions.size(), 2);
        QCOMPARE(f.prompter.questions.at(1),
            QStringLiteral("The texts have been changed and not saved. Discard the changes?"));
        if (discard) {
            QCOMPARE(document().path(), kept);
            QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("kept in a"));
            QVERIFY(!window().textChange().isVisible());
            return;
        }
        QCOMPARE(document().path(), open);
        QCOMPARE(
            document().text(Section::Main, 1), typedOnly ? QStringLiteral("b Main 1") : QStringLiteral("edited in b"));
        QCOMPARE(window().textChange().isEdited(), typedOnly);
        QCOMPARE(findKeptRecoveries(kept).size(), 1);
    }

    // A recovery file whose process number belongs to a running process, but
    // whose lock no running editor holds (the number was reused, or the
    // editor is killed and not yet reaped), is offered.
    void aLiveProcessNumberAloneDoesNotHideKeptEdits()
    {
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 1, QStringLiteral("kept"));
        RecoveryData data = recoveryDataOf(document());
        data.processId = getppid(); // alive
        writeRecoveryFile(recoveryPathFor(path), data);
        f.restart();
        f.prompter.yesNoAnswers.enqueue(true);
        window().offerRecovery();
        QCOMPARE(f.prompter.questions.size(), 1);
        QCOMPARE(document().text(Section::Main, 1), QStringLiteral("kept"));
    }

    // The lock of an editor killed and not yet reaped is taken over at once.
    void aLockOfAKilledEditorIsTakenOver()
    {
        const QString json = recoveryPathFor(f.dir->filePath(QStringLiteral("x.lng")));
        QDir().mkpath(QFileInfo(recoveryLockPathFor(json)).absolutePath());
        // A child holds the lock as an editor does, then is killed and left
        // unreaped: its number is still taken.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            QLockFile lock(recoveryLockPathFor(json));
            const char ok = lock.tryLock(0) ? '1' : '0';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        const auto reap = qScopeGuard([&] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(ready[0]);
            ::close(ready[1]);
        });
        char ok = 0;
        QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
        QCOMPARE(ok, '1');
        QVERIFY(!lockRecoveryFile(json)); // held while the child runs
        ::kill(child, SIGKILL);
        QTest::qWait(100);
        QCOMPARE(::kill(child, 0), 0); // a zombie: the number is still taken
        QVERIFY(lockRecoveryFile(json) != nullptr);
    }

    // Damaged kept edits are named at the start, in one message that says
    // where each was put, and set aside: the next start says nothing more.
    // Sound kept edits are offered as before.
    void damagedKeptEditsAreNamedOnceAtStart_data()
    {
        QTest::addColumn<bool>("named"); // a file named on the command line
        QTest::newRow("a start without a file") << false;
        QTest::newRow("a start with a file") << true;
    }

    void damagedKeptEditsAreNamedOnceAtStart()
    {
        QFETCH(bool, named);
        const QString path = killedWithEdits(QStringLiteral("a.lng"), QStringLiteral("kept in a"));
        const QString kept = recoveryPathFor(path);
        QVERIFY(QFileInfo::exists(kept));
        QByteArray json = readBytes(kept);
        QVERIFY(json.contains("\"index\": 29"));
        const QString fractional = recoveryFolder() + QStringLiteral("/fractional.json");
        QVERIFY(writeBytes(fractional, json.replace("\"index\": 29", "\"index\": 29.5")));
        const QString cut = recoveryFolder() + QStringLiteral("/cut.json");
        QVERIFY(writeBytes(cut, json.first(json.size() / 2)));
        const QString other = f.writeFile(QStringLiteral("b.lng"), translated(QStringLiteral("b")));

        f.prompter.yesNoAnswers.enqueue(true); // restore the sound ones
        window().startWith(named ? other : QString());

        QCOMPARE(f.prompter.messages.size(), 1);
        const QString message = f.prompter.messages.first();
        for (const QString &damaged : { cut, fractional }) {
            QVERIFY2(message.contains(QDir::toNativeSeparators(damaged) + QStringLiteral(" (")), qPrintable(message));
            QVERIFY2(
                message.contains(QDir::toNativeSeparators(damaged + QStringLiteral(".damaged"))), qPrintable(message));
            QVERIFY(!QFileInfo::exists(damaged));
            QVERIFY(QFileInfo::exists(damaged + QStringLiteral(".damaged")));
        }
        QVERIFY(message.contains(QStringLiteral("edit 1 is wrong: its index is not the number of an entry")));
        if (!named) {
            QCOMPARE(f.prompter.questions.size(), 1);
            QCOMPARE(document().path(), path);
            QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("kept in a"));
        }

        f.restart();
        f.prompter.yesNoAnswers.enqueue(false);
        window().startWith(QString());
        QCOMPARE(f.prompter.messages.size(), 1);
    }

    // The note of a keep that failed comes back at each write while the
    // disk is full, even after another note took its place.
    void aFullDiskIsNotedWhileItLasts()
    {
        qputenv("ORVATEXT_TEST_AUTOSAVE_MS", "10");
        const auto restore = qScopeGuard([] { qunsetenv("ORVATEXT_TEST_AUTOSAVE_MS"); });
        f.restart();
        struct FullDisk : FileSystemOps {
            int fsync(int fd) const override
            {
                struct stat info { };
                if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
                    errno = ENOSPC;
                    return -1;
                }
                return FileSystemOps::fsync(fd);
            }
        } full;
        window().recoveryKeeper().setFileSystemOps(full);
        const QString path = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Main, 1, QStringLiteral("not kept"));
        const QString note = QStringLiteral("Unsaved changes could not be kept for recovery: the disk is full; %1 "
                                            "cannot be written")
                                 .arg(recoveryPathFor(path));
        QTRY_COMPARE(window().statusBar()->currentMessage(), note);
        window().statusBar()->showMessage(QStringLiteral("something else"));
        QTRY_COMPARE(window().statusBar()->currentMessage(), note);
        window().recoveryKeeper().setFileSystemOps(FileSystemOps::system());
        QTRY_VERIFY(!window().recoveryKeeper().keptPath().isEmpty());
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
