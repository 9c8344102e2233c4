#include "ui/qtprompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace orva;

namespace {

// Runs the check on the modal widget once it is shown; the check closes it.
template <typename Widget> void whenShown(std::function<void(Widget *)> check)
{
    QTimer::singleShot(0, qApp, [check = std::move(check)] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *widget = qobject_cast<Widget *>(modal);
        if (!widget) {
            QWARN("the expected box was not shown");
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
        QCOMPARE(m_prompter.askYesNo(&m_owner, QStringLiteral("Discard?")), answer);
        QCOMPARE(title, QStringLiteral("ORVATextEditor"));
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        // Enter keeps the work: No is the default.
        QVERIFY(noButton);
        QCOMPARE(defaultButton, noButton);
    }

    void enterAnswersNo()
    {
        bool shown = false;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            shown = true;
            QTest::keyClick(box, Qt::Key_Return);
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
            box->setTextValue(QStringLiteral("typed, then cancelled"));
            box->reject();
        });
        QCOMPARE(m_prompter.askText(&m_owner, QStringLiteral("Enter a Pattern to Search for")), QString());
    }
};

QTEST_MAIN(TestQtPrompter)
#include "tst_qtprompter.moc"
