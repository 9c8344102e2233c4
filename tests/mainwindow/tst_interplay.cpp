// Every feature that changes texts or the entry being worked on against
// every other: the dialog's Close, its done-and-next key (Ctrl+Enter), undo
// and redo, Replace All, Fill Exact Matches, a change of code page, a
// restore of kept edits, a revert to the file's backup, a load and a save,
// a copy from the Languages panel after the grid moved, a suggestion taken
// with Ctrl+1, a glossary term put in with Ctrl+Shift+G, a spelling
// correction, a pick in the Entries and the Warnings panel, another program
// writing the file, the other version's texts taken in the Differences panel
// (File > Compare With...), a change of an entry's review state, note or
// dismissed findings, an access key moved with the edit dialog's key
// picker, and Mark Reviewed in the Review Changes window. After each step the texts must be those a translator meant
// (a model of the features' meaning, kept beside the window), the window
// must say "modified" exactly when a save would write other bytes than the
// file on disk holds, and the entry being worked on must be the open text's,
// else the grid's cell.

#include "dialogs/backupoptions.h"
#include "dialogs/memorydialog.h"
#include "dialogs/replacedialog.h"
#include "document/documenthistory.h"
#include "document/editcontroller.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "document/recoverykeeper.h"
#include "document/referencelanguage.h"
#include "document/reviewchanges.h"
#include "document/savechecks.h"
#include "editdialog/findingsline.h"
#include "editdialog/keypicker.h"
#include "editdialog/termmarks.h"
#include "editdialog/textspelling.h"
#include "gridorder/gridorder.h"
#include "language/englishchange.h"
#include "language/entrynotes.h"
#include "language/merge.h"
#include "language/translated.h"
#include "mainwindow/codepagecommand.h"
#include "mainwindow/comparecommand.h"
#include "mainwindow/concordancecommands.h"
#include "mainwindow/entriespanelcommand.h"
#include "mainwindow/glossarycommands.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/memorycommands.h"
#include "mainwindow/reviewcommands.h"
#include "mainwindow/searchcommands.h"
#include "mainwindow/spellingchoice.h"
#include "mainwindow/warningscommands.h"
#include "memory/memoryservice.h"
#include "memory/segmentindex.h"
#include "memory/similarity.h"
#include "memory/translationmemory.h"
#include "ui/prompter.h"
#include "views/concordancepanel.h"
#include "views/differencespanel.h"
#include "views/entriespanel.h"
#include "views/languagespanel.h"
#include "views/reviewwindow.h"
#include "views/warningspanel.h"
#include "windowtesting.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QPushButton>
#include <QUndoStack>

#include <functional>

using namespace orva;
using namespace orva::testing;

namespace {

CodePage page(int number)
{
    return *CodePage::fromNumber(number);
}

int key(Section section, int index)
{
    return int(section) << 16 | index;
}

// The entry open in the dialog when each sequence starts, untouched: a Czech
// text that code page 1252 misreads.
constexpr Section kOpenSection = Section::Messages;
constexpr int kOpenIndex = 29;
// The one entry of the file still in English.
constexpr Section kLeftSection = Section::Reports;
constexpr int kLeftIndex = 2;

// The translation memory's one text: the English of the entry left in
// English, in Czech that only 1250 holds.
const QString kRemembered = QStringLiteral("Vyplněno ł 29");

// A Czech file in 1250, of the editor's version and sizes: its bytes are what
// a save of untouched texts writes back.
LanguageRecord czechRecord()
{
    LanguageRecord record = translated(QStringLiteral("cs"));
    record.setEntry(kOpenSection, kOpenIndex, QStringLiteral("Žluťoučký kůň 29"));
    record.setEntry(Section::Main, 3, QStringLiteral("Čeština 29"));
    // Left in English: where done-and-next goes on to.
    record.setEntry(kLeftSection, kLeftIndex, standardRecord().entry(kLeftSection, kLeftIndex));
    return record;
}

// The notes the file on disk has beside it.
LanguageNotes notesOnDisk(const QString &languagePath)
{
    return readNotesFile(languagePath).notes;
}

// What the translator meant, kept beside the window: the file the texts were
// loaded from, read in the code page of now, the texts typed or replaced,
// and the notes of the entries.
struct Model {
    struct Step {
        QHash<int, QString> typed;
        LanguageNotes notes;
    };
    QByteArray loaded;
    int codePage = 1252;
    QHash<int, QString> typed;
    LanguageNotes notes;
    // The file loaded: once it has a notes file and notes, a text changed
    // records its English.
    QString path;
    QList<Step> undo;
    QList<Step> redo;

    LanguageRecord reading(const QByteArray &bytes) const
    {
        LanguageRecord record = readLanguageRecord(bytes, page(codePage));
        upgradeAsLoaded(record);
        return record;
    }
    LanguageRecord texts() const
    {
        LanguageRecord record = reading(loaded);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            record.setEntry(Section(it.key() >> 16), it.key() & 0xFFFF, it.value());
        return record;
    }
    // One step of the history: the texts typed change as the function says,
    // and with them the notes of the entries whose text changed; then the
    // notes as notesHow says. A change that leaves every text and every
    // note as it was is no step.
    void change(const std::function<void(const LanguageRecord &now, QHash<int, QString> &typed)> &how,
        const std::function<void(LanguageNotes &notes)> &notesHow = {})
    {
        const LanguageRecord before = texts();
        const Step stepBefore { typed, notes };
        how(before, typed);
        const LanguageRecord after = texts();
        const LanguageRecord standard = standardRecord();
        for (Section section : recordOrder()) {
            for (int i = 0; i < after.entryCount(section); ++i) {
                if (after.entry(section, i) != before.entry(section, i)) {
                    notes.setEntry({ section, i },
                        notesAfterTextChange(notes.entry({ section, i }), after.entry(section, i),
                            standardTextOf(standard, { section, i }),
                            !stepBefore.notes.isEmpty() && !notesOnDisk(path).isEmpty(), before.entry(section, i)));
                }
            }
        }
        if (notesHow)
            notesHow(notes);
        if (after == before && notes == stepBefore.notes) {
            typed = stepBefore.typed;
            return;
        }
        undo.append(stepBefore);
        redo.clear();
    }
    void loadedFrom(const QByteArray &bytes)
    {
        loaded = bytes;
        typed.clear();
        undo.clear();
        redo.clear();
    }
};

} // namespace

class TestInterplay : public QObject {
    Q_OBJECT

    WindowFixture f;
    Model m_model;
    QString m_czech;
    QString m_french;
    // The version compared with in the Differences panel, as read then.
    QByteArray m_compared;
    // Every Close types a new text, so that no two closes type the same.
    int m_typed = 0;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }

    void openTheCzechFile()
    {
        window().codePageCommands().setCodePageChoice(1252);
        QVERIFY(window().loadFile(m_czech));
        m_model = {};
        m_model.loadedFrom(readBytes(m_czech));
        m_model.notes = notesOnDisk(m_czech);
        m_model.path = m_czech;
    }

    // The checks after every step.
    void verifyState(const QString &step)
    {
        const QByteArray label = step.toUtf8();
        QCOMPARE(document().codePage()->number(), m_model.codePage);
        QCOMPARE(window().codePage().number(), m_model.codePage);
        const LanguageRecord expected = m_model.texts();
        for (Section section : recordOrder()) {
            for (int i = 0; i < expected.entryCount(section); ++i) {
                QVERIFY2(document().text(section, i) == expected.entry(section, i),
                    qPrintable(QStringLiteral("%1: %2 is \"%3\", meant \"%4\"")
                                   .arg(step, entryDisplayName({ section, i }), document().text(section, i),
                                       expected.entry(section, i))));
            }
        }
        const LanguageNotes &notes = document().notes();
        QVERIFY2(notes == m_model.notes,
            qPrintable(QStringLiteral("%1: the notes are\n%2, meant\n%3")
                           .arg(step, QString::fromUtf8(notesFileBytes(notes)),
                               QString::fromUtf8(notesFileBytes(m_model.notes)))));
        // Modified exactly when a save would write other bytes than the file
        // has, or other notes than the notes file beside it.
        const QString probe = f.dir->filePath(QStringLiteral("probe.lng"));
        writeLanguageFile(probe, document().texts(), page(m_model.codePage));
        const bool differs
            = readBytes(probe) != readBytes(document().path()) || notes != notesOnDisk(document().path());
        QVERIFY2(document().isModified() == differs, label.constData());
        QCOMPARE(window().grid().isModified(), document().isModified());
        QVERIFY2(f.prompter.unexpected.isEmpty(), qPrintable(f.prompter.unexpected.join(u'\n')));
        // The entry worked on: the open text's, else the grid's cell.
        const TextChange &dialog = window().textChange();
        const std::optional<EntryRef> cell = window().grid().isInUse()
            ? std::optional<EntryRef>(EntryRef { sectionForColumn(window().grid().Col()), window().grid().Row() - 1 })
            : std::nullopt;
        const std::optional<EntryRef> working
            = dialog.isVisible() && window().editSession().isOpen() ? std::optional(dialog.target().ref()) : cell;
        QVERIFY2(window().editController().workingEntry() == working, label.constData());
        if (window().languagesCommands().languagesPanel() && window().languagesCommands().languagesPanel()->isVisible())
            QVERIFY2(window().languagesCommands().languagesPanel()->entry() == working, label.constData());
        // The Review Changes window shows the entry worked on as it stands.
        if (ReviewWindow *review = window().reviewCommands().reviewWindow(); review && review->isVisible()) {
            QCoreApplication::processEvents();
            QVERIFY2(working && review->entryLabel().text().startsWith(entryDisplayName(*working)), label.constData());
            const QList<EntryRef> toReview = entriesToReview(document());
            const qsizetype at = toReview.indexOf(*working);
            if (at >= 0)
                QCOMPARE(review->positionLabel().text(), QStringLiteral("%1 of %2").arg(at + 1).arg(toReview.size()));
            QCOMPARE(review->markButton().isEnabled(), at >= 0);
        }
        // The Differences panel lists the entries whose meant texts differ from
        // the other version read in the page of now.
        if (const DifferencesPanel *panel = window().compareCommands().differencesPanel()) {
            const LanguageRecord other = m_model.reading(m_compared);
            QList<EntryRef> differing;
            for (Section section : recordOrder()) {
                for (int i = 0; section != Section::Spare && i < expected.entryCount(section); ++i) {
                    if (expected.entry(section, i) != other.entry(section, i))
                        differing.append({ section, i });
                }
            }
            QList<EntryRef> listed;
            for (int row = 0; row < panel->differences().rowCount(); ++row)
                listed.append(panel->differences().entryAt(row));
            QVERIFY2(listed == differing, label.constData());
        }
    }

    void act(const QString &feature)
    {
        if (feature == QLatin1String("close"))
            typeAndClose();
        else if (feature == QLatin1String("next"))
            typeAndGoOn();
        else if (feature == QLatin1String("undo"))
            undoOrRedo(true);
        else if (feature == QLatin1String("redo"))
            undoOrRedo(false);
        else if (feature == QLatin1String("replaceAll"))
            replaceAll();
        else if (feature == QLatin1String("fill"))
            fillExactMatches();
        else if (feature == QLatin1String("codepage"))
            changeCodePage();
        else if (feature == QLatin1String("save"))
            save();
        else if (feature == QLatin1String("load"))
            loadTheOtherFile();
        else if (feature == QLatin1String("restore"))
            restoreAfterAKill();
        else if (feature == QLatin1String("revert"))
            revertToBackup();
        else if (feature == QLatin1String("copy"))
            copyFromAnotherLanguage();
        else if (feature == QLatin1String("suggest"))
            takeASuggestion();
        else if (feature == QLatin1String("spell"))
            correctASpelling();
        else if (feature == QLatin1String("term"))
            takeAGlossaryTerm();
        else if (feature == QLatin1String("entries"))
            pickInTheEntriesPanel();
        else if (feature == QLatin1String("warnings"))
            pickInTheWarningsPanel();
        else if (feature == QLatin1String("concordance"))
            pickInTheConcordance();
        else if (feature == QLatin1String("disk"))
            anotherProgramWrites();
        else if (feature == QLatin1String("compare"))
            takeFromAnotherVersion();
        else if (feature == QLatin1String("conflict"))
            settleAConflict();
        else if (feature == QLatin1String("state") || feature == QLatin1String("note")
            || feature == QLatin1String("dismiss"))
            changeNotes(feature);
        else if (feature == QLatin1String("key"))
            pickAnAccessKey();
        else if (feature == QLatin1String("review"))
            markReviewed();
        else if (feature == QLatin1String("adapt"))
            applyTheEnglishChange();
        else
            QFAIL(qPrintable(feature));
    }

    // A new text typed into the open entry, opened first if the dialog
    // shows another one or none; the model hears of it once it is closed.
    QString typeIntoTheOpenEntry(const char *word)
    {
        TextChange &dialog = window().textChange();
        if (!dialog.isVisible() || dialog.target().ref() != EntryRef { kOpenSection, kOpenIndex })
            f.openEntry(kOpenSection, kOpenIndex);
        // "ł" is in 1250 only: saved in 1252 it is written as "?".
        const QString text = QStringLiteral("%1 %2 \u0142 29").arg(QLatin1String(word)).arg(++m_typed);
        dialog.setCurrentText(text);
        return text;
    }

    void closedAsTyped(const QString &text)
    {
        m_model.change([&](const LanguageRecord &, QHash<int, QString> &typed) {
            typed.insert(key(kOpenSection, kOpenIndex), text);
        });
    }

    void typeAndClose()
    {
        TextChange &dialog = window().textChange();
        const QString text = typeIntoTheOpenEntry("Typed");
        dialog.cmdClose_Click();
        QVERIFY(!dialog.isVisible());
        closedAsTyped(text);
    }

    // Ctrl+Enter: the text typed is closed as Close closes it, and the
    // dialog shows the entry still in English, untouched.
    void typeAndGoOn()
    {
        TextChange &dialog = window().textChange();
        const QString text = typeIntoTheOpenEntry("Next");
        window().editOnward(TextChange::Onward::NextUntranslated);
        closedAsTyped(text);
        const bool leftInEnglish = m_model.texts().entry(kLeftSection, kLeftIndex)
            == standardRecord().entry(kLeftSection, kLeftIndex);
        QCOMPARE(dialog.isVisible(), leftInEnglish);
        if (leftInEnglish) {
            QCOMPARE(dialog.target().ref(), (EntryRef { kLeftSection, kLeftIndex }));
            QVERIFY(!dialog.isEdited());
        }
    }

    void undoOrRedo(bool undo)
    {
        QUndoStack &stack = window().history().stack();
        QCOMPARE(undo ? stack.canUndo() : stack.canRedo(), !(undo ? m_model.undo : m_model.redo).isEmpty());
        if (undo ? !stack.canUndo() : !stack.canRedo())
            return;
        undo ? stack.undo() : stack.redo();
        auto &from = undo ? m_model.undo : m_model.redo;
        auto &to = undo ? m_model.redo : m_model.undo;
        to.append({ m_model.typed, m_model.notes });
        const Model::Step step = from.takeLast();
        m_model.typed = step.typed;
        m_model.notes = step.notes;
    }

    void replaceAll()
    {
        ReplaceDialog &dialog = window().searchCommands().replaceDialog();
        dialog.findBox().setText(QStringLiteral("29"));
        dialog.replaceBox().setText(QStringLiteral("29+"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdReplaceAll"))->click();
        m_model.change([](const LanguageRecord &now, QHash<int, QString> &typed) {
            for (Section section : columnOrder()) {
                if (gridColumnOf(section) == 0)
                    continue;
                for (int i = 0; i < now.entryCount(section); ++i) {
                    QString text = now.entry(section, i);
                    if (text.contains(QLatin1String("29")))
                        typed.insert(key(section, i), text.replace(QLatin1String("29"), QLatin1String("29+")));
                }
            }
        });
    }

    // Tools > Fill Exact Matches: every entry still in English whose English
    // the file translates elsewhere, or the memory, takes that translation.
    void fillExactMatches()
    {
        window().memoryCommands().mnuFillExactMatches_Click();
        const LanguageRecord standard = standardRecord();
        m_model.change([&](const LanguageRecord &now, QHash<int, QString> &typed) {
            QHash<QString, QString> translations;
            for (Section section : recordOrder()) {
                for (int i = 0; i < standard.entryCount(section); ++i) {
                    const std::optional<QString> english = standardTextOf(standard, { section, i });
                    if (isToTranslate(english) && isTranslated(now.entry(section, i), *english))
                        translations.insert(matchKey(*english), now.entry(section, i));
                }
            }
            const QString remembered = matchKey(standard.entry(kLeftSection, kLeftIndex));
            for (Section section : recordOrder()) {
                for (int i = 0; i < standard.entryCount(section); ++i) {
                    const std::optional<QString> english = standardTextOf(standard, { section, i });
                    if (!isToTranslate(english) || isTranslated(now.entry(section, i), *english))
                        continue;
                    const QString key = matchKey(*english);
                    if (translations.contains(key))
                        typed.insert(::key(section, i), translations.value(key));
                    else if (key == remembered && document().path() == m_czech)
                        typed.insert(::key(section, i), kRemembered);
                }
            }
        });
    }

    void changeCodePage()
    {
        const int other = m_model.codePage == 1252 ? 1250 : 1252;
        window().codePageCommands().setCodePageChoice(other);
        m_model.codePage = other;
    }

    void save()
    {
        // Texts typed in one page may not fit the other: the save asks, and
        // they are written with "?" as agreed.
        if (!lossyEntries(document().texts(), window().codePage()).isEmpty())
            f.prompter.yesNoAnswers.enqueue(true);
        // Conflicts of a merge left: saved all the same, kept in the notes file.
        if (conflictCount(document().notes()) > 0)
            f.prompter.yesNoAnswers.enqueue(true);
        window().mnuSaveFile_Click();
    }

    // Another program writes the file; the window comes to the front. With
    // nothing unsaved it reads the file again; else Save asks, and Reload
    // keeps the edits since the last save on top of the other program's.
    void anotherProgramWrites()
    {
        const QString path = document().path();
        const LanguageRecord before = m_model.reading(readBytes(path));
        LanguageRecord theirs = readLanguageRecord(readBytes(path), page(m_model.codePage));
        theirs.setEntry(Section::Main, 5, QStringLiteral("Jiný program %1").arg(++m_typed));
        theirs.setEntry(kOpenSection, kOpenIndex + 1, QStringLiteral("Jiný program %1").arg(m_typed));
        writeLanguageFile(path, theirs, page(m_model.codePage));
        const QByteArray now = readBytes(path);
        const bool unsaved = window().hasUnsavedChanges();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window(), &activate);
        if (!unsaved) {
            m_model.loadedFrom(now);
            return;
        }
        const LanguageRecord mine = m_model.texts();
        if (!lossyEntries(document().texts(), window().codePage()).isEmpty())
            f.prompter.yesNoAnswers.enqueue(true);
        f.prompter.choiceAnswers.enqueue(0);
        window().mnuSaveFile_Click();
        const LanguageRecord disk = m_model.reading(now);
        m_model.loadedFrom(now);
        // The edits kept keep their notes as they were.
        const LanguageNotes notes = m_model.notes;
        m_model.change(
            [&](const LanguageRecord &, QHash<int, QString> &typed) {
                for (Section section : recordOrder()) {
                    for (int i = 0; i < mine.entryCount(section); ++i) {
                        const QString text = mine.entry(section, i);
                        if (text != before.entry(section, i) && text != disk.entry(section, i))
                            typed.insert(key(section, i), text);
                    }
                }
            },
            [&](LanguageNotes &now) { now = notes; });
    }

    void loadTheOtherFile()
    {
        const QString other = document().path() == m_czech ? m_french : m_czech;
        if (document().isModified() || window().textChange().isEdited())
            f.prompter.yesNoAnswers.enqueue(true); // discard, as agreed
        f.prompter.fileDialogAnswers.enqueue(other);
        window().mnuOpen_Click();
        QCOMPARE(document().path(), other);
        m_model.loadedFrom(readBytes(other));
        m_model.notes = notesOnDisk(other);
        m_model.path = other;
    }

    // The editor is killed with its edits kept, and started again.
    void restoreAfterAKill()
    {
        const QString path = document().path();
        const bool modified = document().isModified();
        QVERIFY(window().recoveryKeeper().keepNow().isEmpty());
        const LanguageRecord meant = m_model.texts();
        f.restart();
        if (modified)
            f.prompter.yesNoAnswers.enqueue(true);
        window().offerRecovery();
        if (!modified) {
            // Nothing was kept: the file is loaded as it is, in the same page.
            window().codePageCommands().setCodePageChoice(m_model.codePage);
            QVERIFY(window().loadFile(path));
        }
        QCOMPARE(document().path(), path);
        // The file on disk is what the texts are now kept against.
        m_model.loadedFrom(readBytes(path));
        const LanguageRecord disk = m_model.texts();
        for (Section section : recordOrder()) {
            for (int i = 0; i < meant.entryCount(section); ++i) {
                if (meant.entry(section, i) != disk.entry(section, i))
                    m_model.typed.insert(key(section, i), meant.entry(section, i));
            }
        }
        if (modified)
            m_model.undo.append({ {}, notesOnDisk(path) }); // the restore is one step back to the file
    }

    // File > Revert to Backup: the texts of the backup beside the file, read
    // in the page of now, as one step.
    void revertToBackup()
    {
        window().mnuRevertToBackup_Click();
        const QString backupPath = document().path() + QLatin1Char('~');
        const LanguageRecord backup = m_model.reading(readBytes(backupPath));
        // The notes kept by the save that kept the texts, else none.
        const QString notesBackup = notesPathFor(document().path()) + QLatin1Char('~');
        const LanguageNotes backupNotes = QFileInfo::exists(notesBackup)
                && QFileInfo(notesBackup).lastModified() >= QFileInfo(backupPath).lastModified().addSecs(-2)
            ? readNotesFileAt(notesBackup).notes
            : LanguageNotes();
        m_model.change(
            [&](const LanguageRecord &now, QHash<int, QString> &typed) {
                for (Section section : recordOrder()) {
                    for (int i = 0; i < now.entryCount(section); ++i) {
                        if (backup.entry(section, i) != now.entry(section, i))
                            typed.insert(key(section, i), backup.entry(section, i));
                    }
                }
            },
            [&](LanguageNotes &notes) { notes = backupNotes; });
    }

    // The grid moves on a row while the text is open; the Languages panel
    // stays with the open text, and Enter on the other file's row copies that
    // file's text of the open entry, which Close writes.
    void copyFromAnotherLanguage()
    {
        typeIntoTheOpenEntry("Before copy");
        TextChange &dialog = window().textChange();
        window().grid().setRow(kOpenIndex + 2);
        // A hidden panel reads nothing: it is shown beside the window.
        window().show();
        if (!window().languagesCommands().languagesPanel() || !window().languagesCommands().languagesPanel()->isVisible())
            window().languagesCommands().mnuLanguagesPanel_Click();
        QTreeWidget &list = window().languagesCommands().languagesPanel()->list();
        const QString other = QFileInfo(document().path() == m_czech ? m_french : m_czech).fileName();
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            if (list.topLevelItem(i)->text(0) == other)
                row = list.topLevelItem(i);
        }
        QVERIFY(row);
        // What that file holds for the open entry, read in the page the panel names.
        const QString path = f.dir->filePath(other);
        const LanguageRecord otherTexts = readLanguageRecord(readBytes(path), page(row->text(1).toInt()));
        const QString expected = otherTexts.entry(kOpenSection, kOpenIndex);
        Q_EMIT list.itemActivated(row, 2);
        QCOMPARE(dialog.currentText(), expected);
        dialog.cmdClose_Click();
        closedAsTyped(expected);
    }

    // Ctrl+1 takes the first suggestion for the open text, which Close writes.
    void takeASuggestion()
    {
        typeIntoTheOpenEntry("Before suggestion");
        TextChange &dialog = window().textChange();
        window().memoryCommands().setSuggestionsShown(true);
        const QList<Suggestion> fresh = window().memoryCommands().suggestionsFor(dialog.target().ref());
        QCOMPARE(dialog.suggestions().size(), fresh.size());
        if (fresh.isEmpty()) {
            dialog.reject();
            return;
        }
        dialog.useSuggestion(0);
        QCOMPARE(dialog.currentText(), fresh.first().translation);
        dialog.cmdClose_Click();
        closedAsTyped(fresh.first().translation);
    }

    // Ctrl+Shift+G's term put in at the cursor of the open text, which
    // Close writes.
    void takeAGlossaryTerm()
    {
        const QString typed = typeIntoTheOpenEntry("Before term");
        TextChange &dialog = window().textChange();
        TranslationMemories &memories = window().memoryCommands().memories();
        const QString language = window().memoryCommands().memoryLanguage();
        if (memories.glossaryFor(language).isEmpty()) {
            QVERIFY(
                memories.addTerm(language, { "Picture", QStringLiteral("Obr\u00e1zek"), TermStatus::Preferred, "" }));
            window().glossaryCommands().applyGlossary();
        }
        auto &box = *dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QTextCursor cursor = box.textCursor();
        cursor.movePosition(QTextCursor::End);
        box.setTextCursor(cursor);
        QCOMPARE(dialog.termMarks().terms().size(), 1);
        dialog.termMarks().insert(0);
        const QString expected = typed + QStringLiteral("Obr\u00e1zek");
        QCOMPARE(dialog.currentText(), expected);
        dialog.cmdClose_Click();
        closedAsTyped(expected);
    }

    // A misspelt word typed, the dictionary's first suggestion taken from
    // the box's menu, Close.
    void correctASpelling()
    {
        window().chooseSpellingLanguage(QStringLiteral("en_US"));
        QVERIFY(window().spelling().checker());
        TextChange &dialog = window().textChange();
        typeIntoTheOpenEntry("Before spelling");
        dialog.setCurrentText(QStringLiteral("Recieve %1").arg(++m_typed));
        auto &box = *dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QTextCursor cursor(box.document());
        cursor.setPosition(2);
        const std::unique_ptr<QMenu> menu
            = dialog.spelling().contextMenu(box.cursorRect(cursor).center() + QPoint(1, 0));
        QAction *first = menu->actions().value(0);
        QVERIFY(first && first->text() == QStringLiteral("Receive"));
        first->trigger();
        QCOMPARE(dialog.currentText(), QStringLiteral("Receive %1").arg(m_typed));
        const QString text = dialog.currentText();
        dialog.cmdClose_Click();
        closedAsTyped(text);
    }

    // The open entry's review state toggled, a note given or a finding
    // dismissed for its text: one step each, the dialog left as it is. With
    // the dialog on the entry, through its controls (a dismissal when the
    // findings line names something); else through the document.
    void changeNotes(const QString &what)
    {
        const EntryRef entry { kOpenSection, kOpenIndex };
        TextChange &dialog = window().textChange();
        const bool dialogOpen = dialog.isVisible();
        const bool edited = dialog.isEdited();
        const bool throughDialog = dialogOpen && dialog.target().ref() == entry
            && window().editController().workingEntry() == entry;
        const QString typed = dialog.currentText();
        EntryNotes notes = document().entryNotes(entry.section, entry.index);
        if (what == QLatin1String("state")) {
            notes.state = notes.state == ReviewState::NeedsReview ? ReviewState::None : ReviewState::NeedsReview;
        } else if (what == QLatin1String("note")) {
            notes.note = QStringLiteral("Note %1").arg(++m_typed);
        } else {
            notes.dismissed.append({ QStringLiteral("ending"), QStringLiteral("Reason %1").arg(++m_typed),
                document().text(entry.section, entry.index), standardRecord().entry(entry.section, entry.index) });
        }
        const QList<TextFinding> findings = dialog.findingsLine().findings();
        if (throughDialog && what == QLatin1String("state")) {
            auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("chkNeedsReview"));
            QVERIFY(box && box->isEnabled());
            box->click();
            QCOMPARE(box->isChecked(), notes.state == ReviewState::NeedsReview);
        } else if (throughDialog && what == QLatin1String("note")) {
            auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtNote"));
            QVERIFY(box && box->isEnabled());
            box->setPlainText(notes.note);
            // Leaving the box hands the note over.
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &leave);
        } else if (throughDialog && what == QLatin1String("dismiss") && !findings.isEmpty()) {
            // The first finding, for the text as typed.
            notes.dismissed.removeLast();
            notes.dismissed.append({ findings.first().check, QStringLiteral("Reason %1").arg(m_typed), typed,
                standardRecord().entry(entry.section, entry.index) });
            if (findings.size() > 1)
                f.prompter.choiceAnswers.enqueue(0);
            f.prompter.textAnswers.enqueue(QStringLiteral("Reason %1").arg(m_typed));
            dialog.findChild<QPushButton *>(QStringLiteral("cmdDismiss"))->click();
            QVERIFY(dialog.findingsLine().findings().size() < findings.size());
        } else {
            QVERIFY(document().setEntryNotes(entry.section, entry.index, notes));
        }
        QCOMPARE(document().entryNotes(entry.section, entry.index), notes);
        QCOMPARE(window().history().stack().undoText(), DocumentHistory::notesName(entry.section, entry.index));
        m_model.change([](const LanguageRecord &, QHash<int, QString> &) {},
            [&](LanguageNotes &now) { now.setEntry(entry, notes); });
        QCOMPARE(dialog.isVisible(), dialogOpen);
        QCOMPARE(dialog.isEdited(), edited);
        QCOMPARE(dialog.currentText(), typed);
    }

    // The key picker moves the typed text's access key, as one edit of the
    // box, which Close writes.
    void pickAnAccessKey()
    {
        typeIntoTheOpenEntry("Before key");
        TextChange &dialog = window().textChange();
        dialog.setCurrentText(QStringLiteral("&Picked %1").arg(++m_typed));
        QVERIFY(dialog.keyPicker().isVisible());
        QToolButton *button = dialog.keyPicker().button(u'k');
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        const QString text = QStringLiteral("Pic&ked %1").arg(m_typed);
        QCOMPARE(dialog.currentText(), text);
        dialog.cmdClose_Click();
        closedAsTyped(text);
    }

    // Tools > Review Changes and Mark Reviewed in its window: the entry it
    // shows, the one worked on, is marked reviewed with its text and
    // today's English as one step, and the window goes on to the next entry
    // to review in the grid (the first, past the last; none left, it stays).
    // With nothing to review the menu says so and shows no window.
    void markReviewed()
    {
        const qsizetype messages = f.prompter.messages.size();
        const QList<EntryRef> before = entriesToReview(document());
        window().findChild<QAction *>(QStringLiteral("mnuReviewChanges"))->trigger();
        if (before.isEmpty()) {
            QCOMPARE(f.prompter.messages.size(), messages + 1);
            QVERIFY(f.prompter.messages.constLast().startsWith(QStringLiteral("There is nothing to review")));
            return;
        }
        QCOMPARE(f.prompter.messages.size(), messages);
        ReviewWindow &review = *window().reviewCommands().reviewWindow();
        QVERIFY(review.isVisible());
        const std::optional<EntryRef> shown = window().editController().workingEntry();
        QVERIFY(shown && before.contains(*shown));
        QCoreApplication::processEvents();
        QVERIFY(review.entryLabel().text().startsWith(entryDisplayName(*shown)));
        const QString text = m_model.texts().entry(shown->section, shown->index);
        review.markButton().click();
        m_model.change([](const LanguageRecord &, QHash<int, QString> &) {},
            [&](LanguageNotes &now) {
                EntryNotes notes = now.entry(*shown);
                notes.state = ReviewState::Reviewed;
                notes.reviewedText = text;
                if (const std::optional<QString> english = standardTextOf(standardRecord(), *shown))
                    notes.translatedAgainst = *english;
                now.setEntry(*shown, notes);
            });
        QCOMPARE(window().history().stack().undoText(), DocumentHistory::notesName(shown->section, shown->index));
        const QList<EntryRef> after = entriesToReview(document());
        QVERIFY(!after.contains(*shown));
        const auto place = [](const EntryRef &entry) { return std::pair { gridColumnOf(entry.section), entry.index }; };
        std::optional<EntryRef> next = after.isEmpty() ? shown : std::optional(after.constFirst());
        for (const EntryRef &entry : after) {
            if (place(entry) > place(*shown)) {
                next = entry;
                break;
            }
        }
        QCOMPARE(window().editController().workingEntry(), next);
    }

    // A conflict a merge would leave on the open entry (its notes changed
    // as a step of their own), then settled by theirs' text: one step, the
    // text and the notes together, the dialog left as it is.
    void settleAConflict()
    {
        const EntryRef entry { kOpenSection, kOpenIndex };
        const bool dialogOpen = window().textChange().isVisible();
        EntryNotes notes = document().entryNotes(entry.section, entry.index);
        const QString theirs = QStringLiteral("Theirs %1 29").arg(++m_typed);
        notes.conflict = ConflictTexts { document().text(entry.section, entry.index), theirs };
        QVERIFY(document().setEntryNotes(entry.section, entry.index, notes));
        m_model.change([](const LanguageRecord &, QHash<int, QString> &) {},
            [&](LanguageNotes &now) { now.setEntry(entry, notes); });
        QVERIFY(window().statusText().contains(QStringLiteral(" \u00b7 1 conflict")));
        const int steps = window().history().stack().count();
        QVERIFY(document().resolveConflict(entry.section, entry.index, true));
        QCOMPARE(window().history().stack().count(), steps + 1);
        m_model.change([&](const LanguageRecord &, QHash<int, QString> &typed) {
            typed.insert(key(entry.section, entry.index), theirs);
        });
        QVERIFY(!document().entryNotes(entry.section, entry.index).conflict);
        QVERIFY(!window().statusText().contains(QStringLiteral("conflict")));
        QCOMPARE(window().textChange().isVisible(), dialogOpen);
    }

    // The English of an entry changed since its text was translated ("To"
    // became "To:", its notes say): the edit dialog offers the same change,
    // which Apply makes in the box and Close writes as any typed text, with
    // the English recorded anew and what the text was adapted from.
    void applyTheEnglishChange()
    {
        const EntryRef entry { Section::Invoice, 26 };
        const QString english = standardRecord().entry(entry.section, entry.index);
        QCOMPARE(english, QStringLiteral("To:"));
        TextChange &dialog = window().textChange();
        // A text typed in the dialog is kept on the way, as agreed.
        if (dialog.isVisible() && dialog.target().ref() != entry && dialog.isEdited()) {
            const EntryRef was = dialog.target().ref();
            const QString typed = dialog.currentText();
            f.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::Yes);
            f.openEntry(entry.section, entry.index);
            m_model.change([&](const LanguageRecord &, QHash<int, QString> &texts) {
                texts.insert(key(was.section, was.index), typed);
            });
        } else {
            f.openEntry(entry.section, entry.index);
        }
        QCOMPARE(dialog.target().ref(), entry);
        EntryNotes notes = document().entryNotes(entry.section, entry.index);
        notes.translatedAgainst = QStringLiteral("To");
        QVERIFY(document().setEntryNotes(entry.section, entry.index, notes));
        m_model.change([](const LanguageRecord &, QHash<int, QString> &) {},
            [&](LanguageNotes &now) { now.setEntry(entry, notes); });
        auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("cmdApplyChange"));
        QVERIFY(apply);
        const QString before = document().text(entry.section, entry.index);
        const std::optional<SameChange> same = sameChangeFor(QStringLiteral("To"), english, before);
        QVERIFY(same);
        QCOMPARE(apply->isVisibleTo(&dialog), same->text.has_value() && !dialog.isEdited());
        if (!apply->isVisibleTo(&dialog)) {
            dialog.reject();
            return;
        }
        apply->click();
        QCOMPARE(dialog.currentText(), *same->text);
        dialog.cmdClose_Click();
        m_model.change([&](const LanguageRecord &, QHash<int, QString> &texts) {
            texts.insert(key(entry.section, entry.index), *same->text);
        });
        const EntryNotes after = document().entryNotes(entry.section, entry.index);
        QCOMPARE(after.translatedAgainst, std::optional<QString>(english));
        QCOMPARE(after.adaptedFrom, std::optional<AdaptedText>(AdaptedText { QStringLiteral("To"), before }));
    }

    // A row picked in the Entries panel moves the grid there, never the
    // open text.
    void pickInTheEntriesPanel()
    {
        if (!window().entriesCommands().entriesPanel() || !window().entriesCommands().entriesPanel()->isVisible())
            window().entriesCommands().mnuEntriesPanel_Click();
        EntriesPanel &panel = *window().entriesCommands().entriesPanel();
        const QAbstractItemModel &rows = *panel.list().model();
        QVERIFY(rows.rowCount() > 3);
        const QModelIndex pick = rows.index(3, 0);
        panel.list().setCurrentIndex(pick);
        const std::optional<EntryRef> picked = panel.selectedEntry();
        QVERIFY(picked);
        QCOMPARE(window().grid().Row(), picked->index + 1);
        QCOMPARE(window().grid().Col(), gridColumnOf(picked->section));
    }

    // File > Compare With... the other language's file (once), then the
    // other's text of the first two entries listed and of the open text's
    // entry, chosen together, taken as one step.
    void takeFromAnotherVersion()
    {
        const QString other = document().path() == m_czech ? m_french : m_czech;
        if (!window().compareCommands().differencesPanel()) {
            f.prompter.fileDialogAnswers.enqueue(other);
            window().findChild<QAction *>(QStringLiteral("mnuCompareWith"))->trigger();
            m_compared = readBytes(other);
        }
        DifferencesPanel &panel = *window().compareCommands().differencesPanel();
        const DifferencesModel &rows = panel.differences();
        QItemSelectionModel &selection = *panel.list().selectionModel();
        selection.clear();
        for (int row = 0; row < std::min(2, rows.rowCount()); ++row)
            selection.select(rows.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (const std::optional<int> open = rows.rowOf({ kOpenSection, kOpenIndex }))
            selection.select(rows.index(*open, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QList<EntryRef> chosen = panel.chosenEntries();
        if (chosen.isEmpty())
            return;
        panel.takeButton().click();
        const LanguageRecord otherTexts = m_model.reading(m_compared);
        m_model.change([&](const LanguageRecord &, QHash<int, QString> &typed) {
            for (const EntryRef &entry : chosen)
                typed.insert(key(entry.section, entry.index), otherTexts.entry(entry.section, entry.index));
        });
    }

    // A finding activated in the Warnings panel moves the grid there.
    void pickInTheWarningsPanel()
    {
        if (!window().warningsCommands().warningsPanel() || !window().warningsCommands().warningsPanel()->isVisible())
            window().warningsCommands().mnuWarningsPanel_Click();
        QTreeWidget &list = window().warningsCommands().warningsPanel()->list();
        if (list.topLevelItemCount() == 0)
            return;
        Q_EMIT list.itemActivated(list.topLevelItem(0), 0);
    }

    // A translation of the open file found in the Concordance panel and
    // activated moves the grid to its entry, never the open text.
    void pickInTheConcordance()
    {
        ConcordanceCommands &commands = window().concordanceCommands();
        QSignalSpy done(&commands, &ConcordanceCommands::lookedUp);
        commands.lookUp(QStringLiteral("Common 2"));
        QVERIFY(done.wait(10000));
        QTreeWidget &list = commands.concordancePanel()->list();
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            QTreeWidgetItem *group = list.topLevelItem(row);
            for (int i = 0; i < group->childCount(); ++i) {
                QTreeWidgetItem *hit = group->child(i);
                if (!hit->data(0, Qt::UserRole).isValid())
                    continue;
                const EntryRef entry { Section(hit->data(0, Qt::UserRole).toInt()),
                    hit->data(0, Qt::UserRole + 1).toInt() };
                QCOMPARE(group->text(0), entryDisplayName(entry));
                Q_EMIT list.itemActivated(hit, 0);
                QCOMPARE(window().grid().Row(), entry.index + 1);
                QCOMPARE(window().grid().Col(), gridColumnOf(entry.section));
                return;
            }
        }
        QFAIL("no translation of the open file found");
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }

    void init()
    {
        f.init();
        chooseBackupPolicy(BackupPolicy::beside());
        // Each file has a backup beside it from an earlier save, with texts
        // of its own.
        LanguageRecord czechBackup = czechRecord();
        czechBackup.setEntry(kOpenSection, kOpenIndex, QStringLiteral("Záloha kůň 29"));
        czechBackup.setEntry(Section::Common, 1, QStringLiteral("Dřívější 29"));
        f.writeFile(QStringLiteral("cs.lng~"), czechBackup, page(1250));
        LanguageRecord frenchBackup = translated(QStringLiteral("fr"));
        frenchBackup.setEntry(Section::Main, 3, QStringLiteral("Ancien texte 29"));
        f.writeFile(QStringLiteral("fr.lng~"), frenchBackup, page(1252));
        m_czech = f.writeFile(QStringLiteral("cs.lng"), czechRecord(), page(1250));
        m_french = f.writeFile(QStringLiteral("fr.lng"), translated(QStringLiteral("fr")), page(1252));
        m_typed = 0;
        m_compared.clear();
        // A Czech memory that knows the entry left in English.
        QFile::remove(MemoryCommands::memoryDatabase());
        QFile memory(f.dir->filePath(QStringLiteral("cs.po")));
        QVERIFY(memory.open(QIODevice::WriteOnly));
        memory.write(QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                    "msgid \"%1\"\nmsgstr \"%2\"\n")
                         .arg(standardRecord().entry(kLeftSection, kLeftIndex), kRemembered)
                         .toUtf8());
        memory.close();
        MemoryDialog dialog(window().memoryCommands().memoryService(), QStringLiteral("cs"), &window());
        // It names no language: the translator says it is Czech. It is read
        // beside the window's thread.
        f.prompter.yesNoAnswers.enqueue(true);
        dialog.addFiles({ memory.fileName() });
        QTRY_VERIFY(!window().memoryCommands().memoryService().isBusy());
        QCOMPARE(window().memoryCommands().memories().files().value(0).problem, QString());
    }

    void cleanup() { f.cleanup(); }

    void featuresInPairs_data()
    {
        QTest::addColumn<QStringList>("steps");
        const QStringList features { QStringLiteral("close"), QStringLiteral("next"), QStringLiteral("undo"),
            QStringLiteral("redo"), QStringLiteral("replaceAll"), QStringLiteral("fill"), QStringLiteral("codepage"),
            QStringLiteral("restore"), QStringLiteral("load"), QStringLiteral("save"), QStringLiteral("revert"),
            QStringLiteral("copy"), QStringLiteral("suggest"), QStringLiteral("spell"), QStringLiteral("entries"),
            QStringLiteral("warnings"), QStringLiteral("disk"), QStringLiteral("compare"), QStringLiteral("state"),
            QStringLiteral("note"), QStringLiteral("dismiss"), QStringLiteral("term"), QStringLiteral("key"),
            QStringLiteral("conflict"), QStringLiteral("concordance"), QStringLiteral("review"),
            QStringLiteral("adapt") };
        for (const QString &first : features) {
            for (const QString &second : features) {
                QTest::newRow(qPrintable(first + QLatin1String(", ") + second)) << QStringList { first, second };
            }
        }
        // The sequences the faults were found with.
        QTest::newRow("close, codepage, undo") << QStringList { "close", "codepage", "undo" };
        QTest::newRow("close, codepage, undo, redo") << QStringList { "close", "codepage", "undo", "redo" };
        QTest::newRow("close, save, codepage, undo") << QStringList { "close", "save", "codepage", "undo" };
        QTest::newRow("close, save, close, restore") << QStringList { "close", "save", "close", "restore" };
        QTest::newRow("replaceAll, undo, close, redo") << QStringList { "replaceAll", "undo", "close", "redo" };
        QTest::newRow("codepage, close, restore, undo") << QStringList { "codepage", "close", "restore", "undo" };
        QTest::newRow("close, codepage, save, codepage") << QStringList { "close", "codepage", "save", "codepage" };
        QTest::newRow("close, save, revert, undo, redo") << QStringList { "close", "save", "revert", "undo", "redo" };
        QTest::newRow("codepage, revert, codepage, undo") << QStringList { "codepage", "revert", "codepage", "undo" };
        QTest::newRow("next, next, undo, redo") << QStringList { "next", "next", "undo", "redo" };
        QTest::newRow("next, codepage, next, undo") << QStringList { "next", "codepage", "next", "undo" };
        QTest::newRow("fill, codepage, undo, redo") << QStringList { "fill", "codepage", "undo", "redo" };
        QTest::newRow("fill, save, codepage, fill") << QStringList { "fill", "save", "codepage", "fill" };
        QTest::newRow("entries, copy, undo, copy") << QStringList { "entries", "copy", "undo", "copy" };
        QTest::newRow("codepage, copy, suggest, undo") << QStringList { "codepage", "copy", "suggest", "undo" };
        QTest::newRow("warnings, spell, revert, redo") << QStringList { "warnings", "spell", "revert", "redo" };
        QTest::newRow("compare, codepage, undo, compare") << QStringList { "compare", "codepage", "undo", "compare" };
        QTest::newRow("compare, load, compare, undo") << QStringList { "compare", "load", "compare", "undo" };
        QTest::newRow("state, save, note, save, revert, undo")
            << QStringList { "state", "save", "note", "save", "revert", "undo" };
        QTest::newRow("dismiss, close, undo, redo") << QStringList { "dismiss", "close", "undo", "redo" };
        QTest::newRow("note, codepage, restore, undo") << QStringList { "note", "codepage", "restore", "undo" };
        QTest::newRow("state, close, disk, undo") << QStringList { "state", "close", "disk", "undo" };
        QTest::newRow("conflict, undo, save, revert, redo")
            << QStringList { "conflict", "undo", "save", "revert", "redo" };
        QTest::newRow("adapt, undo, save, revert, redo") << QStringList { "adapt", "undo", "save", "revert", "redo" };
        QTest::newRow("adapt, codepage, undo, undo, restore")
            << QStringList { "adapt", "codepage", "undo", "undo", "restore" };
        QTest::newRow("conflict, undo, codepage, restore, undo")
            << QStringList { "conflict", "undo", "codepage", "restore", "undo" };
        QTest::newRow("review, review, close, review, undo")
            << QStringList { "review", "review", "close", "review", "undo" };
        QTest::newRow("review, save, revert, review, redo")
            << QStringList { "review", "save", "revert", "review", "redo" };
    }

    // Each sequence starts on the Czech file read as 1252, with one text
    // typed already and the dialog open, untouched, on the misread Czech
    // entry; it ends with that dialog's Close if it is still open.
    void featuresInPairs()
    {
        QFETCH(QStringList, steps);
        openTheCzechFile();
        window().memoryCommands().setMemoryLanguage(QStringLiteral("cs"));
        f.editThroughDialog(Section::Common, 1, QStringLiteral("Typed before 29"));
        m_model.change([](const LanguageRecord &, QHash<int, QString> &typed) {
            typed.insert(key(Section::Common, 1), QStringLiteral("Typed before 29"));
        });
        f.openEntry(kOpenSection, kOpenIndex);
        verifyState(QStringLiteral("start"));
        for (const QString &step : std::as_const(steps)) {
            act(step);
            if (QTest::currentTestFailed())
                return;
            verifyState(step);
            if (QTest::currentTestFailed())
                return;
        }
        if (window().textChange().isVisible()) {
            window().textChange().cmdClose_Click();
            verifyState(QStringLiteral("the untouched dialog closed"));
        }
    }
};

// The faults the pairs were found with, as a translator meets them.
class TestMeetings : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }
    QUndoStack &stack() const { return f.window->history().stack(); }

    QString loadGerman()
    {
        LanguageRecord record = translated(QStringLiteral("de"));
        record.setEntry(Section::Messages, 29, QStringLiteral("Die Stra\u00dfe"));
        const QString path = f.writeFile(QStringLiteral("de.lng"), record);
        [&] { QVERIFY(window().loadFile(path)); }();
        return path;
    }

    void replaceAll(const QString &find, const QString &with)
    {
        ReplaceDialog &dialog = window().searchCommands().replaceDialog();
        dialog.findBox().setText(find);
        dialog.replaceBox().setText(with);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdReplaceAll"))->click();
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // Open Messages 29, type nothing, Replace All changes it, Close: the
    // replacement stays, and so do the status and the history.
    void closeAfterAChangeUnderneathKeepsIt()
    {
        loadGerman();
        f.openEntry(Section::Messages, 29);
        replaceAll(QStringLiteral("Stra\u00dfe"), QStringLiteral("Gasse"));
        QCOMPARE(window().statusBar()->currentMessage(), QStringLiteral("Replaced 1 occurrence."));
        QCOMPARE(window().textChange().currentText(), QStringLiteral("Die Gasse"));
        stack().undo();
        QCOMPARE(window().textChange().currentText(), QStringLiteral("Die Stra\u00dfe"));
        // The count of the replacement no longer describes the texts.
        QCOMPARE(window().statusBar()->currentMessage(), QString());
        window().textChange().cmdClose_Click();
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("Die Stra\u00dfe"));
        QVERIFY(stack().canRedo());
        QVERIFY(!document().isModified());
    }

    // A batch that changes nothing is no change: no step, nothing to save,
    // the redo kept, nothing kept for recovery.
    void aBatchThatChangesNothingIsNoChange_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::newRow("revert to a backup of the same texts") << QStringLiteral("revert");
        QTest::newRow("restore of kept texts equal to the file") << QStringLiteral("restore");
        QTest::newRow("Replace All of a text by itself") << QStringLiteral("replace");
        QTest::newRow("Fill Exact Matches with nothing to fill") << QStringLiteral("fill");
    }
    void aBatchThatChangesNothingIsNoChange()
    {
        QFETCH(QString, batch);
        const QString path = loadGerman();
        chooseBackupPolicy(BackupPolicy::beside());
        QFile::copy(path, path + QLatin1Char('~'));
        // Something to redo.
        f.editThroughDialog(Section::Main, 1, QStringLiteral("edited"));
        stack().undo();
        QVERIFY(!document().isModified());
        const int steps = stack().count();
        if (batch == QLatin1String("revert")) {
            window().mnuRevertToBackup_Click();
            QVERIFY2(window().statusBar()->currentMessage().contains(QLatin1String("holds the texts as they are")),
                qPrintable(window().statusBar()->currentMessage()));
        } else if (batch == QLatin1String("restore")) {
            RecoveryData data = recoveryDataOf(document());
            data.edits = { { Section::Main, 2, document().text(Section::Main, 2) },
                { Section::Messages, 29, document().text(Section::Messages, 29) } };
            QCOMPARE(applyRecovery(document(), data), 0);
        } else if (batch == QLatin1String("replace")) {
            replaceAll(QStringLiteral("Stra\u00dfe"), QStringLiteral("Stra\u00dfe"));
        } else {
            QCOMPARE(window().memoryCommands().fillExactMatches(), 0);
        }
        QVERIFY(!document().isModified());
        QVERIFY(!window().grid().isModified());
        QCOMPARE(stack().count(), steps);
        QVERIFY(stack().canRedo());
        QVERIFY(stack().isClean());
        QCOMPARE(window().recoveryKeeper().keepNow(), QString());
        QVERIFY(findKeptRecoveries(path).isEmpty());
    }

    // Typed, changed underneath, typed back to the text it had: the
    // translator's text is not the entry's any more, and Close (or Yes to
    // "Keep the changes") puts it over the change.
    void aTextTypedBackAfterAChangeUnderneathIsStillTyped_data()
    {
        QTest::addColumn<bool>("byQuestion");
        QTest::newRow("Close") << false;
        QTest::newRow("Yes to Keep the changes") << true;
    }
    void aTextTypedBackAfterAChangeUnderneathIsStillTyped()
    {
        QFETCH(bool, byQuestion);
        loadGerman();
        f.openEntry(Section::Messages, 29);
        TextChange &dialog = window().textChange();
        dialog.setCurrentText(QStringLiteral("Die Stra\u00dfeX"));
        replaceAll(QStringLiteral("Stra\u00dfe"), QStringLiteral("Gasse"));
        dialog.setCurrentText(QStringLiteral("Die Stra\u00dfe"));
        QVERIFY(dialog.isEdited());
        if (byQuestion) {
            f.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::Yes);
            f.openEntry(Section::Messages, 30);
            QCOMPARE(f.prompter.questions.size(), 1);
            QCOMPARE(f.prompter.questions.constFirst(), QStringLiteral("Keep the changes to Messages 29?"));
        } else {
            dialog.cmdClose_Click();
        }
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("Die Stra\u00dfe"));
        QVERIFY(document().isModified());
    }

    // The page the status bar offers is taken for the file whose texts
    // suggest it; the next file is read in the page chosen for all files,
    // and the first in its own again when it is loaded again.
    void theOfferedCodePageHoldsForItsFileOnly()
    {
        LanguageRecord russian = translated(QStringLiteral("ru"));
        for (int i = 0; i < 12; ++i)
            russian.setEntry(Section::Messages, i, QStringLiteral("\u0421\u043e\u0445\u0440\u0430\u043d\u0438\u0442\u044c \u0438\u0437\u043c\u0435\u043d\u0435\u043d\u0438\u044f %1").arg(i));
        const QString ru = f.writeFile(QStringLiteral("ru.lng"), russian, page(1251));
        const QString german = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        window().codePageCommands().setCodePageChoice(1252);
        QVERIFY(window().loadFile(ru));
        QCOMPARE(window().codePageCommands().suggestedCodePage(), 1251);
        window().codePageCommands().acceptSuggestedCodePage();
        QCOMPARE(document().text(Section::Messages, 3), russian.entry(Section::Messages, 3));
        QVERIFY(window().loadFile(german));
        QCOMPARE(window().codePage().number(), 1252);
        QCOMPARE(window().codePageCommands().codePageChoice(), 1252);
        QCOMPARE(document().codePage()->number(), 1252);
        QVERIFY(window().loadFile(ru));
        QCOMPARE(window().codePage().number(), 1251);
        QCOMPARE(document().text(Section::Messages, 3), russian.entry(Section::Messages, 3));
        // --codepage holds for every file of its run.
        window().codePageCommands().setCodePageChoice(1252);
        window().codePageCommands().holdCodePageChoice();
        QVERIFY(window().loadFile(ru));
        QCOMPARE(window().codePage().number(), 1252);
        f.restart();
        QVERIFY(window().loadFile(ru));
        QCOMPARE(window().codePage().number(), 1251);
        // The menu's choice holds for the file from then on.
        window().codePageCommands().chooseCodePage(1252);
        QVERIFY(window().loadFile(german));
        QVERIFY(window().loadFile(ru));
        QCOMPARE(window().codePage().number(), 1252);
    }

    // Save Text makes the document stand for the new file: what was chosen
    // for the old name (spelling, memory language, code page) holds there.
    void choicesFollowTheFileToItsNewName()
    {
        const QString path = loadGerman();
        window().memoryCommands().setMemoryLanguage(QStringLiteral("de-AT"));
        window().chooseSpellingLanguage(QString());
        const QString other = f.dir->filePath(QStringLiteral("copy.lng"));
        f.prompter.fileDialogAnswers.enqueue(other);
        window().mnuSave_Click();
        QCOMPARE(document().path(), other);
        QCOMPARE(window().memoryCommands().memoryLanguage(), QStringLiteral("de-AT"));
        QVERIFY(window().loadFile(path));
        QVERIFY(window().loadFile(other));
        QCOMPARE(window().memoryCommands().memoryLanguage(), QStringLiteral("de-AT"));
        QCOMPARE(window().spelling().language(), QString());
    }

    // Typed text stays when the entry changes underneath; the dialog says so
    // and Close writes what was typed.
    void aTouchedTextStaysAndSaysSo()
    {
        loadGerman();
        f.openEntry(Section::Messages, 29);
        window().textChange().setCurrentText(QStringLiteral("Mein Text"));
        replaceAll(QStringLiteral("Stra\u00dfe"), QStringLiteral("Gasse"));
        QCOMPARE(window().textChange().currentText(), QStringLiteral("Mein Text"));
        QVERIFY(window().editSession().wasChangedMeanwhile());
        auto *line = window().textChange().findChild<QLabel *>(QStringLiteral("entryLine"));
        QVERIFY2(line->text().contains(QStringLiteral("changed meanwhile")), qPrintable(line->text()));
        window().textChange().cmdClose_Click();
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("Mein Text"));
        stack().undo();
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("Die Gasse"));
    }

    // A 1251 file read as 1252, edited, read again in 1251, then Ctrl+Z: the
    // file's own text in 1251, and nothing to save.
    void undoAfterACodePageChangeRestoresTheFile()
    {
        const QString russian = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
        LanguageRecord record = translated(QStringLiteral("ru"));
        record.setEntry(Section::Messages, 29, russian);
        const QString path = f.writeFile(QStringLiteral("ru.lng"), record, page(1251));
        window().codePageCommands().setCodePageChoice(1252);
        QVERIFY(window().loadFile(path));
        f.editThroughDialog(Section::Messages, 29, QStringLiteral("edited"));
        window().codePageCommands().setCodePageChoice(1251);
        stack().undo();
        QCOMPARE(document().text(Section::Messages, 29), russian);
        QVERIFY(!document().isModified());
        window().mnuSaveFile_Click();
        QCOMPARE(readBytes(path), [&] {
            QTemporaryDir dir;
            writeLanguageFile(dir.filePath(QStringLiteral("x.lng")), record, page(1251));
            return readBytes(dir.filePath(QStringLiteral("x.lng")));
        }());
    }

    void undoAndRedoShowTheEntry()
    {
        loadGerman();
        f.editThroughDialog(Section::Reports, 3, QStringLiteral("edited"));
        window().grid().setRow(1);
        window().grid().setCol(1);
        stack().undo();
        QCOMPARE(window().grid().Row(), 4);
        QCOMPARE(window().grid().Col(), gridColumnOf(Section::Reports));
        window().grid().setRow(1);
        window().grid().setCol(1);
        stack().redo();
        QCOMPARE(window().grid().Row(), 4);
        QCOMPARE(window().grid().Col(), gridColumnOf(Section::Reports));
    }

    void theReferenceIsReadAgainInTheNewCodePage()
    {
        const QString russian = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
        LanguageRecord reference = translated(QStringLiteral("ru"));
        reference.setEntry(Section::Messages, 29, russian);
        const QString referencePath = f.writeFile(QStringLiteral("ref.lng"), reference, page(1251));
        loadGerman();
        window().codePageCommands().setCodePageChoice(1252);
        QVERIFY(window().loadReference(referencePath));
        QVERIFY(window().reference().text(Section::Messages, 29) != russian);
        window().codePageCommands().setCodePageChoice(1251);
        QCOMPARE(window().reference().text(Section::Messages, 29), russian);
    }

    // Search and Replace agree on case: "STRASSE" finds "Straße" in both.
    void searchAndReplaceFoldCaseAlike()
    {
        loadGerman();
        f.prompter.textAnswers.enqueue(QStringLiteral("STRASSE"));
        window().searchCommands().mnuSearch_Click();
        QCOMPARE(window().grid().Row(), 30);
        QCOMPARE(window().grid().Col(), gridColumnOf(Section::Messages));
        window().grid().setRow(1);
        window().grid().setCol(1);
        ReplaceDialog &dialog = window().searchCommands().replaceDialog();
        dialog.findBox().setText(QStringLiteral("STRASSE"));
        dialog.replaceBox().setText(QStringLiteral("Gasse"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdFindNext"))->click();
        QCOMPARE(window().grid().Row(), 30);
        QCOMPARE(window().grid().Col(), gridColumnOf(Section::Messages));
        replaceAll(QStringLiteral("STRASSE"), QStringLiteral("Gasse"));
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("Die Gasse"));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestInterplay interplay;
    TestMeetings meetings;
    return QTest::qExec(&interplay, argc, argv) | QTest::qExec(&meetings, argc, argv);
}
#include "tst_interplay.moc"
