/*
 * Tests the TextChange dialog: its look, how texts pass through its boxes, and the ways to leave
 * it. Qt Test calls init() and cleanup() around every test function and data row, so each starts
 * with a new dialog and an empty record of messages. Functions ending in _data supply the rows
 * that the function of the same name fetches. Most tests of behaviour go through open() and then
 * read the boxes, the textAccepted signal and the messages kept by m_prompter. The Close button
 * leads either to the signal or to a message; leaving by the frame or Escape leads to neither.
 */
#include "../mainwindow/scriptedprompter.h"
#include "editdialog/findingsline.h"
#include "editdialog/textboxtext.h"
#include "editdialog/textchange.h"
#include "language/codepage.h"
#include "language/standardtext.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextLayout>

using namespace orva;

namespace {

// Compared letter for letter with the message of a refused close, so spelling and capitals count.
const QString kPlaceholderLost = QStringLiteral(
    "This text required a !*! inbetween words where ORVA can place data into the message. Please Replace it!");

} // namespace

class TestTextChange : public QObject {
    Q_OBJECT

    testing::ScriptedPrompter m_prompter;
    // Declared after the prompter it is built with, so it is destroyed first.
    std::unique_ptr<TextChange> m_dialog;

    // These lookups go by object name and give null when no child has it, so a control renamed in
    // the dialog has to be renamed here.
    QPlainTextEdit *box(const char *name) const { return m_dialog->findChild<QPlainTextEdit *>(QLatin1String(name)); }
    QLabel *label(const char *name) const { return m_dialog->findChild<QLabel *>(QLatin1String(name)); }
    QPushButton *closeButton() const { return m_dialog->findChild<QPushButton *>(QStringLiteral("cmdClose")); }

    // The dialog filled and shown as the main window does it for a cell.
    void open(const QString &text, bool hasSpecialText, DocumentEntry entry = { 1, Section::Customers, 2 })
    {
        m_dialog->setCurrentText(text);
        m_dialog->setStandardText(QStringLiteral("standard"));
        m_dialog->setTarget(entry);
        m_dialog->show();
        // Set on every opening, because closing the dialog clears the flag.
        m_dialog->setHasSpecialText(hasSpecialText);
        m_dialog->setSpecialTextNoteVisible(hasSpecialText);
    }

private Q_SLOTS:
    // Nothing a test does may reach the user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Drops the messages of the previous row; cleanup() has already deleted the dialog that
        // reported to this prompter.
        m_prompter = {};
        m_dialog = std::make_unique<TextChange>(m_prompter);
    }
    void cleanup() { m_dialog.reset(); }

    void windowDesign()
    {
        // The sizes below are in pixels and hold at 96 dpi, where a pixel is 15 twips: 8670 / 15 =
        // 578 and 4905 / 15 = 327. The line for the entry adds 19, which makes 346.
        QCOMPARE(m_dialog->logicalDpiX(), 96);
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Text Editor"));
        QVERIFY(m_dialog->parentWidget() == nullptr);
        QVERIFY(!m_dialog->isModal());
        // 8670 x 4905 twips, and a line below for the entry being edited.
        QCOMPARE(m_dialog->size(), QSize(578, 346));
        QVERIFY(!m_dialog->HasSpecialText());
    }

    void controlsLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // twips / 15, rounded
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::newRow("Label1") << "Label1" << QRect(4, 6, 383, 20) << "MS Sans Serif" << 12.0;
        QTest::newRow("txtStandard") << "txtStandard" << QRect(3, 26, 389, 134) << "MS Sans Serif" << 9.75;
        QTest::newRow("Label2") << "Label2" << QRect(4, 165, 383, 20) << "MS Sans Serif" << 12.0;
        QTest::newRow("txtCurrent") << "txtCurrent" << QRect(3, 188, 389, 134) << "MS Sans Serif" << 9.75;
        // An empty family makes the test skip both font checks for this control.
        QTest::newRow("cmdClose") << "cmdClose" << QRect(426, 293, 120, 32) << QString() << 0.0;
        QTest::newRow("lblSpecialText") << "lblSpecialText" << QRect(395, 26, 179, 85) << "Arial" << 9.75;
        QTest::newRow("lblnotes") << "lblnotes" << QRect(395, 115, 179, 68) << "Arial" << 9.0;
        QTest::newRow("lblAmperstand") << "lblAmperstand" << QRect(395, 188, 179, 101) << "Arial" << 9.0;
        QTest::newRow("Label3") << "Label3" << QRect(431, 4, 103, 20) << "MS Sans Serif" << 12.0;
    }

    void controlsLayout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, family);
        QFETCH(double, points);
        // Looked up as a plain QWidget, since the rows mix labels, text boxes and a button.
        auto *widget = m_dialog->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        if (!family.isEmpty()) {
            QCOMPARE(widget->font().family(), family);
            // Set smaller only where a stand-in face would not fit.
            QVERIFY(widget->font().pointSizeF() <= points);
            // Less than 2 points may be lost: for 9.75 the size has to be above 7.75 and at most
            // 9.75.
            QVERIFY(widget->font().pointSizeF() > points - 2);
        }
    }

    // The captions are expected exactly as the dialog shows them, unusual spelling and the blank
    // at the end of lblnotes included. A change of wording in the dialog has to be made here as
    // well.
    void captionsAndNotes()
    {
        QCOMPARE(label("Label1")->text(), QStringLiteral("ORVA Standard English Text"));
        QCOMPARE(label("Label2")->text(), QStringLiteral("Current Text From File - You can Edit This"));
        QCOMPARE(label("Label3")->text(), QStringLiteral("Notes"));
        QCOMPARE(closeButton()->text(), QStringLiteral("Close"));
        QCOMPARE(label("lblSpecialText")->text(),
            QStringLiteral("This Text Contains !*!, do not remove this. This is where ORVA will place data "
                           "inbetween the words of this message."));
        QCOMPARE(label("lblnotes")->text(),
            QStringLiteral("Pressing Enter Forces a Carriage Return. Otherwise, Text will wrap within ORVA. "));
        // "&&" in the caption reads as one ampersand on screen.
        QCOMPARE(label("lblAmperstand")->text(),
            QStringLiteral("The Presence of a '&' Character on a button, or Menu Item will underline the "
                           "folowing character. This is used to make a alt+key shortcut. To force a '&' "
                           "character, type 2 e.g '&&'"));
        for (const char *name : { "lblSpecialText", "lblnotes", "lblAmperstand" })
            QCOMPARE(label(name)->frameShape(), QFrame::Box);
    }

    void labelsShowTheirWholeText_data()
    {
        QTest::addColumn<QString>("name");
        // The name serves both as the row's title and as its value, so a failure names the label.
        for (const char *name : { "Label1", "Label2", "Label3", "lblSpecialText", "lblnotes", "lblAmperstand" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void labelsShowTheirWholeText()
    {
        QFETCH(QString, name);
        QLabel *shown = m_dialog->findChild<QLabel *>(name);
        // Without word wrap the text would stay on one line, and a height worked out for the width
        // would say nothing about it.
        QVERIFY(shown->wordWrap());
        // The faces asked for may be missing; whatever face stands in, nothing is cut off.
        const int needed = shown->heightForWidth(shown->width());
        // For lblSpecialText, 179 pixels wide, the wrapped text may need at most its 85 pixels of
        // height.
        QVERIFY2(needed <= shown->height(),
            qPrintable(QStringLiteral("needs %1 pixels, has %2").arg(needed).arg(shown->height())));
    }

    void textBoxes()
    {
        for (const char *name : { "txtStandard", "txtCurrent" }) {
            QPlainTextEdit *edit = box(name);
            // Long texts wrap at the box's width instead of scrolling sideways.
            QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        QVERIFY(box("txtStandard")->isReadOnly());
        // Read-only must not mean out of reach: the standard text can still be selected with the
        // mouse, for copying.
        QVERIFY(box("txtStandard")->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!box("txtCurrent")->isReadOnly());
        // In a QDialog, Enter presses a default or auto-default button. With both off, Enter stays
        // with the text and cannot close the window.
        QVERIFY(!closeButton()->isDefault());
        QVERIFY(!closeButton()->autoDefault());
    }

    void shapingFollowsTheCodePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("shaped");
        QTest::newRow("1252 Western") << 1252 << false;
        QTest::newRow("1250 Central European") << 1250 << false;
        QTest::newRow("1251 Cyrillic") << 1251 << false;
        QTest::newRow("1253 Greek") << 1253 << false;
        QTest::newRow("874 Thai") << 874 << true;
        QTest::newRow("1255 Hebrew") << 1255 << true;
        QTest::newRow("1256 Arabic") << 1256 << true;
        QTest::newRow("1258 Vietnamese") << 1258 << true;
        QTest::newRow("932 Japanese") << 932 << true;
    }

    // Letters that join or stack are shaped in the translator's box; the
    // pages of Latin, Greek and Cyrillic letters are drawn unshaped, which
    // reads the same and keeps a keystroke in a long paragraph quick. The
    // English box is Latin whatever the page.
    void shapingFollowsTheCodePage()
    {
        QFETCH(int, page);
        QFETCH(bool, shaped);
        // The flag is tested as a bit, because a style strategy can combine several.
        const auto isShaped = [](QPlainTextEdit *edit) {
            return !(edit->font().styleStrategy() & QFont::PreferNoShaping);
        };
        // Each page is set once after an unshaped page and once after a shaped one, so the flag
        // has to be cleared as well as set. For 1252, coming from 1256 shows the clearing; for
        // 874, coming from 1252 shows the setting.
        for (const int before : { 1252, 1256 }) {
            m_dialog->setCodePage(*CodePage::fromNumber(before));
            m_dialog->setCodePage(*CodePage::fromNumber(page));
            QCOMPARE(isShaped(box("txtCurrent")), shaped);
            QVERIFY(!isShaped(box("txtStandard")));
        }
        // The box keeps its face and size.
        QCOMPARE(box("txtCurrent")->font().family(), box("txtStandard")->font().family());
        // Changing the strategy means setting a new font, which could lose the face or size; the
        // English box serves as the measure.
        QCOMPARE(box("txtCurrent")->font().pointSizeF(), box("txtStandard")->font().pointSizeF());
    }

    void tabOrder()
    {
        m_dialog->show();
        m_dialog->activateWindow();
        // Focus is only reported for an active window, so the test waits for that before it looks.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        box("txtStandard")->setFocus();
        QCOMPARE(QApplication::focusWidget(), box("txtStandard"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box("txtCurrent"));
        // A text box normally takes Tab as a character; here it has to pass the focus on, and the
        // last check makes sure that nothing was typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), closeButton());
        QCOMPARE(box("txtCurrent")->toPlainText(), QString()); // Tab typed no character
    }

    void textsPassTheBoxesUnchanged_data()
    {
        // The box keeps paragraphs, not CR and LF, so the dialog has to carry the kind of each
        // break across by itself. The rows cover pairs, single characters, and breaks at both
        // ends.
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo\r\n\r\nthree");
        QTest::newRow("leading and trailing breaks") << QStringLiteral("\r\nmiddle\r\n");
        QTest::newRow("lone CR") << QStringLiteral("a\rb\r");
        QTest::newRow("lone LF") << QStringLiteral("a\nb\n");
        // Has to be read as a lone CR followed by one line break, not as two breaks.
        QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb");
        // QTextDocument::toPlainText() gives a no-break space back as an ordinary blank, so text
        // read that way would fail this row.
        QTest::newRow("no-break space") << QStringLiteral("10\u00a0%");
        QTest::newRow("tab and blanks") << QStringLiteral("\t two  blanks ");
        QTest::newRow("Latin-1 letters") << QStringLiteral("Größe, señal, Œuvre");
        QTest::newRow("empty") << QString();
    }

    void textsPassTheBoxesUnchanged()
    {
        QFETCH(QString, text);
        m_dialog->setCurrentText(text);
        QCOMPARE(m_dialog->currentText(), text);
        // The standard text takes the same way through its own setter and getter, although the
        // user cannot edit it.
        m_dialog->setStandardText(text);
        QCOMPARE(m_dialog->standardText(), text);
    }

    // The findings line checks the text as a save writes it: a CR or LF
    // standing alone is a character of every code page, though the box shows
    // it as a symbol none holds. A character the page lacks is named, and
    // marked where it stands in the box.
    void findingsCheckTheTextAsSaved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lost"); // what the line says the page cannot hold
        QTest::addColumn<int>("markedAt"); // where the box marks it; -1 for no mark
        QTest::newRow("lone CR") << QStringLiteral("Datei\rfehlt") << QString() << -1;
        QTest::newRow("lone LF") << QStringLiteral("Datei\nfehlt") << QString() << -1;
        QTest::newRow("CR CR LF") << QStringLiteral("Datei\r\r\nfehlt") << QString() << -1;
        QTest::newRow("line break") << QStringLiteral("Datei\r\nfehlt") << QString() << -1;
        // "Datei" takes positions 0 to 4 and the symbol for the lone CR takes 5, so the letter
        // stands at 6.
        QTest::newRow("lone CR before a letter the page lacks")
            << QStringLiteral("Datei\r\u0416") << QStringLiteral("\u0416") << 6;
        // The symbol for the lone LF is at 0, "Datei" at 1 to 5, and the line break counts as one
        // position, 6. The letter is therefore at 7 in the box, though it is at 8 in the text.
        QTest::newRow("lone LF and a line break before it")
            << QStringLiteral("\nDatei\r\n\u0416") << QStringLiteral("\u0416") << 7;
    }

    void findingsCheckTheTextAsSaved()
    {
        QFETCH(QString, text);
        QFETCH(QString, lost);
        QFETCH(int, markedAt);
        // Static, so it is built once for all rows and still exists when cleanup() deletes the
        // dialog after the test has returned.
        static const LanguageRecord standard = standardRecord();
        // The Cyrillic letter of the last two rows is in 1251 and also in 932, so only 1252 can
        // lose it. With 1252 first, the later pages also show that an earlier mark is taken away
        // again.
        for (int page : { 1252, 1251, 932 }) {
            m_dialog->setChecks(standard, *CodePage::fromNumber(page));
            open(text, false);
            // Read straight after open(), with no event loop in between, so the findings have to
            // be up to date by then.
            const QString line = m_dialog->findingsLine().text();
            if (lost.isEmpty() || page != 1252) {
                QVERIFY2(!line.contains(QLatin1String("cannot hold")), qPrintable(line));
                QVERIFY(box("txtCurrent")->extraSelections().isEmpty());
                continue;
            }
            // Only the start is compared, so further findings may follow on the line.
            QVERIFY2(line.startsWith(QStringLiteral("Code page 1252 cannot hold: ") + lost), qPrintable(line));
            const QList<QTextEdit::ExtraSelection> marks = box("txtCurrent")->extraSelections();
            QCOMPARE(marks.size(), 1);
            QCOMPARE(marks.first().cursor.selectionStart(), markedAt);
            QCOMPARE(marks.first().cursor.selectedText(), lost);
        }
    }

    void enterInTheCurrentTextStartsANewLine_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << Qt::KeyboardModifiers();
        // On Shift+Enter, Qt's text boxes insert a line separator, U+2028, instead of a new
        // paragraph; the text handed back has to hold CR LF for it all the same.
        QTest::newRow("Shift+Enter") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void enterInTheCurrentTextStartsANewLine()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        open(QString(), false);
        QSignalSpy accepted(m_dialog.get(), &TextChange::textAccepted);
        QPlainTextEdit *current = box("txtCurrent");
        QTest::keyClicks(current, QStringLiteral("ab"));
        QTest::keyClick(current, Qt::Key_Return, modifiers);
        QTest::keyClicks(current, QStringLiteral("cd"));
        QCOMPARE(m_dialog->currentText(), QStringLiteral("ab\r\ncd"));
        // Neither key may have set off Close: nothing was handed back and the window is still
        // open.
        QVERIFY(accepted.isEmpty());
        QVERIFY(m_dialog->isVisible());
    }

    void closeChecksStripsAndHandsBack_data()
    {
        QTest::addColumn<bool>("hasSpecialText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // Only compared when the close is accepted; the refused rows leave it empty.
        QTest::addColumn<QString>("written");
        QTest::newRow("placeholder kept") << true << "Saved !*! records" << false << "Saved !*! records";
        QTest::newRow("placeholder moved") << true << "!*! records saved" << false << "!*! records saved";
        // One placeholder is enough; the check does not count them.
        QTest::newRow("one of two kept") << true << "From !*! to" << false << "From !*! to";
        QTest::newRow("placeholder deleted") << true << "Saved records" << true << QString();
        // The three characters have to stand together; a blank between them makes the placeholder
        // count as lost.
        QTest::newRow("placeholder broken up") << true << "Saved !* ! records" << true << QString();
        QTest::newRow("emptied with placeholder") << true << "" << true << QString();
        QTest::newRow("no placeholder asked") << false << "Now with !*!" << false << "Now with !*!";
        QTest::newRow("empty text") << false << "" << false << "";
        // All CR LF pairs at the end go, not just the last one.
        QTest::newRow("two trailing breaks") << false << "text\r\n\r\n" << false << "text";
        QTest::newRow("only breaks") << false << "\r\n\r\n" << false << "";
        // Only the end is stripped; a break at the start is kept.
        QTest::newRow("leading break") << false << "\r\ntext" << false << "\r\ntext";
        QTest::newRow("inner break") << false << "a\r\nb\r\n" << false << "a\r\nb";
        // A single CR or LF is not a line break here, so it stays even at the end.
        QTest::newRow("lone CR at end") << false << "text\r" << false << "text\r";
        QTest::newRow("lone LF at end") << false << "text\n" << false << "text\n";
        // The text ends in a lone CR, so the pair before it is not at the end and both stay.
        QTest::newRow("CR LF then lone CR") << false << "text\r\n\r" << false << "text\r\n\r";
        // Both rules at once: the placeholder is found and the break after it is still stripped.
        QTest::newRow("placeholder then breaks") << true << "!*!\r\n" << false << "!*!";
    }

    void closeChecksStripsAndHandsBack()
    {
        QFETCH(bool, hasSpecialText);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QString, written);
        // Differs from the default entry of open(), so the signal has to carry this one and not
        // some fixed value.
        const DocumentEntry entry { 4, Section::MainSettings, 11 };
        open(QStringLiteral("original !*!"), hasSpecialText, entry);
        m_dialog->setCurrentText(text); // as typed by the user
        // Attached after the texts are set, so it records only what the click brings about.
        QSignalSpy accepted(m_dialog.get(), &TextChange::textAccepted);

        QTest::mouseClick(closeButton(), Qt::LeftButton);

        if (refused) {
            QCOMPARE(m_prompter.messages, QStringList { kPlaceholderLost });
            QCOMPARE(m_prompter.messageParents.value(0), m_dialog.get());
            QVERIFY(accepted.isEmpty());
            QVERIFY(m_dialog->isVisible());
            // A refusal leaves the text just as typed, so no work is lost.
            QCOMPARE(m_dialog->currentText(), text);
        } else {
            QVERIFY(m_prompter.messages.isEmpty());
            QCOMPARE(accepted.count(), 1);
            // The spy keeps the arguments as QVariant: first the entry, then the text.
            QCOMPARE(accepted.at(0).at(0).value<DocumentEntry>(), entry);
            QCOMPARE(accepted.at(0).at(1).toString(), written);
            // The box holds the stripped text afterwards; closing by the frame empties it instead.
            QCOMPARE(m_dialog->currentText(), written);
            QVERIFY(!m_dialog->isVisible());
        }
    }

    // After the refusal the keyboard is back in the text, so the mending
    // can be typed at once.
    void refusedCloseGivesTheTextTheKeyboard()
    {
        open(QStringLiteral("Print !*! copies"), true);
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        m_dialog->setCurrentText(QStringLiteral("Print copies"));
        // Puts the focus on Close, so that it can only be back in the text because the dialog
        // moved it.
        closeButton()->setFocus();
        QTest::keyClick(closeButton(), Qt::Key_Space);
        QCOMPARE(m_prompter.messages, QStringList { kPlaceholderLost });
        // Tried repeatedly, since the focus may change only once the event loop has run.
        QTRY_COMPARE(QApplication::focusWidget(), m_dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent")));
    }

    void refusedCloseCanBeRepeatedAfterMending()
    {
        open(QStringLiteral("Print !*! copies"), true);
        m_dialog->setCurrentText(QStringLiteral("Print copies"));
        QSignalSpy accepted(m_dialog.get(), &TextChange::textAccepted);
        // Called directly, without a click, because this test is about the repeated check and not
        // about the button.
        m_dialog->cmdClose_Click();
        QCOMPARE(m_prompter.messages.size(), 1);
        m_dialog->setCurrentText(QStringLiteral("Copies: !*!"));
        m_dialog->cmdClose_Click();
        // Still one message: the second close added none.
        QCOMPARE(m_prompter.messages.size(), 1);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.at(0).at(1).toString(), QStringLiteral("Copies: !*!"));
    }

    void closingFromTheFrameDropsTheEdit()
    {
        open(QStringLiteral("with !*!"), true);
        // This text has lost its placeholder, so the Close button would refuse it. The frame
        // neither checks nor hands back anything.
        m_dialog->setCurrentText(QStringLiteral("typed"));
        QSignalSpy accepted(m_dialog.get(), &TextChange::textAccepted);
        // close() returns false if the dialog turns the request down, so this also shows that
        // nothing held it open.
        QVERIFY(m_dialog->close());
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(accepted.isEmpty());
        QVERIFY(m_prompter.messages.isEmpty());
        QVERIFY(!m_dialog->HasSpecialText());
        QCOMPARE(m_dialog->currentText(), QString());
        QVERIFY(label("lblAmperstand")->text().startsWith(QLatin1String("The Presence of a '&' Character")));

        // Usable again afterwards.
        open(QStringLiteral("next"), false, { 1, Section::Messages, 6 });
        // The spy from above is still attached; a count of 1 after this close means the dropped
        // edit sent nothing, not even late.
        m_dialog->cmdClose_Click();
        QCOMPARE(accepted.count(), 1);
        // The extra parentheses keep the commas within the braces from being read as separate
        // macro arguments.
        QCOMPARE(accepted.at(0).at(0).value<DocumentEntry>(), (DocumentEntry { 1, Section::Messages, 6 }));
        QCOMPARE(accepted.at(0).at(1).toString(), QStringLiteral("next"));
    }

    void escapeClosesAsTheFrameDoes()
    {
        open(QStringLiteral("text"), false);
        m_dialog->setCurrentText(QStringLiteral("typed"));
        QSignalSpy accepted(m_dialog.get(), &TextChange::textAccepted);
        QTest::keyClick(box("txtCurrent"), Qt::Key_Escape);
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(accepted.isEmpty());
        QVERIFY(m_prompter.messages.isEmpty());
        QCOMPARE(m_dialog->currentText(), QString());
        // The target goes back to a default entry, so a closed dialog no longer points at a cell.
        QCOMPARE(m_dialog->target(), DocumentEntry());

        // Also from the read-only box and from Close.
        for (QWidget *from : { static_cast<QWidget *>(box("txtStandard")), static_cast<QWidget *>(closeButton()) }) {
            // Special text is asked for and "text" has no placeholder, so an Escape that pressed
            // Close would leave a message and keep the window open.
            open(QStringLiteral("text"), true);
            QTest::keyClick(from, Qt::Key_Escape);
            QVERIFY(!m_dialog->isVisible());
        }
        QVERIFY(accepted.isEmpty());
        QVERIFY(m_prompter.messages.isEmpty());
    }

    void entryLineNamesTheEntry()
    {
        open(QStringLiteral("text"), false, { 1, Section::Messages, 29 });
        auto *line = label("entryLine");
        QVERIFY(line);
        // The line is made of the section's name and the entry's last number, here 29. The number
        // is shown as it is: the entry with 0 below reads 0, not 1.
        QCOMPARE(line->text(), QStringLiteral("Editing Messages 29"));
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Text Editor"));
        // Starts at 327, where the older height ends, and with 19 pixels reaches the bottom edge
        // at 346.
        QCOMPARE(line->geometry(), QRect(3, 327, 571, 19));
        open(QStringLiteral("text"), false, { 1, Section::MainSettings, 0 });
        QCOMPARE(line->text(), QStringLiteral("Editing Main Settings 0"));
        m_dialog->close();
        // Emptied on closing, along with the target.
        QCOMPARE(line->text(), QString());
    }

    void resizingGrowsTheBoxes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("starting size") << QSize(578, 346);
        QTest::newRow("larger") << QSize(900, 700);
        QTest::newRow("wider only") << QSize(1000, 346);
        // Smaller than the dialog allows, so the size it really gets decides what follows.
        QTest::newRow("as small as it goes") << QSize(50, 50);
    }

    void resizingGrowsTheBoxes()
    {
        QFETCH(QSize, size);
        open(QStringLiteral("text"), false);
        m_dialog->resize(size);
        // The size really taken, which can be larger than the one asked for; dx and dy are worked
        // out from this. For 900 x 700 they are 322 and 354.
        const QSize shown = m_dialog->size();
        QVERIFY(shown.width() >= qMin(size.width(), 578) && shown.height() >= qMin(size.height(), 346));
        const QRect client = m_dialog->rect();
        const int dx = shown.width() - 578;
        const int dy = shown.height() - 346;

        // Every control inside the dialog, none over another.
        QList<QWidget *> controls;
        // Direct children only: the viewport and scroll bars within a text box lie over their own
        // parent and would count as overlaps.
        for (QWidget *child : m_dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                controls.append(child);
        }
        // Without a least number, an empty list would pass the loops below unnoticed.
        QVERIFY(controls.size() >= 9);
        for (QWidget *control : controls) {
            QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
            for (QWidget *other : controls) {
                QVERIFY2(control == other || !control->geometry().intersects(other->geometry()),
                    qPrintable(control->objectName() + QStringLiteral(" over ") + other->objectName()));
            }
        }
        // The boxes take the room; Close keeps to the bottom right corner.
        QCOMPARE(box("txtStandard")->width(), 389 + dx);
        QCOMPARE(box("txtCurrent")->width(), 389 + dx);
        // The sum is checked, not each height, so the test leaves open how the dialog shares the
        // extra height. For 700 it is 268 + 354 = 622.
        QCOMPARE(box("txtStandard")->height() + box("txtCurrent")->height(), 2 * 134 + dy);
        // Moved but not resized: at 900 x 700 the button is at 748, 647 and still 120 x 32.
        QCOMPARE(closeButton()->geometry(), QRect(426 + dx, 293 + dy, 120, 32));
        QCOMPARE(label("lblnotes")->x(), 395 + dx);
    }

    void longLinesWrapAtTheBoxWidth()
    {
        // 740 characters, far more than fit into one line of a box 389 pixels wide.
        const QString line = QStringLiteral("A long message without a line break, ").repeated(20);
        open(line + QStringLiteral("\r\nsecond line"), false);
        QPlainTextEdit *edit = box("txtCurrent");
        // Lets the pending layout run, so that the scroll range and line counts belong to the
        // shown size.
        QApplication::processEvents();
        // The whole line fits the width: nothing to scroll sideways.
        QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
        // One block for each paragraph of the text; wrapped lines do not add blocks.
        QCOMPARE(edit->document()->blockCount(), 2);
        QVERIFY(edit->document()->firstBlock().layout()->lineCount() > 3);
        // Wider, the same text takes fewer lines.
        const int narrowLines = edit->document()->firstBlock().layout()->lineCount();
        m_dialog->resize(1200, 346);
        QApplication::processEvents();
        QVERIFY(edit->document()->firstBlock().layout()->lineCount() < narrowLines);
        // The text itself is unchanged: wrapping adds no line break.
        QCOMPARE(m_dialog->currentText(), line + QStringLiteral("\r\nsecond line"));
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestTextChange)
#include "tst_textchange.moc"
