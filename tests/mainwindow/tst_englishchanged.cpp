// The English changed under a translation: the finding english-changed as
// the window shows, counts and ends it, and what the edit dialog offers.

#include "checks/checks.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "editdialog/findingsline.h"
#include "editdialog/textchange.h"
#include "language/entrynotes.h"
#include "language/standardtext.h"
#include "mainwindow/warningscommands.h"
#include "views/warningspanel.h"
#include "windowtesting.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoStack>

using namespace orva;
using namespace orva::testing;

namespace {

// "&Setup", translated when it was "Setup".
constexpr EntryRef kSetup { Section::Main, 6 };

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int englishChangedIn(const QList<TextFinding> &findings)
{
    return int(std::count_if(findings.cbegin(), findings.cend(),
        [](const TextFinding &finding) { return finding.check == kCheckEnglishChanged; }));
}

} // namespace

class TestEnglishChanged : public QObject {
    Q_OBJECT

    WindowFixture f;
    QString m_path;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }

    // de.lng with the notes file beside it saying the entry's text was
    // translated against other English than the English of now.
    void loadWithOlderEnglish(const QString &text, const QString &translatedAgainst)
    {
        LanguageRecord record = translated(QStringLiteral("de"));
        record.setEntry(kSetup.section, kSetup.index, text);
        m_path = f.writeFile(QStringLiteral("de.lng"), record);
        LanguageNotes notes;
        EntryNotes older;
        older.translatedAgainst = translatedAgainst;
        notes.setEntry(kSetup, older);
        QVERIFY(writeBytes(notesPathFor(m_path), notesFileBytes(notes)));
        QVERIFY(window().loadFile(m_path));
        QVERIFY(document().notesProblem().isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // A warning wherever findings go: the findings line, the status bar's
    // count, the Warnings panel; a closed text ends it, Undo brings it back.
    void theEnglishChangedIsAWarningUntilTheTextChanges()
    {
        loadWithOlderEnglish(QStringLiteral("&Einrichtung"), QStringLiteral("Setu&p"));
        const TranslationOverview &overview = window().overview();
        QCOMPARE(englishChangedIn(overview.findings(kSetup.section, kSetup.index)), 1);
        const int warnings = overview.warnings();
        window().show();
        auto *progress = window().statusBar()->findChild<QLabel *>(QStringLiteral("lblProgress"));
        QVERIFY(progress);
        QVERIFY2(
            progress->text().contains(QStringLiteral("\u00b7 %1 warning").arg(warnings)), qPrintable(progress->text()));
        window().warningsCommands().mnuWarningsPanel_Click();
        QTreeWidget &list = window().warningsCommands().warningsPanel()->list();
        QStringList rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            if (list.topLevelItem(i)->text(2) == kCheckEnglishChanged)
                rows.append(list.topLevelItem(i)->text(3));
        }
        QCOMPARE(rows, QStringList { QStringLiteral("&Einrichtung") });

        f.openEntry(kSetup.section, kSetup.index);
        TextChange &dialog = window().textChange();
        const QString line = dialog.findingsLine().text();
        QVERIFY2(line.contains(QStringLiteral("the standard English changed since the text was translated (it was "
                                              "\"Setu&p\")")),
            qPrintable(line));
        // Another text typed is translated against the English of now.
        dialog.setCurrentText(QStringLiteral("&Einstellungen"));
        QVERIFY2(!dialog.findingsLine().text().contains(QStringLiteral("standard English changed")),
            qPrintable(dialog.findingsLine().text()));
        dialog.cmdClose_Click();
        QCOMPARE(document().entryNotes(kSetup.section, kSetup.index).translatedAgainst,
            std::optional<QString>(standardRecord().entry(kSetup.section, kSetup.index)));
        QCOMPARE(englishChangedIn(overview.findings(kSetup.section, kSetup.index)), 0);
        QCOMPARE(overview.warnings(), warnings - 1);
        QVERIFY2(progress->text().contains(QStringLiteral("\u00b7 %1 warning").arg(warnings - 1)),
            qPrintable(progress->text()));
        window().history().stack().undo();
        QCOMPARE(englishChangedIn(overview.findings(kSetup.section, kSetup.index)), 1);
        QCOMPARE(overview.warnings(), warnings);
    }

    // Dismiss in the dialog leaves it out as it leaves any finding out.
    void itCanBeDismissed()
    {
        loadWithOlderEnglish(QStringLiteral("&Einrichtung"), QStringLiteral("Setu&p"));
        const int warnings = window().overview().warnings();
        f.openEntry(kSetup.section, kSetup.index);
        TextChange &dialog = window().textChange();
        QCOMPARE(englishChangedIn(dialog.findingsLine().findings()), 1);
        QCOMPARE(dialog.findingsLine().findings().size(), 1);
        f.prompter.textAnswers.enqueue(QStringLiteral("the key moved, the words did not"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdDismiss"))->click();
        QCOMPARE(englishChangedIn(dialog.findingsLine().findings()), 0);
        const EntryNotes notes = document().entryNotes(kSetup.section, kSetup.index);
        QCOMPARE(notes.dismissed.size(), 1);
        QCOMPARE(notes.dismissed.first().check, QString(kCheckEnglishChanged));
        QCOMPARE(window().overview().warnings(), warnings - 1);
        dialog.cmdClose_Click();
    }
};

QTEST_MAIN(TestEnglishChanged)
#include "tst_englishchanged.moc"
