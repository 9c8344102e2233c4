// Conflicts a merge left in the notes file, as the window shows, settles,
// counts and saves them.

#include "checks/checks.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "editdialog/findingsline.h"
#include "editdialog/textchange.h"
#include "language/entrynotes.h"
#include "language/standardtext.h"
#include "mainwindow/warningscommands.h"
#include "views/warningspanel.h"
#include "windowtesting.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>

using namespace orva;
using namespace orva::testing;

namespace {

constexpr EntryRef kFirst { Section::Messages, 5 };
constexpr EntryRef kSecond { Section::Main, 3 };

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool hasConflictFinding(const QList<TextFinding> &findings)
{
    return std::any_of(findings.begin(), findings.end(),
        [](const TextFinding &finding) { return finding.check == kCheckMergeConflict; });
}

} // namespace

class TestMergeConflicts : public QObject {
    Q_OBJECT

    WindowFixture f;
    QString m_path;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }

    // de.lng as a merge left it: mine's texts kept, both texts of two
    // entries in the notes file beside it, one of them with a note too.
    void loadAMergedFile()
    {
        LanguageRecord record = translated(QStringLiteral("de"));
        record.setEntry(kFirst.section, kFirst.index, QStringLiteral("Beenden?"));
        record.setEntry(kSecond.section, kSecond.index, QStringLiteral("Meins"));
        m_path = f.writeFile(QStringLiteral("de.lng"), record);
        LanguageNotes notes;
        EntryNotes first;
        first.conflict = ConflictTexts { QStringLiteral("Beenden?"), QStringLiteral("Wirklich beenden?") };
        notes.setEntry(kFirst, first);
        EntryNotes second;
        second.note = QStringLiteral("ask Anna");
        second.conflict = ConflictTexts { QStringLiteral("Meins"), QStringLiteral("Ihres") };
        notes.setEntry(kSecond, second);
        QVERIFY(writeBytes(notesPathFor(m_path), notesFileBytes(notes)));
        QVERIFY(window().loadFile(m_path));
        QCOMPARE(conflictCount(document().notes()), 2);
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // A warning wherever the checks' findings go: the entry's findings, the
    // count, and the list Ctrl+K and the Warnings panel step through.
    void aConflictIsAFinding()
    {
        loadAMergedFile();
        const TranslationOverview &overview = window().overview();
        const QList<TextFinding> findings = overview.findings(kFirst.section, kFirst.index);
        QVERIFY(hasConflictFinding(findings));
        const TextFinding conflict = findings.last();
        QCOMPARE(conflict.check, QString(kCheckMergeConflict));
        QVERIFY(conflict.warning);
        QVERIFY2(conflict.message.contains(QStringLiteral("mine \"Beenden?\", theirs \"Wirklich beenden?\"")),
            qPrintable(conflict.message));
        QVERIFY(overview.hasWarning(kFirst.section, kFirst.index));
        int listed = 0;
        for (const Finding &finding : overview.allFindings())
            listed += finding.check == kCheckMergeConflict ? 1 : 0;
        QCOMPARE(listed, 2);
        // Ctrl+K steps from the entry before to it.
        bool wrapped = false;
        QCOMPARE(overview.step(EntryRef { kFirst.section, kFirst.index - 1 }, true, true, &wrapped), kFirst);
        // The Warnings panel lists it with the check's name.
        window().show();
        window().warningsCommands().mnuWarningsPanel_Click();
        QTreeWidget &list = window().warningsCommands().warningsPanel()->list();
        QStringList conflictRows;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(2) == kCheckMergeConflict)
                conflictRows.append(list.topLevelItem(i)->text(3));
        conflictRows.sort();
        QCOMPARE(conflictRows, QStringList({ "Beenden?", "Meins" }));
        const int warnings = overview.warnings();
        QVERIFY(document().resolveConflict(kSecond.section, kSecond.index, false));
        QCOMPARE(overview.warnings(), warnings - 1);
        QVERIFY(!hasConflictFinding(overview.findings(kSecond.section, kSecond.index)));
    }

    // The edit dialog's findings line names both texts while the text is
    // the one the merge kept.
    void theDialogSaysBothTexts()
    {
        loadAMergedFile();
        f.openEntry(kFirst.section, kFirst.index);
        TextChange &dialog = window().textChange();
        QVERIFY(dialog.findingsLine().isVisible());
        QVERIFY2(dialog.findingsLine().text().contains(QStringLiteral("theirs \"Wirklich beenden?\"")),
            qPrintable(dialog.findingsLine().text()));
        dialog.setCurrentText(QStringLiteral("Programm beenden?"));
        QVERIFY2(
            !dialog.findingsLine().text().contains(QStringLiteral("theirs")), qPrintable(dialog.findingsLine().text()));
        dialog.cmdClose_Click();
        QVERIFY(!document().entryNotes(kFirst.section, kFirst.index).conflict);
    }

    void theDialogTakesEitherText_data()
    {
        QTest::addColumn<bool>("theirs");
        QTest::addColumn<QString>("text");
        QTest::newRow("Take Mine") << false << "Meins";
        QTest::newRow("Take Theirs") << true << "Ihres";
    }

    // Take Mine and Take Theirs settle the conflict as one step and close
    // the dialog, dropping what was typed; an entry without one has neither.
    void theDialogTakesEitherText()
    {
        QFETCH(bool, theirs);
        QFETCH(QString, text);
        loadAMergedFile();
        TextChange &dialog = window().textChange();
        f.openEntry(Section::Common, 1);
        QVERIFY(!dialog.takeMineButton().isVisibleTo(&dialog));
        QVERIFY(!dialog.takeTheirsButton().isVisibleTo(&dialog));
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblnotes"))->isVisibleTo(&dialog));
        dialog.cmdClose_Click();

        f.openEntry(kSecond.section, kSecond.index);
        QVERIFY(dialog.takeMineButton().isVisibleTo(&dialog));
        QVERIFY(dialog.takeTheirsButton().isVisibleTo(&dialog));
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("lblnotes"))->isVisibleTo(&dialog));
        dialog.setCurrentText(QStringLiteral("Getippt"));
        const int steps = window().history().stack().count();
        (theirs ? dialog.takeTheirsButton() : dialog.takeMineButton()).click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(document().text(kSecond.section, kSecond.index), text);
        QVERIFY(!document().entryNotes(kSecond.section, kSecond.index).conflict);
        QCOMPARE(window().history().stack().count(), steps + 1);
        window().history().stack().undo();
        QVERIFY(document().entryNotes(kSecond.section, kSecond.index).conflict);
        QCOMPARE(document().text(kSecond.section, kSecond.index), QStringLiteral("Meins"));
    }

    void resolvingSettlesItInOneStep_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::newRow("Take Mine") << "mine"
                                   << "Meins";
        QTest::newRow("Take Theirs") << "theirs"
                                     << "Ihres";
        QTest::newRow("another text closed") << "edit"
                                             << "Unseres";
    }

    void resolvingSettlesItInOneStep()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        loadAMergedFile();
        const EntryNotes before = document().entryNotes(kSecond.section, kSecond.index);
        const int steps = window().history().stack().count();
        if (how == QLatin1String("edit"))
            f.editThroughDialog(kSecond.section, kSecond.index, text);
        else
            QVERIFY(document().resolveConflict(kSecond.section, kSecond.index, how == QLatin1String("theirs")));
        QCOMPARE(document().text(kSecond.section, kSecond.index), text);
        const EntryNotes after = document().entryNotes(kSecond.section, kSecond.index);
        QVERIFY(!after.conflict);
        QCOMPARE(after.note, QStringLiteral("ask Anna"));
        QVERIFY(!hasConflictFinding(window().overview().findings(kSecond.section, kSecond.index)));
        QVERIFY(document().isModified());
        QCOMPARE(window().history().stack().count(), steps + 1);
        // Settled once: no second time.
        QVERIFY(!document().resolveConflict(kSecond.section, kSecond.index, true));

        window().history().stack().undo();
        QCOMPARE(document().text(kSecond.section, kSecond.index), QStringLiteral("Meins"));
        QCOMPARE(document().entryNotes(kSecond.section, kSecond.index), before);
        QVERIFY(hasConflictFinding(window().overview().findings(kSecond.section, kSecond.index)));
        QVERIFY(!document().isModified());
    }

    void theStatusBarCountsThem()
    {
        loadAMergedFile();
        QVERIFY2(window().statusText().contains(QStringLiteral("warnings \u00b7 2 conflicts \u00b7 code page")),
            qPrintable(window().statusText()));
        QVERIFY(document().resolveConflict(kFirst.section, kFirst.index, true));
        QVERIFY2(window().statusText().contains(QStringLiteral(" \u00b7 1 conflict \u00b7 code page")),
            qPrintable(window().statusText()));
        QVERIFY(document().resolveConflict(kSecond.section, kSecond.index, true));
        QVERIFY2(!window().statusText().contains(QStringLiteral("conflict")), qPrintable(window().statusText()));
        window().history().stack().undo();
        QVERIFY2(window().statusText().contains(QStringLiteral(" \u00b7 1 conflict \u00b7 code page")),
            qPrintable(window().statusText()));
    }

    void saveWithConflictsLeftAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes saves, the conflicts kept") << true;
        QTest::newRow("No saves nothing") << false;
    }

    void saveWithConflictsLeftAsksFirst()
    {
        QFETCH(bool, yes);
        loadAMergedFile();
        f.editThroughDialog(Section::Common, 1, QStringLiteral("&Hilfe"));
        QVERIFY(document().resolveConflict(kFirst.section, kFirst.index, true));
        const QByteArray bytes = readBytes(m_path);
        const QByteArray notes = readBytes(notesPathFor(m_path));
        f.prompter.yesNoAnswers.enqueue(yes);
        window().mnuSaveFile_Click();
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY2(f.prompter.questions.first().startsWith(QStringLiteral("1 conflict left by a merge is not resolved")),
            qPrintable(f.prompter.questions.first()));
        QCOMPARE(document().isModified(), !yes);
        if (yes) {
            QVERIFY(readBytes(m_path) != bytes);
            const NotesFileRead read = readNotesFile(m_path);
            QCOMPARE(conflictCount(read.notes), 1);
            QVERIFY(read.notes.entry(kSecond).conflict);
            QCOMPARE(read.notes.entry(kSecond).conflict->theirs, QStringLiteral("Ihres"));
        } else {
            QCOMPARE(readBytes(m_path), bytes);
            QCOMPARE(readBytes(notesPathFor(m_path)), notes);
        }
        // With none left, Save asks nothing.
        QVERIFY(document().resolveConflict(kSecond.section, kSecond.index, false));
        window().mnuSaveFile_Click();
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY(!document().isModified());
        QCOMPARE(conflictCount(readNotesFile(m_path).notes), 0);
    }
};

QTEST_MAIN(TestMergeConflicts)
#include "tst_mergeconflicts.moc"
