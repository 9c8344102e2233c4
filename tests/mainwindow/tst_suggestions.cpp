// Suggestions while a text is edited: the file's own translations of the
// same or similar English and those of the translation memories, best
// first; Ctrl+1 to Ctrl+5 put one in the box; Tools > Fill Exact Matches
// fills every untranslated entry with an exact match as one step; the
// memories are kept between runs, and one that does not read is reported
// and skipped.

#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "language/accesskey.h"
#include "language/translated.h"
#include "dialogs/memorydialog.h"
#include "memory/memoryservice.h"
#include "memory/translationmemory.h"
#include "mainwindow/memorycommands.h"
#include "mainwindow/codepagecommand.h"
#include "windowtesting.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoStack>

#include <optional>

using namespace orva;
using namespace orva::testing;

namespace {

// Two entries whose standard English is the same, the first one found.
std::pair<EntryRef, EntryRef> sameEnglish()
{
    const LanguageRecord standard = standardRecord();
    QHash<QString, EntryRef> seen;
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const QString english = standard.entry(section, i);
            if (!isToTranslate(english) || english.contains(QLatin1Char('&')))
                continue;
            const auto found = seen.constFind(english);
            if (found != seen.constEnd())
                return { *found, EntryRef { section, i } };
            seen.insert(english, { section, i });
        }
    }
    return {};
}

// An entry to translate whose English has an access key on a letter, no
// literal ampersand, a lower-case letter and two words or more.
EntryRef entryWithAccessKey()
{
    const LanguageRecord standard = standardRecord();
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const QString english = standard.entry(section, i);
            const qsizetype key = accessKeyPosition(english);
            if (isToTranslate(english) && key >= 0 && shownText(english).at(key).isLetter()
                && !english.contains(QLatin1String("&&")) && english.contains(QLatin1Char(' '))
                && english != english.toUpper() && !english.contains(QLatin1Char('\r')))
                return EntryRef { section, i };
        }
    }
    qFatal("no standard text has an access key");
}

// The English written another way: its access key on another letter, upper
// case, a line break or two spaces for its first space.
QString variantOf(const QString &english, const QString &variant)
{
    if (variant == QLatin1String("access key elsewhere")) {
        QString shown = shownText(english);
        const qsizetype key = accessKeyPosition(english);
        qsizetype other = 0;
        while (other < shown.size() && (other == key || !shown.at(other).isLetter()))
            ++other;
        return shown.insert(other, QLatin1Char('&'));
    }
    if (variant == QLatin1String("upper case"))
        return english.toUpper();
    QString changed = english;
    if (variant == QLatin1String("line break"))
        return changed.replace(changed.indexOf(QLatin1Char(' ')), 1, QStringLiteral("\r\n"));
    if (variant == QLatin1String("two spaces"))
        return changed.replace(changed.indexOf(QLatin1Char(' ')), 1, QStringLiteral("  "));
    return changed;
}

QStringList translationsOf(const QList<Suggestion> &suggestions)
{
    QStringList list;
    for (const Suggestion &suggestion : suggestions)
        list.append(suggestion.translation);
    return list;
}

// A file with nothing translated, as a translation starts.
LanguageRecord english()
{
    LanguageRecord record = standardRecord();
    record.setVersion(QStringLiteral("1.50"));
    return record;
}

QString tmx(const QList<std::pair<QString, QString>> &units, const QString &language = QStringLiteral("de"))
{
    QString body;
    for (const auto &[source, target] : units) {
        body += QStringLiteral("<tu><tuv xml:lang=\"en\"><seg>%1</seg></tuv><tuv xml:lang=\"%2\"><seg>%3</seg></tuv></tu>\n")
                    .arg(source.toHtmlEscaped(), language, target.toHtmlEscaped());
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n"
                          "<header srclang=\"en\" datatype=\"plaintext\" segtype=\"sentence\" adminlang=\"en\" "
                          "o-tmf=\"test\" creationtool=\"test\" creationtoolversion=\"1\"/>\n<body>\n%1</body>\n</tmx>\n")
        .arg(body);
}

} // namespace

class TestSuggestions : public QObject {
    Q_OBJECT

    WindowFixture f;
    QString m_file;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }

    QString writeText(const QString &name, const QString &text)
    {
        const QString path = f.dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(text.toUtf8());
        return path;
    }

    // Until the memories are read and indexed for the memory language: the
    // work runs beside the window's thread.
    void waitForMemories()
    {
        MemoryService &service = window().memoryCommands().memoryService();
        QTRY_VERIFY_WITH_TIMEOUT(
            !service.isBusy() && (!service.hasDatabase() || service.index(window().memoryCommands().memoryLanguage())), 20000);
    }

    void addMemories(const QStringList &paths)
    {
        window().memoryCommands().makeMemoryDialog()->addFiles(paths);
        waitForMemories();
    }

    static QString englishOf(const EntryRef &entry) { return standardRecord().entry(entry.section, entry.index); }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }

    void init()
    {
        f.init();
        QFile::remove(window().memoryCommands().memoryDatabase());
        m_file = f.writeFile(QStringLiteral("de.lng"), english());
        QVERIFY(window().loadFile(m_file));
        window().memoryCommands().setMemoryLanguage(QStringLiteral("de"));
    }

    void cleanup() { f.cleanup(); }

    void theFileOwnTranslationOfTheSameEnglishComesFirst()
    {
        const auto [first, second] = sameEnglish();
        QVERIFY(first != second);
        f.editThroughDialog(first.section, first.index, QStringLiteral("Gleich"));
        // Off until chosen: the dialog keeps the size it had.
        f.openEntry(second.section, second.index);
        TextChange &dialog = window().textChange();
        QVERIFY(!dialog.hasSuggestionsBox());
        const QSize plain = dialog.size();
        auto *item = window().findChild<QAction *>(QStringLiteral("mnuShowSuggestions"));
        QVERIFY(item && item->isCheckable() && !item->isChecked());
        item->trigger();
        QVERIFY(dialog.hasSuggestionsBox());
        QVERIFY(dialog.height() > plain.height());
        const QList<Suggestion> suggestions = window().textChange().suggestions();
        QVERIFY(!suggestions.isEmpty());
        QCOMPARE(suggestions.first().translation, QStringLiteral("Gleich"));
        QCOMPARE(suggestions.first().percent, 100);
        // The entry's own text is never suggested for it, and the dialog
        // keeps its size from text to text.
        const QSize shown = dialog.size();
        f.openEntry(first.section, first.index);
        for (const Suggestion &suggestion : window().textChange().suggestions())
            QVERIFY(suggestion.percent < 100 || suggestion.translation != QStringLiteral("Gleich"));
        QCOMPARE(dialog.size(), shown);
        // Remembered for the next run.
        f.restart();
        QVERIFY(window().textChange().hasSuggestionsBox());
        QVERIFY(window().findChild<QAction *>(QStringLiteral("mnuShowSuggestions"))->isChecked());
    }

    void memoriesGiveSimilarTextsAndNoneGivesNothing()
    {
        const EntryRef entry { Section::Messages, 10 };
        const QString english = englishOf(entry);
        QStringList words = english.split(QLatin1Char(' '));
        QVERIFY2(words.size() >= 4, qPrintable(english));
        words[1] = QStringLiteral("zebra");
        QVERIFY(!MemoryCommands::suggestionsShown());
        addMemories({ writeText(QStringLiteral("old.tmx"), tmx({ { words.join(QLatin1Char(' ')), QStringLiteral("Ähnlich") } })) });
        // A memory added is one to use: the suggestions show from now on.
        QVERIFY(MemoryCommands::suggestionsShown());
        const QList<Suggestion> similar = window().memoryCommands().suggestionsFor(entry);
        QCOMPARE(similar.size(), 1);
        QCOMPARE(similar.first().translation, QStringLiteral("Ähnlich"));
        QVERIFY2(similar.first().percent >= 50 && similar.first().percent < 100,
            qPrintable(QString::number(similar.first().percent)));
        QVERIFY(similar.first().origin.contains(QLatin1String("old.tmx")));

        // Another language's memory serves no German file.
        window().memoryCommands().setMemoryLanguage(QStringLiteral("fr"));
        QVERIFY(window().memoryCommands().suggestionsFor(entry).isEmpty());
        window().memoryCommands().setMemoryLanguage(QStringLiteral("de-DE"));
        waitForMemories();
        QCOMPARE(window().memoryCommands().suggestionsFor(entry).size(), 1);

        // Nothing like it anywhere: the box says so.
        f.openEntry(entry.section, entry.index);
        f.openEntry(Section::Common, 0);
        QVERIFY(window().textChange().suggestions().isEmpty());
        const auto *list = window().textChange().findChild<QTreeWidget *>(QStringLiteral("lstSuggestions"));
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("No suggestions for this text."));
    }

    void ctrlDigitPutsASuggestionInTheBox()
    {
        const EntryRef entry { Section::Messages, 12 };
        addMemories({ writeText(QStringLiteral("m.tmx"), tmx({ { englishOf(entry), QStringLiteral("Vorschlag eins") } })) });
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        f.openEntry(entry.section, entry.index);
        TextChange &dialog = window().textChange();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.suggestions().size(), 1);
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QTest::keyClick(box, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(dialog.currentText(), QStringLiteral("Vorschlag eins"));
        QVERIFY(dialog.isEdited());
        // A key without a suggestion changes nothing.
        QTest::keyClick(box, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(dialog.currentText(), QStringLiteral("Vorschlag eins"));
        // The box's own undo takes the suggestion back.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dialog.currentText(), englishOf(entry));
        QTest::keyClick(box, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(dialog.currentText(), QStringLiteral("Vorschlag eins"));
        dialog.cmdClose_Click();
        QCOMPARE(document().text(entry.section, entry.index), QStringLiteral("Vorschlag eins"));
        QCOMPARE(window().history().stack().count(), 1);
    }

    void fillExactMatchesIsOneStep()
    {
        const auto [first, second] = sameEnglish();
        f.editThroughDialog(first.section, first.index, QStringLiteral("Gleich"));
        const EntryRef fromMemory { Section::Messages, 14 };
        const EntryRef similarOnly { Section::Messages, 15 };
        addMemories({ writeText(QStringLiteral("m.tmx"),
            tmx({ { englishOf(fromMemory), QStringLiteral("Aus dem Speicher") },
                { englishOf(similarOnly) + QStringLiteral(" zebra"), QStringLiteral("Nur ähnlich") } })) });
        QUndoStack &stack = window().history().stack();
        const int steps = stack.count();

        const int filled = window().memoryCommands().fillExactMatches();
        QVERIFY2(filled >= 2, qPrintable(QString::number(filled)));
        QCOMPARE(document().text(second.section, second.index), QStringLiteral("Gleich"));
        QCOMPARE(document().text(fromMemory.section, fromMemory.index), QStringLiteral("Aus dem Speicher"));
        // Only exact matches fill.
        QCOMPARE(document().text(similarOnly.section, similarOnly.index), englishOf(similarOnly));
        QCOMPARE(stack.count(), steps + 1);
        QVERIFY(document().isModified());

        stack.undo();
        QCOMPARE(document().text(second.section, second.index), englishOf(second));
        QCOMPARE(document().text(fromMemory.section, fromMemory.index), englishOf(fromMemory));
        QCOMPARE(document().text(first.section, first.index), QStringLiteral("Gleich"));
        stack.redo();
        QCOMPARE(document().text(fromMemory.section, fromMemory.index), QStringLiteral("Aus dem Speicher"));

        // Nothing left to fill: no step, and the status bar says so.
        window().memoryCommands().mnuFillExactMatches_Click();
        QCOMPARE(stack.count(), steps + 1);
        QCOMPARE(window().statusBar()->currentMessage(), QStringLiteral("No untranslated text has an exact match."));
    }

    // Fill Exact Matches takes the same English only, wherever its access
    // key goes; a 100 % match of another case, spacing or line breaks is
    // offered in the edit dialog and left for the translator to judge.
    void fillTakesTheSameEnglishOnly_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("filled");
        QTest::newRow("the same") << QStringLiteral("the same") << true;
        QTest::newRow("access key elsewhere") << QStringLiteral("access key elsewhere") << true;
        QTest::newRow("upper case") << QStringLiteral("upper case") << false;
        QTest::newRow("line break") << QStringLiteral("line break") << false;
        QTest::newRow("two spaces") << QStringLiteral("two spaces") << false;
    }
    void fillTakesTheSameEnglishOnly()
    {
        QFETCH(QString, variant);
        QFETCH(bool, filled);
        const EntryRef entry = entryWithAccessKey();
        const QString english = englishOf(entry);
        const QString written = variantOf(english, variant);
        QCOMPARE(written == english, variant == QLatin1String("the same"));
        addMemories({ writeText(QStringLiteral("m.tmx"), tmx({ { written, QStringLiteral("Aus dem Speicher") } })) });
        const int steps = window().history().stack().count();

        window().memoryCommands().mnuFillExactMatches_Click();
        QCOMPARE(document().text(entry.section, entry.index),
            filled ? QStringLiteral("Aus dem Speicher") : englishOf(entry));
        QCOMPARE(window().history().stack().count(), steps + (filled ? 1 : 0));
        const QList<Suggestion> offered = window().memoryCommands().suggestionsFor(entry);
        QCOMPARE(translationsOf(offered), QStringList { "Aus dem Speicher" });
        QCOMPARE(offered.first().percent, 100);
    }

    // The very English ranks first among equal percentages, then the same
    // words with the access key elsewhere or none: "&Bestellungen" before
    // "Bestellungen" for "&Orders".
    void theVeryEnglishComesFirst()
    {
        const EntryRef entry = entryWithAccessKey();
        const QString english = englishOf(entry);
        addMemories({ writeText(QStringLiteral("m.tmx"),
            tmx({ { english.toUpper(), QStringLiteral("Gross") }, { shownText(english), QStringLiteral("Ohne Taste") },
                { english, QStringLiteral("Mit Taste") } })) });
        QCOMPARE(translationsOf(window().memoryCommands().suggestionsFor(entry)), (QStringList { "Mit Taste", "Ohne Taste", "Gross" }));
        f.openEntry(entry.section, entry.index);
        window().textChange().useSuggestion(0);
        QCOMPARE(window().textChange().currentText(), QStringLiteral("Mit Taste"));
    }

    void memoriesAreKeptBetweenRuns()
    {
        const EntryRef entry { Section::Messages, 16 };
        // An older release of the same language is a memory too.
        LanguageRecord older = english();
        older.setEntry(entry.section, entry.index, QStringLiteral("Aus der alten Datei"));
        const QString olderPath = f.writeFile(QStringLiteral("old-de.lng"), older);
        // Its name is no language's: it is taken once the translator says so.
        f.prompter.yesNoAnswers.enqueue(true);
        addMemories({ olderPath });
        QCOMPARE(f.prompter.questions, QStringList { "old-de.lng names no language. Use it as a memory of de?" });
        QCOMPARE(window().memoryCommands().suggestionsFor(entry).value(0).translation, QStringLiteral("Aus der alten Datei"));

        f.restart();
        QVERIFY(window().loadFile(m_file));
        QCOMPARE(window().memoryCommands().memories().files().size(), 1);
        waitForMemories();
        QCOMPARE(window().memoryCommands().suggestionsFor(entry).value(0).translation, QStringLiteral("Aus der alten Datei"));
        QCOMPARE(window().memoryCommands().memoryLanguage(), QStringLiteral("de"));
    }

    // Two memories of one name are told apart by their folders.
    void theListNamesEachMemorysFolder()
    {
        const EntryRef entry { Section::Messages, 18 };
        QVERIFY(QDir(f.dir->path()).mkpath(QStringLiteral("release1")));
        QVERIFY(QDir(f.dir->path()).mkpath(QStringLiteral("release2")));
        const QString first = writeText(QStringLiteral("release1/de.tmx"), tmx({ { englishOf(entry), QStringLiteral("Eins") } }));
        const QString second = writeText(QStringLiteral("release2/de.tmx"), tmx({ { englishOf(entry), QStringLiteral("Zwei") } }));
        const std::unique_ptr<MemoryDialog> memories = window().memoryCommands().makeMemoryDialog();
        memories->addFiles({ first, second });
        waitForMemories();
        QTreeWidget &list = memories->list();
        QCOMPARE(list.topLevelItemCount(), 2);
        QCOMPARE(list.headerItem()->text(4), QStringLiteral("Folder"));
        QSet<QString> folders;
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(list.topLevelItem(row)->text(0), QStringLiteral("de.tmx"));
            folders.insert(list.topLevelItem(row)->text(4));
        }
        QCOMPARE(folders,
            (QSet<QString> { QDir::toNativeSeparators(QFileInfo(first).absolutePath()),
                QDir::toNativeSeparators(QFileInfo(second).absolutePath()) }));
    }

    void aMemoryThatDoesNotReadIsReportedAndSkipped()
    {
        const EntryRef entry { Section::Messages, 18 };
        const QString good = writeText(QStringLiteral("good.tmx"), tmx({ { englishOf(entry), QStringLiteral("Gut") } }));
        const QString broken = writeText(QStringLiteral("broken.tmx"), QStringLiteral("<tmx><body><tu>"));
        const QString missing = f.dir->filePath(QStringLiteral("missing.po"));
        const std::unique_ptr<MemoryDialog> memories = window().memoryCommands().makeMemoryDialog();
        MemoryDialog &dialog = *memories;
        dialog.addFiles({ broken, good, missing });
        waitForMemories();
        QCOMPARE(dialog.list().topLevelItemCount(), 3);
        QStringList states;
        for (int row = 0; row < 3; ++row)
            states.append(dialog.list().topLevelItem(row)->text(0) + u'=' + dialog.list().topLevelItem(row)->text(3));
        const QString listed = states.join(u'\n');
        QVERIFY2(listed.contains(QLatin1String("good.tmx=Read")), qPrintable(listed));
        QVERIFY2(!listed.contains(QLatin1String("broken.tmx=Read")), qPrintable(listed));
        QVERIFY2(!listed.contains(QLatin1String("missing.po=Read")), qPrintable(listed));
        QCOMPARE(window().memoryCommands().suggestionsFor(entry).value(0).translation, QStringLiteral("Gut"));

        // Gone from disk since: reread says so, and nothing of it is suggested.
        QVERIFY(QFile::remove(good));
        dialog.reread();
        waitForMemories();
        QVERIFY(window().memoryCommands().suggestionsFor(entry).isEmpty());
        QVERIFY(f.prompter.unexpected.isEmpty());
    }

    // Memories added while the database is out of reach live for the
    // session only: at the end the translator hears how many are lost and
    // why; where the database keeps them, nothing is said.
    void tellsOfMemoriesNotKeptAtTheEnd_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of reach") << false
                                      << QStringLiteral("1 translation memory added in this session could not be kept");
        QTest::newRow("kept") << true << QString();
    }
    void tellsOfMemoriesNotKeptAtTheEnd()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, message);
        const QString database = window().memoryCommands().memoryDatabase();
        // A folder where the database would be: it cannot be opened.
        if (!reachable)
            QVERIFY(QDir().mkpath(database));
        const auto removeFolder = qScopeGuard([&] {
            if (!reachable)
                QDir(database).removeRecursively();
        });
        const EntryRef entry { Section::Messages, 18 };
        addMemories({ writeText(QStringLiteral("kept.tmx"), tmx({ { englishOf(entry), QStringLiteral("Gut") } })) });
        QCOMPARE(window().memoryCommands().suggestionsFor(entry).value(0).translation, QStringLiteral("Gut"));
        QVERIFY(f.prompter.messages.isEmpty());

        QVERIFY(window().close());
        if (message.isEmpty()) {
            QCOMPARE(f.prompter.messages, QStringList());
        } else {
            QCOMPARE(f.prompter.messages.size(), 1);
            const QString told = f.prompter.messages.first();
            QVERIFY2(told.startsWith(message), qPrintable(told));
            QVERIFY2(told.contains(QDir::toNativeSeparators(database) + QStringLiteral(" cannot be opened")),
                qPrintable(told));
            QCOMPARE(f.prompter.messageParents.first(), &window());
        }
    }

    // The fill takes the memories of the file's language only: chosen for
    // it, or given by its name (or its spelling language's). A language the
    // locale only guesses would fill every match unseen: the fill then takes
    // the file's own translations and says why it took no memories.
    void theFillTakesMemoriesOfTheFilesLanguageOnly_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("throughTheDialog"); // the memory added in Tools > Translation Memories
        QTest::addColumn<bool>("memoriesUsed");
        QTest::newRow("the locale's guess only") << QStringLiteral("translation.lng") << QString() << false << false;
        QTest::newRow("chosen for the file")
            << QStringLiteral("translation.lng") << QStringLiteral("de") << false << true;
        QTest::newRow("named by the file") << QStringLiteral("de.lng") << QString() << false << true;
        QTest::newRow("named by the file in English") << QStringLiteral("German.lng") << QString() << false << true;
        // Adding memories for the language the dialog shows chooses it.
        QTest::newRow("memories added for the file") << QStringLiteral("translation.lng") << QString() << true << true;
    }
    void theFillTakesMemoriesOfTheFilesLanguageOnly()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, chosen);
        QFETCH(bool, throughTheDialog);
        QFETCH(bool, memoriesUsed);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        QVERIFY(window().loadFile(f.writeFile(fileName, english())));
        if (!chosen.isEmpty())
            window().memoryCommands().setMemoryLanguage(chosen);
        QCOMPARE(window().memoryCommands().memoryLanguage().left(2), QStringLiteral("de"));
        QCOMPARE(window().memoryCommands().fileMemoryLanguage().has_value(), memoriesUsed && !throughTheDialog);
        const auto [first, second] = sameEnglish();
        f.editThroughDialog(first.section, first.index, QStringLiteral("Gleich"));
        const EntryRef fromMemory { Section::Messages, 14 };
        const QString memory = writeText(
            QStringLiteral("m.tmx"), tmx({ { englishOf(fromMemory), QStringLiteral("Aus dem Speicher") } }));
        if (throughTheDialog)
            window().memoryCommands().makeMemoryDialog()->addFiles({ memory });
        else
            window().memoryCommands().memoryService().add({ memory }, QStringLiteral("de"));
        waitForMemories();
        QCOMPARE(window().memoryCommands().fileMemoryLanguage().has_value(), memoriesUsed);

        window().memoryCommands().mnuFillExactMatches_Click();
        QCOMPARE(document().text(second.section, second.index), QStringLiteral("Gleich"));
        QCOMPARE(document().text(fromMemory.section, fromMemory.index),
            memoriesUsed ? QStringLiteral("Aus dem Speicher") : englishOf(fromMemory));
        const QString message = window().statusBar()->currentMessage();
        const QString unused
            = QStringLiteral(" Memories were not used: choose the file's language in Tools > Translation Memories.");
        QVERIFY2(message.endsWith(unused) != memoriesUsed, qPrintable(message));
        QVERIFY2(message.contains(QLatin1String(" filled from ")), qPrintable(message));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // A memory file's own language decides: one of another language is
    // listed with the reason and gives nothing; one that names none is
    // asked about when added.
    void memoriesOfAnotherLanguageAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language"); // of the PO header or the TMX variants
        QTest::addColumn<int>("answer"); // to the question: -1 none asked, 0 no, 1 yes
        QTest::addColumn<QString>("state");
        QTest::newRow("PO in French") << QStringLiteral("fr.po") << QStringLiteral("fr") << -1
                                      << QStringLiteral(
                                             "holds translations into fr (its Language header), not into de.");
        QTest::newRow("PO in German") << QStringLiteral("de.po") << QStringLiteral("de_DE") << -1
                                      << QStringLiteral("Read");
        QTest::newRow("TMX in French") << QStringLiteral("fr.tmx") << QStringLiteral("fr") << -1
                                       << QStringLiteral("holds no translations into de.");
        QTest::newRow("PO naming none, taken") << QStringLiteral("cs.po") << QString() << 1 << QStringLiteral("Read");
        QTest::newRow("PO naming none, not taken")
            << QStringLiteral("cs.po") << QString() << 0
            << QStringLiteral("cs.po names no language and was not taken as a memory of de.");
    }
    void memoriesOfAnotherLanguageAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(int, answer);
        QFETCH(QString, state);
        const EntryRef entry = entryWithAccessKey();
        QString memory;
        if (name.endsWith(QLatin1String(".tmx"))) {
            memory = tmx({ { englishOf(entry), QStringLiteral("&Commandes") } }, language);
        } else {
            memory = QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n");
            if (!language.isEmpty())
                memory += QStringLiteral("\"Language: %1\\n\"\n").arg(language);
            memory += QStringLiteral("\nmsgid \"%1\"\nmsgstr \"&Commandes\"\n").arg(englishOf(entry));
        }
        if (answer >= 0)
            f.prompter.yesNoAnswers.enqueue(answer == 1);
        const std::unique_ptr<MemoryDialog> dialog = window().memoryCommands().makeMemoryDialog();
        dialog->addFiles({ writeText(name, memory) });
        waitForMemories();
        QCOMPARE(f.prompter.questions,
            answer < 0 ? QStringList()
                       : QStringList { name + QStringLiteral(" names no language. Use it as a memory of de?") });
        QCOMPARE(dialog->list().topLevelItemCount(), 1);
        const QString listed = dialog->list().topLevelItem(0)->text(3);
        QVERIFY2(listed.endsWith(state), qPrintable(listed));
        QCOMPARE(translationsOf(window().memoryCommands().suggestionsFor(entry)).contains(QStringLiteral("&Commandes")),
            state == QLatin1String("Read"));
    }

    // An open dialog's suggestions follow the file's own translations,
    // whatever changes them, looked up once for all the changes of a turn
    // of the event loop.
    void suggestionsFollowTheTexts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("before"); // the other entry's translation suggested, or none
        QTest::addColumn<QString>("after");
        QTest::newRow("a text") << QStringLiteral("a text") << QString() << QStringLiteral("Cr\u00e8me");
        QTest::newRow("a batch") << QStringLiteral("a batch") << QString() << QStringLiteral("Cr\u00e8me");
        QTest::newRow("undo") << QStringLiteral("undo") << QStringLiteral("Cr\u00e8me") << QString();
        QTest::newRow("another code page")
            << QStringLiteral("another code page") << QStringLiteral("Cr\u00e8me") << QStringLiteral("Cr\u010dme");
    }
    void suggestionsFollowTheTexts()
    {
        QFETCH(QString, change);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const auto [first, second] = sameEnglish();
        // Every entry of Messages but those two, for a batch of many.
        QList<TextEdit> many;
        for (int i = 0; i < 40; ++i) {
            if (EntryRef { Section::Messages, i } != first && EntryRef { Section::Messages, i } != second)
                many.append({ { Section::Messages, i }, QStringLiteral("Text %1").arg(i) });
        }
        if (change == QLatin1String("another code page")) {
            LanguageRecord record = english();
            record.setEntry(first.section, first.index, QStringLiteral("Cr\u00e8me"));
            QVERIFY(window().loadFile(f.writeFile(QStringLiteral("cs.lng"), record)));
        } else if (change == QLatin1String("undo")) {
            many.append({ first, QStringLiteral("Cr\u00e8me") });
            QCOMPARE(document().applyBatch(QStringLiteral("Fill"), many).size(), many.size());
        }
        window().memoryCommands().setSuggestionsShown(true);
        f.openEntry(second.section, second.index);
        TextChange &dialog = window().textChange();
        const auto suggested = [&, first = first] {
            for (const Suggestion &suggestion : dialog.suggestions()) {
                if (suggestion.entry == first)
                    return suggestion.translation;
            }
            return QString();
        };
        QCOMPARE(suggested(), before);
        auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("lstSuggestions"));
        QVERIFY(list);
        QSignalSpy refills(list->model(), &QAbstractItemModel::modelReset);

        if (change == QLatin1String("a text")) {
            QVERIFY(document().setText(first.section, first.index, QStringLiteral("Cr\u00e8me")));
        } else if (change == QLatin1String("a batch")) {
            many.append({ first, QStringLiteral("Cr\u00e8me") });
            QCOMPARE(document().applyBatch(QStringLiteral("Fill"), many).size(), many.size());
        } else if (change == QLatin1String("undo")) {
            window().history().stack().undo();
        } else {
            window().codePageCommands().setCodePageChoice(1250);
        }
        QTRY_COMPARE(suggested(), after);
        QTest::qWait(20);
        QCOMPARE(refills.size(), 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.target(), document().entry(second.section, second.index));
    }

    // A suggestion for other English shows that English below its text,
    // and in its tip; one for the very English does not.
    void suggestionsShowTheEnglishTheyTranslate()
    {
        const EntryRef entry { Section::Messages, 10 };
        const QString english = englishOf(entry);
        QStringList words = english.split(QLatin1Char(' '));
        words[1] = QStringLiteral("zebra");
        const QString similar = words.join(QLatin1Char(' '));
        addMemories({ writeText(QStringLiteral("m.tmx"),
            tmx({ { english, QStringLiteral("Gleich") }, { similar, QStringLiteral("\u00c4hnlich") } })) });
        f.openEntry(entry.section, entry.index);
        const auto *list = window().textChange().findChild<QTreeWidget *>(QStringLiteral("lstSuggestions"));
        QCOMPARE(list->topLevelItemCount(), 2);
        const QTreeWidgetItem *same = list->topLevelItem(0);
        const QTreeWidgetItem *alike = list->topLevelItem(1);
        QCOMPARE(same->text(2), QStringLiteral("Gleich"));
        QCOMPARE(same->toolTip(2), QStringLiteral("Gleich"));
        QCOMPARE(alike->text(2), QStringLiteral("\u00c4hnlich"));
        QVERIFY2(
            alike->toolTip(2).endsWith(QStringLiteral("English there: ") + similar), qPrintable(alike->toolTip(2)));
        // The English takes a line of its own.
        QVERIFY(list->visualItemRect(alike).height() > list->visualItemRect(same).height());
        // Every row is in sight.
        QVERIFY(list->viewport()->rect().contains(list->visualItemRect(alike)));
    }

    // The memories are read and indexed beside the window's thread: until
    // their index is there, the dialog shows the file's own suggestions and
    // says the memories are being read; then it looks up again, for the
    // entry it shows by then. The fill waits for them.
    void theMemoriesAreIndexedBesideTheWindow()
    {
        const EntryRef a { Section::Messages, 12 };
        const EntryRef b { Section::Messages, 14 };
        addMemories({ writeText(QStringLiteral("m.tmx"),
            tmx({ { englishOf(a), QStringLiteral("F\u00fcr A") }, { englishOf(b), QStringLiteral("F\u00fcr B") } })) });
        // As after any change of the memories: the index is built anew.
        window().memoryCommands().memoriesChanged();
        f.openEntry(a.section, a.index);
        TextChange &dialog = window().textChange();
        QVERIFY(dialog.isReadingMemories());
        QCOMPARE(dialog.suggestions(), QList<Suggestion>());
        const auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("lstSuggestions"));
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("Reading translation memories..."));

        // Another entry before the index is there: what comes is for it.
        f.openEntry(b.section, b.index);
        QTRY_VERIFY(!dialog.isReadingMemories());
        QCOMPARE(translationsOf(dialog.suggestions()), QStringList { "F\u00fcr B" });
        QCOMPARE(list->topLevelItemCount(), 1);
        // Suggestions looked up for another entry are not shown in this one.
        dialog.setSuggestions(document().entry(a.section, a.index), window().memoryCommands().suggestionsFor(a));
        QCOMPARE(translationsOf(dialog.suggestions()), QStringList { "F\u00fcr B" });
        dialog.reject();

        window().memoryCommands().memoriesChanged();
        window().memoryCommands().mnuFillExactMatches_Click();
        QCOMPARE(document().text(a.section, a.index), QStringLiteral("F\u00fcr A"));
        QCOMPARE(document().text(b.section, b.index), QStringLiteral("F\u00fcr B"));
        QCOMPARE(f.prompter.progresses.last().label, QStringLiteral("Reading translation memories..."));
        QVERIFY(f.prompter.progresses.last().ended);
    }
};

QTEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
