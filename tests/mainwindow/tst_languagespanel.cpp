// Tools > Languages Panel: the other language files of the open file's
// folder, each read in the code page its bytes suggest, the current entry's
// text of each, a file that does not read listed with its reason, and each
// file read once until it changes; and the Warnings panel's box for the
// differences across those languages.

#include "document/editcontroller.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "languageset/languagefolder.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/warningscommands.h"
#include "views/languagespanel.h"
#include "views/warningspanel.h"
#include "windowtesting.h"

#include <QCheckBox>
#include <QMap>
#include <QSemaphore>
#include <QStatusBar>
#include <QTreeWidget>

#include <atomic>
#include <memory>
#include <thread>

using namespace orva;
using namespace orva::testing;

namespace {

CodePage page(int number)
{
    return *CodePage::fromNumber(number);
}

// Entries whose texts tell a script: enough of them for the guess.
const QList<EntryRef> &telling()
{
    static const QList<EntryRef> entries = [] {
        QList<EntryRef> list;
        for (int i = 0; i < 12; ++i)
            list.append({ Section::Messages, i });
        return list;
    }();
    return entries;
}

LanguageRecord withTexts(const QString &mark, const QStringList &words)
{
    LanguageRecord record = translated(mark);
    for (int i = 0; i < telling().size(); ++i) {
        const EntryRef entry = telling().at(i);
        record.setEntry(entry.section, entry.index, words.at(i % words.size()) + QStringLiteral(" %1").arg(i));
    }
    return record;
}

LanguageRecord russian()
{
    return withTexts(QStringLiteral("ru"),
        { QStringLiteral("Сохранить изменения в файле"), QStringLiteral("Открыть существующий документ"),
            QStringLiteral("Ошибка при чтении данных"), QStringLiteral("Печать списка клиентов") });
}

LanguageRecord japanese()
{
    return withTexts(QStringLiteral("ja"),
        { QStringLiteral("ファイルを保存しますか"), QStringLiteral("既存の文書を開きます"),
            QStringLiteral("データの読み込みエラー"), QStringLiteral("顧客リストを印刷") });
}

LanguageRecord french()
{
    return withTexts(QStringLiteral("fr"),
        { QStringLiteral("Enregistrer les modifications"), QStringLiteral("Ouvrir un document créé"),
            QStringLiteral("Erreur à la lecture des données"), QStringLiteral("Imprimer la liste des clients") });
}

QStringList column(const QTreeWidget &list, int col)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts.append(list.topLevelItem(row)->text(col));
    return texts;
}

// The line of the file of that name, with or without its mark.
QTreeWidgetItem *fileLine(const QTreeWidget &list, const QString &name)
{
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = list.topLevelItem(row);
        if (item->text(0) == name || item->text(0).startsWith(name + QStringLiteral(" (")))
            return item;
    }
    return nullptr;
}

// The Warnings panel's lines of findings across languages: "Messages 40
// across-ending", with the finding's message in tooltips.
QMap<QString, QString> acrossLines(const WarningsPanel &warnings)
{
    QMap<QString, QString> lines;
    for (int row = 0; row < warnings.list().topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = warnings.list().topLevelItem(row);
        if (item->text(2).startsWith(QLatin1String("across-")))
            lines.insert(item->text(0) + u' ' + item->text(1) + u' ' + item->text(2), item->toolTip(2));
    }
    return lines;
}

// Holds the folder's reading up until the test lets each file through,
// counting the files it was asked for. Shared with the reader, which may
// outlive the test function with the window.
struct Gate {
    QSemaphore open;
    QSemaphore started;
    std::atomic<int> asked { 0 };
};

LanguageFolder::Reader heldReader(const std::shared_ptr<Gate> &gate)
{
    return [gate](const QString &path, const CodePage &fallback) {
        ++gate->asked;
        gate->started.release();
        gate->open.acquire();
        return readSetMember(path, std::nullopt, fallback);
    };
}

QString lineName(const EntryRef &entry, const char *check)
{
    const QString heading
        = sectionHeading(entry.section).isEmpty() ? sectionName(entry.section) : sectionHeading(entry.section);
    return QStringLiteral("%1 %2 %3").arg(heading).arg(entry.index).arg(QLatin1String(check));
}

} // namespace

class TestLanguagesPanel : public QObject {
    Q_OBJECT

    WindowFixture f;
    QString m_german;

    ORVATEXT &window() const { return *f.window; }

    LanguagesPanel &panel()
    {
        if (!window().languagesCommands().languagesPanel() || !window().languagesCommands().languagesPanel()->isVisible())
            window().languagesCommands().mnuLanguagesPanel_Click();
        return *window().languagesCommands().languagesPanel();
    }

    void showEntry(const EntryRef &entry)
    {
        window().grid().setRow(entry.index + 1);
        window().grid().setCol(gridColumnOf(entry.section));
    }

    WarningsPanel &acrossShown()
    {
        if (!window().warningsCommands().warningsPanel() || !window().warningsCommands().warningsPanel()->isVisible())
            window().warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel &warnings = *window().warningsCommands().warningsPanel();
        panel();
        warnings.acrossShown().setChecked(true);
        return warnings;
    }

    // Four of the six other files of the folder end an entry with a colon;
    // the open file does not.
    EntryRef writeColonsInFourFiles()
    {
        const EntryRef entry { Section::Messages, 40 };
        for (const char *name : { "es", "it", "pt", "fr" }) {
            LanguageRecord record = translated(QString::fromLatin1(name));
            record.setEntry(entry.section, entry.index, QStringLiteral("%1 texto:").arg(QLatin1String(name)));
            f.writeFile(QStringLiteral("%1.lng").arg(QLatin1String(name)), record, page(1252));
        }
        return entry;
    }

    // Ticks or clears a file's box as a person does: the line made
    // current, then Space.
    void pressBoxOf(const QString &name)
    {
        QTreeWidget &list = panel().list();
        QTreeWidgetItem *item = fileLine(list, name);
        QVERIFY2(item, qPrintable(name));
        const Qt::CheckState before = item->checkState(0);
        list.setCurrentItem(item);
        QTest::keyClick(&list, Qt::Key_Space);
        // The list is filled again once the choice is made.
        QTRY_VERIFY(fileLine(panel().list(), name) && fileLine(panel().list(), name)->checkState(0) != before);
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }

    void init()
    {
        f.init();
        // A release folder: German being edited, three other languages in
        // three code pages, and a file that is no language file.
        m_german = f.writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        f.writeFile(QStringLiteral("ru.lng"), russian(), page(1251));
        f.writeFile(QStringLiteral("ja.lng"), japanese(), page(932));
        f.writeFile(QStringLiteral("fr.lng"), french(), page(1252));
        QFile broken(f.dir->filePath(QStringLiteral("broken.lng")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\x05\x00" "1.50" "garbage that ends early");
        broken.close();
        QVERIFY(window().loadFile(m_german));
        window().show();
    }

    void cleanup() { f.cleanup(); }

    void listsEachFileInTheCodePageItsBytesSuggest()
    {
        showEntry(telling().at(1));
        QTreeWidget &list = panel().list();
        // The open file is not among them; the rest by name.
        QCOMPARE(column(list, 0),
            (QStringList { QStringLiteral("broken.lng"), QStringLiteral("fr.lng"), QStringLiteral("ja.lng"),
                QStringLiteral("ru.lng") }));
        QCOMPARE(column(list, 1), (QStringList { QString(), QStringLiteral("1252"), QStringLiteral("932"),
                                      QStringLiteral("1251") }));
        QCOMPARE(list.topLevelItem(1)->text(2), french().entry(Section::Messages, 1));
        QCOMPARE(list.topLevelItem(2)->text(2), japanese().entry(Section::Messages, 1));
        QCOMPARE(list.topLevelItem(3)->text(2), russian().entry(Section::Messages, 1));
        // The broken file says why, and blocks nothing.
        QVERIFY2(list.topLevelItem(0)->text(2).startsWith(QLatin1String("Does not read: ")),
            qPrintable(list.topLevelItem(0)->text(2)));
        QVERIFY(list.topLevelItem(0)->text(2).size() > QStringLiteral("Does not read: ").size());

        // The panel follows the grid's current cell.
        showEntry({ Section::Common, 2 });
        QCOMPARE(list.topLevelItem(1)->text(2), french().entry(Section::Common, 2));
        QCOMPARE(list.topLevelItem(3)->text(2), russian().entry(Section::Common, 2));
    }

    void readsAFileOnceUntilItChanges()
    {
        showEntry(telling().at(0));
        panel();
        LanguageFolder &folder = window().languagesCommands().languageFolder();
        const int first = folder.readings();
        QCOMPARE(first, 4);
        for (int i = 0; i < 5; ++i)
            showEntry({ Section::Messages, i });
        window().languagesCommands().mnuLanguagesPanel_Click(); // hidden
        window().languagesCommands().mnuLanguagesPanel_Click(); // shown again
        QCOMPARE(folder.readings(), first);

        // Changed on disk: that file alone is read again, and shown anew.
        LanguageRecord changed = french();
        changed.setEntry(Section::Messages, 4, QStringLiteral("Un texte changé"));
        QTest::qWait(20); // a later modification time
        f.writeFile(QStringLiteral("fr.lng"), changed, page(1252));
        showEntry({ Section::Messages, 4 });
        QTRY_COMPARE(panel().list().topLevelItem(1)->text(2), QStringLiteral("Un texte changé"));
        QCOMPARE(folder.readings(), first + 1);

        // A new file comes into the list.
        f.writeFile(QStringLiteral("it.lng"), translated(QStringLiteral("it")), page(1252));
        QTRY_COMPARE(panel().list().topLevelItemCount(), 5);
        QCOMPARE(folder.readings(), first + 2);
    }

    void aDoubleClickCopiesIntoTheOpenText()
    {
        const EntryRef entry = telling().at(2);
        showEntry(entry);
        QTreeWidget &list = panel().list();
        // Without an open text nothing changes.
        Q_EMIT list.itemActivated(list.topLevelItem(1), 2);
        QVERIFY(window().statusBar()->currentMessage().contains(QLatin1String("Open a text")));
        QVERIFY(!window().document().isModified());

        f.openEntry(entry.section, entry.index);
        TextChange &dialog = window().textChange();
        Q_EMIT list.itemActivated(list.topLevelItem(3), 2);
        QCOMPARE(dialog.currentText(), russian().entry(entry.section, entry.index));
        QVERIFY(dialog.isEdited());
        // A text that does not read has nothing to copy.
        Q_EMIT list.itemActivated(list.topLevelItem(0), 2);
        QCOMPARE(dialog.currentText(), russian().entry(entry.section, entry.index));
        dialog.cmdClose_Click();
        QCOMPARE(window().document().text(entry.section, entry.index), russian().entry(entry.section, entry.index));
        QVERIFY(window().document().isModified());
    }

    // The grid moves on while a text is open (a key in the grid, Undo, F3,
    // a pick in another panel): the panel stays with the open text, so
    // that what it copies is that entry's translation, never the cell's.
    void theCopyIsForTheOpenTextWhereverTheGridMoved()
    {
        const EntryRef open = telling().at(2);
        const EntryRef below = telling().at(3);
        f.openEntry(open.section, open.index);
        showEntry(below);
        QTreeWidget &list = panel().list();
        QCOMPARE(panel().entry(), std::optional<EntryRef>(open));
        QCOMPARE(panel().windowTitle(), QStringLiteral("Languages \u2014 %1").arg(entryDisplayName(open)));
        QCOMPARE(list.topLevelItem(3)->text(2), russian().entry(open.section, open.index));
        Q_EMIT list.itemActivated(list.topLevelItem(3), 2);
        TextChange &dialog = window().textChange();
        QCOMPARE(dialog.currentText(), russian().entry(open.section, open.index));
        dialog.cmdClose_Click();
        QCOMPARE(window().document().text(open.section, open.index), russian().entry(open.section, open.index));
        QCOMPARE(window().document().text(below.section, below.index), translated(QStringLiteral("de")).entry(below.section, below.index));
        // Closed, the panel follows the grid's cell again.
        QCOMPARE(panel().entry(), std::optional<EntryRef>(below));
        QCOMPARE(list.topLevelItem(3)->text(2), russian().entry(below.section, below.index));
    }

    // A text chosen for another entry than the open one is refused, should
    // it arrive at all (a list filled for an entry before the text opened).
    void aTextOfAnotherEntryIsRefused()
    {
        const EntryRef open = telling().at(2);
        f.openEntry(open.section, open.index);
        TextChange &dialog = window().textChange();
        const QString before = dialog.currentText();
        Q_EMIT panel().textChosen(telling().at(5), QStringLiteral("fremd"));
        QCOMPARE(dialog.currentText(), before);
        QVERIFY2(window().statusBar()->currentMessage().contains(entryDisplayName(telling().at(5))),
            qPrintable(window().statusBar()->currentMessage()));
    }

    void aChosenFolderIsKeptAcrossRuns()
    {
        QTemporaryDir other;
        writeLanguageFile(other.filePath(QStringLiteral("pl.lng")), translated(QStringLiteral("pl")), page(1250));
        panel();
        window().languagesCommands().chooseLanguagesFolder(other.path());
        QCOMPARE(column(panel().list(), 0), QStringList { QStringLiteral("pl.lng") });
        f.restart();
        // Shown again, on the same folder.
        QVERIFY(window().languagesCommands().languagesPanel());
        QCOMPARE(window().languagesCommands().languageFolder().folder(), QDir(other.path()).absolutePath());
        // Back to the open file's folder.
        window().languagesCommands().chooseLanguagesFolder(QString());
        QVERIFY(window().loadFile(m_german));
        QCOMPARE(window().languagesCommands().languageFolder().folder(), QFileInfo(m_german).absolutePath());
    }

    // An older release of the open file's language beside it counts once
    // with it: it neither makes a majority nor adds to one.
    void anOlderReleaseOfTheOpenLanguageSwingsNoMajority()
    {
        QVERIFY(QDir(f.dir->path()).mkdir(QStringLiteral("release")));
        const auto write = [this](const char *name, const LanguageRecord &record, int codePage) {
            const QString path = f.dir->filePath(QStringLiteral("release/%1.lng").arg(QLatin1String(name)));
            writeLanguageFile(path, record, page(codePage));
            return path;
        };
        // The German file ends one entry with a full stop where two of the
        // three other languages end it with a colon, and the older German
        // release with a colon too; it lost the "!*!" of another, as its
        // older release did, where the three others keep it.
        const EntryRef ending { Section::Messages, 40 };
        const EntryRef placeholder { Section::Messages, 41 };
        const auto release = [&](const QString &mark, const QString &end, const QString &value) {
            LanguageRecord record = translated(mark);
            record.setEntry(ending.section, ending.index, end);
            record.setEntry(placeholder.section, placeholder.index, value);
            return record;
        };
        const QString german = write("de", release("de", "Name.", "Wert"), 1252);
        LanguageRecord older = release("de", "Name:", "Wert");
        for (int i = 0; i < 10; ++i)
            older.setEntry(Section::Common, i, QStringLiteral("alt %1").arg(i));
        write("de-2023", older, 1252);
        write("fr", release("fr", "Nom :", "Valeur !*!"), 1252);
        // And the French of an older release: of the two, the first by name
        // counts for French.
        LanguageRecord olderFrench = release("fr", "Nom :", "Valeur !*!");
        olderFrench.setEntry(Section::Common, 0, QStringLiteral("Vieux"));
        write("fr-2023", olderFrench, 1252);
        write("es", release("es", "Nombre:", "Valor !*!"), 1252);
        write("ru", release("ru", "Имя.", "Значение !*!"), 1251);
        QVERIFY(window().loadFile(german));

        WarningsPanel &warnings = acrossShown();
        QTRY_VERIFY(acrossLines(warnings).contains(lineName(placeholder, "across-placeholder")));
        QCOMPARE(acrossLines(warnings).value(lineName(placeholder, "across-placeholder")),
            QStringLiteral("the text has no \"!*!\" where 3 of 4 languages have 1"));
        QVERIFY2(!acrossLines(warnings).contains(lineName(ending, "across-ending")),
            qPrintable(acrossLines(warnings).value(lineName(ending, "across-ending"))));

        // The panel says why the older release is not compared, and offers
        // no choice for it.
        const QTreeWidgetItem *line = fileLine(panel().list(), QStringLiteral("de-2023.lng"));
        QVERIFY(line);
        QCOMPARE(line->text(0), QStringLiteral("de-2023.lng (same language)"));
        QCOMPARE(line->checkState(0), Qt::Unchecked);
        QVERIFY(!(line->flags() & Qt::ItemIsUserCheckable));
        QVERIFY2(line->toolTip(0).contains(QLatin1String("The same language as the open file")),
            qPrintable(line->toolTip(0)));
        panel().list().setCurrentItem(fileLine(panel().list(), QStringLiteral("de-2023.lng")));
        QVERIFY(!panel().leaveOutAction().isEnabled());
        const QTreeWidgetItem *french = fileLine(panel().list(), QStringLiteral("fr.lng"));
        QCOMPARE(french->text(0), QStringLiteral("fr.lng (same language)"));
        QVERIFY2(french->toolTip(0).contains(QLatin1String("The same language as fr-2023.lng")),
            qPrintable(french->toolTip(0)));
        for (const char *name : { "es.lng", "fr-2023.lng", "ru.lng" }) {
            QCOMPARE(fileLine(panel().list(), QString::fromLatin1(name))->text(0), QString::fromLatin1(name));
            QCOMPARE(fileLine(panel().list(), QString::fromLatin1(name))->checkState(0), Qt::Checked);
        }
    }

    // A file left out is listed, greyed, and takes no part until it is
    // taken back in; the choice is kept for the folder across runs.
    void aFileLeftOutIsKeptForTheFolder()
    {
        const EntryRef entry = writeColonsInFourFiles();
        const QString finding = lineName(entry, "across-ending");
        const auto message = [](int colons, int languages) {
            return QStringLiteral("the text ends without punctuation where %1 of %2 languages end with \":\"")
                .arg(colons)
                .arg(languages);
        };
        WarningsPanel &warnings = acrossShown();
        QTRY_COMPARE(acrossLines(warnings).value(finding), message(4, 7));

        // Russian ends the entry as German does; left out, it no longer
        // counts with it.
        pressBoxOf(QStringLiteral("ru.lng"));
        QTRY_COMPARE(acrossLines(warnings).value(finding), message(4, 6));
        // The menu item does the same.
        QTreeWidget &list = panel().list();
        list.setCurrentItem(fileLine(list, QStringLiteral("fr.lng")));
        QCOMPARE(panel().leaveOutAction().text(), QStringLiteral("&Leave Out"));
        QVERIFY(panel().leaveOutAction().isEnabled());
        panel().leaveOutAction().trigger();
        QTRY_COMPARE(acrossLines(warnings).value(finding), message(3, 5));
        for (const char *name : { "fr.lng", "ru.lng" }) {
            const QTreeWidgetItem *line = fileLine(panel().list(), QString::fromLatin1(name));
            QCOMPARE(line->text(0), QStringLiteral("%1 (left out)").arg(QLatin1String(name)));
            QCOMPARE(line->checkState(0), Qt::Unchecked);
            QCOMPARE(line->foreground(2).color(), panel().list().palette().color(QPalette::Disabled, QPalette::Text));
        }
        // Still listed with its text, to be read and copied.
        showEntry(entry);
        QCOMPARE(fileLine(panel().list(), QStringLiteral("fr.lng"))->text(2), QStringLiteral("fr texto:"));
        QCOMPARE(panel().list().currentItem(), fileLine(panel().list(), QStringLiteral("fr.lng")));
        QCOMPARE(panel().leaveOutAction().text(), QStringLiteral("Take &Back In"));
        QCOMPARE(EditorSettings().leftOutLanguages(f.dir->path()),
            (QStringList { QStringLiteral("fr.lng"), QStringLiteral("ru.lng") }));

        f.restart();
        QVERIFY(window().loadFile(m_german));
        window().show();
        QTRY_VERIFY(fileLine(panel().list(), QStringLiteral("fr.lng")));
        QCOMPARE(fileLine(panel().list(), QStringLiteral("fr.lng"))->text(0), QStringLiteral("fr.lng (left out)"));
        QCOMPARE(fileLine(panel().list(), QStringLiteral("ru.lng"))->checkState(0), Qt::Unchecked);
        QCOMPARE(fileLine(panel().list(), QStringLiteral("es.lng"))->checkState(0), Qt::Checked);
        WarningsPanel &again = acrossShown();
        QTRY_COMPARE(acrossLines(again).value(finding), message(3, 5));

        // Taken back in, it counts again.
        QTreeWidget &listAgain = panel().list();
        listAgain.setCurrentItem(fileLine(listAgain, QStringLiteral("fr.lng")));
        QCOMPARE(panel().leaveOutAction().text(), QStringLiteral("Take &Back In"));
        panel().leaveOutAction().trigger();
        QTRY_COMPARE(acrossLines(again).value(finding), message(4, 6));
        QCOMPARE(fileLine(panel().list(), QStringLiteral("fr.lng"))->text(0), QStringLiteral("fr.lng"));
        QCOMPARE(EditorSettings().leftOutLanguages(f.dir->path()), QStringList { QStringLiteral("ru.lng") });
        // Another folder has choices of its own.
        QTemporaryDir other;
        writeLanguageFile(other.filePath(QStringLiteral("ru.lng")), russian(), page(1251));
        window().languagesCommands().chooseLanguagesFolder(other.path());
        QTRY_COMPARE(column(panel().list(), 0), QStringList { QStringLiteral("ru.lng") });
        QCOMPARE(panel().list().topLevelItem(0)->checkState(0), Qt::Checked);
    }

    // Leaving a file out while a text is open changes the findings of the
    // comparison, never the text being edited or the entry worked on.
    void leavingOutWhileATextIsOpenLosesNoEdit()
    {
        const EntryRef entry = writeColonsInFourFiles();
        const EntryRef other { Section::Common, 3 };
        WarningsPanel &warnings = acrossShown();
        QTRY_VERIFY(acrossLines(warnings).contains(lineName(entry, "across-ending")));
        f.openEntry(entry.section, entry.index);
        TextChange &dialog = window().textChange();
        dialog.setCurrentText(QStringLiteral("de Text, geändert"));
        showEntry(other); // the grid moves on meanwhile
        const DocumentEntry open = window().editSession().entry();

        // Four of seven end it with a colon; without two of them, no majority.
        pressBoxOf(QStringLiteral("fr.lng"));
        panel().list().setCurrentItem(fileLine(panel().list(), QStringLiteral("it.lng")));
        panel().leaveOutAction().trigger();
        QTRY_VERIFY(fileLine(panel().list(), QStringLiteral("it.lng"))->checkState(0) == Qt::Unchecked);
        QTRY_VERIFY(!acrossLines(warnings).contains(lineName(entry, "across-ending")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.currentText(), QStringLiteral("de Text, geändert"));
        QVERIFY(dialog.isEdited());
        QCOMPARE(window().editSession().entry(), open);
        QCOMPARE(window().editController().workingEntry(), std::optional<EntryRef>(entry));
        QCOMPARE(panel().entry(), std::optional<EntryRef>(entry));
        QVERIFY(!window().document().isModified());

        // Taken back in while the text is still open, likewise.
        pressBoxOf(QStringLiteral("fr.lng"));
        QCOMPARE(dialog.currentText(), QStringLiteral("de Text, geändert"));
        QCOMPARE(window().editSession().entry(), open);
        dialog.cmdClose_Click();
        QCOMPARE(window().document().text(entry.section, entry.index), QStringLiteral("de Text, geändert"));
        QVERIFY(window().document().isModified());
        QCOMPARE(window().document().text(other.section, other.index),
            translated(QStringLiteral("de")).entry(other.section, other.index));
    }

    void theWarningsPanelShowsDifferencesAcrossLanguages()
    {
        // Four of the six other files end an entry with a colon; the open
        // file does not.
        const EntryRef entry { Section::Messages, 40 };
        for (const char *name : { "es", "it", "pt", "fr" }) {
            LanguageRecord record = translated(QString::fromLatin1(name));
            record.setEntry(entry.section, entry.index, QStringLiteral("%1 texto:").arg(QLatin1String(name)));
            f.writeFile(QStringLiteral("%1.lng").arg(QLatin1String(name)), record, page(1252));
        }
        window().warningsCommands().mnuWarningsPanel_Click();
        WarningsPanel &warnings = *window().warningsCommands().warningsPanel();
        auto acrossRows = [&] {
            QStringList rows;
            for (int row = 0; row < warnings.list().topLevelItemCount(); ++row) {
                const QTreeWidgetItem *item = warnings.list().topLevelItem(row);
                if (item->text(2).startsWith(QLatin1String("across-")))
                    rows.append(item->text(0) + u' ' + item->text(1) + u' ' + item->text(2));
            }
            return rows;
        };
        // No folder known yet: no box.
        QVERIFY(!warnings.acrossShown().isVisibleTo(&warnings));
        panel();
        QVERIFY(warnings.acrossShown().isVisibleTo(&warnings));
        QVERIFY(!warnings.acrossShown().isChecked());
        QVERIFY(acrossRows().isEmpty());
        warnings.acrossShown().setChecked(true);
        const QString heading = sectionHeading(entry.section).isEmpty() ? sectionName(entry.section)
                                                                         : sectionHeading(entry.section);
        QTRY_VERIFY(acrossRows().contains(heading + QStringLiteral(" 40 across-ending")));
        // Translated as the others do, the difference goes.
        f.editThroughDialog(entry.section, entry.index, QStringLiteral("de Text:"));
        QTRY_VERIFY(!acrossRows().contains(heading + QStringLiteral(" 40 across-ending")));
    }

    // While the files are read the window takes its events: the files are
    // listed as being read, the panel follows the grid, and each file's
    // text and box come once the reading is done.
    void aFolderBeingReadLeavesTheWindowFree()
    {
        const auto gate = std::make_shared<Gate>();
        window().languagesCommands().languageFolder().setReader(heldReader(gate));
        showEntry(telling().at(1));
        QTreeWidget &list = panel().list();
        QCOMPARE(column(list, 0),
            (QStringList { QStringLiteral("broken.lng"), QStringLiteral("fr.lng"), QStringLiteral("ja.lng"),
                QStringLiteral("ru.lng") }));
        QCOMPARE(column(list, 2), QStringList(4, QStringLiteral("Reading...")));
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            QVERIFY(!(list.topLevelItem(row)->flags() & Qt::ItemIsUserCheckable));

        showEntry({ Section::Common, 2 });
        QCOMPARE(panel().windowTitle(), QStringLiteral("Languages — %1").arg(entryDisplayName({ Section::Common, 2 })));
        QCOMPARE(column(list, 2), QStringList(4, QStringLiteral("Reading...")));

        gate->open.release(4);
        QTRY_COMPARE(list.topLevelItem(3)->text(2), russian().entry(Section::Common, 2));
        QCOMPARE(column(list, 1),
            (QStringList { QString(), QStringLiteral("1252"), QStringLiteral("932"), QStringLiteral("1251") }));
        QCOMPARE(list.topLevelItem(1)->text(2), french().entry(Section::Common, 2));
        QVERIFY(list.topLevelItem(0)->text(2).startsWith(QLatin1String("Does not read: ")));
        for (const char *name : { "fr.lng", "ja.lng", "ru.lng" }) {
            QVERIFY(fileLine(list, QLatin1String(name))->flags() & Qt::ItemIsUserCheckable);
            QCOMPARE(fileLine(list, QLatin1String(name))->checkState(0), Qt::Checked);
        }
        QCOMPARE(gate->asked.load(), 4);
    }

    // The window closes while a file is read: it waits for that one, and
    // the others are not read.
    void closingWhileAFileIsReadEndsAtOnce()
    {
        const auto gate = std::make_shared<Gate>();
        window().languagesCommands().languageFolder().setReader(heldReader(gate));
        panel();
        QVERIFY(gate->started.tryAcquire(1, 5000));
        std::thread opener([gate] {
            QThread::msleep(100);
            gate->open.release(4);
        });
        window().close();
        f.window.reset();
        opener.join();
        QCOMPARE(gate->asked.load(), 1);
    }

    // A name of the folder that is no language file is listed unread, with
    // its reason, among the files that read.
    void aFileFarLargerThanALanguageFileIsListedUnread()
    {
        QFile huge(f.dir->filePath(QStringLiteral("huge.lng")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(kLargestSetMember + 1));
        huge.close();
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), f.dir->filePath(QStringLiteral("zero.lng"))));
        showEntry(telling().at(1));
        QTreeWidget &list = panel().list();
        QTRY_VERIFY(!window().languagesCommands().languageFolder().isReading());
        QTRY_COMPARE(fileLine(list, QStringLiteral("huge.lng"))->text(2),
            QStringLiteral("Does not read: It is larger than 32 MB, and a language file is a few hundred KB: it is "
                           "not read."));
        QCOMPARE(fileLine(list, QStringLiteral("zero.lng"))->text(2),
            QStringLiteral("Does not read: It is a device, not a file."));
        QCOMPARE(fileLine(list, QStringLiteral("fr.lng"))->text(2), french().entry(Section::Messages, 1));
    }
};

QTEST_MAIN(TestLanguagesPanel)
#include "tst_languagespanel.moc"
