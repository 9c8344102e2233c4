// What a new translator meets at the window's starting size and with a dark
// style: the grid keeps its rows beside a panel, status-bar notes are read
// whole, the edit dialog's findings strip goes with its findings, the dialog
// cannot be made so small that Close covers the notes, and the cells'
// marks are drawn from the palette.

#include "dialogs/backupoptions.h"
#include "dialogs/memorydialog.h"
#include "dialogs/replacedialog.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "editdialog/findingsline.h"
#include "language/accesskey.h"
#include "mainwindow/memorycommands.h"
#include "mainwindow/reviewcommands.h"
#include "mainwindow/searchcommands.h"
#include "views/reviewwindow.h"
#include "views/warningspanel.h"
#include "windowtesting.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>

using namespace orva;
using namespace orva::testing;

namespace {

// Relative luminance, as the contrast of colours is reckoned.
double luminance(const QColor &colour)
{
    auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}


// The access key of a caption ("Sa&ve" -> V), none when it has none.
QChar accessKeyIn(const QString &caption)
{
    const qsizetype at = accessKeyPosition(caption);
    return at < 0 ? QChar() : shownText(caption).at(at).toUpper();
}

// Every access key one window offers, with the captions that take it: the
// menu bar's menus, and the buttons and labelled fields of the window and
// its docks as they are shown.
QMap<QChar, QStringList> accessKeysOfWindow(QWidget &top)
{
    QMap<QChar, QStringList> keys;
    const auto note = [&keys](const QString &caption) {
        if (const QChar key = accessKeyIn(caption); !key.isNull())
            keys[key].append(caption);
    };
    if (auto *window = qobject_cast<QMainWindow *>(&top)) {
        for (QAction *menu : window->menuBar()->actions())
            note(menu->text());
    }
    for (QAbstractButton *button : top.findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(&top) && button->window() == &top)
            note(button->text());
    }
    for (QLabel *label : top.findChildren<QLabel *>()) {
        if (label->buddy() && label->isVisibleTo(&top) && label->window() == &top)
            note(label->text());
    }
    return keys;
}

QStringList clashes(const QMap<QChar, QStringList> &keys)
{
    QStringList found;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (it.value().size() > 1)
            found.append(QStringLiteral("%1: %2").arg(it.key(), it.value().join(QStringLiteral(", "))));
    }
    return found;
}
} // namespace

class TestLookAndKeys : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }

    void showAndLoad(const LanguageRecord &record)
    {
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("de.lng"), record)));
    }

    // The grid's rows of texts that can be seen whole.
    int wholeRowsShown() const
    {
        const Grid &grid = window().grid();
        const int height = grid.viewport()->height();
        int rows = 0;
        // The model's row 0 is the grid's row 1, the first entry.
        for (int row = 0; row < grid.model()->rowCount() && grid.rowViewportPosition(row) + grid.rowHeight(row) <= height;
             ++row)
            ++rows;
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // Alt and a letter reaches one thing in a window: the menu bar's menus
    // keep their letters with every panel open, and no two controls of a
    // panel or dialog share one.
    void noTwoControlsOfAWindowShareAnAccessKey()
    {
        showAndLoad(translated(QStringLiteral("de")));
        for (const char *item : { "mnuWarningsPanel", "mnuEntriesPanel", "mnuLanguagesPanel" })
            window().findChild<QAction *>(QString::fromLatin1(item))->trigger();
        QCoreApplication::processEvents();
        const QMap<QChar, QStringList> keys = accessKeysOfWindow(window());
        // The four menus, the Entries panel's four kinds, the Warnings panel's
        // two boxes and the Languages panel's folder button.
        qsizetype captions = 0;
        for (const QStringList &taking : keys)
            captions += taking.size();
        QCOMPARE(captions, 4 + 4 + 2 + 1);
        QVERIFY2(clashes(keys).isEmpty(), qPrintable(clashes(keys).join(QStringLiteral("; "))));

        QWidget &replace = window().searchCommands().replaceDialog();
        replace.show();
        QVERIFY2(clashes(accessKeysOfWindow(replace)).isEmpty(),
            qPrintable(clashes(accessKeysOfWindow(replace)).join(QStringLiteral("; "))));
        replace.hide();
        const std::unique_ptr<MemoryDialog> memories = window().memoryCommands().makeMemoryDialog();
        memories->show();
        QVERIFY2(clashes(accessKeysOfWindow(*memories)).isEmpty(),
            qPrintable(clashes(accessKeysOfWindow(*memories)).join(QStringLiteral("; "))));
        TextChange &dialog = window().textChange();
        dialog.show();
        QVERIFY2(clashes(accessKeysOfWindow(dialog)).isEmpty(),
            qPrintable(clashes(accessKeysOfWindow(dialog)).join(QStringLiteral("; "))));
        dialog.hide();
        OptionsDialog options(&window());
        options.show();
        QVERIFY2(clashes(accessKeysOfWindow(options)).isEmpty(),
            qPrintable(clashes(accessKeysOfWindow(options)).join(QStringLiteral("; "))));
        options.hide();
        // Review Changes opens with something to review.
        QVERIFY(window().document().setText(Section::Main, 0, QStringLiteral("Datei")));
        window().findChild<QAction *>(QStringLiteral("mnuReviewChanges"))->trigger();
        ReviewWindow *review = window().reviewCommands().reviewWindow();
        QVERIFY(review && review->isVisible());
        const QMap<QChar, QStringList> reviewKeys = accessKeysOfWindow(*review);
        QVERIFY2(clashes(reviewKeys).isEmpty(), qPrintable(clashes(reviewKeys).join(QStringLiteral("; "))));
        QVERIFY(reviewKeys.contains(u'M'));
        // Its shortcut, beside the access keys, is taken by nothing else there.
        QMap<QKeySequence, QStringList> shortcuts;
        for (const QAbstractButton *button : review->findChildren<QAbstractButton *>())
            shortcuts[button->shortcut()].append(button->text());
        for (const QShortcut *shortcut : review->findChildren<QShortcut *>())
            shortcuts[shortcut->key()].append(shortcut->objectName());
        shortcuts.remove(QKeySequence());
        QCOMPARE(
            shortcuts.value(QKeySequence(Qt::CTRL | Qt::Key_R)), QStringList { QStringLiteral("keyMarkReviewed") });
        for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key().toString() + u' ' + it.value().join(u',')));
    }

    // Alt and a letter in an open menu reaches one item: no two items of a
    // menu share an access key.
    void noTwoItemsOfAMenuShareAnAccessKey()
    {
        showAndLoad(translated(QStringLiteral("de")));
        for (QAction *menu : window().menuBar()->actions()) {
            QMap<QChar, QStringList> keys;
            for (QAction *item : menu->menu()->actions()) {
                if (const QChar key = accessKeyIn(item->text()); !key.isNull())
                    keys[key].append(item->text());
            }
            QVERIFY2(
                clashes(keys).isEmpty(), qPrintable(menu->text() + u' ' + clashes(keys).join(QStringLiteral("; "))));
        }
        auto *tools = window().findChild<QMenu *>(QStringLiteral("mnuTools"));
        QVERIFY(tools);
        QVERIFY(tools->actions().contains(window().findChild<QAction *>(QStringLiteral("mnuReviewChanges"))));
    }

    // The Languages panel's menu item for a file, in both its captions,
    // takes a key that nothing in the window takes.
    void theLeaveOutItemTakesAKeyOfItsOwn()
    {
        showAndLoad(translated(QStringLiteral("de")));
        for (const char *item : { "mnuWarningsPanel", "mnuEntriesPanel", "mnuLanguagesPanel" })
            window().findChild<QAction *>(QString::fromLatin1(item))->trigger();
        QCoreApplication::processEvents();
        const QMap<QChar, QStringList> keys = accessKeysOfWindow(window());
        auto *leaveOut = window().findChild<QAction *>(QStringLiteral("actLeaveOut"));
        QVERIFY(leaveOut);
        for (const QString &caption : { QStringLiteral("&Leave Out"), QStringLiteral("Take &Back In") }) {
            const QChar key = accessKeyIn(caption);
            QVERIFY(!key.isNull());
            QVERIFY2(!keys.contains(key), qPrintable(caption + u' ' + keys.value(key).join(QStringLiteral(", "))));
        }
        QCOMPARE(leaveOut->text(), QStringLiteral("&Leave Out"));
    }

    void theCurrentCellIsShownWhole_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("no panel") << QString();
        QTest::newRow("Entries panel") << QStringLiteral("mnuEntriesPanel");
        QTest::newRow("Languages panel") << QStringLiteral("mnuLanguagesPanel");
        QTest::newRow("Warnings panel") << QStringLiteral("mnuWarningsPanel");
    }

    // A cell the editor moves to (a pick in a panel, a step, Ctrl+Home)
    // stands whole in the grid's view, its heading too.
    void theCurrentCellIsShownWhole()
    {
        QFETCH(QString, panel);
        showAndLoad(translated(QStringLiteral("de")));
        if (!panel.isEmpty())
            window().findChild<QAction *>(panel)->trigger();
        QCoreApplication::processEvents();
        Grid &grid = window().grid();
        const auto shownWhole = [&grid] {
            const QRect cell = grid.visualRect(grid.currentIndex());
            // The fixed column of row numbers stands over the view's left edge.
            const QRect view = grid.viewport()->rect().adjusted(grid.columnWidth(0), 0, 0, 0);
            return view.contains(cell.topLeft()) && cell.right() <= view.right() && cell.top() >= 0;
        };
        const EntryRef entries[] = { { Section::Reports, 3 }, { Section::Common, 0 }, { Section::Main, 40 },
            { Section::Suppliers, 1 }, { Section::Messages, 100 } };
        for (const EntryRef &entry : entries) {
            window().goToEntry(entry.section, entry.index);
            QCoreApplication::processEvents();
            QVERIFY2(shownWhole(), qPrintable(entryDisplayName(entry)));
        }
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY2(shownWhole(), "Ctrl+Home");
    }

    // The window opens where the translator left it, at the size given it.
    void theWindowOpensWhereItWasLeft()
    {
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        const QSize first = window().size();
        const QSize wanted = first + QSize(170, 120);
        window().resize(wanted);
        QTRY_COMPARE(window().size(), wanted);
        window().hide();
        f.restart();
        QCOMPARE(window().size(), wanted);
    }

    // The panels come back where the translator left them: on the side a
    // panel was dragged to, at the width given it.
    void thePanelsOpenWhereTheyWereLeft()
    {
        showAndLoad(translated(QStringLiteral("de")));
        // Room for the grid between two panels.
        window().resize(1000, 600);
        for (const char *item : { "mnuEntriesPanel", "mnuWarningsPanel" })
            window().findChild<QAction *>(QString::fromLatin1(item))->trigger();
        auto *entries = window().findChild<QDockWidget *>(QStringLiteral("EntriesPanel"));
        auto *warnings = window().findChild<QDockWidget *>(QStringLiteral("WarningsPanel"));
        QVERIFY(entries && warnings);
        // As a drag to the window's left edge and a drag of the splitter would.
        window().addDockWidget(Qt::LeftDockWidgetArea, warnings);
        QCoreApplication::processEvents();
        const int wanted = entries->width() + 50;
        window().resizeDocks({ entries }, { wanted }, Qt::Horizontal);
        QCoreApplication::processEvents();
        const int width = entries->width();
        QVERIFY2(qAbs(width - wanted) <= 4, qPrintable(QStringLiteral("%1, not %2").arg(width).arg(wanted)));
        window().hide();
        f.restart();
        showAndLoad(translated(QStringLiteral("de")));
        window().findChild<QAction *>(QStringLiteral("mnuWarningsPanel"))->trigger();
        QCoreApplication::processEvents();
        entries = window().findChild<QDockWidget *>(QStringLiteral("EntriesPanel"));
        warnings = window().findChild<QDockWidget *>(QStringLiteral("WarningsPanel"));
        QVERIFY(entries && entries->isVisible() && warnings && warnings->isVisible());
        QCOMPARE(window().dockWidgetArea(warnings), Qt::LeftDockWidgetArea);
        QCOMPARE(window().dockWidgetArea(entries), Qt::RightDockWidgetArea);
        QVERIFY2(qAbs(entries->width() - width) <= 4, qPrintable(QStringLiteral("%1, left at %2").arg(entries->width()).arg(width)));
    }

    void panelsGiveWayToTheGrid_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("beside");
        QTest::newRow("Entries panel") << QStringLiteral("mnuEntriesPanel") << QStringLiteral("EntriesPanel") << true;
        QTest::newRow("Languages panel") << QStringLiteral("mnuLanguagesPanel") << QStringLiteral("LanguagesPanel") << true;
        QTest::newRow("Warnings panel") << QStringLiteral("mnuWarningsPanel") << QStringLiteral("WarningsPanel") << false;
    }

    // Made as small as it goes, the window keeps the grid and hides the
    // panel; grown again, it shows the panel again. The panel stays the
    // translator's choice meanwhile.
    void panelsGiveWayToTheGrid()
    {
        QFETCH(QString, item);
        QFETCH(QString, panel);
        QFETCH(bool, beside);
        showAndLoad(translated(QStringLiteral("de")));
        const QSize roomy = window().size() + QSize(300, 200);
        window().resize(roomy);
        window().findChild<QAction *>(item)->trigger();
        QCoreApplication::processEvents();
        auto *dock = window().findChild<QDockWidget *>(panel);
        QVERIFY(dock && dock->isVisible());
        const int width = beside ? dock->width() : dock->height();
        // Room for the grid without the panel, none with it.
        window().resize(beside ? QSize(260, roomy.height()) : QSize(roomy.width(), 160));
        QTRY_VERIFY(!dock->isVisible());
        const Grid &grid = window().grid();
        QTRY_VERIFY2(beside ? grid.viewport()->width() > grid.columnWidth(0) + 60 : grid.viewport()->height() > 40,
            qPrintable(QStringLiteral("%1 x %2").arg(grid.viewport()->width()).arg(grid.viewport()->height())));
        window().hide();
        // Quit while it gave way: the next start shows it again.
        const EditorSettings settings;
        if (beside)
            QVERIFY(settings.isShown(item == QLatin1String("mnuEntriesPanel") ? EditorSettings::Panel::Entries
                                                                            : EditorSettings::Panel::Languages));
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        window().resize(roomy);
        QTRY_VERIFY(dock->isVisible());
        QTRY_VERIFY2(qAbs((beside ? dock->width() : dock->height()) - width) <= 4,
            qPrintable(QStringLiteral("%1, was %2").arg(beside ? dock->width() : dock->height()).arg(width)));
    }

    void panelsLeaveTheGridItsRows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Warnings panel") << QStringLiteral("mnuWarningsPanel");
        QTest::newRow("Entries panel") << QStringLiteral("mnuEntriesPanel");
        QTest::newRow("Languages panel") << QStringLiteral("mnuLanguagesPanel");
    }

    void panelsLeaveTheGridItsRows()
    {
        QFETCH(QString, item);
        showAndLoad(translated(QStringLiteral("de")));
        const int before = wholeRowsShown();
        const int columnsBefore = window().grid().viewport()->width();
        QVERIFY(before >= 2);
        window().findChild<QAction *>(item)->trigger();
        QCoreApplication::processEvents();
        QVERIFY2(wholeRowsShown() >= 2, qPrintable(QString::number(wholeRowsShown())));
        // A panel beside the grid leaves it more than half the width.
        QVERIFY2(window().grid().viewport()->width() > columnsBefore / 2,
            qPrintable(QStringLiteral("%1 of %2").arg(window().grid().viewport()->width()).arg(columnsBefore)));
        // The grid ends where the client area does: no cell, the current one
        // included, stands behind the panel.
        const Grid &grid = window().grid();
        const int gridRight = grid.mapTo(&window(), QPoint(grid.width() - 1, 0)).x();
        QVERIFY2(gridRight <= window().centralWidget()->geometry().right(),
            qPrintable(QStringLiteral("%1 beyond %2").arg(gridRight).arg(window().centralWidget()->geometry().right())));
    }

    // At the starting width a note such as Replace All's is read whole, the
    // fields beside it making room; they come back once it is gone.
    void statusNotesFitTheStartingWidth()
    {
        showAndLoad(translated(QStringLiteral("de")));
        auto *progress = window().statusBar()->findChild<QLabel *>(QStringLiteral("lblProgress"));
        QVERIFY(progress && !progress->text().isEmpty());
        ReplaceDialog &replace = window().searchCommands().replaceDialog();
        replace.findBox().setText(QStringLiteral("de "));
        replace.replaceBox().setText(QStringLiteral("de: "));
        replace.findChild<QPushButton *>(QStringLiteral("cmdReplaceAll"))->click();
        replace.hide();
        const QString note = window().statusBar()->currentMessage();
        QVERIFY2(note.startsWith(QStringLiteral("Replaced ")), qPrintable(note));
        QStatusBar &bar = *window().statusBar();
        QCoreApplication::processEvents();
        int fields = 0;
        for (QWidget *field : bar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (field->isVisible())
                fields += field->width();
        }
        QVERIFY2(bar.width() - fields >= bar.fontMetrics().horizontalAdvance(note),
            qPrintable(QStringLiteral("%1 of %2 pixels taken").arg(fields).arg(bar.width())));
        // The counts stay while the note is read; the entry's name and the
        // page make room first.
        QVERIFY2(progress->isVisible() && progress->width() >= progress->sizeHint().width(),
            qPrintable(QStringLiteral("%1 of %2").arg(progress->width()).arg(progress->sizeHint().width())));
        bar.clearMessage();
        QCoreApplication::processEvents();
        QVERIFY(progress->width() >= progress->sizeHint().width());
    }

    // In a window too narrow for all the status fields the least needed
    // fold away; those shown are shown whole, the counts last to go.
    void statusFieldsFoldInANarrowWindow()
    {
        showAndLoad(translated(QStringLiteral("de")));
        window().resize(300, window().height());
        QStatusBar &bar = *window().statusBar();
        auto *progress = bar.findChild<QLabel *>(QStringLiteral("lblProgress"));
        QTRY_COMPARE(window().width(), 300);
        QCoreApplication::processEvents();
        QVERIFY(progress->isVisible() && progress->width() >= progress->sizeHint().width());
        for (const char *name : { "entryStatus", "lblCodePage" }) {
            const auto *field = bar.findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY(field);
            QVERIFY2(field->width() == 0 || field->width() >= field->sizeHint().width(), name);
            // Nothing stands over the counts.
            if (field->width() > 0) {
                const QRect shown(field->mapTo(&bar, QPoint(0, 0)), field->size());
                QVERIFY2(!shown.intersects(QRect(progress->mapTo(&bar, QPoint(0, 0)), progress->size())), name);
            }
        }
    }

    // "… 0 warnings ·" reads on into "code page 1252" with one space, as
    // between the counts' own parts.
    void theCountsReadOnIntoTheCodePage()
    {
        showAndLoad(translated(QStringLiteral("de")));
        QCoreApplication::processEvents();
        QStatusBar &bar = *window().statusBar();
        auto *progress = bar.findChild<QLabel *>(QStringLiteral("lblProgress"));
        auto *codePage = bar.findChild<QLabel *>(QStringLiteral("lblCodePage"));
        QVERIFY(progress && codePage && progress->isVisible() && codePage->isVisible());
        QVERIFY(progress->text().endsWith(QStringLiteral(" \u00b7")));
        const int textEnd = progress->mapTo(&bar, QPoint(0, 0)).x() + progress->contentsRect().left()
            + progress->fontMetrics().horizontalAdvance(progress->text());
        const int gap = codePage->mapTo(&bar, QPoint(0, 0)).x() + codePage->contentsRect().left() - textEnd;
        const int space = bar.fontMetrics().horizontalAdvance(u' ');
        QVERIFY2(gap >= 0 && gap <= space, qPrintable(QStringLiteral("%1 pixels, a space is %2").arg(gap).arg(space)));
    }

    // A text with findings, closed, then a text without: the strip goes.
    void findingsStripGoesWithItsFindings()
    {
        showAndLoad(translated(QStringLiteral("de")));
        f.editThroughDialog(Section::Messages, 6, QStringLiteral("Zapisz \u0105"));
        TextChange &dialog = window().textChange();
        QVERIFY(!dialog.isVisible());
        f.openEntry(Section::Messages, 7);
        QVERIFY(dialog.isVisible());
        FindingsLine &line = dialog.findingsLine();
        QVERIFY(line.isHidden());
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QCOMPARE(box->viewport()->geometry().bottom(), box->contentsRect().bottom());
        // Closing a text with findings and opening it again shows them again.
        f.editThroughDialog(Section::Messages, 7, QStringLiteral("Zapisz \u0142"));
        f.openEntry(Section::Messages, 7);
        QVERIFY(line.isVisible());
        QVERIFY(!line.text().isEmpty());
    }

    // A finding longer than the box is wide wraps in the strip, read
    // whole, and the text keeps most of the box.
    void aLongFindingReadsWhole()
    {
        showAndLoad(translated(QStringLiteral("de")));
        f.openEntry(Section::Common, 1); // "&Help"
        TextChange &dialog = window().textChange();
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        box->setPlainText(QStringLiteral("Hilfe zu ORVA"));
        dialog.resize(1, dialog.height()); // at its narrowest
        QCoreApplication::processEvents();
        FindingsLine &line = dialog.findingsLine();
        QVERIFY(line.isVisible());
        QVERIFY2(line.fontMetrics().horizontalAdvance(line.text()) > line.contentsRect().width(),
            "the finding fits on one line: the test shows nothing");
        const QRect shown = line.contentsRect();
        const int needed
            = line.fontMetrics().boundingRect(QRect(0, 0, shown.width(), 10000), Qt::TextWordWrap, line.text()).height();
        QVERIFY2(line.wordWrap() && needed <= shown.height(),
            qPrintable(QStringLiteral("%1 of %2 pixels high").arg(shown.height()).arg(needed)));
        QVERIFY(box->viewport()->height() >= box->contentsRect().height() / 2 - 1);
        QCOMPARE(line.geometry().bottom(), box->contentsRect().bottom());
        // Beside the scroll bar, whose side of the box would hide its ends.
        const QScrollBar *side = box->verticalScrollBar();
        QVERIFY(side->isVisible());
        const QRect sideInBox(side->mapTo(box, QPoint(0, 0)), side->size());
        QVERIFY2(!line.geometry().intersects(sideInBox),
            qPrintable(QStringLiteral("the line reaches x %1, the scroll bar starts at %2")
                           .arg(line.geometry().right())
                           .arg(sideInBox.left())));
    }

    void closeNeverCoversTheNotes_data()
    {
        QTest::addColumn<bool>("withReference");
        QTest::newRow("two boxes") << false;
        QTest::newRow("with a reference box") << true;
    }

    void closeNeverCoversTheNotes()
    {
        QFETCH(bool, withReference);
        showAndLoad(translated(QStringLiteral("de")));
        if (withReference)
            QVERIFY(window().loadReference(f.writeFile(QStringLiteral("fr.lng"), translated(QStringLiteral("fr")))));
        f.openEntry(Section::Messages, 29);
        TextChange &dialog = window().textChange();
        dialog.resize(1, 1);
        QCoreApplication::processEvents();
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("cmdClose"));
        for (const char *name : { "lblSpecialText", "lblnotes", "lblAmperstand", "txtCurrent", "txtStandard" }) {
            auto *control = dialog.findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(!control->isVisible() || !close->geometry().intersects(control->geometry()), name);
        }
        QVERIFY(dialog.rect().contains(close->geometry()));
        // The headings read whole at the smallest size, and come back to
        // their size when the dialog grows.
        const auto headingsFit = [&dialog] {
            for (const char *name : { "Label1", "Label2", "Label3" }) {
                auto *heading = dialog.findChild<QLabel *>(QString::fromLatin1(name));
                if (!heading || heading->heightForWidth(heading->width()) > heading->height())
                    return false;
            }
            return true;
        };
        QVERIFY(headingsFit());
        auto *heading = dialog.findChild<QLabel *>(QStringLiteral("Label2"));
        const qreal smallest = heading->font().pointSizeF();
        dialog.resize(dialog.width() + 600, dialog.height());
        QCoreApplication::processEvents();
        QVERIFY(headingsFit());
        QVERIFY2(heading->font().pointSizeF() > smallest, qPrintable(QString::number(smallest)));
    }

    // A dark palette gets dark marks: the text stays readable on them.
    void marksFollowADarkPalette()
    {
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        LanguageRecord record = translated(QStringLiteral("de"));
        record.setEntry(Section::Messages, 6, standardRecord().entry(Section::Messages, 6));
        record.setEntry(Section::Messages, 7, QString());
        showAndLoad(record);
        QVERIFY(window().overview().isUntranslated(Section::Messages, 6));
        QVERIFY(window().overview().hasWarning(Section::Messages, 7));
        const Grid &grid = window().grid();
        // The model's rows are the entries' indexes.
        for (const int row : { 6, 7 }) {
            const QColor background = grid.model()->index(row, 2).data(Qt::BackgroundRole).value<QColor>();
            QVERIFY(background.isValid());
            QVERIFY2(contrast(background, dark.color(QPalette::Text)) >= 7.0, qPrintable(background.name()));
            QVERIFY(background != dark.color(QPalette::Base));
        }
        // The mark of a text still in English stands out of the dark base.
        const QImage mark = grid.model()->index(6, 2).data(Qt::DecorationRole).value<QPixmap>().toImage();
        QVERIFY(!mark.isNull());
        double strongest = 0;
        for (int y = 0; y < mark.height(); ++y) {
            for (int x = 0; x < mark.width(); ++x) {
                const QColor pixel = mark.pixelColor(x, y);
                if (pixel.alpha() == 255)
                    strongest = std::max(strongest, contrast(pixel, dark.color(QPalette::Base)));
            }
        }
        QVERIFY2(strongest >= 4.5, qPrintable(QString::number(strongest)));

        // The findings line under the text is dark too, its words readable.
        window().grid().setRow(8);
        window().grid().setCol(gridColumnOf(Section::Messages));
        window().Grid_dblclick();
        TextChange &dialog = window().textChange();
        dialog.setCurrentText(QStringLiteral("Zeile\r\nzwei"));
        auto *findings = dialog.findChild<QLabel *>(QStringLiteral("lblFindings"));
        QVERIFY(findings && findings->isVisibleTo(&dialog));
        const QColor strip = findings->palette().color(QPalette::Window);
        const QColor words = findings->palette().color(QPalette::WindowText);
        QVERIFY2(strip.lightness() < 128, qPrintable(strip.name()));
        QVERIFY2(contrast(strip, words) >= 4.5, qPrintable(strip.name() + u' ' + words.name()));

        QApplication::setPalette(before);
        const QColor light = grid.model()->index(6, 2).data(Qt::BackgroundRole).value<QColor>();
        QVERIFY2(contrast(light, before.color(QPalette::Text)) >= 7.0, qPrintable(light.name()));
        // Back in a light style, the strip is light again.
        QTRY_VERIFY(findings->palette().color(QPalette::Window).lightness() >= 128);
        QVERIFY(contrast(findings->palette().color(QPalette::Window), findings->palette().color(QPalette::WindowText)) >= 4.5);
    }
};

QTEST_MAIN(TestLookAndKeys)
#include "tst_lookandkeys.moc"
