#include "../mainwindow/scriptedprompter.h"
#include "checks/checks.h"
#include "document/editcontroller.h"
#include "document/languagedocument.h"
#include "editdialog/findingsline.h"
#include "editdialog/textchange.h"
#include "language/codepage.h"
#include "language/standardtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace orva;

// The edit dialog's line for what the translator keeps beside the text:
// Needs review, the note and Dismiss. Each goes to the document through the
// edit controller; the controls show what the document holds.
class TestReviewRow : public QObject {
    Q_OBJECT

    testing::ScriptedPrompter m_prompter;
    LanguageRecord m_standard = standardRecord();
    std::unique_ptr<LanguageDocument> m_document;
    std::unique_ptr<EditController> m_controller;
    std::unique_ptr<TextChange> m_dialog;
    // An entry whose English ends in a colon, given a text without one: the
    // ending check finds it.
    EntryRef m_entry { Section::Main, 0 };

    template <typename T> T *control(const char *name) const { return m_dialog->findChild<T *>(QLatin1String(name)); }
    QCheckBox *needsReview() const { return control<QCheckBox>("chkNeedsReview"); }
    QPlainTextEdit *noteBox() const { return control<QPlainTextEdit>("txtNote"); }
    QPushButton *dismiss() const { return control<QPushButton>("cmdDismiss"); }
    EntryNotes notes() const { return m_document->entryNotes(m_entry.section, m_entry.index); }

    // Opened as the main window opens a cell.
    void open()
    {
        const DocumentEntry entry { m_document->generation(), m_entry.section, m_entry.index };
        m_dialog->setCurrentText(m_document->text(m_entry.section, m_entry.index));
        m_dialog->setStandardText(m_standard.entry(m_entry.section, m_entry.index));
        m_dialog->setTarget(entry);
        m_dialog->show();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        bool found = false;
        for (Section section : recordOrder()) {
            for (int i = 0; i < m_standard.entryCount(section) && !found; ++i) {
                const QString english = m_standard.entry(section, i);
                if (english.endsWith(QLatin1Char(':')) && !english.contains(QLatin1Char('&'))
                    && !english.contains(kPlaceholder) && !english.contains(QLatin1Char('\r'))) {
                    m_entry = { section, i };
                    found = true;
                }
            }
        }
        QVERIFY(found);
    }

    void init()
    {
        m_prompter = {};
        m_document = std::make_unique<LanguageDocument>();
        LanguageRecord texts = m_standard;
        texts.setEntry(m_entry.section, m_entry.index, QStringLiteral("Ohne Doppelpunkt"));
        m_document->setLoaded(texts, QStringLiteral("de.lng"), *CodePage::fromNumber(1252));
        m_controller = std::make_unique<EditController>(*m_document);
        m_dialog = std::make_unique<TextChange>(m_prompter);
        m_dialog->setSession(&m_controller->session());
        m_dialog->setChecks(m_standard, *CodePage::fromNumber(1252));
    }

    void cleanup()
    {
        m_dialog.reset();
        m_controller.reset();
        m_document.reset();
    }

    // Without a controller the dialog is as it always was; with one, the
    // line stands below the entry line and the dialog is taller by it.
    void theLineComesWithTheController()
    {
        QVERIFY(!needsReview());
        const QSize before = m_dialog->size();
        m_dialog->setEditController(m_controller.get());
        QVERIFY(m_dialog->hasReviewRow());
        QCOMPARE(m_dialog->width(), before.width());
        QVERIFY(m_dialog->height() > before.height());
        open();
        const QLabel *entryLine = control<QLabel>("entryLine");
        for (QWidget *widget : { static_cast<QWidget *>(needsReview()), static_cast<QWidget *>(noteBox()),
                 static_cast<QWidget *>(dismiss()) }) {
            QVERIFY(widget->isVisible());
            QVERIFY2(widget->y() >= entryLine->geometry().bottom(), qPrintable(widget->objectName()));
        }
        QCOMPARE(needsReview()->text(), QStringLiteral("Needs &review"));
        QCOMPARE(control<QLabel>("lblNote")->buddy(), noteBox());
    }

    void nothingOverlapsOrIsCut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("note");
        QTest::newRow("starting size") << QSize() << QString();
        QTest::newRow("larger") << QSize(900, 700) << QString();
        QTest::newRow("as small as it goes") << QSize(50, 50) << QString();
        QTest::newRow("a note of three lines") << QSize() << QStringLiteral("one\ntwo\nthree");
        QTest::newRow("a note of three lines, small") << QSize(50, 50) << QStringLiteral("one\ntwo\nthree");
    }

    void nothingOverlapsOrIsCut()
    {
        QFETCH(QSize, size);
        QFETCH(QString, note);
        m_dialog->setEditController(m_controller.get());
        open();
        if (!note.isEmpty())
            QVERIFY(m_controller->setNote(note));
        if (size.isValid())
            m_dialog->resize(size);
        QList<QWidget *> controls;
        for (QWidget *child : m_dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                controls.append(child);
        }
        for (QWidget *one : controls) {
            QVERIFY2(m_dialog->rect().contains(one->geometry()), qPrintable(one->objectName()));
            for (QWidget *other : controls) {
                QVERIFY2(one == other || !one->geometry().intersects(other->geometry()),
                    qPrintable(one->objectName() + QStringLiteral(" over ") + other->objectName()));
            }
        }
        for (QWidget *fixed : { static_cast<QWidget *>(needsReview()), static_cast<QWidget *>(dismiss()) })
            QVERIFY2(fixed->width() >= fixed->sizeHint().width(), qPrintable(fixed->objectName()));
        // The box holds every line of its note, up to four.
        const int lines = int(note.count(QLatin1Char('\n'))) + 1;
        QVERIFY(noteBox()->height() >= noteBox()->fontMetrics().lineSpacing() * lines);
    }

    // The box is one line until the note needs more: the dialog grows by
    // the lines the note gains and is back at its height without them.
    void theNoteBoxGrowsOnlyWhenUsed()
    {
        m_dialog->setEditController(m_controller.get());
        open();
        const int oneLine = noteBox()->height();
        const int dialog = m_dialog->height();
        QVERIFY(oneLine < 2 * noteBox()->fontMetrics().lineSpacing());
        noteBox()->setPlainText(QStringLiteral("one\ntwo\nthree"));
        QVERIFY(noteBox()->height() >= 3 * noteBox()->fontMetrics().lineSpacing());
        QCOMPARE(m_dialog->height() - dialog, noteBox()->height() - oneLine);
        noteBox()->clear();
        QCOMPARE(noteBox()->height(), oneLine);
        QCOMPARE(m_dialog->height(), dialog);
    }

    // Ticked and unticked, the state is the document's at once; a change
    // made elsewhere shows in the box.
    void needsReviewGoesToTheDocument()
    {
        m_dialog->setEditController(m_controller.get());
        open();
        QVERIFY(!needsReview()->isChecked());
        QSignalSpy changed(m_document.get(), &LanguageDocument::notesChanged);
        needsReview()->click();
        QCOMPARE(notes().state, ReviewState::NeedsReview);
        QCOMPARE(changed.size(), 1);
        QVERIFY(m_document->isModified());
        needsReview()->click();
        QCOMPARE(notes().state, ReviewState::None);
        QCOMPARE(changed.size(), 2);
        EntryNotes elsewhere;
        elsewhere.state = ReviewState::NeedsReview;
        QVERIFY(m_document->setEntryNotes(m_entry.section, m_entry.index, elsewhere));
        QVERIFY(needsReview()->isChecked());
        // The text is no part of it: nothing was typed.
        QVERIFY(!m_dialog->isEdited());
    }

    // Ticking Needs review leaves the keys as they are: Ctrl+Enter from the
    // check box asks for the next untranslated text, the mark already made.
    void ctrlEnterAfterTickingMovesOn()
    {
        m_dialog->setEditController(m_controller.get());
        open();
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        QSignalSpy onward(m_dialog.get(), &TextChange::onwardRequested);
        needsReview()->setFocus();
        QTest::keyClick(needsReview(), Qt::Key_Space);
        QCOMPARE(notes().state, ReviewState::NeedsReview);
        QTest::keyClick(needsReview(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(onward.size(), 1);
        QCOMPARE(onward.first().first().value<TextChange::Onward>(), TextChange::Onward::NextUntranslated);
        QCOMPARE(notes().state, ReviewState::NeedsReview);
    }

    // The note goes to the document when the box is left or the text
    // closed, as one change; Escape drops a note not handed over yet.
    void theNoteIsHandedOver_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("box left") << "leave" << true;
        QTest::newRow("Close") << "close" << true;
        QTest::newRow("Escape") << "escape" << false;
    }

    void theNoteIsHandedOver()
    {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        m_dialog->setEditController(m_controller.get());
        open();
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        noteBox()->setFocus();
        QTRY_VERIFY(noteBox()->hasFocus());
        QSignalSpy changed(m_document.get(), &LanguageDocument::notesChanged);
        QTest::keyClicks(noteBox(), QStringLiteral("Ask Jana"));
        QVERIFY(changed.isEmpty());
        if (how == QLatin1String("leave")) {
            needsReview()->setFocus();
            QTRY_VERIFY(!noteBox()->hasFocus());
        } else if (how == QLatin1String("close")) {
            m_dialog->cmdClose_Click();
        } else {
            QTest::keyClick(noteBox(), Qt::Key_Escape);
            QVERIFY(!m_dialog->isVisible());
        }
        QCOMPARE(notes().note, kept ? QStringLiteral("Ask Jana") : QString());
        QCOMPARE(changed.size(), kept ? 1 : 0);
        // Opened again, the box shows what the document holds.
        open();
        QCOMPARE(noteBox()->toPlainText(), notes().note);
    }

    // Dismiss asks for a reason; given one, the finding is dismissed for the
    // text in the box and leaves the findings line; without one nothing is.
    void dismissAsksForAReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("a reason") << "German needs no colon here" << true;
        QTest::newRow("cancelled") << "" << false;
        QTest::newRow("spaces only") << "   " << false;
    }

    void dismissAsksForAReason()
    {
        QFETCH(QString, reason);
        QFETCH(bool, dismissed);
        m_dialog->setEditController(m_controller.get());
        open();
        const auto names = [this] {
            QStringList checks;
            for (const TextFinding &finding : m_dialog->findingsLine().findings())
                checks.append(finding.check);
            return checks;
        };
        QVERIFY2(names().contains(kCheckEnding), qPrintable(names().join(QLatin1Char(','))));
        QVERIFY(dismiss()->isEnabled());
        const int findings = int(names().size());
        if (findings > 1)
            m_prompter.choiceAnswers.enqueue(int(names().indexOf(kCheckEnding)));
        m_prompter.textAnswers.enqueue(reason);
        dismiss()->click();
        QCOMPARE(m_prompter.prompts.size(), 1);
        QVERIFY(m_prompter.unexpected.isEmpty());
        const QString text = m_dialog->currentText();
        const QString english = m_standard.entry(m_entry.section, m_entry.index);
        if (dismissed) {
            QCOMPARE(notes().dismissed,
                QList<DismissedFinding>({ { QString(kCheckEnding), reason.trimmed(), text, english } }));
            QVERIFY(!names().contains(kCheckEnding));
        } else {
            QVERIFY(notes().dismissed.isEmpty());
            QVERIFY(names().contains(kCheckEnding));
        }
        // Undone elsewhere, the finding is back on the line.
        if (dismissed) {
            QVERIFY(m_document->setEntryNotes(m_entry.section, m_entry.index, EntryNotes {}));
            QVERIFY(names().contains(kCheckEnding));
        }
    }

    // A dismissal holds for the text it was made for: typed over, the
    // finding shows again.
    void aDismissalHoldsForItsText()
    {
        m_dialog->setEditController(m_controller.get());
        open();
        const int findings = int(m_dialog->findingsLine().findings().size());
        QVERIFY(
            m_controller->dismissFinding(QString(kCheckEnding), QStringLiteral("so it is"), m_dialog->currentText()));
        QCOMPARE(m_dialog->findingsLine().findings().size(), findings - 1);
        m_dialog->putText(QStringLiteral("Anders ohne Doppelpunkt"));
        QCOMPARE(m_dialog->findingsLine().findings().size(), findings);
    }
};

QTEST_MAIN(TestReviewRow)
#include "tst_reviewrow.moc"
