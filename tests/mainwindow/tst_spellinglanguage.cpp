/*
 * Checks which dictionary the window picks for a language file and what the edit dialog underlines
 * with it. The tests load files written from one German record, read or trigger the items of the
 * Spelling Language menu, and collect the underlined words from the dialog's text box. A choice
 * made in the menu is kept in the settings under the file it was made for, so init() clears those
 * settings first and several tests restart the window to prove a choice was stored. Without a
 * stored choice the language comes from the file name, then from the locale, and otherwise is
 * "None".
 */
#include "windowtesting.h"

#include "editdialog/textspelling.h"
#include "mainwindow/filelocations.h"
#include "settings/editorsettings.h"
#include "mainwindow/spellingchoice.h"
#include "spelling/spellchecker.h"

#include <QMenu>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

using namespace orva;

namespace {

// The checked item and every item of Tools > Spelling Language, as it
// shows when opened: "[x] caption" for the checked one.
QStringList spellingMenu(ORVATEXT &window)
{
    QMenu *menu = window.findChild<QMenu *>(QStringLiteral("mnuSpellingLanguage"));
    if (!menu)
        return { QStringLiteral("no menu") };
    // Sent by hand so that the items are brought up to date as on a real opening, without a popup
    // on screen.
    Q_EMIT menu->aboutToShow();
    QStringList items;
    // A disabled item is marked too, after the check mark: "(off) No dictionaries installed ..."
    // is one that cannot be chosen.
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            items.append((action->isChecked() ? QStringLiteral("[x] ") : QString())
                + (action->isEnabled() ? QString() : QStringLiteral("(off) ")) + action->text());
    return items;
}

// Looks the item up afresh after announcing the opening, so callers fetch it anew for each trigger
// instead of keeping a pointer. The caption has to match in full, without the marks spellingMenu()
// adds; null if there is none.
QAction *spellingItem(ORVATEXT &window, const QString &caption)
{
    QMenu *menu = window.findChild<QMenu *>(QStringLiteral("mnuSpellingLanguage"));
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// The words of the edit dialog's text box underlined as misspelt.
QStringList underlinedWords(TextChange &dialog)
{
    const QPlainTextEdit *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
    QStringList words;
    // The underlines are formats laid over the block layouts and not part of the document's own
    // text formats, so they are read from there. A range counts from the start of its block: in
    // "Die Dateii wurde" start 4 and length 6 give "Dateii".
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words.append(block.text().mid(range.start, range.length));
    return words;
}

} // namespace

// Tools > Spelling Language and the spelling of the edit dialog in the
// window, with the dictionaries the system has installed (en_US and de_DE
// from scripts/setup.sh) or none at all.
class TestSpellingLanguage : public QObject {
    Q_OBJECT

    testing::WindowFixture f;

    LanguageRecord germanRecord()
    {
        LanguageRecord record = testing::translated(QStringLiteral("Text"));
        // The one entry with a German sentence, in which "Dateii" is the only misspelt word; the
        // other entries read like "Text Messages 4".
        record.setEntry(Section::Messages, 3, QStringLiteral("Die Dateii wurde nicht gespeichert"));
        return record;
    }

private Q_SLOTS:
    void initTestCase() { testing::WindowFixture::initTestCase(); }
    void init()
    {
        // Both steps come before the fixture makes the window: no choice from an earlier test is
        // left, and the C locale names no language, so a test begins with nothing but the file
        // name to go by.
        editorSettings().remove(QStringLiteral("spelling"));
        QLocale::setDefault(QLocale::c());
        f.init();
    }
    void cleanup() { f.cleanup(); }

    void listsTheInstalledDictionaries()
    {
        const QStringList items = spellingMenu(*f.window);
        QVERIFY2(items.contains(QStringLiteral("de_DE: German (Germany)")), qPrintable(items.join(u'|')));
        QVERIFY2(items.contains(QStringLiteral("en_US: English (United States)")), qPrintable(items.join(u'|')));
        // No file and the C locale: no language to guess.
        QCOMPARE(items.last(), QStringLiteral("[x] None"));
    }

    void saysSoWhenNoneIsInstalled()
    {
        QTemporaryDir empty;
        // Replaces the system's folders, so the dictionaries installed on the machine no longer
        // count.
        f.window->spelling().setDictionaryFolders({ empty.path() });
        QCOMPARE(spellingMenu(*f.window),
            (QStringList { "(off) No dictionaries installed (Debian packages hunspell-*)", "[x] None" }));
        // The editor works on without one.
        QVERIFY(f.window->loadFile(f.writeFile(QStringLiteral("deutsch.lng"), germanRecord())));
        f.openEntry(Section::Messages, 3);
        QVERIFY(f.window->textChange().isVisible());
        QCOMPARE(underlinedWords(f.window->textChange()), QStringList());
        QVERIFY(!f.window->spelling().hasLoadedDictionary());
    }

    void brokenDictionaryIsToldOf()
    {
        QTemporaryDir folder;
        for (const char *name : { "xx_XX.aff", "xx_XX.dic" }) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Character 6 is the first letter of the extension: the .aff file gets an encoding
            // that does not exist, the .dic file a count of 1 and one word. The files close at the
            // end of each round, so both are complete before the folder is used.
            file.write(name[6] == 'a' ? "SET NO-SUCH-ENCODING-42\n" : "1\nHaus\n");
        }
        f.window->spelling().setDictionaryFolders({ folder.path() });
        QCOMPARE(spellingMenu(*f.window), (QStringList { "xx_XX", "[x] None" }));
        // Choosing the item is what reads the dictionary, so the trouble shows now and not when
        // the folder is listed.
        spellingItem(*f.window, QStringLiteral("xx_XX"))->trigger();
        QCOMPARE(f.window->statusBar()->currentMessage(),
            QStringLiteral("The dictionary xx_XX cannot be read: the dictionary's encoding NO-SUCH-ENCODING-42 is not "
                           "one this system converts"));
        // Texts are then taken as they are.
        QVERIFY(f.window->loadFile(f.writeFile(QStringLiteral("xx_XX.lng"), germanRecord())));
        // The language stays chosen although its dictionary cannot be read; the dialog below just
        // underlines nothing.
        QCOMPARE(f.window->spelling().language(), QStringLiteral("xx_XX"));
        f.openEntry(Section::Messages, 3);
        QCOMPARE(underlinedWords(f.window->textChange()), QStringList());
    }

    void guessedFromTheFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("checked");
        QTest::newRow("language code") << "de.lng" << "C" << "de_DE: German (Germany)";
        QTest::newRow("English name") << "German.lng" << "C" << "de_DE: German (Germany)";
        QTest::newRow("own name") << "deutsch.lng" << "C" << "de_DE: German (Germany)";
        // Name and locale disagree on purpose: the file name wins.
        QTest::newRow("dictionary name") << "en_US.lng" << "de_DE" << "en_US: English (United States)";
        // The name says nothing about a language, so the locale decides.
        QTest::newRow("the locale") << "orva.lng" << "de_DE" << "de_DE: German (Germany)";
        QTest::newRow("nothing fits") << "orva.lng" << "C" << "None";
    }

    void guessedFromTheFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, locale);
        QFETCH(QString, checked);
        QLocale::setDefault(QLocale(locale));
        QVERIFY(f.window->loadFile(f.writeFile(fileName, germanRecord())));
        // The filter keeps the checked items only, so this also proves that exactly one is
        // checked.
        QCOMPARE(spellingMenu(*f.window).filter(QStringLiteral("[x] ")), QStringList { "[x] " + checked });
    }

    void choiceRememberedPerFile()
    {
        const QString german = f.writeFile(QStringLiteral("de.lng"), germanRecord());
        const QString other = f.writeFile(QStringLiteral("other.lng"), germanRecord());
        QVERIFY(f.window->loadFile(german));
        // Differs from the German the name de.lng would suggest, so finding en_US again later
        // cannot be a guess.
        spellingItem(*f.window, QStringLiteral("en_US: English (United States)"))->trigger();
        QCOMPARE(f.window->spelling().language(), QStringLiteral("en_US"));
        QVERIFY(f.window->loadFile(other));
        spellingItem(*f.window, QStringLiteral("de_DE: German (Germany)"))->trigger();
        QVERIFY(f.window->loadFile(german));
        QCOMPARE(f.window->spelling().language(), QStringLiteral("en_US"));

        // Across runs too; "None" is a choice like any other.
        spellingItem(*f.window, QStringLiteral("None"))->trigger();
        // A new window has only the settings to go by. For de.lng "None" has to win over the guess
        // from the name.
        f.restart();
        QVERIFY(f.window->loadFile(german));
        QCOMPARE(spellingMenu(*f.window).filter(QStringLiteral("[x] ")), QStringList { "[x] None" });
        QVERIFY(f.window->loadFile(other));
        QCOMPARE(f.window->spelling().language(), QStringLiteral("de_DE"));
    }

    void editDialogSpellsInTheChosenLanguage()
    {
        QVERIFY(f.window->loadFile(f.writeFile(QStringLiteral("deutsch.lng"), germanRecord())));
        // Neither the start nor the load reads a dictionary: the first edit does.
        QVERIFY(!f.window->spelling().hasLoadedDictionary());
        f.openEntry(Section::Messages, 3);
        TextChange &dialog = f.window->textChange();
        QCOMPARE(underlinedWords(dialog), QStringList { "Dateii" });
        QVERIFY(f.window->spelling().hasLoadedDictionary());

        spellingItem(*f.window, QStringLiteral("en_US: English (United States)"))->trigger();
        // The dialog is still open, and its underlines follow the new language at once. "Die" is
        // missing from the list because it is an English word as well.
        QCOMPARE(underlinedWords(dialog), (QStringList { "Dateii", "wurde", "nicht", "gespeichert" }));
        spellingItem(*f.window, QStringLiteral("None"))->trigger();
        QCOMPARE(underlinedWords(dialog), QStringList());
        // With "None" there is no checker at all, so callers have to allow for null.
        QVERIFY(!dialog.spelling().checker());

        // A text still as the standard English is left alone.
        spellingItem(*f.window, QStringLiteral("de_DE: German (Germany)"))->trigger();
        f.openEntry(Section::Messages, 4);
        QCOMPARE(dialog.currentText(), QStringLiteral("Text Messages 4"));
        // German knows "Text" but not "Messages", which shows that this entry is being checked
        // before the standard text goes in.
        QCOMPARE(underlinedWords(dialog), QStringList { "Messages" });
        dialog.setCurrentText(dialog.standardText());
        QCOMPARE(underlinedWords(dialog), QStringList());
    }

    void personalWordsInTheDataFolder()
    {
        const QString list = SpellingChoice::personalWordList(QStringLiteral("de_DE"));
        // The slash makes sure the list lies inside the data folder and not in another one whose
        // name merely begins the same.
        QVERIFY2(list.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/'),
            qPrintable(list));
        QVERIFY(list.endsWith(QStringLiteral("de_DE.txt")));
        // A list left by an earlier run could already hold "Dateii"; the removal at the end clears
        // up after this run.
        QFile::remove(list);
        QVERIFY(f.window->loadFile(f.writeFile(QStringLiteral("de.lng"), germanRecord())));
        f.openEntry(Section::Messages, 3);
        // Opening the entry above is what loads the dictionary, so the checker exists only from
        // then on.
        QCOMPARE(f.window->spelling().checker()->personalWordList(), list);
        QString error;
        QVERIFY2(f.window->spelling().checker()->addToDictionary(QStringLiteral("Dateii"), error), qPrintable(error));
        QVERIFY(QFile::exists(list));
        QFile::remove(list);
    }

    void savedUnderAnotherNameKeepsItsLanguage()
    {
        QVERIFY(f.window->loadFile(f.writeFile(QStringLiteral("de.lng"), germanRecord())));
        spellingItem(*f.window, QStringLiteral("en_US: English (United States)"))->trigger();
        const QString copy = f.dir->filePath(QStringLiteral("deutsch-copy.lng"));
        // Queued before the save, which asks for the file name while it runs.
        f.prompter.fileDialogAnswers.enqueue(copy);
        f.window->mnuSave_Click();
        QVERIFY(QFile::exists(copy));
        f.restart();
        QVERIFY(f.window->loadFile(copy));
        // Neither the copy's name nor the C locale points to English, so this can only be the
        // choice carried over from de.lng when it was saved.
        QCOMPARE(f.window->spelling().language(), QStringLiteral("en_US"));
    }
};

QTEST_MAIN(TestSpellingLanguage)
#include "tst_spellinglanguage.moc"
