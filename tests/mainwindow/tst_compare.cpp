// File > Compare With...: the Differences panel lists the entries whose texts
// differ from another version of the file, follows every change of the
// texts, takes the other's text for the entries chosen as one step, and
// steps through the rows with Alt+Down and Alt+Up.

#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "mainwindow/codepagecommand.h"
#include "mainwindow/comparecommand.h"
#include "views/differencespanel.h"
#include "views/grid.h"
#include "windowtesting.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>

using namespace orva;
using namespace orva::testing;

namespace {

CodePage page(int number)
{
    return *CodePage::fromNumber(number);
}

// The file and the other version: three texts differ, one of them in
// Spare, which the editor never shows.
LanguageRecord mineRecord()
{
    return translated(QStringLiteral("de"));
}

LanguageRecord otherRecord()
{
    LanguageRecord record = mineRecord();
    record.setEntry(Section::Main, 2, QStringLiteral("de Main 2 neu"));
    record.setEntry(Section::Messages, 29, QStringLiteral("Die Rechnung\r\nwurde gesendet"));
    record.setEntry(Section::Reports, 4, QStringLiteral("Bericht"));
    record.setEntry(Section::Spare, 0, QStringLiteral("anders"));
    return record;
}

const QList<EntryRef> kDiffering { { Section::Main, 2 }, { Section::Messages, 29 }, { Section::Reports, 4 } };

} // namespace

class TestCompare : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }
    DifferencesPanel &panel() const { return *f.window->compareCommands().differencesPanel(); }
    QUndoStack &stack() const { return f.window->history().stack(); }

    QList<EntryRef> listed() const
    {
        QList<EntryRef> entries;
        for (int row = 0; row < panel().differences().rowCount(); ++row)
            entries.append(panel().differences().entryAt(row));
        return entries;
    }

    QString cell(int row, int column) const
    {
        const DifferencesModel &model = panel().differences();
        return model.data(model.index(row, column)).toString();
    }

    void loadAndCompare()
    {
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("de.lng"), mineRecord())));
        f.prompter.fileDialogAnswers.enqueue(f.writeFile(QStringLiteral("other.lng"), otherRecord()));
        window().findChild<QAction *>(QStringLiteral("mnuCompareWith"))->trigger();
        QVERIFY(window().compareCommands().differencesPanel());
    }

    void choose(const QList<int> &rows)
    {
        QItemSelectionModel &selection = *panel().list().selectionModel();
        selection.clear();
        for (int row : rows)
            selection.select(
                panel().differences().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void listsTheEntriesThatDiffer()
    {
        loadAndCompare();
        QVERIFY(panel().isVisibleTo(&window()));
        QCOMPARE(listed(), kDiffering);
        QCOMPARE(cell(1, DifferencesModel::EntryColumn), QStringLiteral("Messages 29"));
        QCOMPARE(cell(1, DifferencesModel::EnglishColumn),
            standardRecord().entry(Section::Messages, 29).replace("\r\n", QStringLiteral(" \u21b5 ")));
        QCOMPARE(cell(1, DifferencesModel::ThisColumn), QStringLiteral("de Messages 29"));
        QCOMPARE(cell(1, DifferencesModel::OtherColumn), QStringLiteral("Die Rechnung \u21b5 wurde gesendet"));
        QCOMPARE(cell(0, DifferencesModel::DifferenceColumn), QStringLiteral("de Main 2{+ neu+}"));
        QCOMPARE(panel().differences().headerData(DifferencesModel::OtherColumn, Qt::Horizontal).toString(),
            QStringLiteral("other.lng"));
        QCOMPARE(panel().findChild<QLabel *>(QStringLiteral("lblComparedWith"))->text(),
            QStringLiteral("3 entries differ from other.lng"));
        QCOMPARE(window().statusBar()->currentMessage(), QStringLiteral("3 entries differ from other.lng"));
        // Nothing is taken by comparing.
        QVERIFY(!document().isModified());
        QVERIFY(!stack().canUndo());
    }

    void takesTheOtherTextAsOneStep_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("one entry") << QList<int> { 1 };
        QTest::newRow("all chosen") << QList<int> { 0, 2 };
        QTest::newRow("every row") << QList<int> { 0, 1, 2 };
    }

    void takesTheOtherTextAsOneStep()
    {
        QFETCH(QList<int>, rows);
        loadAndCompare();
        choose(rows);
        QList<EntryRef> taken;
        for (int row : rows)
            taken.append(kDiffering[row]);
        QCOMPARE(panel().chosenEntries(), taken);
        const int steps = stack().count();
        panel().takeButton().click();
        for (const EntryRef &entry : kDiffering)
            QCOMPARE(document().text(entry.section, entry.index),
                (taken.contains(entry) ? otherRecord() : mineRecord()).entry(entry.section, entry.index));
        QCOMPARE(stack().count(), steps + 1);
        QVERIFY(document().isModified());
        QCOMPARE(listed().size(), kDiffering.size() - taken.size());
        for (const EntryRef &entry : taken)
            QVERIFY(!listed().contains(entry));

        stack().undo();
        QCOMPARE(document().texts(), mineRecord());
        QVERIFY(!document().isModified());
        QCOMPARE(listed(), kDiffering);
        stack().redo();
        QCOMPARE(listed().size(), kDiffering.size() - taken.size());
    }

    void rowsFollowTheTexts()
    {
        loadAndCompare();
        // Typed as the other has it: the entry differs no more.
        f.editThroughDialog(Section::Reports, 4, QStringLiteral("Bericht"));
        QCOMPARE(listed(), kDiffering.mid(0, 2));
        // An entry both had alike, changed here: it is listed, in its place.
        f.editThroughDialog(Section::Common, 1, QStringLiteral("&Hilfe"));
        QCOMPARE(
            listed(), QList<EntryRef>({ { Section::Main, 2 }, { Section::Common, 1 }, { Section::Messages, 29 } }));
        QCOMPARE(panel().findChild<QLabel *>(QStringLiteral("lblComparedWith"))->text(),
            QStringLiteral("3 entries differ from other.lng"));
        stack().undo();
        stack().undo();
        QCOMPARE(listed(), kDiffering);
        // A load compares the new file with the same version.
        QVERIFY(window().loadFile(f.dir->filePath(QStringLiteral("other.lng"))));
        QCOMPARE(listed(), QList<EntryRef>());
        QCOMPARE(panel().findChild<QLabel *>(QStringLiteral("lblComparedWith"))->text(),
            QStringLiteral("No entry differs from other.lng"));
        QVERIFY(!panel().takeButton().isEnabled());
    }

    void aRowPickedMovesTheGrid()
    {
        loadAndCompare();
        panel().list().setCurrentIndex(panel().differences().index(2, 0));
        QCOMPARE(window().grid().currentEntry(), std::optional<EntryRef>(kDiffering[2]));
        // The grid's cell shows in the panel, a cell not listed as no row.
        window().showEntryCell(Section::Messages, 29);
        QCOMPARE(panel().list().currentIndex().row(), 1);
        window().showEntryCell(Section::Common, 1);
        QVERIFY(!panel().list().selectionModel()->hasSelection());
    }

    void altDownAndAltUpStepThrough()
    {
        loadAndCompare();
        window().show();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        window().grid().setFocus();
        window().showEntryCell(Section::Common, 1);
        QTest::keyClick(&window().grid(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(window().grid().currentEntry(), std::optional<EntryRef>(kDiffering[0]));
        QTest::keyClick(&window().grid(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(window().grid().currentEntry(), std::optional<EntryRef>(kDiffering[1]));
        QTest::keyClick(&window().grid(), Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(&window().grid(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(window().grid().currentEntry(), std::optional<EntryRef>(kDiffering[2]));
        QTest::keyClick(&window().grid(), Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(window().grid().currentEntry(), std::optional<EntryRef>(kDiffering[1]));
        // The grid keeps the keyboard.
        QVERIFY(window().grid().hasFocus());
        // A closed panel takes no keys: the grid goes a row down as it
        // does for Down, not on to the next difference.
        panel().close();
        QTest::keyClick(&window().grid(), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(window().grid().currentEntry(), std::optional<EntryRef>({ Section::Messages, 30 }));
    }

    void theOtherIsReadAgainInTheNewCodePage()
    {
        LanguageRecord czech = translated(QStringLiteral("cs"));
        czech.setEntry(Section::Main, 3, QStringLiteral("Čeština"));
        LanguageRecord other = czech;
        other.setEntry(Section::Main, 3, QStringLiteral("Čeština nová"));
        window().codePageCommands().setCodePageChoice(1252);
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("cs.lng"), czech, page(1250))));
        QVERIFY(window().compareCommands().compareWith(f.writeFile(QStringLiteral("cs-2.lng"), other, page(1250))));
        QCOMPARE(listed(), QList<EntryRef>({ { Section::Main, 3 } }));
        QVERIFY(panel().differences().otherText({ Section::Main, 3 }) != other.entry(Section::Main, 3));
        window().codePageCommands().setCodePageChoice(1250);
        QCOMPARE(panel().differences().otherText({ Section::Main, 3 }), other.entry(Section::Main, 3));
        QCOMPARE(listed(), QList<EntryRef>({ { Section::Main, 3 } }));
        QCOMPARE(cell(0, DifferencesModel::DifferenceColumn), QStringLiteral("Čeština{+ nová+}"));
    }

    void aFileThatDoesNotReadIsToldAndTheListStays()
    {
        window().findChild<QAction *>(QStringLiteral("mnuCompareWith"))->trigger();
        QCOMPARE(f.prompter.messages,
            QStringList { "Load a language file first: Compare With lists where another version of it differs." });
        QVERIFY(!window().compareCommands().differencesPanel());
        loadAndCompare();
        const QString broken = f.dir->filePath(QStringLiteral("broken.lng"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x05\x00ab");
        file.close();
        f.prompter.messages.clear();
        QVERIFY(!window().compareCommands().compareWith(broken));
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages[0].startsWith("The file could not be compared.\r\n"),
            qPrintable(f.prompter.messages[0]));
        QVERIFY(f.prompter.messages[0].endsWith("\r\nThe comparison shown before, if any, stays."));
        QCOMPARE(listed(), kDiffering);
        QCOMPARE(window().compareCommands().otherPath(), f.dir->filePath(QStringLiteral("other.lng")));
    }
};

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"
