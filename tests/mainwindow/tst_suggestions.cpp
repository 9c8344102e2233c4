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
#include "mainwindow/memorydialog.h"
#include "memory/translationmemory.h"
#include "windowtesting.h"

#include <QPlainTextEdit>
#include <QAction>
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

    void addMemories(const QStringList &paths)
    {
        window().makeMemoryDialog()->addFiles(paths);
    }

    static QString englishOf(const EntryRef &entry) { return standardRecord().entry(entry.section, entry.index); }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }

    void init()
    {
        f.init();
        QFile::remove(window().memoryDatabase());
        m_file = f.writeFile(QStringLiteral("de.lng"), english());
        QVERIFY(window().loadFile(m_file));
        window().setMemoryLanguage(QStringLiteral("de"));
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
        QVERIFY(!ORVATEXT::suggestionsShown());
        addMemories({ writeText(QStringLiteral("old.tmx"), tmx({ { words.join(QLatin1Char(' ')), QStringLiteral("Ähnlich") } })) });
        // A memory added is one to use: the suggestions show from now on.
        QVERIFY(ORVATEXT::suggestionsShown());
        const QList<Suggestion> similar = window().suggestionsFor(entry);
        QCOMPARE(similar.size(), 1);
        QCOMPARE(similar.first().translation, QStringLiteral("Ähnlich"));
        QVERIFY2(similar.first().percent >= 50 && similar.first().percent < 100,
            qPrintable(QString::number(similar.first().percent)));
        QVERIFY(similar.first().origin.contains(QLatin1String("old.tmx")));

        // Another language's memory serves no German file.
        window().setMemoryLanguage(QStringLiteral("fr"));
        QVERIFY(window().suggestionsFor(entry).isEmpty());
        window().setMemoryLanguage(QStringLiteral("de-DE"));
        QCOMPARE(window().suggestionsFor(entry).size(), 1);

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

        const int filled = window().fillExactMatches();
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
        window().mnuFillExactMatches_Click();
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

        window().mnuFillExactMatches_Click();
        QCOMPARE(document().text(entry.section, entry.index),
            filled ? QStringLiteral("Aus dem Speicher") : englishOf(entry));
        QCOMPARE(window().history().stack().count(), steps + (filled ? 1 : 0));
        const QList<Suggestion> offered = window().suggestionsFor(entry);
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
        QCOMPARE(translationsOf(window().suggestionsFor(entry)), (QStringList { "Mit Taste", "Ohne Taste", "Gross" }));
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
        addMemories({ olderPath });
        QCOMPARE(window().suggestionsFor(entry).value(0).translation, QStringLiteral("Aus der alten Datei"));

        f.restart();
        QVERIFY(window().loadFile(m_file));
        QCOMPARE(window().memories().files().size(), 1);
        QCOMPARE(window().suggestionsFor(entry).value(0).translation, QStringLiteral("Aus der alten Datei"));
        QCOMPARE(window().memoryLanguage(), QStringLiteral("de"));
    }

    void aMemoryThatDoesNotReadIsReportedAndSkipped()
    {
        const EntryRef entry { Section::Messages, 18 };
        const QString good = writeText(QStringLiteral("good.tmx"), tmx({ { englishOf(entry), QStringLiteral("Gut") } }));
        const QString broken = writeText(QStringLiteral("broken.tmx"), QStringLiteral("<tmx><body><tu>"));
        const QString missing = f.dir->filePath(QStringLiteral("missing.po"));
        const std::unique_ptr<MemoryDialog> memories = window().makeMemoryDialog();
        MemoryDialog &dialog = *memories;
        dialog.addFiles({ broken, good, missing });
        QCOMPARE(dialog.list().topLevelItemCount(), 3);
        QStringList states;
        for (int row = 0; row < 3; ++row)
            states.append(dialog.list().topLevelItem(row)->text(0) + u'=' + dialog.list().topLevelItem(row)->text(3));
        const QString listed = states.join(u'\n');
        QVERIFY2(listed.contains(QLatin1String("good.tmx=Read")), qPrintable(listed));
        QVERIFY2(!listed.contains(QLatin1String("broken.tmx=Read")), qPrintable(listed));
        QVERIFY2(!listed.contains(QLatin1String("missing.po=Read")), qPrintable(listed));
        QCOMPARE(window().suggestionsFor(entry).value(0).translation, QStringLiteral("Gut"));

        // Gone from disk since: reread says so, and nothing of it is suggested.
        QVERIFY(QFile::remove(good));
        dialog.reread();
        QVERIFY(window().suggestionsFor(entry).isEmpty());
        QVERIFY(f.prompter.unexpected.isEmpty());
    }
};

QTEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
