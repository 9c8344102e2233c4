#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "editdialog/findingsline.h"
#include "editdialog/fitbar.h"
#include "editdialog/keypicker.h"
#include "editdialog/textchange.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "views/grid.h"
#include "views/gridmodel.h"
#include "views/entriespanel.h"
#include "mainwindow/orvatext.h"
#include "document/translationoverview.h"
#include "views/warningspanel.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/entriespanelcommand.h"
#include "mainwindow/warningscommands.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QPixmap>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <algorithm>

using namespace orva;

namespace {

const CodePage &latin()
{
    static const CodePage codePage = *CodePage::fromNumber(1252);
    return codePage;
}

// Every text that holds a letter "translated" by flipping the case of its
// first letter: no check finds anything in it, and none is untranslated.
LanguageRecord cleanTranslation()
{
    LanguageRecord record = standardRecord();
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            QString text = record.entry(section, i);
            for (QChar &c : text) {
                if (c.isLetter() && c.unicode() < 128) {
                    c = c.isUpper() ? c.toLower() : c.toUpper();
                    break;
                }
            }
            record.setEntry(section, i, text);
        }
    }
    return record;
}

// The record as another language would translate it: each translated text
// its own, with the same "!*!", access keys, line breaks and ending, and the
// texts left in English left so. A copy of the record would be the same
// language, which the checks across languages count once.
LanguageRecord otherLanguage(const LanguageRecord &record, const QString &mark)
{
    LanguageRecord other = record;
    const LanguageRecord standard = standardRecord();
    for (Section section : recordOrder()) {
        for (int i = 0; i < std::min(other.entryCount(section), standard.entryCount(section)); ++i) {
            const QString text = other.entry(section, i);
            if (!text.isEmpty() && text != standard.entry(section, i))
                other.setEntry(section, i, mark + u' ' + text);
        }
    }
    return other;
}

EntryRef lastEntryOf(Section section)
{
    return { section, standardRecord().entryCount(section) - 1 };
}

// An entry of Messages whose English has nothing a check looks for: no
// "!*!", no access key, no line break, no blank at either end and no closing
// mark, so that a text of a few plain words has no warning of its own.
EntryRef plainEntry()
{
    const LanguageRecord standard = standardRecord();
    for (int i = 10; i < standard.entryCount(Section::Messages); ++i) {
        const QString english = standard.entry(Section::Messages, i);
        if (english.size() > 3 && english.trimmed() == english && !english.contains(QLatin1Char('&'))
            && !english.contains(QLatin1String("!*!")) && !english.contains(QLatin1Char('\r'))
            && english.back().isLetter())
            return { Section::Messages, i };
    }
    return { Section::Messages, 0 };
}

bool covers(const QSignalSpy &spy, const QModelIndex &cell)
{
    for (const QList<QVariant> &signal : spy) {
        const QModelIndex from = signal.at(0).toModelIndex();
        const QModelIndex to = signal.at(1).toModelIndex();
        if (from.row() <= cell.row() && cell.row() <= to.row() && from.column() <= cell.column()
            && cell.column() <= to.column())
            return true;
    }
    return false;
}

} // namespace

// The translator's overview in the editor: figures, cell states, stepping,
// the Warnings panel and the findings line of the edit dialog.
class TestOverview : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    LanguageRecord m_record;

    void load(const LanguageRecord &record)
    {
        const QString path = m_dir->filePath(QStringLiteral("f.lng"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(writeLanguageRecord(record, latin()));
        file.close();
        m_prompter.fileDialogAnswers.enqueue(path);
        m_window->mnuOpen_Click();
        QVERIFY(m_window->document().isLoaded());
    }

    EntryRef current() const { return { sectionForColumn(m_window->grid().Col()), m_window->grid().Row() - 1 }; }

    QModelIndex cell(Section section, int index) const
    {
        return m_window->grid().gridModel().index(index, gridColumnOf(section));
    }

private Q_SLOTS:
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    void init()
    {
        m_fixture.init();
        m_record = cleanTranslation();
        m_record.setEntry(Section::Common, 0, standardRecord().entry(Section::Common, 0));
        m_record.setEntry(Section::Messages, 5, standardRecord().entry(Section::Messages, 5));
        const EntryRef last = lastEntryOf(Section::Reports);
        m_record.setEntry(last.section, last.index, standardRecord().entry(last.section, last.index));
    }

    void cleanup()
    {
        m_fixture.cleanup();
    }

    void nothingIsCheckedBeforeALoad()
    {
        QVERIFY(!m_window->overview().isChecked());
        QCOMPARE(m_window->statusText(), QStringLiteral("code page 1252"));
        QVERIFY(!m_window->warningsCommands().warningsPanel());
    }

    void figuresFollowTheEdits()
    {
        load(m_record);
        const TranslationOverview &overview = m_window->overview();
        QCOMPARE(overview.entries(), 576);
        QCOMPARE(overview.untranslated(), 3);
        QCOMPARE(overview.warnings(), 0);
        QCOMPARE(
            m_window->statusText(), QStringLiteral("573 of 576 translated \u00b7 0 warnings \u00b7 code page 1252"));

        Grid &grid = m_window->grid();
        // Messages 5 translated; Messages 9 gets a placeholder its standard text lacks.
        grid.setTextMatrix(6, 2, QStringLiteral("done"));
        grid.setTextMatrix(10, 2, m_record.entry(Section::Messages, 9) + QStringLiteral(" !*!"));
        QCOMPARE(overview.untranslated(), 2);
        QCOMPARE(overview.warnings(), 1);
        const auto *progress = m_window->findChild<QLabel *>(QStringLiteral("lblProgress"));
        QCOMPARE(progress->text(), QStringLiteral("574 of 576 translated \u00b7 1 warning \u00b7"));
        // A character 1252 cannot hold is one more warning, and none in 1251.
        grid.setTextMatrix(11, 2, m_record.entry(Section::Messages, 10) + QString::fromUtf8("\u0416"));
        QCOMPARE(overview.warnings(), 2);
        m_window->setCodePage(*CodePage::fromNumber(1251));
        QCOMPARE(overview.warnings(), 1);
        QCOMPARE(
            m_window->statusText(), QStringLiteral("574 of 576 translated \u00b7 1 warning \u00b7 code page 1251"));
        // Back to what it was: the figures come back too.
        grid.setTextMatrix(10, 2, m_record.entry(Section::Messages, 9));
        QCOMPARE(overview.warnings(), 0);
    }

    void cellsShowTheirState()
    {
        load(m_record);
        const GridModel &model = m_window->grid().gridModel();
        const QModelIndex untranslated = cell(Section::Messages, 5);
        const QModelIndex clean = cell(Section::Messages, 6);
        QVERIFY(model.data(untranslated, Qt::BackgroundRole).isValid());
        QVERIFY(model.data(untranslated, Qt::DecorationRole).isValid());
        QVERIFY(!model.data(clean, Qt::BackgroundRole).isValid());
        QVERIFY(!model.data(clean, Qt::DecorationRole).isValid());
        QVERIFY(!model.data(clean, Qt::FontRole).isValid());
        const QString english = standardRecord().entry(Section::Messages, 6);
        QVERIFY(model.data(clean, Qt::ToolTipRole).toString().contains(english.left(20)));
        // Column 0 is no entry and has no state.
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());

        m_window->grid().setTextMatrix(7, 2, QStringLiteral("x!*!y!*!z")); // Messages 6
        const QVariant warning = model.data(clean, Qt::BackgroundRole);
        QVERIFY(warning.isValid());
        QVERIFY(warning != model.data(untranslated, Qt::BackgroundRole));
        QVERIFY(model.data(clean, Qt::DecorationRole).isValid());
        QVERIFY(model.data(clean, Qt::ToolTipRole).toString().contains(QStringLiteral("placeholder: ")));
        QVERIFY(model.data(clean, Qt::ToolTipRole).toString().contains(QStringLiteral("Changed since the load")));
        QVERIFY(model.data(clean, Qt::FontRole).value<QFont>().italic());
    }

    // A text to review and a note have marks of their own beside the
    // state's, the note in the tooltip; the status bar counts the entries
    // to review only when there are some. Undo takes each away again.
    void cellsShowReviewAndNote()
    {
        load(m_record);
        const GridModel &model = m_window->grid().gridModel();
        const QModelIndex clean = cell(Section::Messages, 6);
        const QModelIndex untranslated = cell(Section::Messages, 5);
        const QString statusBefore = m_window->statusText();
        const QSize stateMark = model.data(untranslated, Qt::DecorationRole).value<QPixmap>().size();
        QVERIFY(!model.data(clean, Qt::DecorationRole).isValid());
        QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);

        EntryNotes notes;
        notes.state = ReviewState::NeedsReview;
        QVERIFY(m_window->document().setEntryNotes(Section::Messages, 6, notes));
        QVERIFY(!repainted.isEmpty());
        const QPixmap review = model.data(clean, Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!review.isNull());
        QVERIFY(model.data(clean, Qt::ToolTipRole).toString().contains(QStringLiteral("\nNeeds review")));
        QCOMPARE(m_window->statusText(),
            QString(statusBefore)
                .replace(
                    QStringLiteral(" translated \u00b7 "), QStringLiteral(" translated \u00b7 1 to review \u00b7 ")));

        notes.note = QStringLiteral("Ask Jana about the tone");
        QVERIFY(m_window->document().setEntryNotes(Section::Messages, 6, notes));
        const QPixmap both = model.data(clean, Qt::DecorationRole).value<QPixmap>();
        QVERIFY(both.width() > review.width());
        QVERIFY(
            model.data(clean, Qt::ToolTipRole).toString().contains(QStringLiteral("Note: Ask Jana about the tone")));
        // Beside the state's mark of an untranslated text.
        EntryNotes noteOnly;
        noteOnly.note = QStringLiteral("later");
        QVERIFY(m_window->document().setEntryNotes(Section::Messages, 5, noteOnly));
        QVERIFY(model.data(untranslated, Qt::DecorationRole).value<QPixmap>().width() > stateMark.width());

        for (int i = 0; i < 3; ++i)
            m_window->history().stack().undo();
        QVERIFY(!model.data(clean, Qt::DecorationRole).isValid());
        QCOMPARE(model.data(untranslated, Qt::DecorationRole).value<QPixmap>().size(), stateMark);
        QVERIFY(!model.data(clean, Qt::ToolTipRole).toString().contains(QStringLiteral("Needs review")));
        QCOMPARE(m_window->statusText(), statusBefore);
    }

    // Column by column as the search goes, and round past either end.
    void steppingThroughUntranslatedTexts()
    {
        load(m_record);
        Grid &grid = m_window->grid();
        QCOMPARE(current(), (EntryRef { Section::Common, 0 }));
        m_window->warningsCommands().mnuNextUntranslated_Click();
        QCOMPARE(current(), (EntryRef { Section::Messages, 5 }));
        m_window->warningsCommands().mnuNextUntranslated_Click();
        QCOMPARE(current(), lastEntryOf(Section::Reports));
        m_window->warningsCommands().mnuNextUntranslated_Click();
        QCOMPARE(current(), (EntryRef { Section::Common, 0 }));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Continued from the first text."));
        m_window->warningsCommands().mnuPreviousUntranslated_Click();
        QCOMPARE(current(), lastEntryOf(Section::Reports));
        m_window->warningsCommands().mnuPreviousUntranslated_Click();
        QCOMPARE(current(), (EntryRef { Section::Messages, 5 }));

        // None left: the cell stays and the status bar says so.
        grid.setTextMatrix(1, 1, QStringLiteral("a"));
        grid.setTextMatrix(6, 2, QStringLiteral("b"));
        const EntryRef last = lastEntryOf(Section::Reports);
        grid.setTextMatrix(last.index + 1, gridColumnOf(last.section), QStringLiteral("c"));
        m_window->warningsCommands().mnuNextUntranslated_Click();
        QCOMPARE(current(), (EntryRef { Section::Messages, 5 }));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Every text is translated."));
    }

    // A dismissed finding leaves the Warnings panel's list and count; the
    // box that shows it again with its reason is there while the file has
    // a dismissal that holds.
    void theWarningsPanelHidesDismissedFindings()
    {
        m_record.setEntry(Section::Main, 2, QStringLiteral("no key"));
        load(m_record);
        m_window->show();
        m_window->warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel *panel = m_window->warningsCommands().warningsPanel();
        QVERIFY(panel);
        QTreeWidget &list = panel->list();
        const auto rowsOf = [&list](const QString &index) {
            QStringList checks;
            for (int i = 0; i < list.topLevelItemCount(); ++i) {
                if (list.topLevelItem(i)->text(0) == sectionHeading(Section::Main)
                    && list.topLevelItem(i)->text(1) == index)
                    checks.append(list.topLevelItem(i)->text(2));
            }
            return checks;
        };
        QTRY_COMPARE(rowsOf(QStringLiteral("2")).size(), 1);
        const QString check = rowsOf(QStringLiteral("2")).first();
        QVERIFY(panel->dismissedShown().isHidden());
        const int warnings = m_window->overview().warnings();
        EntryNotes notes;
        notes.dismissed.append({ check, QStringLiteral("no key on purpose"), QStringLiteral("no key"),
            standardRecord().entry(Section::Main, 2) });
        QVERIFY(m_window->document().setEntryNotes(Section::Main, 2, notes));
        QTRY_VERIFY(rowsOf(QStringLiteral("2")).isEmpty());
        QCOMPARE(m_window->overview().warnings(), warnings - 1);
        QCOMPARE(list.topLevelItemCount(), m_window->overview().warnings());
        QVERIFY(!panel->dismissedShown().isHidden());
        panel->dismissedShown().setChecked(true);
        QCOMPARE(
            rowsOf(QStringLiteral("2")), QStringList { check + QStringLiteral(" (dismissed: no key on purpose)") });
        // Undone, the finding is back as any other.
        panel->dismissedShown().setChecked(false);
        m_window->history().stack().undo();
        QTRY_COMPARE(rowsOf(QStringLiteral("2")), QStringList { check });
        QVERIFY(panel->dismissedShown().isHidden());
    }

    void steppingThroughWarningsAndThePanel()
    {
        m_record.setEntry(Section::Main, 2, QStringLiteral("no key")); // Main is column 8
        m_record.setEntry(Section::FileOpen, 1, QStringLiteral(" lead")); // column 6
        load(m_record);
        QVERIFY(m_window->overview().warnings() >= 2);
        m_window->warningsCommands().mnuNextWarning_Click();
        const EntryRef first = current();
        QCOMPARE(first.section, Section::FileOpen);
        m_window->warningsCommands().mnuNextWarning_Click();
        QCOMPARE(current().section, Section::Main);
        m_window->warningsCommands().mnuPreviousWarning_Click();
        QCOMPARE(current(), first);

        // The panel is made on first use and lists the warnings.
        QVERIFY(!m_window->warningsCommands().warningsPanel());
        m_window->show();
        m_window->warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel *panel = m_window->warningsCommands().warningsPanel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        // The dock takes room from the client area; the grid's bottom edge stays in view.
        QTRY_VERIFY(m_window->grid().geometry().bottom() < m_window->centralWidget()->height());
        QTreeWidget &list = panel->list();
        QCOMPARE(list.topLevelItemCount(), m_window->overview().warnings());
        QTreeWidgetItem *mainItem = nullptr;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            if (list.topLevelItem(i)->text(0) == sectionHeading(Section::Main))
                mainItem = list.topLevelItem(i);
        }
        QVERIFY(mainItem);
        QCOMPARE(mainItem->text(1), QStringLiteral("2"));

        // The list runs in the order Ctrl+K steps: from the grid's first
        // cell, each next warning is the list's next row.
        std::optional<EntryRef> stepped;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            bool wrapped = false;
            stepped = m_window->overview().step(stepped, true, true, &wrapped);
            QVERIFY(stepped);
            QCOMPARE(list.topLevelItem(i)->text(0), sectionHeading(stepped->section));
            QCOMPARE(list.topLevelItem(i)->text(1), QString::number(stepped->index));
        }
        QCOMPARE(mainItem->text(3), QStringLiteral("no key"));
        Q_EMIT list.itemActivated(mainItem, 0);
        QCOMPARE(current(), (EntryRef { Section::Main, 2 }));

        // Mending the text takes it off the list.
        const int before = list.topLevelItemCount();
        m_window->grid().setTextMatrix(3, gridColumnOf(Section::Main), m_record.entry(Section::Messages, 0));
        m_window->grid().setTextMatrix(3, gridColumnOf(Section::Main), cleanTranslation().entry(Section::Main, 2));
        QTRY_COMPARE(list.topLevelItemCount(), before - 1);

        // Texts still in English only when asked for: every finding then.
        panel->untranslatedShown().setChecked(true);
        QCOMPARE(list.topLevelItemCount(), m_window->overview().allFindings().size());
        QCOMPARE(list.topLevelItemCount(), m_window->overview().warnings() + m_window->overview().untranslated());
    }

    // "Changed" is what a save would write: changed since the last save, or
    // since the load before any save. The grid's italics and tooltip, and
    // the Entries panel's State and its kind Changed, say the same.
    void changedMeansWhatASaveWouldWrite_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("note"); // the tooltip's line
        QTest::newRow("edited") << QStringList { "edit" } << true << QStringLiteral("Changed since the load");
        QTest::newRow("edited and undone") << QStringList { "edit", "undo" } << false << QString();
        QTest::newRow("edited and saved") << QStringList { "edit", "save" } << false << QString();
        QTest::newRow("saved, then undone to the text loaded")
            << QStringList { "edit", "save", "undo" } << true << QStringLiteral("Changed since the last save");
        QTest::newRow("saved, undone and redone")
            << QStringList { "edit", "save", "undo", "redo" } << false << QString();
        QTest::newRow("saved, edited again")
            << QStringList { "edit", "save", "edit again" } << true << QStringLiteral("Changed since the last save");
        QTest::newRow("saved, undone and saved")
            << QStringList { "edit", "save", "undo", "save" } << false << QString();
    }

    void changedMeansWhatASaveWouldWrite()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, changed);
        QFETCH(QString, note);
        load(m_record);
        m_window->show();
        m_window->findChild<QAction *>(QStringLiteral("mnuEntriesPanel"))->trigger();
        EntriesPanel &panel = *m_window->entriesCommands().entriesPanel();
        const EntryRef entry { Section::Messages, 6 };
        const QModelIndex cell = this->cell(entry.section, entry.index);
        const GridModel &model = m_window->grid().gridModel();
        QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);
        for (const QString &step : std::as_const(steps)) {
            repainted.clear();
            if (step == u"edit")
                m_window->grid().setTextMatrix(entry.index + 1, gridColumnOf(entry.section), QStringLiteral("eins"));
            else if (step == u"edit again")
                m_window->grid().setTextMatrix(entry.index + 1, gridColumnOf(entry.section), QStringLiteral("zwei"));
            else if (step == u"save")
                m_window->mnuSaveFile_Click();
            else if (step == u"undo")
                m_window->history().stack().undo();
            else if (step == u"redo")
                m_window->history().stack().redo();
        }
        // The last step told the grid, which repaints the cell.
        QVERIFY(covers(repainted, cell));
        QCOMPARE(m_window->overview().isChanged(entry.section, entry.index), changed);
        QCOMPARE(m_window->document().isChangedSinceSave(entry.section, entry.index), changed);
        QCOMPARE(model.data(cell, Qt::FontRole).value<QFont>().italic(), changed);
        const QString tip = model.data(cell, Qt::ToolTipRole).toString();
        if (changed)
            QVERIFY2(tip.contains(note), qPrintable(tip));
        else
            QVERIFY2(!tip.contains(QLatin1String("Changed since")), qPrintable(tip));
        const int row = *panel.entries().rowOf(entry);
        QCOMPARE(panel.entries().index(row, EntriesModel::StateColumn).data().toString().contains(u"changed"), changed);
        panel.showKind(EntriesFilter::Kind::Changed);
        QCOMPARE(panel.filter().rowCount(), changed ? 1 : 0);
    }

    // With "Show differences across languages" ticked, the differences from
    // the folder's other languages are warnings like the others: counted in
    // the status bar and the panel's title, marked in the grid, stepped to
    // with Ctrl+K, and found again for an entry as its text changes.
    void differencesAcrossLanguagesAreWarnings()
    {
        // The open file and four other languages agree on every text but
        // one, which the others end with a colon.
        const EntryRef entry = plainEntry();
        QVERIFY(entry.index > 0);
        m_record.setEntry(entry.section, entry.index, QStringLiteral("Kein Text"));
        for (const char *name : { "a", "b", "c", "d" }) {
            LanguageRecord other = otherLanguage(m_record, QLatin1String(name));
            other.setEntry(entry.section, entry.index, QStringLiteral("Kein Text:"));
            QFile file(m_dir->filePath(QStringLiteral("%1.lng").arg(QLatin1String(name))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(writeLanguageRecord(other, latin()));
        }
        load(m_record);
        m_window->show();
        const TranslationOverview &overview = m_window->overview();
        const QModelIndex cell = this->cell(entry.section, entry.index);
        const GridModel &model = m_window->grid().gridModel();
        QCOMPARE(overview.warnings(), 0);
        m_window->languagesCommands().languageFolder();
        m_window->warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel &panel = *m_window->warningsCommands().warningsPanel();
        QVERIFY(panel.acrossShown().isVisibleTo(&panel));
        // Unticked, nothing is found across languages.
        QCOMPARE(overview.warnings(), 0);
        QVERIFY(!model.data(cell, Qt::DecorationRole).isValid());

        panel.acrossShown().setChecked(true);
        const auto counted = [&](int warnings) {
            QCOMPARE(overview.warnings(), warnings);
            QVERIFY2(m_window->statusText().contains(
                         QStringLiteral("\u00b7 %1 %2")
                             .arg(warnings)
                             .arg(warnings == 1 ? QStringLiteral("warning") : QStringLiteral("warnings"))),
                qPrintable(m_window->statusText()));
            QTRY_COMPARE(panel.windowTitle(), QStringLiteral("Warnings (%1)").arg(warnings));
            QTRY_COMPARE(panel.list().topLevelItemCount(), warnings);
            QCOMPARE(overview.hasWarning(entry.section, entry.index), warnings > 0);
            QCOMPARE(model.data(cell, Qt::DecorationRole).isValid(), warnings > 0);
            QCOMPARE(
                model.data(cell, Qt::ToolTipRole).toString().contains(QLatin1String("across-ending: ")), warnings > 0);
        };
        counted(1);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(panel.list().topLevelItem(0)->text(2), QStringLiteral("across-ending"));
        m_window->warningsCommands().mnuNextWarning_Click();
        QCOMPARE(current(), entry);
        m_window->grid().setRow(1);
        m_window->grid().setCol(1);
        m_window->warningsCommands().mnuPreviousWarning_Click();
        QCOMPARE(current(), entry);

        // Ended as the others end it, the difference goes; back, it comes again.
        m_window->grid().setTextMatrix(entry.index + 1, gridColumnOf(entry.section), QStringLiteral("Kein Text:"));
        counted(0);
        if (QTest::currentTestFailed())
            return;
        m_window->warningsCommands().mnuNextWarning_Click();
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("No text has a warning."));
        m_window->history().stack().undo();
        counted(1);
        if (QTest::currentTestFailed())
            return;

        // Cleared, the box takes them away again.
        panel.acrossShown().setChecked(false);
        counted(0);
    }

    // The same English said otherwise in one entry is a warning like the
    // others: counted, marked, listed, stepped to and named as it is typed;
    // an edit of one entry brings or takes the findings of the others.
    void sameEnglishSaidOtherwiseIsAWarning()
    {
        // "Address" five times: four say "Adresse", Quote 7 "Anschrift".
        const QList<EntryRef> address = { { Section::Customers, 2 }, { Section::Invoice, 7 },
            { Section::MainSettings, 28 }, { Section::Quote, 7 }, { Section::Statements, 7 } };
        for (const EntryRef &entry : address) {
            QCOMPARE(standardRecord().entry(entry.section, entry.index), QStringLiteral("Address"));
            m_record.setEntry(entry.section, entry.index, QStringLiteral("Adresse"));
        }
        const EntryRef odd { Section::Quote, 7 };
        m_record.setEntry(odd.section, odd.index, QStringLiteral("Anschrift"));
        load(m_record);
        m_window->show();
        const TranslationOverview &overview = m_window->overview();
        const GridModel &model = m_window->grid().gridModel();
        const QString finding
            = QStringLiteral("\"Address\" is \"Adresse\" in Customers 2, Main Settings 28, Invoice 7 and Statements 7");

        QCOMPARE(overview.warnings(), 1);
        QVERIFY2(
            m_window->statusText().contains(QStringLiteral("\u00b7 1 warning")), qPrintable(m_window->statusText()));
        QCOMPARE(overview.findings(odd.section, odd.index),
            (QList<TextFinding> { { QStringLiteral("inconsistent"), finding, true } }));
        QVERIFY(model.data(cell(odd.section, odd.index), Qt::DecorationRole).isValid());
        QVERIFY(model.data(cell(odd.section, odd.index), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("inconsistent: ") + finding));
        QVERIFY(!overview.hasWarning(Section::Customers, 2));
        m_window->warningsCommands().mnuNextWarning_Click();
        QCOMPARE(current(), odd);
        m_window->warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel &panel = *m_window->warningsCommands().warningsPanel();
        QTRY_COMPARE(panel.list().topLevelItemCount(), 1);
        QCOMPARE(panel.list().topLevelItem(0)->text(2), QStringLiteral("inconsistent"));

        // A second "Anschrift" is one more that differs; a third makes it
        // the most frequent: the others then get the finding, and their
        // cells repaint.
        QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);
        m_window->grid().setTextMatrix(3, gridColumnOf(Section::Customers), QStringLiteral("Anschrift"));
        QCOMPARE(overview.warnings(), 2);
        QVERIFY(overview.hasWarning(Section::Customers, 2));
        m_window->grid().setTextMatrix(29, gridColumnOf(Section::MainSettings), QStringLiteral("Anschrift"));
        QCOMPARE(overview.warnings(), 2);
        QTRY_COMPARE(panel.list().topLevelItemCount(), 2);
        QVERIFY(covers(repainted, cell(Section::Statements, 7)));
        QVERIFY(!overview.hasWarning(odd.section, odd.index));
        QCOMPARE(overview.findings(Section::Invoice, 7).value(0).message,
            QStringLiteral("\"Address\" is \"Anschrift\" in Customers 2, Main Settings 28 and Quote 7"));
        // Undone back to one "Anschrift": only Quote 7 again.
        m_window->history().stack().undo();
        m_window->history().stack().undo();
        QCOMPARE(overview.warnings(), 1);
        QVERIFY(overview.hasWarning(odd.section, odd.index));

        // The edit dialog names it as it is typed, and drops it when the
        // text comes to say what the others say.
        m_window->grid().setRow(odd.index + 1);
        m_window->grid().setCol(gridColumnOf(odd.section));
        m_window->Grid_dblclick();
        TextChange &dialog = m_window->textChange();
        FindingsLine &line = dialog.findingsLine();
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QVERIFY(line.isVisible());
        QCOMPARE(line.text(), finding);
        box->setPlainText(QStringLiteral("Adresse"));
        QVERIFY(!line.isVisible());
        box->setPlainText(QStringLiteral("Adr."));
        QCOMPARE(line.text(), finding);
        dialog.cmdClose_Click();
        QCOMPARE(overview.warnings(), 1);
        QCOMPARE(overview.findings(odd.section, odd.index).value(0).message, finding);
    }

    // Two entries that the folder's languages keep apart, given one access
    // key here, are an access-key conflict on each: a warning beside the
    // differences across languages, in the same places. Moving the key in
    // the dialog takes the conflict from both, as it is typed and on Close.
    void accessKeyConflictsAreWarnings()
    {
        const EntryRef options { Section::Common, 2 }; // "&Options"
        const EntryRef taxOptions { Section::Common, 4 }; // "&Tax Options"
        m_record.setEntry(options.section, options.index, QStringLiteral("&Konfiguration"));
        m_record.setEntry(taxOptions.section, taxOptions.index, QStringLiteral("&Kfz-Steuer"));
        // Wide enough that the texts here fit their room.
        const QStringList apart[]
            = { { "&Optionen der Konfiguration", "&Steuer" }, { "&Choix", "&Taxes" }, { "&Opties", "&Belasting" } };
        for (int i = 0; i < 3; ++i) {
            LanguageRecord other = otherLanguage(m_record, QString(QChar(u'a' + i)));
            other.setEntry(options.section, options.index, apart[i][0]);
            other.setEntry(taxOptions.section, taxOptions.index, apart[i][1]);
            QFile file(m_dir->filePath(QStringLiteral("%1.lng").arg(QChar(u'a' + i))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(writeLanguageRecord(other, latin()));
        }
        load(m_record);
        m_window->show();
        const TranslationOverview &overview = m_window->overview();
        const GridModel &model = m_window->grid().gridModel();
        m_window->languagesCommands().languageFolder();
        m_window->warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel &panel = *m_window->warningsCommands().warningsPanel();
        QCOMPARE(overview.warnings(), 0);
        m_window->findChild<QAction *>(QStringLiteral("mnuEntriesPanel"))->trigger();
        EntriesPanel &entries = *m_window->entriesCommands().entriesPanel();
        entries.showKind(EntriesFilter::Kind::Warnings);
        panel.acrossShown().setChecked(true);
        const auto marked = [&](bool conflict) {
            // The Entries panel's Warnings filter shows the two entries.
            QCOMPARE(entries.filter().rowCount(), conflict ? 2 : 0);
            QCOMPARE(overview.warnings(), conflict ? 2 : 0);
            for (const EntryRef &entry : { options, taxOptions }) {
                QCOMPARE(overview.hasWarning(entry.section, entry.index), conflict);
                const QModelIndex cell = this->cell(entry.section, entry.index);
                QCOMPARE(model.data(cell, Qt::DecorationRole).isValid(), conflict);
                QCOMPARE(model.data(cell, Qt::ToolTipRole).toString().contains(QLatin1String("accesskey-conflict: ")),
                    conflict);
            }
            QTRY_COMPARE(panel.list().topLevelItemCount(), conflict ? 2 : 0);
        };
        marked(true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(panel.list().topLevelItem(0)->text(2), QStringLiteral("accesskey-conflict"));
        QVERIFY(m_window->statusText().contains(QStringLiteral("\u00b7 2 warnings")));
        m_window->grid().setRow(1);
        m_window->grid().setCol(1);
        m_window->warningsCommands().mnuNextWarning_Click();
        QVERIFY(current() == options || current() == taxOptions);

        Grid &grid = m_window->grid();
        grid.setRow(options.index + 1);
        grid.setCol(gridColumnOf(options.section));
        m_window->Grid_dblclick();
        TextChange &dialog = m_window->textChange();
        QVERIFY(dialog.isVisible());
        FindingsLine &line = dialog.findingsLine();
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QVERIFY2(line.text().contains(QStringLiteral("Common 2 and Common 4 both use the key K here; English uses O "
                                                     "and T, and 3 of 3 other languages keep them apart")),
            qPrintable(line.text()));
        // The picker marks the key taken, and a click moves it.
        KeyPicker &picker = dialog.keyPicker();
        QVERIFY(picker.isVisible());
        QVERIFY(picker.button(u'k') && picker.button(u'k')->font().strikeOut());
        QVERIFY2(picker.button(u'k')->toolTip().contains(QStringLiteral("Common 4: \"&Kfz-Steuer\"")),
            qPrintable(picker.button(u'k')->toolTip()));
        QVERIFY(picker.button(u'o') && !picker.button(u'o')->font().strikeOut());
        QTest::mouseClick(picker.button(u'o'), Qt::LeftButton);
        QCOMPARE(box->toPlainText(), QStringLiteral("K&onfiguration"));
        QVERIFY(!line.text().contains(QLatin1String("both use the key")));
        dialog.cmdClose_Click();
        // Both entries lose the conflict, the one not edited too.
        marked(false);
        if (QTest::currentTestFailed())
            return;
        m_window->history().stack().undo();
        marked(true);
        if (QTest::currentTestFailed())
            return;

        // Dismissed for its text, a conflict leaves the counts and the list
        // as the file's own findings do; undone, it is back.
        const LanguageDocument &document = m_window->document();
        EntryNotes notes = document.entryNotes(options.section, options.index);
        notes.dismissed.append({ QStringLiteral("accesskey-conflict"), QStringLiteral("different screens"),
            document.text(options.section, options.index), QStringLiteral("&Options") });
        QVERIFY(m_window->document().setEntryNotes(options.section, options.index, notes));
        QTRY_COMPARE(overview.warnings(), 1);
        QVERIFY(!overview.hasWarning(options.section, options.index));
        QVERIFY(overview.hasWarning(taxOptions.section, taxOptions.index));
        QTRY_COMPARE(panel.list().topLevelItemCount(), 1);
        m_window->history().stack().undo();
        marked(true);
        if (QTest::currentTestFailed())
            return;

        // Unticked, the folder's findings go, the dialog's line too.
        panel.acrossShown().setChecked(false);
        marked(false);
        m_window->Grid_dblclick();
        QVERIFY(!dialog.findingsLine().text().contains(QLatin1String("both use the key")));
    }

    // The folder's accesskeys.txt names entries shown together without any
    // other language; a line that names no entry is said.
    void accessKeyGroupsFromTheFolder()
    {
        const EntryRef options { Section::Common, 2 };
        const EntryRef taxOptions { Section::Common, 4 };
        // No wider than the English, the only room there is.
        m_record.setEntry(options.section, options.index, QStringLiteral("&Kopt"));
        m_record.setEntry(taxOptions.section, taxOptions.index, QStringLiteral("&Kfz"));
        QFile groups(m_dir->filePath(QStringLiteral("accesskeys.txt")));
        QVERIFY(groups.open(QIODevice::WriteOnly));
        groups.write("Common 2, Common 4\nCommon 7, Nowhere 1\n");
        groups.close();
        load(m_record);
        m_window->show();
        m_window->languagesCommands().languageFolder();
        m_window->warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel &panel = *m_window->warningsCommands().warningsPanel();
        panel.acrossShown().setChecked(true);
        const TranslationOverview &overview = m_window->overview();
        QCOMPARE(overview.warnings(), 2);
        QVERIFY(overview.hasWarning(options.section, options.index));
        QVERIFY(overview.hasWarning(taxOptions.section, taxOptions.index));
        // The line's other name is a group of one, which says nothing either.
        QCOMPARE(m_window->statusBar()->currentMessage(),
            QStringLiteral("accesskeys.txt line 2: \"Nowhere 1\" names no entry (and 1 more)"));
    }

    // A text wider than the widest other language's by more than 10 % is a
    // warning "width"; the dialog's fit bar shows the text against that room
    // as it is typed, warm past it.
    void widthsFromTheFolder()
    {
        const EntryRef close { Section::Common, 23 }; // "&Close"
        m_record.setEntry(close.section, close.index, QStringLiteral("&Cerrar la ventana de la calculadora"));
        const char *others[] = { "&Schlie\u00dfen", "&Fermer la fen\u00eatre", "&Sluiten" };
        for (int i = 0; i < 3; ++i) {
            LanguageRecord other = otherLanguage(m_record, QString(QChar(u'a' + i)));
            other.setEntry(close.section, close.index, QString::fromUtf8(others[i]));
            QFile file(m_dir->filePath(QStringLiteral("%1.lng").arg(QChar(u'a' + i))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(writeLanguageRecord(other, latin()));
        }
        load(m_record);
        m_window->show();
        // lngtool measures in the font the grid shows.
        QCOMPARE(m_window->grid().font().family(), gridFont().family());
        QCOMPARE(m_window->grid().font().pointSizeF(), gridFont().pointSizeF());
        m_window->languagesCommands().languageFolder();
        m_window->warningsCommands().mnuWarningsPanel_Click();
        m_window->warningsCommands().warningsPanel()->acrossShown().setChecked(true);
        const TranslationOverview &overview = m_window->overview();
        QCOMPARE(overview.warnings(), 1);
        const QList<TextFinding> found = overview.findings(close.section, close.index);
        QVERIFY(!found.isEmpty());
        QCOMPARE(found.last().check, QStringLiteral("width"));
        QVERIFY2(found.last().message.contains(QLatin1String("% wider than the widest other language, b.lng: ")),
            qPrintable(found.last().message));

        Grid &grid = m_window->grid();
        grid.setRow(close.index + 1);
        grid.setCol(gridColumnOf(close.section));
        m_window->Grid_dblclick();
        TextChange &dialog = m_window->textChange();
        FitBar &bar = dialog.fitBar();
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QVERIFY(bar.isVisible());
        QVERIFY(bar.fit() && bar.fit()->pastRoom());
        QCOMPARE(bar.fit()->room.from, QStringLiteral("b.lng"));
        QVERIFY2(bar.text().endsWith(QLatin1String(" px, b.lng")), qPrintable(bar.text()));
        QVERIFY(box->rect().contains(bar.geometry()));
        QVERIFY(dialog.findingsLine().text().contains(QLatin1String("wider than the widest other language")));
        // The findings line stands above the bar, both inside the box.
        QVERIFY(dialog.findingsLine().geometry().bottom() < bar.geometry().top());
        box->setPlainText(QStringLiteral("&Cerrar"));
        QVERIFY(!bar.fit()->pastRoom());
        QVERIFY(!dialog.findingsLine().text().contains(QLatin1String("wider than")));
        dialog.cmdClose_Click();
        QCOMPARE(overview.warnings(), 0);
    }

    // The panel's key opens it with the keyboard in its list and closes it
    // again; Escape in it gives the keyboard back to the grid.
    void theWarningsPanelWorksFromTheKeyboard()
    {
        load(m_record);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QAction *item = m_window->findChild<QAction *>(QStringLiteral("mnuWarningsPanel"));
        QVERIFY(item);
        item->trigger();
        WarningsPanel *panel = m_window->warningsCommands().warningsPanel();
        QVERIFY(panel && panel->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), &panel->list());

        QTest::keyClick(&panel->list(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), &m_window->grid());
        QVERIFY(panel->isVisible());

        item->trigger();
        QVERIFY(!panel->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), &m_window->grid());
        item->trigger();
        QVERIFY(panel->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), &panel->list());
    }

    // The dialog names what the checks find as the text is typed, marks the
    // characters the code page cannot hold, and still closes.
    void editDialogLine()
    {
        load(m_record);
        m_window->show();
        Grid &grid = m_window->grid();
        grid.setRow(7); // Messages 6
        grid.setCol(2);
        m_window->Grid_dblclick();
        TextChange &dialog = m_window->textChange();
        QVERIFY(dialog.isVisible());
        FindingsLine &line = dialog.findingsLine();
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QVERIFY(!line.isVisible());
        const QRect boxGeometry = box->geometry();

        box->setPlainText(QString::fromUtf8("Zapisz \u0105 i \u0142 i \u0105"));
        QVERIFY(line.isVisible());
        QCOMPARE(line.text(), QString::fromUtf8("Code page 1252 cannot hold: \u0105, \u0142"));
        QCOMPARE(box->extraSelections().size(), 3);
        QVERIFY(box->rect().contains(line.geometry()));
        QCOMPARE(box->geometry(), boxGeometry);

        box->setPlainText(QStringLiteral("a !*! b"));
        QVERIFY(line.text().contains(QStringLiteral("\"!*!\"")));
        QVERIFY(box->extraSelections().isEmpty());

        box->setPlainText(cleanTranslation().entry(Section::Messages, 6));
        QVERIFY(!line.isVisible());

        box->setPlainText(QString::fromUtf8("\u0416 !*!"));
        dialog.cmdClose_Click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(grid.TextMatrix(7, 2), QString::fromUtf8("\u0416 !*!"));
        QVERIFY(m_prompter.messages.isEmpty());
    }

    // A cell lays out no more of a long text than its area can show: all of
    // a short text, the start of one of 64,000 characters, and the whole
    // text where no area is given (a size hint).
    void cellShowsWhatFitsOfALongText()
    {
        class Delegate : public CellStateDelegate {
        public:
            QString shown(const QModelIndex &index, const QRect &rect) const
            {
                QStyleOptionViewItem option;
                option.rect = rect;
                initStyleOption(&option, index);
                return option.text;
            }
        } delegate;
        QStandardItemModel model(1, 2);
        const QString longText = QStringLiteral("Lorem ipsum dolor sit amet. ").repeated(64'000 / 28);
        model.setData(model.index(0, 0), QStringLiteral("a short text"));
        model.setData(model.index(0, 1), longText);
        const QRect cell(0, 0, 150, 60);
        QCOMPARE(delegate.shown(model.index(0, 0), cell), QStringLiteral("a short text"));
        const QString shown = delegate.shown(model.index(0, 1), cell);
        QVERIFY(shown.size() < longText.size() / 4);
        QVERIFY(longText.startsWith(shown));
        // Every character of the cell's lines is there, at any width.
        QFontMetrics metrics(QStyleOptionViewItem().font);
        QVERIFY(shown.size() > (60 / metrics.lineSpacing()) * (150 / std::max(1, metrics.averageCharWidth())));
        QCOMPARE(delegate.shown(model.index(0, 1), QRect()), longText);
    }
};

QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
