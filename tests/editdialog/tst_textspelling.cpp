/*
 * Drives a TextChange dialog the way a user would, with typing, Backspace, undo and context menu
 * entries, and compares which words its text box underlines as misspelt. init() gives every test
 * function and data row a fresh dialog, spell checker and temporary folder; open() then fills the
 * dialog and underlined() turns the marks into a string to compare. The menu tests go through
 * menuAt() and action(), and the triggered entry changes the text, the checker or the words.txt in
 * the folder. The expectations rest on one rule: a box whose text equals the standard text is not
 * checked.
 */
#include "../mainwindow/scriptedprompter.h"
#include "../spelling/installeddictionary.h"
#include "editdialog/textchange.h"
#include "editdialog/textspelling.h"
#include "spelling/dictionaries.h"
#include "spelling/spellchecker.h"

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace orva;

namespace {

// Object names identify the menu entries whatever their visible text is; the joined list also
// serves as the failure message of some checks.
QStringList names(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *action : actions)
        list.append(action->objectName());
    return list;
}

} // namespace

// Spelling in the edit dialog's text box, with the German dictionary the
// system has installed.
class TestTextSpelling : public QObject {
    Q_OBJECT

    testing::ScriptedPrompter m_prompter;
    std::unique_ptr<TextChange> m_dialog;
    // Holds the personal word list words.txt. Replacing the folder in init() deletes the old one,
    // so words added by one test are unknown to the next.
    std::unique_ptr<QTemporaryDir> m_data;
    // Owned here and lent to the dialog as a bare pointer, so it has to outlive the dialog or be
    // taken away from it first.
    std::unique_ptr<SpellChecker> m_checker;

    // Looked up on each call because init() replaces the dialog. The search goes by object name,
    // so txtCurrent must stay the name of the box in the dialog.
    QPlainTextEdit &box() const { return *m_dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent")); }

    // May be called again within a test: the same dialog and checker are then reused, which is how
    // ignoreLastsForTheSession() sees that an ignored word stays ignored.
    void open(const QString &text, const QString &standard)
    {
        m_dialog->setCurrentText(text);
        m_dialog->setStandardText(standard);
        m_dialog->setTarget({ 1, Section::Messages, 2 });
        m_dialog->show();
    }

    // "word@from-to" for each stretch of the box underlined as misspelt, in
    // positions of the box's document (a line break is one character there).
    QString underlined() const
    {
        QStringList found;
        for (QTextBlock block = box().document()->begin(); block.isValid(); block = block.next()) {
            // The marks are read from the layout's additional formats, not from the character
            // formats of the document. Such formats are display only and are no part of the text
            // or its undo history.
            for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
                if (range.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline)
                    continue;
                // Ranges count from the start of their block. In "Rechnung !*!
                // gespeichert\r\nZweite Zeille" the second block starts at 25 and the mark at 7
                // within it, which gives 32.
                const int from = block.position() + range.start;
                found.append(QStringLiteral("%1@%2-%3")
                                 .arg(block.text().mid(range.start, range.length))
                                 .arg(from)
                                 .arg(from + range.length));
            }
        }
        return found.join(u' ');
    }

    // The menu a right-click on the character at position opens.
    std::unique_ptr<QMenu> menuAt(int position)
    {
        QTextCursor cursor(box().document());
        cursor.setPosition(position);
        // The cursor rectangle lies at the left edge of the character, so one pixel further right
        // puts the point on the character itself.
        return m_dialog->spelling().contextMenu(box().cursorRect(cursor).center() + QPoint(1, 0));
    }

    // Compares the whole visible text and returns null when no entry has it. The action belongs to
    // the menu, so the menu must still exist when the action is triggered; in action(*menuAt(2),
    // ...)->trigger() the temporary menu lives until the end of the statement.
    QAction *action(QMenu &menu, const QString &text)
    {
        for (QAction *candidate : menu.actions())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }

private Q_SLOTS:
    // Test mode points the writable standard locations at separate test folders, away from the
    // user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Drops the messages recorded by the test before, as the dictionary tests count them from
        // zero.
        m_prompter = {};
        m_data = std::make_unique<QTemporaryDir>();
        // The file words.txt does not exist yet at this point: the folder is new and empty.
        m_checker = std::make_unique<SpellChecker>(testing::installedDictionary(QStringLiteral("de_DE")), m_data->filePath("words.txt"));
        m_dialog = std::make_unique<TextChange>(m_prompter);
        m_dialog->setSpellChecker(m_checker.get());
    }

    void cleanup()
    {
        // The dialog goes first because it still holds the pointer to the checker.
        m_dialog.reset();
        m_checker.reset();
    }

    void underline_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("expected");
        // The end position is exclusive: Dateii fills the characters 4 to 9 and is written as
        // 4-10.
        QTest::newRow("misspelt words") << "Die Dateii wurde nicht gespeichrt" << "The file was not saved"
                                        << "Dateii@4-10 gespeichrt@23-33";
        // The & does not split the word: "Da&teii" is checked as one word, and its mark covers all
        // seven characters including the &.
        QTest::newRow("access key inside a word") << "Da&teii &Speichern" << "Save" << "Da&teii@0-7";
        // The placeholder !*! gets no mark, and \r\n counts as one position: the first line is 24
        // long, so Zweite starts at 25 and Zeille at 32.
        QTest::newRow("placeholder and line breaks")
            << "Rechnung !*! gespeichert\r\nZweite Zeille" << "Invoice !*! saved" << "Zeille@32-38";
        // Neither the leading &, the umlaut, the abbreviation with full stops nor the hyphen may
        // lead to a mark.
        QTest::newRow("correct German") << "&Datei \u00f6ffnen, z.B. per E-Mail" << "Open" << "";
        // Thiss would be misspelt in either language, but a text equal to the standard is left
        // unchecked.
        QTest::newRow("still the standard English") << "Thiss is English" << "Thiss is English" << "";
    }

    void underline()
    {
        QFETCH(QString, text);
        QFETCH(QString, standard);
        QFETCH(QString, expected);
        open(text, standard);
        QCOMPARE(underlined(), expected);
        // None without a dictionary.
        m_dialog->setSpellChecker(nullptr);
        QCOMPARE(underlined(), QString());
        // Handing the checker back has to bring the marks back by itself, without a change to the
        // text.
        m_dialog->setSpellChecker(m_checker.get());
        QCOMPARE(underlined(), expected);
    }

    void followsTheTyping()
    {
        open(QStringLiteral("Save the file\r\nnow"), QStringLiteral("Save the file\r\nnow"));
        QCOMPARE(underlined(), QString());
        // No longer the standard English: every line is checked.
        box().moveCursor(QTextCursor::End);
        // Typing at the end also has to check the first line, which was not touched: the text as a
        // whole has stopped being equal to the standard.
        QTest::keyClicks(&box(), QStringLiteral(" bitte"));
        // The English words now count as misspelt German, while bitte at 18-23 is correct and gets
        // no mark.
        QCOMPARE(underlined(), QStringLiteral("Save@0-4 the@5-8 file@9-13 now@14-17"));
        QTest::keyClicks(&box(), QStringLiteral(" Dateii"));
        QCOMPARE(underlined(), QStringLiteral("Save@0-4 the@5-8 file@9-13 now@14-17 Dateii@24-30"));
        // Takes the last i from Dateii, which leaves the correct word Datei.
        QTest::keyClick(&box(), Qt::Key_Backspace);
        QCOMPARE(underlined(), QStringLiteral("Save@0-4 the@5-8 file@9-13 now@14-17"));
        // Three steps are enough to take back the Backspace and the typing before it. The text
        // then equals the standard again, so the marks on both lines have to go.
        box().undo();
        box().undo();
        box().undo();
        QCOMPARE(m_dialog->currentText(), QStringLiteral("Save the file\r\nnow"));
        QCOMPARE(underlined(), QString());
        // Another standard text makes the same text one to check.
        m_dialog->setStandardText(QStringLiteral("Save the files"));
        QCOMPARE(underlined(), QStringLiteral("Save@0-4 the@5-8 file@9-13 now@14-17"));
    }

    // A keystroke in a long paragraph checks the words around it again and
    // keeps the others' marks: what is underlined after an edit, and after
    // its undo, is what a fresh check of the whole text underlines.
    void editInALongParagraph_data()
    {
        QTest::addColumn<int>("position"); // in the paragraph
        QTest::addColumn<int>("selected"); // characters after it that the typing replaces
        QTest::addColumn<QString>("typed"); // nothing: Backspace
        // "Die Rechnnung wird gedruckt und das Angebott gespeichert. " again
        // and again; its eleventh time starts at 580.
        QTest::newRow("word misspelt") << 602 << 0 << "x";
        // Offset 9 is the second n of Rechnnung; selecting and deleting it leaves Rechnung, so one
        // mark disappears.
        QTest::newRow("misspelt word mended") << 589 << 1 << "";
        // Offset 49 lies within gespeichert, which falls apart into "gesp eichert".
        QTest::newRow("blank splits a word") << 629 << 0 << " ";
        // Offset 18 is the blank after wird; without it the words become wirdgedruckt.
        QTest::newRow("blank removed joins words") << 598 << 1 << "";
        // Angebott turns into An&gebott. It was misspelt before too, but its mark grows by one
        // character and the later marks move along.
        QTest::newRow("access key mark typed") << 618 << 0 << "&";
        // Replaces offsets 10 to 50 of one sentence, so both ends of the typed text join on to
        // remains of words: "RechnnDateii und Dateiichert".
        QTest::newRow("words typed over a stretch") << 590 << 40 << "Dateii und Datei";
        // The selection ends at 890, in the sixteenth sentence, which starts at 870. What is left
        // on either side joins into Rechnnedruckt.
        QTest::newRow("stretch removed") << 590 << 300 << "";
        // No word stands before this edit, and every mark in the paragraph moves by six.
        QTest::newRow("at the start") << 0 << 0 << "Zorbl ";
    }

    void editInALongParagraph()
    {
        QFETCH(int, position);
        QFETCH(int, selected);
        QFETCH(QString, typed);
        QString text;
        // The sentence is 58 characters long, so the loop stops after 52 of them, at 3016
        // characters in a single block.
        while (text.size() < 3000)
            text += QStringLiteral("Die Rechnnung wird gedruckt und das Angebott gespeichert. ");
        open(text, QStringLiteral("The invoice is printed"));
        const QString before = underlined();
        QVERIFY(!before.isEmpty());
        QTextCursor cursor(box().document());
        cursor.setPosition(position);
        cursor.setPosition(position + selected, QTextCursor::KeepAnchor);
        box().setTextCursor(cursor);
        if (typed.isEmpty())
            QTest::keyClick(&box(), Qt::Key_Backspace);
        else
            QTest::keyClicks(&box(), typed);
        const QString edited = m_dialog->currentText();
        const QString afterEdit = underlined();
        QVERIFY(afterEdit != before);
        // Undoes until the history is empty, so the text as opened must be its oldest state; the
        // comparison below confirms that.
        while (box().document()->isUndoAvailable())
            box().undo();
        QCOMPARE(m_dialog->currentText(), text);
        const QString afterUndo = underlined();

        // Filled anew, the box checks every word.
        m_dialog->setCurrentText(edited);
        QCOMPARE(afterEdit, underlined());
        m_dialog->setCurrentText(text);
        QCOMPARE(afterUndo, underlined());
        QCOMPARE(afterUndo, before);
    }

    void suggestionReplacesTheWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Die Dateii fehlt" << 6 << "Die Datei fehlt";
        // The suggestion Datei has no &, yet the replaced word keeps the mark at its old place.
        QTest::newRow("access key kept") << "Die Da&teii fehlt" << 5 << "Die Da&tei fehlt";
        // Position 12 counts the line break as one character: Die starts at 7 and Dateii at 11.
        QTest::newRow("second line") << "Fehler\r\nDie Dateii" << 12 << "Fehler\r\nDie Datei";
        QTest::newRow("full stop kept") << "Die Dateii." << 6 << "Die Datei.";
    }

    void suggestionReplacesTheWord()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, expected);
        open(text, QStringLiteral("The file is missing"));
        const std::unique_ptr<QMenu> menu = menuAt(position);
        QAction *datei = action(*menu, QStringLiteral("Datei"));
        QVERIFY2(datei, qPrintable(names(menu->actions()).join(u',')));
        QCOMPARE(datei->objectName(), QStringLiteral("spellingSuggestion"));
        // The spelling items come first, the box's own after them.
        QCOMPARE(menu->actions().first()->objectName(), QStringLiteral("spellingSuggestion"));
        QVERIFY(names(menu->actions()).contains(QStringLiteral("spellingIgnore")));
        QVERIFY(names(menu->actions()).contains(QStringLiteral("spellingAdd")));
        // More than two entries without "spelling" in their name must remain, which shows that the
        // box's own menu is still there.
        QVERIFY(menu->actions().size() > names(menu->actions()).filter(QStringLiteral("spelling")).size() + 2);
        datei->trigger();
        QCOMPARE(m_dialog->currentText(), expected);
        QCOMPARE(underlined(), QString());
        QVERIFY(m_dialog->isEdited());
    }

    void noSpellingItemsOnACorrectWord()
    {
        open(QStringLiteral("Die Dateii fehlt"), QStringLiteral("The file is missing"));
        // Position 13 lies in fehlt, which is spelt correctly although the same text holds a
        // misspelt word.
        const QStringList items = names(menuAt(13)->actions());
        QVERIFY(!items.isEmpty());
        QVERIFY2(items.filter(QStringLiteral("spelling")).isEmpty(), qPrintable(items.join(u',')));
        m_dialog->setSpellChecker(nullptr);
        // The same click on Dateii offers no spelling entries once there is no checker.
        QVERIFY(names(menuAt(6)->actions()).filter(QStringLiteral("spelling")).isEmpty());
    }

    void ignoreLastsForTheSession()
    {
        open(QStringLiteral("Orvax und Dateii"), QStringLiteral("Orva and file"));
        QCOMPARE(underlined(), QStringLiteral("Orvax@0-5 Dateii@10-16"));
        action(*menuAt(2), QStringLiteral("Ignore"))->trigger();
        QCOMPARE(underlined(), QStringLiteral("Dateii@10-16"));
        open(QStringLiteral("Wieder Orvax"), QStringLiteral("Orva again"));
        QCOMPARE(underlined(), QString());
        // Ignoring is kept in the checker's memory only, so no word list may have been written.
        QVERIFY(!QFile::exists(m_data->filePath("words.txt")));
    }

    void addToDictionaryKeepsTheWord()
    {
        open(QStringLiteral("Orvax und Dateii"), QStringLiteral("Orva and file"));
        action(*menuAt(2), QStringLiteral("Add to Dictionary"))->trigger();
        QCOMPARE(underlined(), QStringLiteral("Dateii@10-16"));
        QCOMPARE(m_prompter.messages, QStringList());
        QFile list(m_data->filePath("words.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QByteArray("Orvax\n"));
        // The next run knows it.
        SpellChecker later(m_checker->dictionary(), m_data->filePath("words.txt"));
        QVERIFY(later.isCorrect(QStringLiteral("Orvax")));
    }

    void addToDictionaryThatCannotBeWritten()
    {
        // A plain file named "file" stands where the word list's path needs a folder, so
        // "file/words.txt" cannot be created, whatever rights the user has.
        QFile blocker(m_data->filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SpellChecker checker(m_checker->dictionary(), m_data->filePath("file/words.txt"));
        m_dialog->setSpellChecker(&checker);
        open(QStringLiteral("Orvax"), QStringLiteral("Orva"));
        action(*menuAt(2), QStringLiteral("Add to Dictionary"))->trigger();
        // The failure is reported once, and the word still counts as correct afterwards, as the
        // empty list of marks below shows.
        QCOMPARE(m_prompter.messages.size(), 1);
        QVERIFY2(m_prompter.messages[0].startsWith(QStringLiteral("\"Orvax\" cannot be kept in the personal word list ")),
            qPrintable(m_prompter.messages[0]));
        QCOMPARE(underlined(), QString());
        // This checker is a local object and ends with the function, while the dialog lives on
        // until cleanup().
        m_dialog->setSpellChecker(nullptr);
    }
};

QTEST_MAIN(TestTextSpelling)
#include "tst_textspelling.moc"
