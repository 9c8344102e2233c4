#include "../mainwindow/scriptedprompter.h"
#include "editdialog/keypicker.h"
#include "editdialog/textboxtext.h"
#include "editdialog/textchange.h"
#include "language/accesskey.h"
#include "language/codepage.h"
#include "language/standardtext.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace orva;

namespace {

// "&Options" (O) and "&Tax Options" (T) in the standard English.
const EntryRef kOptions { Section::Common, 2 };
const EntryRef kTaxOptions { Section::Common, 4 };

} // namespace

// The edit dialog's key picker: what it offers, a click or Alt+Shift and a
// letter moving the mark as one edit of the box, and Ctrl+Z taking it back.
class TestKeyPicker : public QObject {
    Q_OBJECT

    testing::ScriptedPrompter m_prompter;
    std::unique_ptr<TextChange> m_dialog;
    LanguageRecord m_standard = standardRecord();
    LanguageRecord m_texts = standardRecord();
    std::optional<AccessKeyEvidence> m_evidence;
    int m_codePage = 1252;

    QPlainTextEdit *box() const { return m_dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent")); }

    void open(const EntryRef &entry, const QString &text)
    {
        m_dialog->keyPicker().setSource([this](const EntryRef &at, const QString &typed) {
            return keyChoices(
                m_evidence ? &*m_evidence : nullptr, m_standard, m_texts, at, typed, *CodePage::fromNumber(m_codePage));
        });
        m_dialog->setCurrentText(text);
        m_dialog->setStandardText(m_standard.entry(entry.section, entry.index));
        m_dialog->setTarget({ 1, entry.section, entry.index });
        m_dialog->show();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_dialog = std::make_unique<TextChange>(m_prompter);
        m_evidence.reset();
        m_texts = standardRecord();
        m_codePage = 1252;
    }
    void cleanup() { m_dialog.reset(); }

    void moveTheKey_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("byKeyboard"); // Alt+Shift and the key, else a click
        QTest::addColumn<QString>("expected");
        QTest::newRow("a click moves the mark") << 1252 << "&Optionen"
                                                << "p" << false << "O&ptionen";
        QTest::newRow("Alt+Shift moves it") << 1252 << "&Optionen"
                                            << "t" << true << "Op&tionen";
        QTest::newRow("a text without a key gets one") << 1252 << "Optionen"
                                                       << "n" << false << "Optio&nen";
        QTest::newRow("over two lines") << 1252 << "&Steuer\r\noptionen"
                                        << "o" << false << "Steuer\r\n&optionen";
        QTest::newRow("Japanese: the English key appended")
            << 932 << QStringLiteral("オプション") << "o" << false << QStringLiteral("オプション(&O)");
        QTest::newRow("Japanese by keyboard")
            << 932 << QStringLiteral("オプション...") << "o" << true << QStringLiteral("オプション(&O)...");
    }

    void moveTheKey()
    {
        QFETCH(int, codePage);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, byKeyboard);
        QFETCH(QString, expected);
        m_codePage = codePage;
        open(kOptions, text);
        KeyPicker &picker = m_dialog->keyPicker();
        QVERIFY(picker.isVisible());
        QToolButton *button = picker.button(key.front());
        QVERIFY(button);
        QVERIFY(button->isVisible());
        // The strip stands inside the box, above its text, which gives it the room.
        QVERIFY(box()->rect().contains(picker.geometry()));
        QVERIFY(box()->viewport()->geometry().top() > picker.geometry().bottom());
        if (byKeyboard) {
            box()->setFocus();
            QTest::keyClick(box(), Qt::Key(key.toUpper().front().unicode()), Qt::AltModifier | Qt::ShiftModifier);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(m_dialog->currentText(), expected);
        QVERIFY(picker.button(key.front())->isChecked());
        // One edit: one Ctrl+Z brings the text back.
        QTest::keyClick(box(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_dialog->currentText(), text);
        QTest::keyClick(box(), Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(m_dialog->currentText(), expected);
    }

    // A key taken by an entry shown together with this one says so.
    void takenKeysAreMarked()
    {
        m_texts.setEntry(kTaxOptions.section, kTaxOptions.index, QStringLiteral("&Steuer"));
        m_evidence.emplace(m_standard, QList<const LanguageRecord *> {}, parseAccessKeyGroups("Common 2, Common 4\n"));
        open(kOptions, QStringLiteral("&Optionens"));
        KeyPicker &picker = m_dialog->keyPicker();
        QToolButton *s = picker.button(u's');
        QToolButton *o = picker.button(u'o');
        QVERIFY(s && o);
        QVERIFY(s->font().strikeOut());
        QVERIFY(!o->font().strikeOut());
        QVERIFY(o->isChecked());
        QVERIFY2(s->toolTip().contains(QStringLiteral("Common 4: \"&Steuer\"")), qPrintable(s->toolTip()));
        QVERIFY2(o->toolTip().contains(QLatin1String("Free")), qPrintable(o->toolTip()));
        // Typing follows: a text without the S no longer offers it.
        box()->setPlainText(QStringLiteral("&Optionen"));
        QVERIFY(!picker.button(u's'));
    }

    // Keys beyond the box's width are in the menu of a last button; in a box
    // too narrow for a few keys the strip stands aside, and Alt+Shift still
    // gives them.
    void aNarrowBox()
    {
        open(kOptions, QStringLiteral("&Abcdefghijklmnopqrstuvwxyz 0123456789"));
        KeyPicker &picker = m_dialog->keyPicker();
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.choices().size(), 36);
        QToolButton *menuButton = nullptr;
        for (QToolButton *button : picker.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (button->menu())
                menuButton = button;
        }
        QVERIFY(menuButton && menuButton->isVisible());
        QVERIFY(picker.button(u'9')->isHidden());
        const QList<QAction *> rest = menuButton->menu()->actions();
        QVERIFY(!rest.isEmpty());
        QCOMPARE(rest.last()->text(), QStringLiteral("9"));
        rest.last()->trigger();
        QCOMPARE(m_dialog->currentText(), QStringLiteral("Abcdefghijklmnopqrstuvwxyz 012345678&9"));

        m_dialog->resize(1, m_dialog->height());
        QCoreApplication::processEvents();
        QVERIFY(picker.isHidden());
        QCOMPARE(box()->viewport()->geometry().top(), box()->contentsRect().top());
        QTest::keyClick(box(), Qt::Key_B, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(m_dialog->currentText(), QStringLiteral("A&bcdefghijklmnopqrstuvwxyz 0123456789"));
    }

    // Where neither the text nor its English has an access key, no strip.
    void onlyForTextsWithKeys()
    {
        const EntryRef message { Section::Messages, 6 };
        QVERIFY(!accessKeysOf(m_standard.entry(message.section, message.index)).hasKey());
        open(message, QStringLiteral("Eine Meldung"));
        QVERIFY(!m_dialog->keyPicker().isVisible());
        box()->setPlainText(QStringLiteral("Eine &Meldung"));
        QVERIFY(m_dialog->keyPicker().isVisible());
        // Alt+Shift with a key not offered types nothing and moves nothing.
        QTest::keyClick(box(), Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(m_dialog->currentText(), QStringLiteral("Eine &Meldung"));
    }
};

QTEST_MAIN(TestKeyPicker)
#include "tst_keypicker.moc"
