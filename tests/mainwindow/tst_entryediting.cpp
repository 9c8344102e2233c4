#include "editdialog/textchange.h"
#include "language/standardtext.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"
#include "windowtesting.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QStandardPaths>

using namespace orva;

namespace {

const QString kPlaceholderLost = QStringLiteral(
    "This text required a !*! inbetween words where ORVA can place data into the message. Please Replace it!");

// A double-click as a mouse makes it: press, release, double-click, release.
void doubleClick(QWidget *widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// The file's texts: the built-in ones with a few of their own.
LanguageRecord fileRecord()
{
    LanguageRecord record = standardRecord();
    record.setVersion(QStringLiteral("1.50"));
    record.setEntry(Section::Common, 0, QStringLiteral("Datei"));
    record.setEntry(Section::Messages, 5, QStringLiteral("Kunde !*! gespeichert"));
    record.setEntry(Section::Invoice, 2, QStringLiteral("Zeile eins\r\nZeile zwei"));
    return record;
}

} // namespace

class TestEntryEditing : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;

    Grid &grid() const { return m_window->grid(); }
    TextChange &dialog() const { return m_window->textChange(); }
    QPlainTextEdit *txtCurrent() const { return dialog().findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent")); }
    QLabel *lblSpecialText() const { return dialog().findChild<QLabel *>(QStringLiteral("lblSpecialText")); }

    // Shown, filled and in use, as after a load.
    void load()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        testing::fillAsLoaded(*m_window, fileRecord());
    }

    QPoint cellInView(int row, int col)
    {
        const QModelIndex index = grid().model()->index(row - 1, col);
        grid().scrollTo(index);
        return grid().visualRect(index).center();
    }

    void doubleClickCell(int row, int col) { doubleClick(grid().viewport(), cellInView(row, col)); }

    void pressEnterOn(int row, int col, Qt::KeyboardModifiers modifiers = {}, Qt::Key key = Qt::Key_Return)
    {
        grid().setRow(row);
        grid().setCol(col);
        grid().setFocus();
        QTest::keyClick(&grid(), key, modifiers);
    }

    void verifyOpenedFor(int row, int col)
    {
        const Section section = sectionForColumn(col);
        QVERIFY(dialog().isVisible());
        QCOMPARE(dialog().currentText(), fileRecord().entry(section, row - 1));
        QCOMPARE(dialog().standardText(), standardRecord().entry(section, row - 1));
        const bool placeholder = fileRecord().entry(section, row - 1).contains(QLatin1String("!*!"));
        QCOMPARE(dialog().HasSpecialText(), placeholder);
        QCOMPARE(!lblSpecialText()->isHidden(), placeholder);
        QVERIFY(!dialog().findChild<QLabel *>(QStringLiteral("lblnotes"))->isHidden());
        QVERIFY(!dialog().findChild<QLabel *>(QStringLiteral("lblAmperstand"))->isHidden());
        QTRY_COMPARE(QApplication::focusWidget(), txtCurrent());
    }

private Q_SLOTS:
    // Nothing a test does may reach the user's own settings or data.
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    void init()
    {
        m_fixture.init(testing::WindowFixture::CodePageSetting::AsStarted);
    }
    void cleanup() { m_window.reset(); }

    void doubleClickOpensTheCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("Common, entry 0") << 1 << 1;
        QTest::newRow("placeholder") << 6 << 2;
        QTest::newRow("two lines") << 3 << 7;
        QTest::newRow("last Print Syles entry") << 104 << 11;
        QTest::newRow("last Suppliers entry") << 9 << 15;
        QTest::newRow("Reports") << 41 << 16;
    }

    void doubleClickOpensTheCell()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        load();
        doubleClickCell(row, col);
        verifyOpenedFor(row, col);
        QVERIFY(dialog().parentWidget() == nullptr);
    }

    void aTextStillInEnglishOpensSelected_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("english");
        QTest::newRow("still English") << 2 << 1 << true;
        QTest::newRow("translated") << 1 << 1 << false;
        QTest::newRow("translated, two lines") << 3 << 7 << false;
    }

    // A text still in English is there to be replaced: it opens selected and
    // the first key typed replaces it. A translation opens unselected, to be
    // mended where it needs it.
    void aTextStillInEnglishOpensSelected()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, english);
        load();
        pressEnterOn(row, col);
        verifyOpenedFor(row, col);
        const QString before = dialog().currentText();
        QCOMPARE(txtCurrent()->textCursor().hasSelection(), english);
        QTest::keyClicks(txtCurrent(), QStringLiteral("Neu"));
        if (english)
            QCOMPARE(dialog().currentText(), QStringLiteral("Neu"));
        else
            QVERIFY(dialog().currentText().contains(before));
    }

    void enterOpensTheCell_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }

    void enterOpensTheCell()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        load();
        pressEnterOn(6, 2, modifiers, Qt::Key(key));
        verifyOpenedFor(6, 2);
        QCOMPARE(grid().Row(), 6);
        QCOMPARE(grid().Col(), 2);
    }

    void otherKeysStayWithTheGrid()
    {
        load();
        pressEnterOn(3, 4, {}, Qt::Key_Down);
        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().Row(), 4);
        QTest::keyClick(&grid(), Qt::Key_Right);
        QCOMPARE(grid().Col(), 5);
        QVERIFY(!dialog().isVisible());
    }

    void nothingOpensBeforeAFileIsLoaded()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(!grid().isInUse());
        doubleClick(grid().viewport(), cellInView(1, 1));
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_Return);
        m_window->Grid_dblclick();
        m_window->Grid_KeyDown(Qt::Key_Return, {});
        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().TextMatrix(1, 1), QString());
    }

    void cellsWithoutStandardTextDoNotOpen_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("below Suppliers") << 10 << 15;
        QTest::newRow("last row, Calculator") << 104 << 4;
        QTest::newRow("below Common") << 44 << 1;
    }

    void cellsWithoutStandardTextDoNotOpen()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        load();
        doubleClickCell(row, col);
        QVERIFY(!dialog().isVisible());
        pressEnterOn(row, col);
        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().TextMatrix(row, col), QString());
    }

    void closeWritesIntoTheCellItWasOpenedFor()
    {
        load();
        doubleClickCell(1, 1);
        QTRY_COMPARE(QApplication::focusWidget(), txtCurrent());
        txtCurrent()->selectAll();
        QTest::keyClicks(txtCurrent(), QStringLiteral("Fichier"));
        QTest::keyClick(txtCurrent(), Qt::Key_Return);
        QTest::keyClicks(txtCurrent(), QStringLiteral("et plus"));
        QTest::keyClick(txtCurrent(), Qt::Key_Return);

        // The main window stays usable: another cell becomes current meanwhile.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellInView(4, 3));
        QCOMPARE(grid().Row(), 4);
        QCOMPARE(grid().Col(), 3);
        const QString otherCell = grid().TextMatrix(4, 3);

        QTest::mouseClick(dialog().findChild<QPushButton *>(QStringLiteral("cmdClose")), Qt::LeftButton);

        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().TextMatrix(1, 1), QStringLiteral("Fichier\r\net plus"));
        QCOMPARE(grid().TextMatrix(4, 3), otherCell);
        QVERIFY(grid().isModified());
        QVERIFY(m_prompter.messages.isEmpty());
    }

    void closeWithoutChangeLeavesTheGridUnmodified()
    {
        load();
        pressEnterOn(3, 7);
        dialog().cmdClose_Click();
        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().TextMatrix(3, 7), QStringLiteral("Zeile eins\r\nZeile zwei"));
        QVERIFY(!grid().isModified());
    }

    // A text typed for one entry is never dropped without a question when
    // another entry is opened: Yes writes it, No drops it, Cancel stays.
    void openingAnotherEntryAsksAboutTheTypedText_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Yes writes") << int(Prompter::Answer::Yes) << "typed first" << true;
        QTest::newRow("No drops") << int(Prompter::Answer::No) << "Datei" << true;
        QTest::newRow("Cancel stays") << int(Prompter::Answer::Cancel) << "Datei" << false;
    }

    void openingAnotherEntryAsksAboutTheTypedText()
    {
        QFETCH(int, answer);
        QFETCH(QString, first);
        QFETCH(bool, opened);
        load();
        doubleClickCell(1, 1);
        dialog().setCurrentText(QStringLiteral("typed first"));
        m_prompter.yesNoCancelAnswers.enqueue(Prompter::Answer(answer));
        doubleClickCell(2, 1);
        QCOMPARE(m_prompter.questions, QStringList { QStringLiteral("Keep the changes to Common 0?") });
        QCOMPARE(grid().TextMatrix(1, 1), first);
        if (!opened) {
            QVERIFY(dialog().isVisible());
            QCOMPARE(dialog().currentText(), QStringLiteral("typed first"));
            QCOMPARE(dialog().target().index, 0);
            return;
        }
        verifyOpenedFor(2, 1);
        dialog().setCurrentText(QStringLiteral("second"));
        dialog().cmdClose_Click();
        QCOMPARE(grid().TextMatrix(1, 1), first);
        QCOMPARE(grid().TextMatrix(2, 1), QStringLiteral("second"));
    }

    void openingAnotherEntryWithoutTypingAsksNothing()
    {
        load();
        doubleClickCell(1, 1);
        doubleClickCell(2, 1);
        verifyOpenedFor(2, 1);
        QVERIFY(m_prompter.questions.isEmpty());
        // The same entry again keeps what was typed for it.
        dialog().setCurrentText(QStringLiteral("kept"));
        doubleClickCell(2, 1);
        QCOMPARE(dialog().currentText(), QStringLiteral("kept"));
        QVERIFY(m_prompter.questions.isEmpty());
    }

    void aYesRefusedByThePlaceholderRuleStaysOnTheText()
    {
        load();
        doubleClickCell(6, 2); // Messages 5 holds the placeholder
        QVERIFY(dialog().HasSpecialText());
        dialog().setCurrentText(QStringLiteral("lost its placeholder"));
        m_prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::Yes);
        doubleClickCell(1, 1);
        QCOMPARE(m_prompter.messages.size(), 1); // the placeholder message
        QVERIFY(dialog().isVisible());
        QCOMPARE(dialog().currentText(), QStringLiteral("lost its placeholder"));
        QCOMPARE(dialog().target().section, Section::Messages);
    }

    void placeholderRuleKeepsTheCell()
    {
        load();
        doubleClickCell(6, 2);
        QVERIFY(dialog().HasSpecialText());
        dialog().setCurrentText(QStringLiteral("Kunde gespeichert"));
        dialog().cmdClose_Click();
        QCOMPARE(m_prompter.messages, QStringList { kPlaceholderLost });
        QVERIFY(dialog().isVisible());
        QCOMPARE(grid().TextMatrix(6, 2), QStringLiteral("Kunde !*! gespeichert"));

        dialog().setCurrentText(QStringLiteral("!*! gespeichert\r\n\r\n"));
        dialog().cmdClose_Click();
        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().TextMatrix(6, 2), QStringLiteral("!*! gespeichert"));
    }

    void placeholderNoteFollowsEachOpening()
    {
        load();
        doubleClickCell(6, 2);
        QVERIFY(!lblSpecialText()->isHidden());
        doubleClickCell(1, 1);
        QVERIFY(lblSpecialText()->isHidden());
        QVERIFY(!dialog().HasSpecialText());
        // Typing a placeholder does not change the note or the rule.
        dialog().setCurrentText(QStringLiteral("!*!"));
        QVERIFY(lblSpecialText()->isHidden());
        dialog().setCurrentText(QString());
        dialog().cmdClose_Click();
        QVERIFY(m_prompter.messages.isEmpty());
        QCOMPARE(grid().TextMatrix(1, 1), QString());
    }

    void closingFromTheFrameDropsTheEdit()
    {
        load();
        doubleClickCell(6, 2);
        dialog().setCurrentText(QStringLiteral("dropped"));
        QVERIFY(dialog().close());
        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().TextMatrix(6, 2), QStringLiteral("Kunde !*! gespeichert"));
        QVERIFY(!grid().isModified());
        QVERIFY(m_prompter.messages.isEmpty());

        // The dialog opens again and works as before.
        doubleClickCell(1, 1);
        verifyOpenedFor(1, 1);
        dialog().setCurrentText(QStringLiteral("after"));
        dialog().cmdClose_Click();
        QCOMPARE(grid().TextMatrix(1, 1), QStringLiteral("after"));
    }

    void writeBackIsDroppedWhenTheCellIsGone()
    {
        load();
        doubleClickCell(104, 11);
        grid().setRows(1); // a load cuts the grid back
        grid().setRows(50);
        dialog().setCurrentText(QStringLiteral("late"));
        dialog().cmdClose_Click();
        QVERIFY(!dialog().isVisible());
        QCOMPARE(grid().Rows(), 50);
    }
};

QTEST_MAIN(TestEntryEditing)
#include "tst_entryediting.moc"
