// Tools > Review Changes: the window that steps through the entries to
// review, on the entry being worked on, following whatever changes under it.

#include "document/documenthistory.h"
#include "document/editcontroller.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "document/reviewchanges.h"
#include "language/entrynotes.h"
#include "mainwindow/codepagecommand.h"
#include "mainwindow/reviewcommands.h"
#include "views/reviewwindow.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUndoStack>

using namespace orva;
using namespace orva::testing;

namespace {

const EntryRef kCommon1 { Section::Common, 1 };
const EntryRef kMessages29 { Section::Messages, 29 };
const EntryRef kMain0 { Section::Main, 0 };
const EntryRef kMain5 { Section::Main, 5 };

} // namespace

class TestReviewWindow : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }
    QUndoStack &stack() const { return f.window->history().stack(); }
    ReviewWindow &review() const { return *f.window->reviewCommands().reviewWindow(); }

    void loadGerman(const LanguageRecord &record = translated(QStringLiteral("de")), const CodePage &page = latin())
    {
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("de.lng"), record, page)));
    }

    // Three texts edited, in record order; the grid lists them column by
    // column: Common, Messages, then Main.
    void editThree()
    {
        QVERIFY(document().setText(kMain0.section, kMain0.index, QStringLiteral("de Main neu")));
        QVERIFY(document().setText(kMessages29.section, kMessages29.index, QStringLiteral("de Meldung 29")));
        QVERIFY(document().setText(kCommon1.section, kCommon1.index, QStringLiteral("de Common eins")));
    }

    void openReview()
    {
        window().findChild<QAction *>(QStringLiteral("mnuReviewChanges"))->trigger();
        // The keys reach the window the translator is in.
        if (ReviewWindow *shown = window().reviewCommands().reviewWindow()) {
            shown->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shown));
        }
    }

    std::optional<EntryRef> cell() const
    {
        return EntryRef { sectionForColumn(window().grid().Col()), window().grid().Row() - 1 };
    }

    // What the window shows once it has heard of the changes.
    QString position() const
    {
        QCoreApplication::processEvents();
        return review().positionLabel().text();
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void nothingToReviewIsAMessage()
    {
        loadGerman();
        openReview();
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages.constFirst().startsWith(QStringLiteral("There is nothing to review")),
            qPrintable(f.prompter.messages.constFirst()));
        QVERIFY(!window().reviewCommands().reviewWindow());
    }

    void itStepsThroughTheEntriesInGridOrder()
    {
        loadGerman();
        editThree();
        openReview();
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(review().isVisible());
        // It starts on the first, which becomes the entry worked on.
        QCOMPARE(window().editController().workingEntry(), std::optional(kCommon1));
        QCOMPARE(cell(), std::optional(kCommon1));
        QCOMPARE(position(), QStringLiteral("1 of 3"));
        QCOMPARE(review().entryLabel().text(), QStringLiteral("Common 1"));
        QCOMPARE(review().englishLabel().text(), standardRecord().entry(kCommon1.section, kCommon1.index));
        QCOMPARE(review().comparedLabel().text(), QStringLiteral("Changed since the file was loaded:"));
        // The word taken out struck through, the one put in underlined.
        const QString html = review().changesView().toHtml();
        QVERIFY2(html.contains(QStringLiteral("line-through;")) && html.contains(QStringLiteral(">1</span>")),
            qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("underline;")) && html.contains(QStringLiteral(">eins</span>")),
            qPrintable(html));
        QVERIFY(!review().previousButton().isEnabled());

        QVERIFY(review().nextButton().isEnabled());
        review().nextButton().click();
        QCOMPARE(cell(), std::optional(kMessages29));
        QCOMPARE(position(), QStringLiteral("2 of 3"));
        // An access key clicks its button as a click is shown, a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(cell(), std::optional(kMain0));
        QCOMPARE(position(), QStringLiteral("3 of 3"));
        QVERIFY(!review().nextButton().isEnabled());
        review().previousButton().click();
        QCOMPARE(cell(), std::optional(kMessages29));

        // The translator moves in the grid: the window follows, to an entry
        // that is not to review, and steps on from there.
        window().showEntryCell(kMain5.section, kMain5.index);
        QCOMPARE(position(), QStringLiteral("Not to review (3 to review)"));
        QCOMPARE(review().entryLabel().text(), QStringLiteral("Main 5"));
        QCOMPARE(review().comparedLabel().text(), QStringLiteral("Nothing to compare it with; the text as it is:"));
        QCOMPARE(review().changesView().toPlainText(), QStringLiteral("de Main 5"));
        QVERIFY(!review().markButton().isEnabled());
        QVERIFY(!review().nextButton().isEnabled());
        review().previousButton().click();
        QCOMPARE(cell(), std::optional(kMain0));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // Mark Reviewed (Ctrl+R, Alt+M) marks and goes on; undo brings the
    // entry back; after the last there is nothing left.
    void markReviewedMovesOnUntilNothingIsLeft()
    {
        loadGerman();
        editThree();
        openReview();
        const int steps = stack().count();
        window().showEntryCell(kMessages29.section, kMessages29.index);
        QCOMPARE(position(), QStringLiteral("2 of 3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        EntryNotes marked;
        marked.state = ReviewState::Reviewed;
        marked.reviewedText = QStringLiteral("de Meldung 29");
        marked.translatedAgainst = standardRecord().entry(kMessages29.section, kMessages29.index);
        QCOMPARE(document().entryNotes(kMessages29.section, kMessages29.index), marked);
        QCOMPARE(stack().count(), steps + 1);
        // On to the next, which now stands second of two.
        QCOMPARE(cell(), std::optional(kMain0));
        QCOMPARE(position(), QStringLiteral("2 of 2"));
        // The last in the grid marked: on to the first left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(cell(), std::optional(kCommon1));
        QCOMPARE(position(), QStringLiteral("1 of 1"));
        review().markButton().click();
        QCOMPARE(stack().count(), steps + 3);
        QCOMPARE(position(), QStringLiteral("Nothing left to review."));
        QCOMPARE(cell(), std::optional(kCommon1));
        QVERIFY(!review().markButton().isEnabled());
        QVERIFY(!review().nextButton().isEnabled());
        QVERIFY(entriesToReview(document()).isEmpty());
        QVERIFY(document().isModified());

        stack().undo();
        QCOMPARE(position(), QStringLiteral("1 of 1"));
        QVERIFY(review().markButton().isEnabled());
        QCOMPARE(review().entryLabel().text(), QStringLiteral("Common 1"));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // The window reads the document again after every change under it:
    // a text closed in the edit dialog, an undo, a code page change, a
    // load.
    void itFollowsWhatChangesUnderIt()
    {
        LanguageRecord record = translated(QStringLiteral("de"));
        // "¹" in 1252 reads as "ą" in 1250.
        record.setEntry(kMain0.section, kMain0.index, QString::fromUtf8("Datei \u00b9"));
        loadGerman(record);
        QVERIFY(document().setText(kMain0.section, kMain0.index, QStringLiteral("Akte")));
        EntryNotes review;
        review.state = ReviewState::NeedsReview;
        review.note = QStringLiteral("Ask Anna");
        QVERIFY(document().setEntryNotes(kMain5.section, kMain5.index, review));
        openReview();
        QCOMPARE(cell(), std::optional(kMain0));
        QCOMPARE(position(), QStringLiteral("1 of 2"));
        QVERIFY(!this->review().noteLabel().isVisibleTo(&this->review()));
        QVERIFY(this->review().changesView().toPlainText().contains(QString::fromUtf8("\u00b9")));

        // A text typed and closed in the edit dialog.
        f.editThroughDialog(kMain5.section, kMain5.index, QStringLiteral("de Main fünf"));
        QCOMPARE(position(), QStringLiteral("2 of 2"));
        QCOMPARE(this->review().entryLabel().text(), QStringLiteral("Main 5 \u00b7 marked as needing review"));
        QVERIFY(this->review().noteLabel().isVisibleTo(&this->review()));
        QCOMPARE(this->review().noteLabel().text(), QStringLiteral("Note: Ask Anna"));
        QCOMPARE(this->review().changesView().toPlainText(), QStringLiteral("de Main 5fünf"));

        // Undone, the entry is one still marked, with nothing to compare.
        stack().undo();
        QCOMPARE(position(), QStringLiteral("2 of 2"));
        QCOMPARE(this->review().changesView().toPlainText(), QStringLiteral("de Main 5"));

        // Another code page: the text compared with reads anew.
        window().showEntryCell(kMain0.section, kMain0.index);
        window().codePageCommands().setCodePageChoice(1250);
        QCOMPARE(position(), QStringLiteral("1 of 2"));
        QVERIFY2(this->review().changesView().toPlainText().contains(QString::fromUtf8("\u0105")),
            qPrintable(this->review().changesView().toPlainText()));

        // Another file: nothing of the other's is left.
        f.prompter.yesNoAnswers.enqueue(true);
        QVERIFY(window().mayDiscardEdits());
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("fr.lng"), translated(QStringLiteral("fr")))));
        QCOMPARE(position(), QStringLiteral("Nothing left to review."));
        QVERIFY(!this->review().markButton().isEnabled());
    }

    // Edit... opens the entry in the edit dialog; while the dialog shows a
    // text, the steps take it along.
    void theEditDialogGoesAlong()
    {
        loadGerman();
        editThree();
        openReview();
        review().editButton().click();
        TextChange &dialog = window().textChange();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.target().ref(), kCommon1);
        review().nextButton().click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.target().ref(), kMessages29);
        QCOMPARE(window().editController().workingEntry(), std::optional(kMessages29));
        QCOMPARE(position(), QStringLiteral("2 of 3"));
        // A text typed is not dropped: kept, Mark Reviewed went on.
        dialog.setCurrentText(QStringLiteral("de Meldung getippt"));
        f.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::Yes);
        review().markButton().click();
        QCOMPARE(document().text(kMessages29.section, kMessages29.index), QStringLiteral("de Meldung getippt"));
        // Reviewed as it stood when marked: the text closed since is to review.
        QCOMPARE(document().entryNotes(kMessages29.section, kMessages29.index).reviewedText,
            std::optional<QString>(QStringLiteral("de Meldung 29")));
        QCOMPARE(dialog.target().ref(), kMain0);
        QCOMPARE(position(), QStringLiteral("3 of 3"));
    }
};

QTEST_MAIN(TestReviewWindow)
#include "tst_reviewwindow.moc"
