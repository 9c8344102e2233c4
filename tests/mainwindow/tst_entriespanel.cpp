// Tools > Entries Panel: the list of entries with a standard text, its
// filters, its selection tied to the grid's current cell both ways, and the
// rows following every change of the texts.

#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "views/entriespanel.h"
#include "dialogs/replacedialog.h"
#include "mainwindow/codepagecommand.h"
#include "mainwindow/entriespanelcommand.h"
#include "mainwindow/searchcommands.h"
#include "language/accesskey.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QUndoStack>

using namespace orva;
using namespace orva::testing;

Q_DECLARE_METATYPE(orva::EntryRef)

namespace {

using Kind = EntriesFilter::Kind;

// A German file with a few entries of each kind: still in English, with a
// warning (the placeholder lost), and the accelerators the filter must look
// through.
LanguageRecord germanRecord()
{
    LanguageRecord record = translated(QStringLiteral("de"));
    const LanguageRecord standard = standardRecord();
    for (const EntryRef &entry : { EntryRef { Section::Common, 3 }, EntryRef { Section::Reports, 5 } })
        record.setEntry(entry.section, entry.index, standard.entry(entry.section, entry.index));
    record.setEntry(Section::Common, 0, QStringLiteral("&Datei"));
    record.setEntry(Section::Messages, 29, QStringLiteral("Die Da&tei fehlt"));
    record.setEntry(Section::Invoice, 7, QStringLiteral("Rechnungsdatei"));
    return record;
}

QList<EntryRef> shownEntries(const EntriesPanel &panel)
{
    QList<EntryRef> entries;
    const EntriesFilter &filter = panel.filter();
    for (int row = 0; row < filter.rowCount(); ++row)
        entries.append(panel.entries().entryAt(filter.mapToSource(filter.index(row, 0)).row()));
    return entries;
}

} // namespace

class TestEntriesPanel : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    EntriesPanel &panel() const { return *f.window->entriesCommands().entriesPanel(); }

    void openPanel()
    {
        QVERIFY(!window().entriesCommands().entriesPanel());
        window().findChild<QAction *>(QStringLiteral("mnuEntriesPanel"))->trigger();
        QVERIFY(window().entriesCommands().entriesPanel());
        QVERIFY(panel().isVisible());
    }

    void loadGerman()
    {
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("de.lng"), germanRecord())));
    }

    // The row of the entry as the list shows it: its four columns.
    QStringList rowOf(const EntryRef &entry) const
    {
        const std::optional<int> row = panel().entries().rowOf(entry);
        if (!row)
            return {};
        QStringList columns;
        for (int column = 0; column < EntriesModel::ColumnCount; ++column)
            columns.append(panel().entries().index(*row, column).data().toString());
        return columns;
    }

    EntryRef gridEntry() const { return { sectionForColumn(window().grid().Col()), window().grid().Row() - 1 }; }

    void showInGrid(const EntryRef &entry)
    {
        window().grid().setRow(entry.index + 1);
        window().grid().setCol(gridColumnOf(entry.section));
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init()
    {
        f.init();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }
    void cleanup() { f.cleanup(); }

    // One row for each entry with a standard text that has a cell, in the
    // grid's order, named as the status bar names it.
    void everyEntryWithAStandardText()
    {
        openPanel();
        QCOMPARE(panel().entries().rowCount(), 0);
        loadGerman();
        const LanguageRecord standard = standardRecord();
        QList<EntryRef> expected;
        // Spare and the entries the application leaves blank are no entries
        // to translate: the list has the status bar's count.
        for (Section section : columnOrder()) {
            if (section == Section::Spare)
                continue;
            for (int i = 0; i < standard.entryCount(section); ++i) {
                if (!standard.entry(section, i).isEmpty())
                    expected.append({ section, i });
            }
        }
        QCOMPARE(shownEntries(panel()), expected);
        QCOMPARE(expected.size(), window().overview().entries());
        QCOMPARE(rowOf({ Section::Messages, 29 }),
            QStringList({ QStringLiteral("Messages 29"), standard.entry(Section::Messages, 29),
                QStringLiteral("Die Da&tei fehlt"), QStringLiteral("placeholder") }));
        QCOMPARE(rowOf({ Section::Common, 3 }).at(3), QStringLiteral("untranslated"));
        QVERIFY(panel().windowTitle().contains(QString::number(expected.size())));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QList<EntryRef>>("expected");
        // The filter looks through access keys and case, as Search does.
        QTest::newRow("text, across an access key and case")
            << QStringLiteral("DATEI") << Kind::All
            << QList<EntryRef> { { Section::Common, 0 }, { Section::Messages, 29 }, { Section::Invoice, 7 } };
        QTest::newRow("an access key typed is looked through too")
            << QStringLiteral("Dat&ei") << Kind::All
            << QList<EntryRef> { { Section::Common, 0 }, { Section::Messages, 29 }, { Section::Invoice, 7 } };
        QTest::newRow("untranslated") << QString() << Kind::Untranslated
                                      << QList<EntryRef> { { Section::Common, 3 }, { Section::Reports, 5 } };
        QTest::newRow("untranslated and a word of their English")
            << standardRecord().entry(Section::Reports, 5).remove(QLatin1Char('&')).left(6) << Kind::Untranslated
            << QList<EntryRef> { { Section::Reports, 5 } };
        QTest::newRow("nothing changed yet") << QString() << Kind::Changed << QList<EntryRef> {};
        QTest::newRow("no match") << QStringLiteral("zzqq") << Kind::All << QList<EntryRef> {};
    }

    void filters()
    {
        QFETCH(QString, pattern);
        QFETCH(Kind, kind);
        QFETCH(QList<EntryRef>, expected);
        loadGerman();
        openPanel();
        QTest::keyClicks(&panel().filterBox(), pattern);
        static const char *const buttons[]
            = { "cmdShowAll", "cmdShowUntranslated", "cmdShowWarnings", "cmdShowChanged" };
        panel().findChild<QToolButton *>(QString::fromLatin1(buttons[int(kind)]))->click();
        QCOMPARE(panel().filter().kind(), kind);
        const QList<EntryRef> shown = shownEntries(panel());
        if (kind == Kind::Untranslated && pattern.isEmpty()) {
            QCOMPARE(shown.size(), window().overview().untranslated());
        }
        // The English of every row is the standard one: an untranslated
        // entry of the standard texts may also hold the pattern.
        for (const EntryRef &entry : expected)
            QVERIFY2(shown.contains(entry), qPrintable(entryDisplayName(entry)));
        for (const EntryRef &entry : shown) {
            if (expected.contains(entry))
                continue;
            // Any other row shown holds the pattern in its English.
            QVERIFY2(!pattern.isEmpty(), qPrintable(entryDisplayName(entry)));
            MatchOptions options;
            options.ignoreAmpersand = true;
            QVERIFY2(!findMatches(standardRecord().entry(entry.section, entry.index), pattern, options).isEmpty(),
                qPrintable(entryDisplayName(entry)));
        }
    }

    // Warnings follow the checks: a text that loses its placeholder shows.
    void warningsAndChangedFollowAnEdit()
    {
        const LanguageRecord standard = standardRecord();
        int index = 0;
        while (index < standard.entryCount(Section::Messages) && (index == 29
                   || !standard.entry(Section::Messages, index).contains(QLatin1String("!*!"))))
            ++index;
        QVERIFY(index < standard.entryCount(Section::Messages));
        const EntryRef held { Section::Messages, index };
        const QString english = standard.entry(held.section, held.index);
        LanguageRecord record = germanRecord();
        record.setEntry(held.section, held.index, english);
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("de.lng"), record)));
        openPanel();
        panel().showKind(Kind::Warnings);
        const QList<EntryRef> before = shownEntries(panel());
        QVERIFY(!before.contains(held));
        window().document().setText(held.section, held.index, QString(english).replace(QLatin1String("!*!"), QLatin1String("X")));
        QVERIFY(shownEntries(panel()).contains(held));
        QCOMPARE(shownEntries(panel()).size(), before.size() + 1);
        QCOMPARE(rowOf(held).at(3), QStringLiteral("placeholder, changed"));
        panel().showKind(Kind::Changed);
        QCOMPARE(shownEntries(panel()), QList<EntryRef>({ held }));
        // A save makes it the file's text: no longer changed.
        window().mnuSaveFile_Click();
        QVERIFY(!window().document().isModified());
        QVERIFY(shownEntries(panel()).isEmpty());
        QCOMPARE(rowOf(held).at(3), QStringLiteral("placeholder"));
    }

    // The kind Needs Review lists the entries the notes file marks so, and
    // the Note column shows each entry's note: both follow a change of the
    // notes as it is made, and Undo.
    void needsReviewAndTheNote()
    {
        loadGerman();
        openPanel();
        auto *button = panel().findChild<QToolButton *>(QStringLiteral("cmdShowNeedsReview"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Needs Review"));
        // There while an entry is marked so: none is yet.
        QVERIFY(button->isHidden());
        const EntryRef marked { Section::Messages, 29 };
        EntryNotes review;
        review.state = ReviewState::NeedsReview;
        QVERIFY(window().document().setEntryNotes(marked.section, marked.index, review));
        QVERIFY(!button->isHidden());
        button->click();
        QCOMPARE(panel().filter().kind(), Kind::NeedsReview);
        QCOMPARE(shownEntries(panel()), QList<EntryRef>({ marked }));
        QCOMPARE(
            panel().entries().headerData(EntriesModel::NoteColumn, Qt::Horizontal).toString(), QStringLiteral("Note"));
        // Shown while an entry has a note.
        QVERIFY(panel().list().isColumnHidden(EntriesModel::NoteColumn));
        const EntryRef noted { Section::Common, 3 };
        EntryNotes note;
        note.note = QStringLiteral("first line\r\nsecond line");
        QVERIFY(window().document().setEntryNotes(noted.section, noted.index, note));
        QCOMPARE(shownEntries(panel()), QList<EntryRef>({ marked }));
        const QAbstractItemModel &entries = panel().entries();
        const QModelIndex noteCell = entries.index(*panel().entries().rowOf(noted), EntriesModel::NoteColumn);
        QCOMPARE(noteCell.data(Qt::ToolTipRole).toString(), note.note);
        QVERIFY(!panel().list().isColumnHidden(EntriesModel::NoteColumn));
        QVERIFY(!noteCell.data().toString().contains(u'\n'));
        QVERIFY(noteCell.data().toString().contains(QStringLiteral("second line")));
        window().history().stack().undo();
        QVERIFY(entries.index(*panel().entries().rowOf(noted), EntriesModel::NoteColumn).data().toString().isEmpty());
        QVERIFY(panel().list().isColumnHidden(EntriesModel::NoteColumn));
        window().history().stack().undo();
        QVERIFY(shownEntries(panel()).isEmpty());
        // Still the kind shown, the button stays.
        QVERIFY(!button->isHidden());
    }

    // Choosing a row makes its cell current; a cell made current chooses its row.
    void selectionBothWays_data()
    {
        QTest::addColumn<EntryRef>("entry");
        QTest::newRow("first column") << EntryRef { Section::Common, 3 };
        QTest::newRow("middle column") << EntryRef { Section::Messages, 29 };
        QTest::newRow("last column") << EntryRef { Section::Reports, 5 };
    }

    void selectionBothWays()
    {
        QFETCH(EntryRef, entry);
        loadGerman();
        openPanel();
        const QModelIndex row
            = panel().filter().mapFromSource(panel().entries().index(*panel().entries().rowOf(entry), 0));
        panel().list().setFocus();
        panel().list().setCurrentIndex(row);
        QCOMPARE(window().grid().Row(), entry.index + 1);
        QCOMPARE(window().grid().Col(), gridColumnOf(entry.section));
        // The keyboard stays in the list for the next row.
        QVERIFY(panel().list().hasFocus());

        window().grid().setRow(2);
        window().grid().setCol(1);
        QCOMPARE(panel().selectedEntry(), std::optional<EntryRef>(EntryRef { Section::Common, 1 }));
        window().grid().setRow(entry.index + 1);
        window().grid().setCol(gridColumnOf(entry.section));
        QCOMPARE(panel().selectedEntry(), std::optional<EntryRef>(entry));

        // A cell the filter hides leaves no row chosen; the filter cleared,
        // the row of the current cell is chosen again.
        panel().showKind(Kind::Untranslated);
        window().grid().setRow(31);
        window().grid().setCol(gridColumnOf(Section::Messages));
        QVERIFY(!panel().selectedEntry());
        panel().showKind(Kind::All);
        QCOMPARE(panel().selectedEntry(), std::optional<EntryRef>(EntryRef { Section::Messages, 30 }));
    }

    // The grid's cell moves only when the translator moves it. Rows that
    // leave the list, join it or move in it as texts change take the cell
    // nowhere; the list shows the grid's entry chosen while it lists it,
    // and no row chosen while it does not.
    void rowChangesLeaveTheGridWhereItIs_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<EntryRef>("current");
        QTest::addColumn<EntryRef>("edited");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stillListed");
        const EntryRef common3 { Section::Common, 3 };
        const EntryRef reports5 { Section::Reports, 5 };
        const EntryRef messages10 { Section::Messages, 10 };
        const EntryRef messages29 { Section::Messages, 29 };
        QTest::newRow("Close translates the current entry out of Untranslated")
            << Kind::Untranslated << int(EntriesModel::EntryColumn) << common3 << common3
            << QStringLiteral("Bearbeiten") << false;
        QTest::newRow("the last row of Untranslated leaves")
            << Kind::Untranslated << int(EntriesModel::EntryColumn) << reports5 << reports5
            << QStringLiteral("Berichte") << false;
        QTest::newRow("another entry leaves Untranslated")
            << Kind::Untranslated << int(EntriesModel::EntryColumn) << reports5 << common3
            << QStringLiteral("Bearbeiten") << true;
        QTest::newRow("another entry joins Untranslated")
            << Kind::Untranslated << int(EntriesModel::EntryColumn) << reports5 << messages10
            << standardRecord().entry(messages10.section, messages10.index) << true;
        QTest::newRow("Close mends the current entry out of Warnings")
            << Kind::Warnings << int(EntriesModel::EntryColumn) << messages29 << messages29
            << standardRecord().entry(messages29.section, messages29.index) + QStringLiteral(" (de)") << false;
        QTest::newRow("sorted by text, the current entry's row moves")
            << Kind::All << int(EntriesModel::TextColumn) << messages29 << messages29 << QStringLiteral("zzz !*!")
            << true;
        QTest::newRow("sorted by text, another row moves above it")
            << Kind::All << int(EntriesModel::TextColumn) << messages29 << messages10 << QStringLiteral("aaa") << true;
    }

    void rowChangesLeaveTheGridWhereItIs()
    {
        QFETCH(Kind, kind);
        QFETCH(int, sortColumn);
        QFETCH(EntryRef, current);
        QFETCH(EntryRef, edited);
        QFETCH(QString, text);
        QFETCH(bool, stillListed);
        loadGerman();
        openPanel();
        panel().showKind(kind);
        panel().list().sortByColumn(sortColumn, Qt::AscendingOrder);
        showInGrid(current);
        QCOMPARE(panel().selectedEntry(), std::optional<EntryRef>(current));
        // The translator closes the text of the current cell; other texts
        // change as Undo or Replace All change them.
        if (edited == current)
            f.editThroughDialog(edited.section, edited.index, text);
        else
            window().document().setText(edited.section, edited.index, text);
        QCOMPARE(window().document().text(edited.section, edited.index), text);
        QCOMPARE(gridEntry(), current);
        QCOMPARE(shownEntries(panel()).contains(current), stillListed);
        QCOMPARE(panel().selectedEntry(), stillListed ? std::optional<EntryRef>(current) : std::nullopt);
        // Nothing moved it later either.
        QCoreApplication::processEvents();
        QCOMPARE(gridEntry(), current);
    }

    // Typing in the filter box and choosing a kind leave the grid's cell
    // where it is; a row picked in the list moves it.
    void filteringLeavesTheGridWhereItIs()
    {
        loadGerman();
        openPanel();
        const EntryRef current { Section::Messages, 29 }; // with a warning
        showInGrid(current);
        // The grid's cell where it was, chosen in the list while listed.
        const auto stays = [&](bool listed) {
            return gridEntry() == current
                && panel().selectedEntry() == (listed ? std::optional<EntryRef>(current) : std::nullopt);
        };
        const auto choose
            = [&](const char *button) { panel().findChild<QToolButton *>(QString::fromLatin1(button))->click(); };
        choose("cmdShowWarnings");
        QVERIFY(stays(true));
        choose("cmdShowUntranslated");
        QVERIFY(stays(false));
        choose("cmdShowChanged");
        QVERIFY(stays(false));
        choose("cmdShowAll");
        QVERIFY(stays(true));
        QTest::keyClicks(&panel().filterBox(), QStringLiteral("Rechnungs"));
        QCOMPARE(shownEntries(panel()), QList<EntryRef>({ { Section::Invoice, 7 } }));
        QVERIFY(stays(false));
        panel().filterBox().clear();
        QVERIFY(stays(true));

        // A load leaves the list without a row to start from. Down from the
        // filter box gives the list the keyboard and picks nothing; Down in
        // the list picks its first row.
        QTest::keyClicks(&panel().filterBox(), QStringLiteral("Rechnungs"));
        loadGerman();
        const EntryRef first { Section::Common, 0 };
        QCOMPARE(gridEntry(), first);
        QVERIFY(!panel().selectedEntry());
        panel().filterBox().setFocus();
        QTest::keyClick(&panel().filterBox(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), &panel().list());
        QCOMPARE(gridEntry(), first);
        QVERIFY(!panel().selectedEntry());
        QTest::keyClick(&panel().list(), Qt::Key_Down);
        QCOMPARE(gridEntry(), (EntryRef { Section::Invoice, 7 }));
        QCOMPARE(panel().selectedEntry(), std::optional<EntryRef>(EntryRef { Section::Invoice, 7 }));
    }

    // The list keeps the grid's entry in view as a kind is chosen, far down
    // a long list or near the top of a short one.
    void theCurrentRowStaysInViewAsAKindIsChosen()
    {
        loadGerman();
        openPanel();
        QTableView &list = panel().list();
        const auto inView = [&list] {
            QCoreApplication::processEvents();
            const QModelIndex current = list.currentIndex();
            return current.isValid() && list.viewport()->rect().contains(list.visualRect(current));
        };
        // One with a warning, listed under each kind; one without, away
        // from the list of warnings and back.
        for (const EntryRef &entry : { EntryRef { Section::Messages, 29 }, EntryRef { Section::Reports, 40 } }) {
            showInGrid(entry);
            QVERIFY(inView());
            for (const char *kind : { "cmdShowWarnings", "cmdShowAll", "cmdShowUntranslated", "cmdShowAll" }) {
                panel().findChild<QToolButton *>(QString::fromLatin1(kind))->click();
                if (panel().selectedEntry() == entry)
                    QVERIFY2(inView(), qPrintable(entryDisplayName(entry) + u' ' + QLatin1String(kind)));
            }
            QCOMPARE(panel().selectedEntry(), std::optional<EntryRef>(entry));
        }
    }

    // A click on a heading sorts by it; Entry sorts in the grid's order, not
    // as text ("Common 10" after "Common 9"); the texts sort as they read,
    // an access key's "&" read out ("&Orders" among the O's).
    void columnsSort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::newRow("Text, ascending") << int(EntriesModel::TextColumn) << Qt::AscendingOrder;
        QTest::newRow("Standard English, descending") << int(EntriesModel::EnglishColumn) << Qt::DescendingOrder;
        QTest::newRow("State, descending") << int(EntriesModel::StateColumn) << Qt::DescendingOrder;
        QTest::newRow("Entry, descending") << int(EntriesModel::EntryColumn) << Qt::DescendingOrder;
    }

    void columnsSort()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        loadGerman();
        openPanel();
        panel().list().sortByColumn(column, order);
        const EntriesFilter &filter = panel().filter();
        QCOMPARE(filter.rowCount(), panel().entries().rowCount());
        for (int row = 1; row < filter.rowCount(); ++row) {
            const int before = filter.mapToSource(filter.index(row - 1, 0)).row();
            const int after = filter.mapToSource(filter.index(row, 0)).row();
            if (column == EntriesModel::EntryColumn) {
                QVERIFY(before > after);
                continue;
            }
            const QString a = shownText(panel().entries().index(before, column).data().toString());
            const QString b = shownText(panel().entries().index(after, column).data().toString());
            const int compared = QString::compare(a, b, Qt::CaseInsensitive);
            QVERIFY2(order == Qt::AscendingOrder ? compared <= 0 : compared >= 0, qPrintable(a + QStringLiteral(" / ") + b));
        }
    }

    // Enter on a row edits its entry, as a double-click on its cell does.
    void enterEditsTheEntry()
    {
        loadGerman();
        openPanel();
        const EntryRef entry { Section::Messages, 29 };
        // The filter box has the keyboard as the panel opens; Down goes on to the list.
        QTRY_COMPARE(QApplication::focusWidget(), &panel().filterBox());
        QTest::keyClick(&panel().filterBox(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), &panel().list());
        panel().list().setCurrentIndex(
            panel().filter().mapFromSource(panel().entries().index(*panel().entries().rowOf(entry), 0)));
        QTest::keyClick(&panel().list(), Qt::Key_Return);
        QVERIFY(window().textChange().isVisible());
        QCOMPARE(window().textChange().target().ref(), entry);
        QCOMPARE(window().textChange().currentText(), QStringLiteral("Die Da&tei fehlt"));
    }

    // The rows follow the texts through an edit, Undo, Redo, Replace All, a
    // reading in another code page and a load, changed rows only, without a
    // new list for any of them but the load and the reading.
    void rowsFollowEveryChange()
    {
        loadGerman();
        openPanel();
        QTest::keyClicks(&panel().filterBox(), QStringLiteral("datei"));
        const EntryRef edited { Section::Messages, 29 };
        QSignalSpy resets(&panel().entries(), &QAbstractItemModel::modelReset);

        f.editThroughDialog(edited.section, edited.index, QStringLiteral("Die Akte fehlt"));
        QCOMPARE(rowOf(edited).at(2), QStringLiteral("Die Akte fehlt"));
        QVERIFY(!shownEntries(panel()).contains(edited));
        window().history().stack().undo();
        QCOMPARE(rowOf(edited).at(2), QStringLiteral("Die Da&tei fehlt"));
        QVERIFY(shownEntries(panel()).contains(edited));
        window().history().stack().redo();
        QVERIFY(!shownEntries(panel()).contains(edited));
        window().history().stack().undo();

        ReplaceDialog &replace = window().searchCommands().replaceDialog();
        replace.findBox().setText(QStringLiteral("Datei"));
        replace.replaceBox().setText(QStringLiteral("Mappe"));
        replace.findChild<QPushButton *>(QStringLiteral("cmdReplaceAll"))->click();
        QVERIFY(rowOf({ Section::Invoice, 7 }).at(2).startsWith(QStringLiteral("Rechnungs")));
        QCOMPARE(rowOf({ Section::Common, 0 }).at(2), QStringLiteral("&Mappe"));
        QCOMPARE(resets.count(), 0);
        // No text holds "datei" any more, only English ones may.
        for (const EntryRef &entry : shownEntries(panel()))
            QVERIFY(!window().document().text(entry.section, entry.index).contains(QLatin1String("atei")));
        window().history().stack().undo();
        QCOMPARE(rowOf({ Section::Common, 0 }).at(2), QStringLiteral("&Datei"));
        QVERIFY(shownEntries(panel()).contains(EntryRef { Section::Common, 0 }));

        // Another code page reads the file again: the rows follow.
        LanguageRecord czech = germanRecord();
        czech.setEntry(Section::Invoice, 7, QStringLiteral("Soubor \u0159\u00e1dek"));
        const QString path = f.writeFile(QStringLiteral("cs.lng"), czech, *CodePage::fromNumber(1250));
        QVERIFY(window().loadFile(path));
        QCOMPARE(rowOf({ Section::Invoice, 7 }).at(2), window().document().text(Section::Invoice, 7));
        window().codePageCommands().setCodePageChoice(1250);
        QCOMPARE(rowOf({ Section::Invoice, 7 }).at(2), QStringLiteral("Soubor \u0159\u00e1dek"));
        // The filter typed stays through it all.
        QCOMPARE(panel().filterBox().text(), QStringLiteral("datei"));
        QVERIFY(shownEntries(panel()).contains(EntryRef { Section::Common, 0 }));
    }

    // Off until chosen; shown again at the next start if it was shown as
    // the last run ended, and not made at all otherwise.
    void visibilityIsRemembered()
    {
        QVERIFY(!window().entriesCommands().entriesPanel());
        openPanel();
        f.restart();
        QVERIFY(window().entriesCommands().entriesPanel());
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QVERIFY(window().entriesCommands().entriesPanel()->isVisible());
        // The same key closes it and gives the grid the keyboard.
        window().findChild<QAction *>(QStringLiteral("mnuEntriesPanel"))->trigger();
        QVERIFY(!window().entriesCommands().entriesPanel()->isVisible());
        f.restart();
        QVERIFY(!window().entriesCommands().entriesPanel());
    }
};

QTEST_MAIN(TestEntriesPanel)
#include "tst_entriespanel.moc"
