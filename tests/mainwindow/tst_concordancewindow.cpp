// Tools > Concordance: a phrase looked up over the open file as it stands
// (unsaved edits too) and the other files of the Languages panel's folder,
// read beside the window's thread; a translation of the open file goes to
// its entry; Ctrl+Shift+F is the panel's key alone.

#include "dialogs/memorydialog.h"
#include "document/editcontroller.h"
#include "document/languagedocument.h"
#include "languageset/languagefolder.h"
#include "mainwindow/concordancecommands.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/memorycommands.h"
#include "memory/memoryservice.h"
#include "views/concordancepanel.h"
#include "windowtesting.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTreeWidget>

#include <memory>

using namespace orva;
using namespace orva::testing;

namespace {

const EntryRef kInvoice { Section::Messages, 3 };
const EntryRef kInvoices { Section::Invoice, 2 };

// The groups as "entry: file text | file text".
QStringList groups(const QTreeWidget &list)
{
    QStringList lines;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem *group = list.topLevelItem(row);
        QStringList hits;
        for (int i = 0; i < group->childCount(); ++i)
            hits.append(group->child(i)->text(1) + u' ' + group->child(i)->text(2));
        lines.append(group->text(0) + QStringLiteral(": ") + hits.join(QStringLiteral(" | ")));
    }
    return lines;
}

// Holds the folder's reading until the test lets the files through.
struct Gate {
    QSemaphore open;
};

} // namespace

class TestConcordanceWindow : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    ConcordanceCommands &commands() const { return window().concordanceCommands(); }

    // Looks the phrase up as a person does: typed into the box, Enter.
    ConcordancePanel &lookUp(const QString &phrase)
    {
        QSignalSpy done(&commands(), &ConcordanceCommands::lookedUp);
        if (!commands().concordancePanel() || !commands().concordancePanel()->isVisible())
            commands().mnuConcordance_Click();
        ConcordancePanel &panel = *commands().concordancePanel();
        panel.phraseBox().setText(phrase);
        QTest::keyClick(&panel.phraseBox(), Qt::Key_Return);
        if (!done.wait(10000))
            qWarning("no look-up ended");
        return panel;
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }

    void init()
    {
        f.init();
        LanguageRecord de = translated(QStringLiteral("de"));
        de.setEntry(kInvoice.section, kInvoice.index, QStringLiteral("&Rechnung"));
        de.setEntry(kInvoices.section, kInvoices.index, QStringLiteral("Rechnungen drucken"));
        LanguageRecord da = translated(QStringLiteral("da"));
        da.setEntry(kInvoice.section, kInvoice.index, QStringLiteral("Faktura"));
        f.writeFile(QStringLiteral("da.lng"), da);
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("de.lng"), de)));
        window().show();
    }

    void cleanup() { f.cleanup(); }

    // Each entry whose English or a translation holds the phrase, with each
    // file's translation: the open file's as it stands now, unsaved.
    void findsThePhraseInEveryFile()
    {
        window().languagesCommands().languageFolder().members(); // read, so that one look-up shows all
        QVERIFY(window().document().setText(kInvoices.section, kInvoices.index, QStringLiteral("Alle Rechnungen")));
        ConcordancePanel &panel = lookUp(QStringLiteral("RECHNUNG"));
        QCOMPARE(groups(panel.list()),
            (QStringList {
                entryDisplayName(kInvoices) + QStringLiteral(": de.lng Alle Rechnungen | da.lng da Invoice 2"),
                entryDisplayName(kInvoice) + QStringLiteral(": de.lng &Rechnung | da.lng Faktura") }));
        QVERIFY2(panel.summary().text().startsWith(QStringLiteral("\"RECHNUNG\": 2 entries, 4 translations")),
            qPrintable(panel.summary().text()));

        // Found by another file's translation alone, access key aside.
        lookUp(QStringLiteral("fakt&ura"));
        QCOMPARE(groups(panel.list()),
            QStringList { entryDisplayName(kInvoice) + QStringLiteral(": de.lng &Rechnung | da.lng Faktura") });
        lookUp(QStringLiteral("nowhere at all"));
        QCOMPARE(panel.list().topLevelItemCount(), 0);
        QCOMPARE(panel.summary().text(), QStringLiteral("\"nowhere at all\" is found nowhere."));
    }

    // The folder's files come once read: the look-up does not wait for
    // them, says so, and is made again when they are in.
    void aFolderBeingReadLeavesTheWindowFree()
    {
        const auto gate = std::make_shared<Gate>();
        window().languagesCommands().languageFolder().setReader([gate](const QString &path, const CodePage &fallback) {
            gate->open.acquire();
            return readSetMember(path, std::nullopt, fallback);
        });
        ConcordancePanel &panel = lookUp(QStringLiteral("Faktura"));
        QCOMPARE(panel.list().topLevelItemCount(), 0);
        QVERIFY2(panel.summary().text().contains(QStringLiteral("Still reading the folder's files")),
            qPrintable(panel.summary().text()));
        gate->open.release(1);
        QTRY_COMPARE(groups(panel.list()),
            QStringList { entryDisplayName(kInvoice) + QStringLiteral(": de.lng &Rechnung | da.lng Faktura") });
        QVERIFY(!panel.summary().text().contains(QStringLiteral("Still reading")));
    }

    // The memories of the file's language take part once their index is
    // built: the look-up does not wait for it, says so, and is made again
    // when it is ready.
    void theMemoriesComeWhenIndexed()
    {
        window().languagesCommands().languageFolder().members();
        QFile::remove(MemoryCommands::memoryDatabase());
        QFile memory(f.dir->filePath(QStringLiteral("old.po")));
        QVERIFY(memory.open(QIODevice::WriteOnly));
        memory.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgid \"Invoice total\"\nmsgstr \"Rechnungsbetrag\"\n");
        memory.close();
        MemoryDialog dialog(window().memoryCommands().memoryService(), QStringLiteral("de"), &window());
        f.prompter.yesNoAnswers.enqueue(true); // it names no language: German
        dialog.addFiles({ memory.fileName() });
        QTRY_VERIFY(!window().memoryCommands().memoryService().isBusy());

        // What the panel says at the end of each look-up.
        QStringList said;
        connect(&commands(), &ConcordanceCommands::lookedUp, this,
            [&] { said.append(commands().concordancePanel()->summary().text()); });
        ConcordancePanel &panel = lookUp(QStringLiteral("rechnungsbetrag"));
        QVERIFY(!said.isEmpty());
        QVERIFY2(said.first().contains(QStringLiteral("is found nowhere. Still reading the translation memories")),
            qPrintable(said.first()));
        QTRY_COMPARE(panel.list().topLevelItemCount(), 1);
        const QTreeWidgetItem *group = panel.list().topLevelItem(0);
        QCOMPARE(group->text(0), QStringLiteral("Memory"));
        QCOMPARE(group->text(2), QStringLiteral("Invoice total"));
        QCOMPARE(group->childCount(), 1);
        QVERIFY2(group->child(0)->text(1).endsWith(QStringLiteral("old.po")), qPrintable(group->child(0)->text(1)));
        QCOMPARE(group->child(0)->text(2), QStringLiteral("Rechnungsbetrag"));
        QVERIFY(!panel.summary().text().contains(QStringLiteral("Still reading")));
        commands().disconnect(this);
    }

    // A double-click on the open file's translation makes its entry the one
    // worked on; another file's translation goes nowhere.
    void aHitOfTheOpenFileGoesToItsEntry()
    {
        window().languagesCommands().languageFolder().members();
        ConcordancePanel &panel = lookUp(QStringLiteral("rechnung"));
        QCOMPARE(panel.list().topLevelItemCount(), 2);
        QTreeWidgetItem *invoice = panel.list().topLevelItem(1);
        QCOMPARE(invoice->text(0), entryDisplayName(kInvoice));
        QCOMPARE(invoice->childCount(), 2);
        QCOMPARE(invoice->child(1)->text(1), QStringLiteral("da.lng"));
        Q_EMIT panel.list().itemActivated(invoice->child(1), 0);
        QVERIFY(window().editController().workingEntry() != kInvoice);
        QCOMPARE(invoice->child(0)->text(1), QStringLiteral("de.lng"));
        Q_EMIT panel.list().itemActivated(invoice->child(0), 0);
        QCOMPARE(window().editController().workingEntry(), std::optional<EntryRef>(kInvoice));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&window().grid()));
    }

    // Ctrl+Shift+F opens the panel and is no other item's key; no two items
    // of the window share one.
    void theKeyIsThePanelsAlone()
    {
        QMap<QKeySequence, QStringList> owners;
        for (QAction *action : window().findChildren<QAction *>()) {
            for (const QKeySequence &key : action->shortcuts())
                owners[key].append(action->objectName() + u' ' + action->text());
        }
        for (auto i = owners.cbegin(); i != owners.cend(); ++i)
            QVERIFY2(i.value().size() == 1, qPrintable(i.key().toString() + ": " + i.value().join(", ")));
        const QKeySequence key(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QVERIFY(owners.contains(key));
        QCOMPARE(owners[key].first(), QStringLiteral("mnuConcordance &Concordance"));
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        window().grid().setFocus();
        QTest::keyClick(&window().grid(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(commands().concordancePanel() && commands().concordancePanel()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&commands().concordancePanel()->phraseBox()));
    }
};

QTEST_MAIN(TestConcordanceWindow)
#include "tst_concordancewindow.moc"
