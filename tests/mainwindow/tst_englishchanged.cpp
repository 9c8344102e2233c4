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
#include "language/worddiff.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/warningscommands.h"
#include "views/languagespanel.h"
#include "views/warningspanel.h"
#include "windowtesting.h"

#include <QLabel>
#include <QPlainTextEdit>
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
        auto *diff = dialog.findChild<QLabel *>(QStringLiteral("lblEnglishChange"));
        QVERIFY(diff->isVisibleTo(&dialog));
        f.prompter.textAnswers.enqueue(QStringLiteral("the key moved, the words did not"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdDismiss"))->click();
        QCOMPARE(englishChangedIn(dialog.findingsLine().findings()), 0);
        const EntryNotes notes = document().entryNotes(kSetup.section, kSetup.index);
        QCOMPARE(notes.dismissed.size(), 1);
        QCOMPARE(notes.dismissed.first().check, QString(kCheckEnglishChanged));
        QCOMPARE(window().overview().warnings(), warnings - 1);
        // Dismissed, the English's change is not shown either.
        QVERIFY(!diff->isVisibleTo(&dialog));
        dialog.cmdClose_Click();
    }

    // The dialog shows how the English changed, a word diff of then and
    // now, for an entry with the finding only; and offers the same change
    // where sameChangeFor makes one.
    void theDialogShowsTheChangeAndOffersItsLike_data()
    {
        QTest::addColumn<QString>("translatedAgainst");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("offered"); // empty: not offered
        QTest::addColumn<QStringList>("pieces"); // of the word diff shown
        const QString added = QStringLiteral("<u style=\"color:#1e8449\">&amp;</u>Setup");
        QTest::newRow("the key added, its letter in the text") << "Setup"
                                                               << "Einstellungen"
                                                               << "Ein&stellungen" << QStringList { added };
        QTest::newRow("the key added, its letter not in the text") << "Setup"
                                                                   << "Einrichtung"
                                                                   << "" << QStringList { added };
        QTest::newRow("more than the form")
            << "Configure"
            << "Einstellungen"
            << "" << QStringList { "<s style=\"color:#c0392b\">Configure</s>", "<u style=\"color:#1e8449\">" };
    }

    void theDialogShowsTheChangeAndOffersItsLike()
    {
        QFETCH(QString, translatedAgainst);
        QFETCH(QString, text);
        QFETCH(QString, offered);
        QFETCH(QStringList, pieces);
        loadWithOlderEnglish(text, translatedAgainst);
        TextChange &dialog = window().textChange();
        auto *diff = dialog.findChild<QLabel *>(QStringLiteral("lblEnglishChange"));
        auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("cmdApplyChange"));
        QVERIFY(diff && apply);
        // Another entry: no such line.
        f.openEntry(Section::Main, 5);
        QVERIFY(!diff->isVisibleTo(&dialog));
        QVERIFY(!apply->isVisibleTo(&dialog));
        const int heightWithout = dialog.height();
        dialog.cmdClose_Click();

        f.openEntry(kSetup.section, kSetup.index);
        QVERIFY(diff->isVisibleTo(&dialog));
        QVERIFY(dialog.height() > heightWithout);
        // Removed words struck through, added ones underlined.
        for (const QString &piece : pieces)
            QVERIFY2(diff->text().contains(piece), qPrintable(diff->text()));
        QCOMPARE(diff->text().contains(QLatin1String("<s ")), translatedAgainst != QLatin1String("Setup"));
        QCOMPARE(apply->isVisibleTo(&dialog), !offered.isEmpty());
        if (offered.isEmpty()) {
            dialog.reject();
            return;
        }
        // One edit of the box, which its own undo takes back.
        apply->click();
        QCOMPARE(dialog.currentText(), offered);
        QVERIFY(!apply->isVisibleTo(&dialog));
        QVERIFY(diff->isVisibleTo(&dialog));
        auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        box->undo();
        QCOMPARE(dialog.currentText(), text);
        QVERIFY(apply->isVisibleTo(&dialog));
        apply->click();
        // Nothing is written before Close, which writes it as any typing.
        QCOMPARE(document().text(kSetup.section, kSetup.index), text);
        dialog.cmdClose_Click();
        QCOMPARE(document().text(kSetup.section, kSetup.index), offered);
        const EntryNotes notes = document().entryNotes(kSetup.section, kSetup.index);
        QCOMPARE(notes.translatedAgainst, std::optional<QString>(QStringLiteral("&Setup")));
        QCOMPARE(notes.adaptedFrom, std::optional<AdaptedText>(AdaptedText { translatedAgainst, text }));
        QCOMPARE(englishChangedIn(window().overview().findings(kSetup.section, kSetup.index)), 0);
        f.openEntry(kSetup.section, kSetup.index);
        QVERIFY(!diff->isVisibleTo(&dialog));
        QCOMPARE(dialog.height(), heightWithout);
        dialog.reject();
    }

    // The Languages panel shows, for the entry worked on, how the folder's
    // other files that record the same change of the English adapted their
    // texts, and which notes file is left out; not once the entry's text
    // is translated against the English of now.
    void theLanguagesPanelShowsHowOthersAdapted()
    {
        const auto withNotes = [this](const QString &name, const QString &text, const QByteArray &notesBytes) {
            LanguageRecord record = translated(name);
            record.setEntry(kSetup.section, kSetup.index, text);
            const QString path = f.writeFile(name + QStringLiteral(".lng"), record);
            QVERIFY(writeBytes(notesPathFor(path), notesBytes));
        };
        const auto adaptedFrom = [](const QString &english, const QString &text) {
            LanguageNotes notes;
            EntryNotes adapted;
            adapted.translatedAgainst = QStringLiteral("&Setup");
            adapted.adaptedFrom = AdaptedText { english, text };
            notes.setEntry(kSetup, adapted);
            return notesFileBytes(notes);
        };
        withNotes(QStringLiteral("fr"), QStringLiteral("&Configuration"),
            adaptedFrom(QStringLiteral("Setup"), QStringLiteral("Configuration")));
        withNotes(QStringLiteral("es"), QStringLiteral("&Ajustes"),
            adaptedFrom(QStringLiteral("Set up"), QStringLiteral("Ajustes")));
        withNotes(QStringLiteral("it"), QStringLiteral("&Impostazioni"), QByteArray("[]"));
        loadWithOlderEnglish(QStringLiteral("Einstellungen"), QStringLiteral("Setup"));
        window().show();
        window().languagesCommands().mnuLanguagesPanel_Click();
        LanguagesPanel &panel = *window().languagesCommands().languagesPanel();
        f.openEntry(kSetup.section, kSetup.index);
        QLabel &line = panel.adaptationsLine();
        QTRY_VERIFY(line.isVisibleTo(&panel));
        QTRY_VERIFY2(line.text().contains(QStringLiteral("<b>fr.lng</b>")), qPrintable(line.text()));
        QVERIFY2(line.text().contains(QStringLiteral("<u style=\"color:#1e8449\">&amp;</u>Configuration")),
            qPrintable(line.text()));
        QVERIFY2(line.toolTip().contains(QStringLiteral("fr.lng: \"Configuration\" became \"&Configuration\"")),
            qPrintable(line.toolTip()));
        // Adapted to another change: not this one.
        QVERIFY2(!line.text().contains(QStringLiteral("es.lng")), qPrintable(line.text()));
        QVERIFY2(line.text().contains(QStringLiteral("it.lng.notes is left out: it holds no notes")),
            qPrintable(line.text()));

        // Another entry, without a change of its English: no line.
        window().textChange().reject();
        f.openEntry(Section::Main, 5);
        QTRY_VERIFY(!line.isVisibleTo(&panel));
        window().textChange().reject();
        f.openEntry(kSetup.section, kSetup.index);
        QTRY_VERIFY(line.isVisibleTo(&panel));
        // Adapted here too: translated against the English of now.
        window().textChange().findChild<QPushButton *>(QStringLiteral("cmdApplyChange"))->click();
        window().textChange().cmdClose_Click();
        QCOMPARE(document().text(kSetup.section, kSetup.index), QStringLiteral("Ein&stellungen"));
        QTRY_VERIFY(!line.isVisibleTo(&panel));
    }
};

QTEST_MAIN(TestEnglishChanged)
#include "tst_englishchanged.moc"
