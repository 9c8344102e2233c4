/*
 * Drives the prompter's boxes and the progress dialog as real Qt widgets. A prompter call blocks
 * in the modal loop of its box, so a test first queues a check with whenShown and then makes the
 * call. The check runs inside that call, copies what it needs into the test's locals and closes
 * the box; the comparisons follow once the call has returned. The progress tests need no queued
 * check, because advance returns while its dialog stays open. One prompter and one owner window
 * serve the tests, so a box left open would disturb the next one.
 */
#include "ui/progressdialog.h"
#include "ui/qtprompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace orva;

namespace {

// Runs the check on the modal widget once it is shown; the check closes it.
template <typename Widget> void whenShown(std::function<void(Widget *)> check)
{
    // The zero timer fires only when an event loop runs, here the one of the box, so whenShown has
    // to come before the call that opens the box. The check may hold references to the test's
    // locals because the test's frame is still waiting in that call.
    QTimer::singleShot(0, qApp, [check = std::move(check)] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *widget = qobject_cast<Widget *>(modal);
        // Null both when no modal widget is up and when the one shown is of another type.
        if (!widget) {
            // A warning does not fail the test. The failure comes from the locals, which keep
            // their starting values when the check is not run.
            QWARN("the expected box was not shown");
            // Closing the unexpected widget lets the blocked call return instead of hanging the
            // run.
            if (modal)
                modal->close();
            return;
        }
        check(widget);
    });
}

} // namespace

class TestQtPrompter : public QObject {
    Q_OBJECT

    QtPrompter m_prompter;
    QWidget m_owner;

private Q_SLOTS:
    void initTestCase() { m_owner.show(); }

    void messageHasOkOnlyNoIconAndTheProgramTitle()
    {
        QString title;
        QString text;
        // Starts as a value other than the expected one, so NoIcon can only come from the box.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        QWidget *parent = nullptr;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            parent = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        });
        // Only the line break changes: \r\n becomes \n, while the space before it and the one at
        // the end stay.
        m_prompter.showMessage(&m_owner, QStringLiteral("first line. \r\nsecond line. "));

        QCOMPARE(title, QStringLiteral("ORVATextEditor"));
        QCOMPARE(text, QStringLiteral("first line. \nsecond line. "));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(parent, &m_owner);
    }

    void questionAnswersYesOrNo_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << QMessageBox::Yes << true;
        QTest::newRow("No") << QMessageBox::No << false;
    }

    void questionAnswersYesOrNo()
    {
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(bool, answer);
        QString title;
        QMessageBox::StandardButtons buttons;
        QAbstractButton *defaultButton = nullptr;
        QAbstractButton *noButton = nullptr;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            buttons = box->standardButtons();
            defaultButton = box->defaultButton();
            noButton = box->button(QMessageBox::No);
            box->button(button)->click();
        });
        // The answer is compared first because the call fills the locals checked below.
        QCOMPARE(m_prompter.askYesNo(&m_owner, QStringLiteral("Discard?")), answer);
        QCOMPARE(title, QStringLiteral("ORVATextEditor"));
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        // Enter keeps the work: No is the default.
        QVERIFY(noButton);
        // Both pointers are only compared, not followed, so it does not matter whether the box
        // still exists. The check for null before this keeps two missing buttons from passing as
        // equal.
        QCOMPARE(defaultButton, noButton);
    }

    // The choices in the order given, then Cancel, which Enter and Escape
    // take: the answer is the choice's index, -1 for Cancel.
    void aChoiceAnswersWithItsIndex_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("answer");
        // The ampersand marks the shortcut letter and is part of the button's text, so a row must
        // spell it to find its button. "Escape" and "Enter" name keys, not captions.
        QTest::newRow("the first") << "&Reload" << 0;
        QTest::newRow("the second") << "&Overwrite" << 1;
        QTest::newRow("Cancel") << "Cancel" << -1;
        QTest::newRow("Escape") << "Escape" << -1;
        QTest::newRow("Enter") << "Enter" << -1;
    }

    void aChoiceAnswersWithItsIndex()
    {
        QFETCH(QString, pressed);
        QFETCH(int, answer);
        QStringList captions;
        QString title;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            for (QAbstractButton *button : box->buttons())
                captions.append(button->text());
            if (pressed == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (pressed == QLatin1String("Enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == pressed)
                        button->click();
        });
        QCOMPARE(m_prompter.askChoice(&m_owner, QStringLiteral("Changed on disk."),
                     { QStringLiteral("&Reload"), QStringLiteral("&Overwrite") }),
            answer);
        QCOMPARE(title, QStringLiteral("ORVATextEditor"));
        // Three different captions in a list of three leave no room for a further button; the
        // order in the list plays no part.
        QVERIFY2(captions.contains(QStringLiteral("&Reload")) && captions.contains(QStringLiteral("&Overwrite"))
                && captions.contains(QStringLiteral("Cancel")) && captions.size() == 3,
            qPrintable(captions.join(u',')));
    }

    // The question keeps its text; the note stands below it, in lines of
    // its own.
    void aNoteStandsBelowTheQuestion()
    {
        QString text;
        QString informative;
        QAbstractButton *defaultButton = nullptr;
        QAbstractButton *noButton = nullptr;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            informative = box->informativeText();
            defaultButton = box->defaultButton();
            noButton = box->button(QMessageBox::No);
            // Presses the button that is not the default, so a true answer comes from the click.
            box->button(QMessageBox::Yes)->click();
        });
        QVERIFY(m_prompter.askYesNoWithNote(
            &m_owner, QStringLiteral("Discard?"), QStringLiteral("Messages 29 is open.\r\nYes drops it.")));
        QCOMPARE(text, QStringLiteral("Discard?"));
        QCOMPARE(informative, QStringLiteral("Messages 29 is open.\nYes drops it."));
        QVERIFY(noButton);
        QCOMPARE(defaultButton, noButton);
    }

    void enterAnswersNo()
    {
        // A false answer alone would also fit a box that never passed the check; this proves that
        // the key was pressed in it.
        bool shown = false;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            shown = true;
            QTest::keyClick(box, Qt::Key_Return);
            // Should the key leave the box open, closing it lets askYesNo return.
            if (box->isVisible())
                box->close();
        });
        QVERIFY(!m_prompter.askYesNo(&m_owner, QStringLiteral("Discard?")));
        QVERIFY(shown);
    }

    void inputBoxReturnsTextOrEmptyOnCancel()
    {
        QString title;
        QString label;
        whenShown<QInputDialog>([&](QInputDialog *box) {
            title = box->windowTitle();
            label = box->labelText();
            box->setTextValue(QStringLiteral("Invoice"));
            box->accept();
        });
        QCOMPARE(
            m_prompter.askText(&m_owner, QStringLiteral("Enter a Pattern to Search for")), QStringLiteral("Invoice"));
        QCOMPARE(title, QStringLiteral("ORVATextEditor"));
        QCOMPARE(label, QStringLiteral("Enter a Pattern to Search for"));

        whenShown<QInputDialog>([](QInputDialog *box) {
            // Text is put in before the cancel, so an empty result shows that it was dropped, not
            // that the field was empty.
            box->setTextValue(QStringLiteral("typed, then cancelled"));
            box->reject();
        });
        QCOMPARE(m_prompter.askText(&m_owner, QStringLiteral("Enter a Pattern to Search for")), QString());
    }
    // Short work shows nothing; the dialog comes once the work has run its
    // delay (none here), with the label, the program's title and the bar.
    void progressShowsOnlyOnceDelayed()
    {
        // Without a third argument the default delay applies, and one early step does not reach
        // it.
        ProgressDialog quick(&m_owner, QStringLiteral("Searching..."));
        QVERIFY(quick.advance(1, 10));
        QVERIFY(!quick.dialog());

        ProgressDialog progress(&m_owner, QStringLiteral("Loading de.lng..."), 0);
        // Even with no delay, constructing the object shows nothing; the first advance does.
        QVERIFY(!progress.dialog());
        QVERIFY(progress.advance(250, 1000));
        QProgressDialog *dialog = progress.dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->labelText(), QStringLiteral("Loading de.lng..."));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ORVATextEditor"));
        QCOMPARE(dialog->parentWidget(), &m_owner);
        // Modal to the whole program: the edit dialog is a window of its own.
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        // Compares the share done, 250 / 1000 = 0.25, so the dialog may use a scale of its own.
        // Without the cast the integer division would give 0.
        QCOMPARE(double(dialog->value()) / dialog->maximum(), 0.25);
        QCOMPARE(dialog->findChild<QPushButton *>()->text(), QStringLiteral("Cancel"));
        // The label is not cut short.
        auto *label = dialog->findChild<QLabel *>();
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }

    void progressStopsOnCancel_data()
    {
        QTest::addColumn<bool>("escape"); // the Escape key, or the Cancel button
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }

    void progressStopsOnCancel()
    {
        QFETCH(bool, escape);
        auto progress = std::make_unique<ProgressDialog>(&m_owner, QStringLiteral("Saving de.lng..."), 0);
        QVERIFY(progress->advance(0, 100));
        // Becomes null when the dialog is deleted, which is how its end is seen below.
        QPointer<QProgressDialog> dialog = progress->dialog();
        QVERIFY(dialog);
        QVERIFY(progress->advance(1, 100));

        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        QVERIFY(!progress->advance(2, 100));
        // A second call shows that the cancel lasts and is not used up by the first answer.
        QVERIFY(!progress->advance(3, 100));

        // The dialog goes with the progress, and the program takes input again.
        progress.reset();
        // No event loop runs after the reset, so the dialog has to be deleted at once, not later.
        QVERIFY(!dialog);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A window closed and deleted under its progress takes the dialog with it.
    void progressOutlivesItsWindow()
    {
        // A window of its own, since this test deletes it and the shared owner must live on.
        auto owner = std::make_unique<QWidget>();
        owner->show();
        ProgressDialog progress(owner.get(), QStringLiteral("Searching..."), 0);
        QVERIFY(progress.advance(1, 2));
        QVERIFY(progress.dialog());
        // Qt deletes child widgets with their parent, so the dialog goes here while the progress
        // object lives on and must report null.
        owner.reset();
        QVERIFY(!progress.dialog());
    }

    void programGivesAProgressDialog()
    {
        const std::unique_ptr<Progress> progress = m_prompter.startProgress(&m_owner, QStringLiteral("Searching..."));
        // The cast gives null for a missing object as well as for another type, so this covers
        // both.
        QVERIFY(dynamic_cast<ProgressDialog *>(progress.get()));
    }
};

// Creates the QApplication before the test object, which the QWidget member needs.
QTEST_MAIN(TestQtPrompter)
#include "tst_qtprompter.moc"
