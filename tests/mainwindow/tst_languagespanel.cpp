// Tools > Languages Panel: the other language files of the open file's
// folder, each read in the code page its bytes suggest, the current entry's
// text of each, a file that does not read listed with its reason, and each
// file read once until it changes; and the Warnings panel's box for the
// differences across those languages.

#include "document/editsession.h"
#include "document/languagedocument.h"
#include "languageset/languagefolder.h"
#include "views/languagespanel.h"
#include "views/warningspanel.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/warningscommands.h"
#include "windowtesting.h"

#include <QCheckBox>
#include <QStatusBar>
#include <QTreeWidget>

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
};

QTEST_MAIN(TestLanguagesPanel)
#include "tst_languagespanel.moc"
