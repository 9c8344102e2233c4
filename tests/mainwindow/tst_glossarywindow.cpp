#include "dialogs/glossarydialog.h"
#include "document/translationoverview.h"
#include "editdialog/findingsline.h"
#include "editdialog/termmarks.h"
#include "editdialog/textchange.h"
#include "gridorder/gridorder.h"
#include "language/standardtext.h"
#include "mainwindow/glossarycommands.h"
#include "mainwindow/memorycommands.h"
#include "mainwindow/orvatext.h"
#include "scriptedprompter.h"
#include "views/grid.h"
#include "views/gridmodel.h"
#include "windowtesting.h"

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace orva;

// The glossary in the window: kept with the memories for the file's
// language, held to by the checks, shown and used in the edit dialog.
class TestGlossaryWindow : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;

    void load()
    {
        LanguageRecord record = standardRecord();
        QCOMPARE(record.entry(Section::Invoice, 9), QStringLiteral("Fax a copy of Invoice"));
        record.setEntry(Section::Invoice, 9, QStringLiteral("Kopie faxen"));
        QCOMPARE(record.entry(Section::Common, 7), QStringLiteral("Invoice"));
        record.setEntry(Section::Common, 7, QStringLiteral("Faktura"));
        m_fixture.prompter.fileDialogAnswers.enqueue(m_fixture.writeFile(QStringLiteral("de.lng"), record));
        m_window->mnuOpen_Click();
        QVERIFY(m_window->document().isLoaded());
        m_window->memoryCommands().setMemoryLanguage(QStringLiteral("de"));
    }

private Q_SLOTS:
    void initTestCase() { testing::WindowFixture::initTestCase(); }
    void init()
    {
        m_fixture.init();
        QFile::remove(MemoryCommands::memoryDatabase());
    }
    void cleanup() { m_fixture.cleanup(); }

    void termsAreCheckedAsTheyAreKept()
    {
        load();
        if (QTest::currentTestFailed())
            return;
        const TranslationOverview &overview = m_window->overview();
        QCOMPARE(overview.warnings(), 0);
        std::unique_ptr<GlossaryDialog> dialog = m_window->glossaryCommands().makeGlossaryDialog();
        QCOMPARE(dialog->language(), QStringLiteral("de"));
        QVERIFY(dialog->addTerm({ "Invoice", "Rechnung", TermStatus::Preferred, "" }));
        QCOMPARE(overview.warnings(), 2); // Invoice 9 and Common 7 lack it
        QVERIFY(dialog->addTerm({ "invoice", "Faktura", TermStatus::Forbidden, "old wording" }));
        QCOMPARE(overview.warnings(), 3);
        QCOMPARE(dialog->list().topLevelItemCount(), 2);
        const QStringList found = [&] {
            QStringList lines;
            for (const TextFinding &finding : overview.findings(Section::Common, 7))
                lines.append(finding.check);
            return lines;
        }();
        QCOMPARE(found, (QStringList { "term", "forbidden-term" }));
        const QModelIndex cell = m_window->grid().gridModel().index(7, gridColumnOf(Section::Common));
        QVERIFY(m_window->grid().gridModel().data(cell, Qt::ToolTipRole).toString().contains("forbidden-term: "));

        // Edited to forbid nothing, the finding goes; removed, its term's go.
        dialog->list().setCurrentItem(
            dialog->list().findItems(QStringLiteral("Faktura"), Qt::MatchExactly, 1).value(0));
        QVERIFY(dialog->replaceSelected({ "invoice", "Faktura", TermStatus::Preferred, "" }));
        QCOMPARE(overview.warnings(), 1); // Invoice 9 has neither
        QCOMPARE(dialog->list().topLevelItemCount(), 2);
        dialog->list().selectAll();
        dialog->removeSelected();
        QCOMPARE(dialog->list().topLevelItemCount(), 0);
        QCOMPARE(overview.warnings(), 0);
        QVERIFY(m_fixture.prompter.messages.isEmpty());
    }

    void importAndExport()
    {
        load();
        if (QTest::currentTestFailed())
            return;
        const QString csv = m_fixture.dir->filePath(QStringLiteral("terms.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("english,translation,status,note\nInvoice,Rechnung,,\ninvoice,Faktura,forbidden,\n");
        file.close();
        std::unique_ptr<GlossaryDialog> dialog = m_window->glossaryCommands().makeGlossaryDialog();
        QCOMPARE(dialog->importFile(csv), std::optional<int>(2));
        QCOMPARE(m_window->overview().warnings(), 3);
        QCOMPARE(dialog->importFile(csv), std::optional<int>(0));

        const QString tbx = m_fixture.dir->filePath(QStringLiteral("out.tbx"));
        QVERIFY(dialog->exportFile(tbx));
        QFile exported(tbx);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QByteArray bytes = exported.readAll();
        QVERIFY2(bytes.contains("<langSet xml:lang=\"de\">") && bytes.contains("deprecatedTerm-admn-sts"),
            bytes.constData());

        // A broken file is told and adds nothing.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("english,translation\nInvoice,\n");
        file.close();
        QCOMPARE(dialog->importFile(csv), std::nullopt);
        QCOMPARE(m_fixture.prompter.messages.size(), 1);
        QVERIFY2(m_fixture.prompter.messages.front().contains(QStringLiteral("line 2: the term \"Invoice\" has no "
                                                                             "translation")),
            qPrintable(m_fixture.prompter.messages.front()));
        m_fixture.prompter.messages.clear();
        QCOMPARE(dialog->list().topLevelItemCount(), 2);

        // The next load reads the glossary from the database by itself.
        dialog.reset();
        m_fixture.restart();
        load();
        QVERIFY(m_window->overview().glossary());
        QCOMPARE(m_window->overview().warnings(), 3);
    }

    // Propose... offers what the file suggests; the ticked ones are kept,
    // with a translation changed in the list.
    void proposedTermsAreKeptWhenTicked()
    {
        load();
        if (QTest::currentTestFailed())
            return;
        std::unique_ptr<GlossaryDialog> dialog = m_window->glossaryCommands().makeGlossaryDialog();
        QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("cmdProposeTerms"))->isEnabled());
        ProposalDialog proposals(
            { { "Invoice", "Rechnung", 5, 3 }, { "Customer", "Kunde", 4, 4 }, { "Supplier", "Lieferant", 3, 1 } },
            dialog.get());
        QTreeWidget &list = proposals.list();
        QCOMPARE(list.topLevelItemCount(), 3);
        QCOMPARE(list.topLevelItem(0)->text(2), QStringLiteral("3 of 5"));
        list.topLevelItem(0)->setCheckState(0, Qt::Checked);
        list.topLevelItem(2)->setCheckState(0, Qt::Checked);
        list.topLevelItem(2)->setText(1, QStringLiteral("Lieferer"));
        const QList<GlossaryTerm> chosen = proposals.chosen();
        QCOMPARE(chosen,
            (QList<GlossaryTerm> { { "Invoice", "Rechnung", TermStatus::Preferred, "" },
                { "Supplier", "Lieferer", TermStatus::Preferred, "" } }));
        QCOMPARE(dialog->addProposed(chosen), 2);
        QCOMPARE(dialog->list().topLevelItemCount(), 2);
        QCOMPARE(m_window->overview().warnings(), 2); // Invoice 9 and Common 7 lack "Rechnung"
    }

    void theEditDialogShowsAndPutsInTerms()
    {
        load();
        if (QTest::currentTestFailed())
            return;
        std::unique_ptr<GlossaryDialog> dialog = m_window->glossaryCommands().makeGlossaryDialog();
        QVERIFY(dialog->addTerm({ "Invoice", "Rechnung", TermStatus::Preferred, "the printed one" }));
        QVERIFY(dialog->addTerm({ "Copy", "Kopie", TermStatus::Preferred, "" }));
        m_fixture.openEntry(Section::Invoice, 9);
        TextChange &edit = m_window->textChange();
        QVERIFY(edit.isVisible());
        auto *english = edit.findChild<QPlainTextEdit *>(QStringLiteral("txtStandard"));
        auto *box = edit.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        // "Fax a copy of Invoice": both terms underlined.
        QCOMPARE(english->extraSelections().size(), 2);
        QCOMPARE(english->extraSelections().at(1).cursor.selectedText(), QStringLiteral("Invoice"));
        QCOMPARE(edit.termMarks().tooltipAt(15), QStringLiteral("Invoice: Rechnung (the printed one)"));
        QCOMPARE(edit.termMarks().tooltipAt(3), QString());
        QVERIFY(edit.findingsLine().isVisible());
        QVERIFY2(edit.findingsLine().text().contains(QStringLiteral("the English has \"Invoice\"")),
            qPrintable(edit.findingsLine().text()));

        // The menu lists the entry's terms; the one chosen goes in at the cursor.
        QMenu *menu = edit.termMarks().showMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QTextCursor cursor = box->textCursor();
        cursor.movePosition(QTextCursor::End);
        box->setTextCursor(cursor);
        box->insertPlainText(QStringLiteral(" der "));
        QVERIFY(menu->actions().at(0)->text().startsWith(QStringLiteral("Rechnung\t")));
        menu->actions().at(0)->trigger(); // in the glossary's order: Invoice, Copy
        QCOMPARE(edit.currentText(), QStringLiteral("Kopie faxen der Rechnung"));
        QVERIFY(!edit.findingsLine().isVisible());
        edit.cmdClose_Click();
        QCOMPARE(m_window->document().text(Section::Invoice, 9), QStringLiteral("Kopie faxen der Rechnung"));
        QVERIFY(!m_window->overview().hasWarning(Section::Invoice, 9));
    }
};

QTEST_MAIN(TestGlossaryWindow)
#include "tst_glossarywindow.moc"
