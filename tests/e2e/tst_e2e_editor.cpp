#include "xsession.h"

#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/standardtext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace orva;
using namespace orva::e2e;

namespace {

const QString kMainCaption = QStringLiteral("ORVA Text Editor for ORVA Version 1.40 Only");
const QString kProgramTitle = QStringLiteral("ORVATextEditor");
const QString kOpenTitle = QStringLiteral("Please select an input file...");
// The save dialog has no title of its own; this is the one Qt's file dialog gives itself.
const QString kSaveTitle = QStringLiteral("Save As");
const QString kEditTitle = QStringLiteral("Text Editor");

// The entry edited here: Messages 52, a two-line text with the placeholder,
// in grid column 2, row 53.
constexpr int kEditedIndex = 52;
const QString kEditedFixtureText
    = QStringLiteral("Fehler beim Sichern nach: !*!\r\nOK versucht es weiter, Abbrechen gibt auf");

// A German translation under way, written by an older release: version 1.40
// and sections shorter than today's, so that loading it upgrades it.
LanguageRecord fixtureRecord()
{
    LanguageRecord record = standardRecord();
    record.setVersion(QStringLiteral("1.40"));
    record.resizeSection(Section::Common, 29);
    record.resizeSection(Section::Messages, kEditedIndex);
    record.resizeSection(Section::Reports, 19);
    auto translate = [&record](Section section, const QStringList &texts) {
        for (int i = 0; i < texts.size(); ++i)
            record.setEntry(section, i, texts[i]);
    };
    translate(Section::Common,
        { QStringLiteral("&Datei"), QStringLiteral("&Hilfe"), QStringLiteral("&Optionen"),
            QStringLiteral("&Druckoptionen"), QStringLiteral("&Steueroptionen"), QStringLiteral("Hilfe zu &ORVA") });
    translate(Section::Messages,
        { QStringLiteral("Fehler"), QStringLiteral("Warnung"),
            QStringLiteral("Die Fax-Steuerung läuft nicht. Starten Sie sie jetzt und klicken Sie dann auf OK"),
            QStringLiteral("Keine Datei gewählt"), QStringLiteral("Laufwerk antwortet nicht!"),
            QStringLiteral("Die Rechnung wird ohne Speichern geschlossen. Sind Sie sicher?") });
    translate(Section::PrintText,
        { QStringLiteral("Rechnung"), QStringLiteral("Angebot"), QStringLiteral("Bestellung"), QStringLiteral("Summe"),
            QStringLiteral("Zwischensumme"), QStringLiteral("Zahlbar") });
    record.setEntry(Section::Messages, kEditedIndex, kEditedFixtureText);
    return record;
}

CodePage westernCodePage()
{
    return *CodePage::fromNumber(1252);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where a saved file departs from the record it should hold, for the failure report.
QString firstDifference(const QString &path, const LanguageRecord &expected)
{
    LanguageRecord saved;
    try {
        saved = readLanguageFile(path, westernCodePage());
    } catch (const LanguageError &error) {
        return QStringLiteral("the saved file does not read back: %1").arg(error.message());
    }
    if (saved.version() != expected.version())
        return QStringLiteral("saved version \"%1\", expected \"%2\"").arg(saved.version(), expected.version());
    for (Section section : recordOrder()) {
        const QStringList &got = saved.entries(section);
        const QStringList &want = expected.entries(section);
        if (got.size() != want.size())
            return QStringLiteral("%1: %2 entries saved, %3 expected")
                .arg(sectionName(section))
                .arg(got.size())
                .arg(want.size());
        for (int i = 0; i < got.size(); ++i) {
            if (got[i] != want[i])
                return QStringLiteral("%1 %2: saved \"%3\", expected \"%4\"")
                    .arg(sectionName(section))
                    .arg(i)
                    .arg(got[i], want[i]);
        }
    }
    return QStringLiteral("the saved file reads as expected but its bytes differ");
}

// Logs how long each step of a run took, for the record of slow machines.
class StepClock {
public:
    void next(const char *step)
    {
        if (m_step)
            qInfo("%-40s %6lld ms", m_step, m_clock.restart());
        else
            m_clock.start();
        m_step = step;
    }
    ~StepClock() { next(nullptr); }

private:
    QElapsedTimer m_clock;
    const char *m_step = nullptr;
};

} // namespace

// The editor as a translator uses it: its own executable in a real X
// server, worked only with the keyboard through the X server, with its
// real file dialogs and message boxes.
class TestE2eEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startMenusAndQuitWithoutQuestion();
    void loadEditSaveAndQuit();
    void dialogOpenAcrossALoad();
    void killedWithUnsavedEditsAndRecovered();
    void terminatedWithUnsavedEditsKeepsThem();
    void ctrlSSavesTheLoadedFile();
    void ctrlSAsksAboutAChangeOnDisk();
    void cyrillicFromTheCommandLine();
    void editsSurviveUnderTheOpenDialog();
    void keptEditsOfTwoEditorsAreEachOffered();
    void threeTranslatedWithCtrlEnterOnly();
    void languagesCopyAndTypedBackGoToTheOpenText();
    void theKeyPickerMovesAConflictingKey();
    void aDismissedFindingAndNeedsReviewAreSavedBeside();

private:
    // Each step fails the test with what was on screen instead; the caller
    // returns when QTest::currentTestFailed().
    void startEditor(const QStringList &args = {});
    // File > Load Text File with the path typed in, the version message of
    // an older file answered.
    void loadOlderFile(const QString &path);
    // From the first cell to Messages 52 with the arrow keys, then Enter:
    // the edit dialog's window.
    QString openEditedEntry();
    // File > Load Text File with the path typed in, for a file of the
    // editor's own version (its load says nothing).
    void loadFile(const QString &path);
    // The text typed over the open dialog's, then Close.
    void replaceTextAndClose(const QString &dialog, const QString &text);
    // File > Save Text with the path typed over the name the dialog proposes.
    void saveTextAs(const QString &path);
    void openMenuAndChoose(const QString &accessKey, const QStringList &keys);
    QString expectWindow(const QString &title);
    void expectHidden(const QString &id);
    void focusAndKey(const QString &id, const QStringList &keys);
    void typeInto(const QString &id, const QString &text);
    void expectExitWithoutQuestion();
    void saveScreenshot(const QString &id, const QString &name);

    // The files of the recovery folder in the editor's private data folder.
    QStringList recoveryFiles() const;

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess *m_editor = nullptr;
    QString m_mainWindow;
};

#define STEP(call)                                                                                                     \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

void TestE2eEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_x = std::make_unique<XSession>();
    QVERIFY2(m_x->start(), qPrintable(m_x->error()));
}

void TestE2eEditor::cleanup()
{
    qunsetenv("ORVATEXT_TEST_AUTOSAVE_MS");
    // Ends the editor and the X server, whatever state a failed step left them in.
    m_editor = nullptr;
    m_x.reset();
    m_dir.reset();
}

void TestE2eEditor::startEditor(const QStringList &args)
{
    m_editor = &m_x->launch(QStringLiteral(ORVATEXT_PATH), args);
    QVERIFY2(m_editor->state() == QProcess::Running,
        qPrintable(QStringLiteral("%1 did not start: %2").arg(QStringLiteral(ORVATEXT_PATH), m_editor->errorString())));
    m_mainWindow = expectWindow(kMainCaption);
}

QString TestE2eEditor::expectWindow(const QString &title)
{
    const QString id = m_x->waitForWindow(*m_editor, title);
    if (id.isEmpty())
        QTest::qFail(qPrintable(m_x->describe(*m_editor)), __FILE__, __LINE__);
    return id;
}

void TestE2eEditor::loadOlderFile(const QString &path)
{
    STEP(loadFile(path));
    const QString versionMessage = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(versionMessage, { QStringLiteral("Return") }));
    STEP(expectHidden(versionMessage));
}

void TestE2eEditor::loadFile(const QString &path)
{
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("l") }));
    const QString openDialog = expectWindow(kOpenTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(typeInto(openDialog, path));
    STEP(m_x->key({ QStringLiteral("Return") }));
    STEP(expectHidden(openDialog));
}

void TestE2eEditor::replaceTextAndClose(const QString &dialog, const QString &text)
{
    STEP(focusAndKey(dialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(text));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(dialog));
}

QString TestE2eEditor::openEditedEntry()
{
    QStringList toCell { QStringLiteral("ctrl+Home"), QStringLiteral("Right") };
    for (int row = 0; row < kEditedIndex; ++row)
        toCell.append(QStringLiteral("Down"));
    focusAndKey(m_mainWindow, toCell + QStringList { QStringLiteral("Return") });
    if (QTest::currentTestFailed())
        return {};
    return expectWindow(kEditTitle);
}

void TestE2eEditor::saveTextAs(const QString &path)
{
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("Down"), QStringLiteral("Return") }));
    const QString saveDialog = expectWindow(kSaveTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(saveDialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(path));
    STEP(m_x->key({ QStringLiteral("Return") }));
    STEP(expectHidden(saveDialog));
}

void TestE2eEditor::expectHidden(const QString &id)
{
    QVERIFY2(m_x->waitForWindowHidden(id), qPrintable(m_x->describe(*m_editor)));
}

void TestE2eEditor::focusAndKey(const QString &id, const QStringList &keys)
{
    QVERIFY2(m_x->focus(id), qPrintable(m_x->describe(*m_editor)));
    QVERIFY2(m_x->key(keys), qPrintable(m_x->describe(*m_editor)));
}

void TestE2eEditor::typeInto(const QString &id, const QString &text)
{
    QVERIFY2(m_x->focus(id), qPrintable(m_x->describe(*m_editor)));
    QVERIFY2(m_x->type(text), qPrintable(m_x->describe(*m_editor)));
}

void TestE2eEditor::openMenuAndChoose(const QString &accessKey, const QStringList &keys)
{
    QVERIFY2(m_x->chooseFromMenu(*m_editor, m_mainWindow, accessKey, keys), qPrintable(m_x->describe(*m_editor)));
}

void TestE2eEditor::expectExitWithoutQuestion()
{
    QVERIFY2(m_x->waitForExit(*m_editor), qPrintable(m_x->describe(*m_editor)));
    QCOMPARE(m_editor->exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_editor->exitCode() == 0,
        qPrintable(QStringLiteral("exit code %1; output: %2")
                       .arg(m_editor->exitCode())
                       .arg(QString::fromLocal8Bit(m_editor->readAll().right(4000)))));
}

void TestE2eEditor::saveScreenshot(const QString &id, const QString &name)
{
    QStringList dirs { QStringLiteral(E2E_OUTPUT_DIR) };
    const QString extra = qEnvironmentVariable("ORVATEXT_SCREENSHOT_DIR");
    if (!extra.isEmpty())
        dirs.append(extra);
    for (const QString &dir : dirs) {
        QVERIFY2(QDir().mkpath(dir), qPrintable(dir));
        const QString path = QDir(dir).filePath(name);
        QVERIFY2(m_x->screenshot(id, path), qPrintable(m_x->error()));
        qInfo("screenshot %s", qPrintable(path));
    }
}

void TestE2eEditor::startMenusAndQuitWithoutQuestion()
{
    StepClock clock;
    clock.next("start, main window shown");
    STEP(startEditor());

    clock.next("each menu opens by its access key");
    for (const char *menu : { "f", "t", "h" })
        STEP(openMenuAndChoose(QString::fromLatin1(menu), { QStringLiteral("Escape") }));

    clock.next("File > Quit ends at once");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

void TestE2eEditor::loadEditSaveAndQuit()
{
    StepClock clock;
    const QString fixturePath = m_dir->filePath(QStringLiteral("deutsch.lng"));
    const LanguageRecord fixture = fixtureRecord();
    QVERIFY(writeLanguageFile(fixturePath, fixture, westernCodePage()).isEmpty());
    const QByteArray fixtureBytes = readFile(fixturePath);

    // What the save must write: the upgraded record, stamped with the
    // editor's version, with the edit in its entry.
    LanguageRecord expected = fixture;
    AddNewStandardText(expected);
    expected.setVersion(editorVersionText());
    const QString editedText = kEditedFixtureText + QStringLiteral("\r\nBitte das Netzlaufwerk pruefen.");
    expected.setEntry(Section::Messages, kEditedIndex, editedText);
    const QByteArray expectedBytes = writeLanguageRecord(expected, westernCodePage());

    clock.next("start, main window shown");
    STEP(startEditor());

    clock.next("File > Load Text File, open dialog");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("l") }));
    const QString openDialog = expectWindow(kOpenTitle);
    if (QTest::currentTestFailed())
        return;
    clock.next("path typed, version message");
    STEP(typeInto(openDialog, fixturePath));
    STEP(m_x->key({ QStringLiteral("Return") }));
    const QString versionMessage = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_x->isVisible(openDialog));
    STEP(focusAndKey(versionMessage, { QStringLiteral("Return") }));
    STEP(expectHidden(versionMessage));
    clock.next("screenshot of the loaded file");
    STEP(saveScreenshot(m_mainWindow, QStringLiteral("main-window.png")));

    clock.next("Enter on Messages 52 opens the dialog");
    // From the first cell: one column right, 52 rows down.
    const QString editDialog = openEditedEntry();
    if (QTest::currentTestFailed())
        return;
    clock.next("a line added, Close");
    // Enter starts a new line in the text; the two at the end are dropped by Close.
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+End"), QStringLiteral("Return") }));
    STEP(m_x->type(QStringLiteral("Bitte das Netzlaufwerk pruefen.")));
    STEP(m_x->key({ QStringLiteral("Return"), QStringLiteral("Return") }));
    STEP(saveScreenshot(editDialog, QStringLiteral("edit-dialog.png")));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("File > Save Text, name without .lng");
    const QString savedName = m_dir->filePath(QStringLiteral("deutsch-neu"));
    STEP(saveTextAs(savedName));
    const QString savedPath = savedName + QStringLiteral(".lng");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(savedPath), kStepMs);
    QVERIFY2(readFile(savedPath) == expectedBytes, qPrintable(firstDifference(savedPath, expected)));
    QCOMPARE(readFile(fixturePath), fixtureBytes);
    QVERIFY(!QFile::exists(savedName));

    clock.next("second edit: placeholder refused");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("Return") }));
    expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(QStringLiteral("Sicherung fehlgeschlagen")));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    const QString placeholderMessage = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(placeholderMessage, { QStringLiteral("Return") }));
    STEP(expectHidden(placeholderMessage));
    QVERIFY2(m_x->isVisible(editDialog), "the dialog closed although the placeholder was missing");
    clock.next("second edit: with placeholder, Close");
    // The refusal gave the text the keyboard back.
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(QStringLiteral("Sicherung nach !*! fehlgeschlagen")));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("Quit asks; No keeps the editor");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    QString question = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    // No is the default: Enter keeps the work.
    STEP(focusAndKey(question, { QStringLiteral("Return") }));
    STEP(expectHidden(question));
    QVERIFY2(m_x->isVisible(m_mainWindow), "No to the question ended the editor");

    clock.next("Quit asks; Yes ends without saving");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    question = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(question, { QStringLiteral("alt+y") }));
    STEP(expectExitWithoutQuestion());
    QCOMPARE(readFile(savedPath), expectedBytes);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ QStringLiteral("deutsch-neu.lng"), QStringLiteral("deutsch.lng") }));
}

// A text typed in the edit dialog belongs to the file it was opened in: a
// load asks about it first, and once another file is loaded nothing of it
// reaches that file.
void TestE2eEditor::dialogOpenAcrossALoad()
{
    StepClock clock;
    const QString firstPath = m_dir->filePath(QStringLiteral("deutsch.lng"));
    QVERIFY(writeLanguageFile(firstPath, fixtureRecord(), westernCodePage()).isEmpty());
    // The second file is of the editor's own version, so its load says nothing.
    LanguageRecord second = standardRecord();
    second.setEntry(Section::Messages, kEditedIndex, QStringLiteral("Erreur de sauvegarde vers : !*!"));
    const QString secondPath = m_dir->filePath(QStringLiteral("francais.lng"));
    QVERIFY(writeLanguageFile(secondPath, second, westernCodePage()).isEmpty());

    clock.next("start, load the first file");
    STEP(startEditor());
    STEP(loadOlderFile(firstPath));
    QString openDialog;

    clock.next("Messages 52 opened, a text typed");
    const QString editDialog = openEditedEntry();
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+End") }));
    STEP(m_x->type(QStringLiteral(" nur in der deutschen Datei")));

    clock.next("Load asks; Enter keeps the text");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("l") }));
    QString question = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(question, { QStringLiteral("Return") }));
    STEP(expectHidden(question));
    QVERIFY2(m_x->isVisible(editDialog), "No to the question closed the edit dialog");
    // Had the load gone on, its dialog would be up by now.
    QTest::qWait(500);
    for (const QString &id : m_x->visibleWindows(m_editor->processId()))
        QVERIFY2(m_x->windowName(id) != kOpenTitle, "No to the question went on to the open dialog");

    clock.next("Load asks; Yes loads the second file");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("l") }));
    question = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(question, { QStringLiteral("alt+y") }));
    openDialog = expectWindow(kOpenTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(typeInto(openDialog, secondPath));
    STEP(m_x->key({ QStringLiteral("Return") }));
    STEP(expectHidden(openDialog));
    STEP(expectHidden(editDialog));

    clock.next("Save Text writes the second file untouched");
    const QString savedPath = m_dir->filePath(QStringLiteral("francais-neu.lng"));
    STEP(saveTextAs(savedPath));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(savedPath), kStepMs);
    QVERIFY2(readFile(savedPath) == writeLanguageRecord(second, westernCodePage()),
        qPrintable(firstDifference(savedPath, second)));

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

QStringList TestE2eEditor::recoveryFiles() const
{
    const QDir folder(
        m_x->programEnvironment().value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/orvatext/recovery"));
    QStringList files;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        files.append(folder.filePath(name));
    return files;
}

// Killed after its edits were kept, the editor offers them at the next
// start; restored and saved, the file has the very bytes of a save made
// without the crash.
void TestE2eEditor::killedWithUnsavedEditsAndRecovered()
{
    StepClock clock;
    const QString fixturePath = m_dir->filePath(QStringLiteral("deutsch.lng"));
    const LanguageRecord fixture = fixtureRecord();
    QVERIFY(writeLanguageFile(fixturePath, fixture, westernCodePage()).isEmpty());
    LanguageRecord expected = fixture;
    AddNewStandardText(expected);
    expected.setVersion(editorVersionText());
    const QString editedText = kEditedFixtureText + QStringLiteral("\r\nGerettet.");
    expected.setEntry(Section::Messages, kEditedIndex, editedText);
    const QByteArray expectedBytes = writeLanguageRecord(expected, westernCodePage());

    // The edits are kept every half second instead of every 30 seconds.
    qputenv("ORVATEXT_TEST_AUTOSAVE_MS", "500");
    clock.next("start, load");
    STEP(startEditor());
    STEP(loadOlderFile(fixturePath));
    QString versionMessage;

    clock.next("edit Messages 52");
    const QString editDialog = openEditedEntry();
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+End"), QStringLiteral("Return") }));
    STEP(m_x->type(QStringLiteral("Gerettet.")));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("kept, then killed");
    QTRY_VERIFY_WITH_TIMEOUT(
        recoveryFiles().size() == 1 && readFile(recoveryFiles().first()).contains("Gerettet."), kStepMs);
    m_editor->kill();
    QVERIFY2(m_x->waitForExit(*m_editor), qPrintable(m_x->describe(*m_editor)));
    QCOMPARE(m_editor->exitStatus(), QProcess::CrashExit);
    QCOMPARE(recoveryFiles().size(), 1);

    clock.next("start again, offer accepted");
    STEP(startEditor());
    const QString offer = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(offer, { QStringLiteral("alt+y") }));
    // Gone first: the version message has the same title.
    STEP(expectHidden(offer));
    // The file is loaded again, with its version message.
    versionMessage = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(versionMessage, { QStringLiteral("Return") }));
    STEP(expectHidden(versionMessage));
    STEP(saveScreenshot(m_mainWindow, QStringLiteral("recovered.png")));

    clock.next("save, quit");
    const QString savedPath = m_dir->filePath(QStringLiteral("gerettet.lng"));
    STEP(saveTextAs(savedPath));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(savedPath), kStepMs);
    QVERIFY2(readFile(savedPath) == expectedBytes, qPrintable(firstDifference(savedPath, expected)));
    // Saved: nothing left to recover, and Quit asks nothing.
    QTRY_VERIFY_WITH_TIMEOUT(recoveryFiles().isEmpty(), kStepMs);
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

// Told to end (SIGTERM, as at a logout or shutdown) long before the next
// regular write, the editor keeps its unsaved edits first.
void TestE2eEditor::terminatedWithUnsavedEditsKeepsThem()
{
    const QString fixturePath = m_dir->filePath(QStringLiteral("deutsch.lng"));
    QVERIFY(writeLanguageFile(fixturePath, fixtureRecord(), westernCodePage()).isEmpty());
    STEP(startEditor());
    STEP(loadOlderFile(fixturePath));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+Home"), QStringLiteral("Return") }));
    const QString editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(QStringLiteral("Ablage")));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));
    QVERIFY(recoveryFiles().isEmpty());

    m_editor->terminate();
    QVERIFY2(m_x->waitForExit(*m_editor), qPrintable(m_x->describe(*m_editor)));
    QCOMPARE(m_editor->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_editor->exitCode(), 128 + 15);
    QCOMPARE(recoveryFiles().size(), 1);
    const QByteArray kept = readFile(recoveryFiles().first());
    QVERIFY2(kept.contains("\"text\": \"Ablage\"") && kept.contains("\"section\": \"Common\""), kept.constData());
}

// Ctrl+S writes the loaded file itself, without a dialog: the upgraded
// record with the edit, byte for byte; after it Quit has nothing to ask.
void TestE2eEditor::ctrlSSavesTheLoadedFile()
{
    StepClock clock;
    const QString fixturePath = m_dir->filePath(QStringLiteral("deutsch.lng"));
    const LanguageRecord fixture = fixtureRecord();
    QVERIFY(writeLanguageFile(fixturePath, fixture, westernCodePage()).isEmpty());
    const QByteArray fixtureBytes = readFile(fixturePath);

    LanguageRecord expected = fixture;
    AddNewStandardText(expected);
    expected.setVersion(editorVersionText());
    const QString editedText = QStringLiteral("Sicherung nach !*! fehlgeschlagen");
    expected.setEntry(Section::Messages, kEditedIndex, editedText);

    clock.next("start, load");
    STEP(startEditor());
    STEP(loadOlderFile(fixturePath));

    clock.next("edit Messages 52, Close");
    const QString editDialog = openEditedEntry();
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(editedText));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("Ctrl+S");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    const QByteArray expectedBytes = writeLanguageRecord(expected, westernCodePage());
    QTRY_VERIFY2_WITH_TIMEOUT(
        readFile(fixturePath) == expectedBytes, qPrintable(firstDifference(fixturePath, expected)), kStepMs);
    // Nothing else is left beside it but the version it replaced.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ QStringLiteral("deutsch.lng"), QStringLiteral("deutsch.lng~") }));
    QCOMPARE(readFile(fixturePath + QLatin1Char('~')), fixtureBytes);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
    QCOMPARE(readFile(fixturePath), expectedBytes);
}

// Another program writes the file after the load (an import, a second
// editor): Ctrl+S asks, and Reload saves its texts with the edit on top.
void TestE2eEditor::ctrlSAsksAboutAChangeOnDisk()
{
    StepClock clock;
    const QString fixturePath = m_dir->filePath(QStringLiteral("deutsch.lng"));
    const LanguageRecord fixture = fixtureRecord();
    QVERIFY(writeLanguageFile(fixturePath, fixture, westernCodePage()).isEmpty());

    clock.next("start, load");
    STEP(startEditor());
    STEP(loadOlderFile(fixturePath));

    clock.next("edit Messages 52, Close");
    const QString editedText = QStringLiteral("Sicherung nach !*! fehlgeschlagen");
    const QString editDialog = openEditedEntry();
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(editedText));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("another program writes the file");
    LanguageRecord theirs = fixture;
    theirs.setEntry(Section::Messages, kEditedIndex - 1, QStringLiteral("Von einem anderen Programm"));
    QVERIFY(writeLanguageFile(fixturePath, theirs, westernCodePage()).isEmpty());
    LanguageRecord expected = theirs;
    AddNewStandardText(expected);
    expected.setVersion(editorVersionText());
    expected.setEntry(Section::Messages, kEditedIndex, editedText);
    const QByteArray expectedBytes = writeLanguageRecord(expected, westernCodePage());

    clock.next("Ctrl+S asks, Reload");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    const QString question = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(saveScreenshot(question, QStringLiteral("changed-on-disk.png")));
    STEP(focusAndKey(question, { QStringLiteral("alt+r") }));
    STEP(expectHidden(question));
    QTRY_VERIFY2_WITH_TIMEOUT(
        readFile(fixturePath) == expectedBytes, qPrintable(firstDifference(fixturePath, expected)), kStepMs);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
    QCOMPARE(readFile(fixturePath), expectedBytes);
}

// A Russian translation on a desktop whose locale knows no Cyrillic: the code
// page comes from the command line, the file from it too, and an edit typed
// in Cyrillic is saved byte for byte in 1251.
void TestE2eEditor::cyrillicFromTheCommandLine()
{
    StepClock clock;
    const CodePage cyrillic = *CodePage::fromNumber(1251);
    LanguageRecord fixture = standardRecord();
    fixture.setEntry(Section::Common, 0, QString::fromUtf8("&\u0424\u0430\u0439\u043b"));
    fixture.setEntry(Section::Messages, 3,
        QString::fromUtf8("\u0424\u0430\u0439\u043b \u043d\u0435 \u0432\u044b\u0431\u0440\u0430\u043d"));
    fixture.setEntry(Section::Messages, 4,
        QString::fromUtf8("\u0414\u0438\u0441\u043a \u043d\u0435 \u043e\u0442\u0432\u0435\u0447\u0430\u0435\u0442!"));
    const QString fixturePath = m_dir->filePath(QStringLiteral("russian.lng"));
    QVERIFY(writeLanguageFile(fixturePath, fixture, cyrillic).isEmpty());

    const QString typed = QStringLiteral(" (2)");
    LanguageRecord expected = fixture;
    expected.setEntry(Section::Messages, 3, fixture.entry(Section::Messages, 3) + typed);
    const QByteArray expectedBytes = writeLanguageRecord(expected, cyrillic);

    clock.next("start with --codepage 1251 FILE");
    STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1251"), fixturePath }));

    clock.next("Messages 3 opened, a text added, Close");
    QStringList toCell { QStringLiteral("ctrl+Home"), QStringLiteral("Right") };
    for (int row = 0; row < 3; ++row)
        toCell.append(QStringLiteral("Down"));
    STEP(focusAndKey(m_mainWindow, toCell + QStringList { QStringLiteral("Return") }));
    const QString editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+End") }));
    // Typed with keys of the keyboard map: xdotool types a letter outside it
    // by remapping a key for the moment, and a busy editor reads some of
    // those keys after the remapping is gone. Cyrillic typed into the dialog
    // is tested offscreen; here the Cyrillic text around the typing must
    // come back byte for byte.
    STEP(m_x->type(typed));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("File > Save Text asks nothing about the code page");
    const QString savedPath = m_dir->filePath(QStringLiteral("russian-neu.lng"));
    STEP(saveTextAs(savedPath));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(savedPath), kStepMs);
    const QByteArray saved = readFile(savedPath);
    if (saved != expectedBytes) {
        const LanguageRecord back = readLanguageRecord(saved, cyrillic);
        QFAIL(qPrintable(QStringLiteral("Messages 3 saved as \"%1\", expected \"%2\"")
                             .arg(back.entry(Section::Messages, 3), expected.entry(Section::Messages, 3))));
    }

    clock.next("Quit without a question");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

// Where the open edit dialog meets the main window's own changes: Close on
// an untouched dialog keeps an undo made under it, and opening another
// entry asks about the text typed in the open one.
void TestE2eEditor::editsSurviveUnderTheOpenDialog()
{
    StepClock clock;
    LanguageRecord fixture = standardRecord();
    fixture.setEntry(Section::Messages, kEditedIndex, kEditedFixtureText);
    const QString fixturePath = m_dir->filePath(QStringLiteral("deutsch.lng"));
    QVERIFY(writeLanguageFile(fixturePath, fixture, westernCodePage()).isEmpty());
    LanguageRecord expected = fixture;
    expected.setEntry(Section::Messages, kEditedIndex + 1, QStringLiteral("Zweite Meldung"));
    const QByteArray expectedBytes = writeLanguageRecord(expected, westernCodePage());

    clock.next("start with the file");
    STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1252"), fixturePath }));

    clock.next("Messages 52 edited");
    QString editDialog = openEditedEntry();
    if (QTest::currentTestFailed())
        return;
    STEP(replaceTextAndClose(editDialog, QStringLiteral("Erste Fassung !*!")));

    clock.next("opened untouched, Ctrl+Z in the grid, Close");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("Return") }));
    editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+z") }));
    // The dialog shows the text the undo brought back before it is closed.
    QTest::qWait(300);
    STEP(focusAndKey(editDialog, { QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("Messages 53 typed, Messages 54 opened, Yes");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("Down"), QStringLiteral("Return") }));
    editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+a") }));
    STEP(m_x->type(QStringLiteral("Zweite Meldung")));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("Down"), QStringLiteral("Return") }));
    const QString question = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(question, { QStringLiteral("alt+y") }));
    STEP(expectHidden(question));
    editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("Ctrl+S writes the undo and the kept text");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    QTRY_VERIFY2_WITH_TIMEOUT(
        readFile(fixturePath) == expectedBytes, qPrintable(firstDifference(fixturePath, expected)), kStepMs);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

// Two editors killed with unsaved edits of two files: each file's edits are
// kept apart, the next start restores one and loading the other offers its
// own.
void TestE2eEditor::keptEditsOfTwoEditorsAreEachOffered()
{
    StepClock clock;
    const QStringList names { QStringLiteral("a.lng"), QStringLiteral("b.lng") };
    const QStringList typed { QStringLiteral("Erste Datei !*!"), QStringLiteral("Zweite Datei !*!") };
    QStringList paths;
    QList<QByteArray> expectedBytes;
    for (int i = 0; i < 2; ++i) {
        LanguageRecord record = standardRecord();
        record.setEntry(Section::Messages, kEditedIndex, kEditedFixtureText);
        paths.append(m_dir->filePath(names[i]));
        QVERIFY(writeLanguageFile(paths[i], record, westernCodePage()).isEmpty());
        record.setEntry(Section::Messages, kEditedIndex, typed[i]);
        expectedBytes.append(writeLanguageRecord(record, westernCodePage()));
    }
    auto keptTexts = [this] {
        QByteArray all;
        for (const QString &file : recoveryFiles())
            all += readFile(file);
        return all;
    };

    qputenv("ORVATEXT_TEST_AUTOSAVE_MS", "500");
    QList<QProcess *> editors;
    for (int i = 0; i < 2; ++i) {
        clock.next(i == 0 ? "first editor edits a.lng" : "second editor edits b.lng");
        STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1252"), paths[i] }));
        editors.append(m_editor);
        const QString editDialog = openEditedEntry();
        if (QTest::currentTestFailed())
            return;
        STEP(replaceTextAndClose(editDialog, typed[i]));
        QTRY_VERIFY_WITH_TIMEOUT(keptTexts().contains(typed[i].toUtf8()), kStepMs);
    }
    QCOMPARE(recoveryFiles().size(), 2);

    clock.next("both killed");
    for (QProcess *editor : editors) {
        editor->kill();
        QVERIFY2(m_x->waitForExit(*editor), qPrintable(m_x->describe(*editor)));
    }
    QCOMPARE(recoveryFiles().size(), 2);

    clock.next("start: one file restored, Ctrl+S");
    STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1252") }));
    QString offer = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(offer, { QStringLiteral("alt+y") }));
    STEP(expectHidden(offer));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    int restored = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        (restored = readFile(paths[0]) == expectedBytes[0] ? 0 : readFile(paths[1]) == expectedBytes[1] ? 1 : -1)
            >= 0,
        kStepMs);
    const int other = 1 - restored;

    clock.next("loading the other file offers its edits");
    STEP(loadFile(paths[other]));
    offer = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(offer, { QStringLiteral("alt+y") }));
    STEP(expectHidden(offer));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    QTRY_VERIFY_WITH_TIMEOUT(readFile(paths[other]) == expectedBytes[other], kStepMs);
    QCOMPARE(readFile(paths[restored]), expectedBytes[restored]);
    QTRY_VERIFY_WITH_TIMEOUT(recoveryFiles().isEmpty(), kStepMs);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

// The translator's loop on the keyboard: Ctrl+J to the first text left in
// English, Enter, then for each text type its translation and press
// Ctrl+Enter, which closes it and opens the next one left, three columns
// apart; after the last the dialog closes. Ctrl+S writes the three.
void TestE2eEditor::threeTranslatedWithCtrlEnterOnly()
{
    StepClock clock;
    LanguageRecord record = standardRecord();
    record.setVersion(editorVersionText());
    const QList<EntryRef> left { { Section::Common, 3 }, { Section::Messages, 10 }, { Section::Reports, 5 } };
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            if (!left.contains(EntryRef { section, i }))
                record.setEntry(section, i, QStringLiteral("de %1 %2").arg(sectionName(section)).arg(i));
        }
    }
    const QString path = m_dir->filePath(QStringLiteral("de.lng"));
    QVERIFY(writeLanguageFile(path, record, westernCodePage()).isEmpty());
    LanguageRecord expected = record;
    const QStringList typed { QStringLiteral("Eins uebersetzt"), QStringLiteral("Zwei uebersetzt"),
        QStringLiteral("Drei uebersetzt") };
    for (int i = 0; i < left.size(); ++i)
        expected.setEntry(left[i].section, left[i].index, typed[i]);

    clock.next("start with the file, Ctrl+J, Enter");
    STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1252"), path }));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+j"), QStringLiteral("Return") }));
    const QString editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;

    clock.next("three texts, each ended with Ctrl+Enter");
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+a") }));
    for (qsizetype i = 0; i < typed.size(); ++i) {
        STEP(m_x->type(typed[i]));
        STEP(m_x->key({ QStringLiteral("ctrl+Return") }));
        // The next text comes with the cursor in it: select it to type over it.
        if (i + 1 < typed.size())
            STEP(m_x->key({ QStringLiteral("ctrl+a") }));
    }
    STEP(expectHidden(editDialog));

    clock.next("Ctrl+S");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    const QByteArray expectedBytes = writeLanguageRecord(expected, westernCodePage());
    QTRY_VERIFY2_WITH_TIMEOUT(readFile(path) == expectedBytes, qPrintable(firstDifference(path, expected)), kStepMs);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

// The open text is the one worked on, wherever the grid's cell went: the
// Languages panel copies the open entry's translation after the grid moved
// on, and a text typed back to what it was before an undo underneath is
// still the translator's and goes in on Close.
void TestE2eEditor::languagesCopyAndTypedBackGoToTheOpenText()
{
    StepClock clock;
    LanguageRecord german = standardRecord();
    german.setVersion(editorVersionText());
    german.setEntry(Section::Common, 0, QStringLiteral("&Datei"));
    german.setEntry(Section::Common, 1, QStringLiteral("&Hilfe"));
    german.setEntry(Section::Common, 3, QStringLiteral("Druckoptionen"));
    LanguageRecord french = german;
    french.setEntry(Section::Common, 0, QStringLiteral("&Fichier"));
    french.setEntry(Section::Common, 1, QStringLiteral("&Aide"));
    const QString path = m_dir->filePath(QStringLiteral("de.lng"));
    QVERIFY(writeLanguageFile(path, german, westernCodePage()).isEmpty());
    QVERIFY(writeLanguageFile(m_dir->filePath(QStringLiteral("fr.lng")), french, westernCodePage()).isEmpty());
    LanguageRecord expected = german;
    expected.setEntry(Section::Common, 0, QStringLiteral("&Fichier"));
    expected.setEntry(Section::Common, 3, QStringLiteral("Druckoptionen fein"));

    clock.next("Common 0 opened, the grid moves down");
    STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1252"), path }));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+Home"), QStringLiteral("Return") }));
    QString editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("Down") }));

    clock.next("Languages panel, Enter on fr.lng, Close");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+shift+l") }));
    // The panel reads the folder as it opens.
    QTest::qWait(500);
    STEP(m_x->key({ QStringLiteral("Down"), QStringLiteral("Return") }));
    QTest::qWait(300);
    STEP(focusAndKey(editDialog, { QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("Common 3 edited, reopened, typed, undo underneath, typed back");
    // Escape takes the keyboard from the panel back to the grid.
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("Escape"), QStringLiteral("ctrl+Home"), QStringLiteral("Down"),
        QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return") }));
    editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+End") }));
    STEP(m_x->type(QStringLiteral(" fein")));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("Return") }));
    editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+End") }));
    STEP(m_x->type(QStringLiteral("X")));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+z") }));
    QTest::qWait(300);
    STEP(focusAndKey(editDialog, { QStringLiteral("ctrl+End"), QStringLiteral("BackSpace"), QStringLiteral("Tab"),
        QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("Ctrl+S writes both");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    const QByteArray expectedBytes = writeLanguageRecord(expected, westernCodePage());
    QTRY_VERIFY2_WITH_TIMEOUT(readFile(path) == expectedBytes, qPrintable(firstDifference(path, expected)), kStepMs);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

// Main 0 and Main 1 take the key B in de.lng, where three other languages
// keep them apart: a conflict. Alt+Shift+T in the open text moves Main 0's
// key to its t, and Ctrl+S writes it.
void TestE2eEditor::theKeyPickerMovesAConflictingKey()
{
    StepClock clock;
    const auto withMain = [](const QString &first, const QString &second) {
        LanguageRecord record = standardRecord();
        record.setVersion(editorVersionText());
        record.setEntry(Section::Main, 0, first);
        record.setEntry(Section::Main, 1, second);
        return record;
    };
    const QString path = m_dir->filePath(QStringLiteral("de.lng"));
    QVERIFY(writeLanguageFile(
        path, withMain(QStringLiteral("&Bestellungen"), QStringLiteral("&Bestandsliste")), westernCodePage())
                .isEmpty());
    const QList<std::pair<QString, LanguageRecord>> others {
        { QStringLiteral("fr.lng"), withMain(QStringLiteral("&Commandes"), QStringLiteral("&Devis")) },
        { QStringLiteral("es.lng"), withMain(QStringLiteral("&Pedidos"), QStringLiteral("Pres&upuestos")) },
        { QStringLiteral("it.lng"), withMain(QStringLiteral("&Ordini"), QStringLiteral("&Preventivi")) },
    };
    for (const auto &[name, record] : others)
        QVERIFY(writeLanguageFile(m_dir->filePath(name), record, westernCodePage()).isEmpty());

    clock.next("panels open, differences across languages shown");
    STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1252"), path }));
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+shift+l") }));
    // The panel reads the folder as it opens.
    QTest::qWait(500);
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+shift+w"), QStringLiteral("alt+c") }));
    QTest::qWait(500);

    clock.next("Ctrl+K to the conflict, the key moved");
    STEP(focusAndKey(m_mainWindow,
        { QStringLiteral("Escape"), QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+k"), QStringLiteral("Return") }));
    const QString editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("alt+shift+t") }));
    QTest::qWait(300);
    STEP(saveScreenshot(editDialog, QStringLiteral("key-picker.png")));
    STEP(m_x->key({ QStringLiteral("Tab"), QStringLiteral("space") }));
    STEP(expectHidden(editDialog));

    clock.next("Ctrl+S writes it");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    const LanguageRecord expected = withMain(QStringLiteral("Bes&tellungen"), QStringLiteral("&Bestandsliste"));
    QTRY_VERIFY2_WITH_TIMEOUT(readFile(path) == writeLanguageRecord(expected, westernCodePage()),
        qPrintable(firstDifference(path, expected)), kStepMs);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

// Main 0 has lost its access key: Alt+D dismisses the finding with a reason
// typed into the question, Alt+R then marks the text as needing review (the
// dialog's keys answer again once the question is gone), and Ctrl+S writes
// both into the notes file beside the language file, whose bytes stay.
void TestE2eEditor::aDismissedFindingAndNeedsReviewAreSavedBeside()
{
    StepClock clock;
    LanguageRecord german = standardRecord();
    german.setVersion(editorVersionText());
    german.setEntry(Section::Main, 0, QStringLiteral("Bestellungen"));
    const QString path = m_dir->filePath(QStringLiteral("de.lng"));
    QVERIFY(writeLanguageFile(path, german, westernCodePage()).isEmpty());
    const QByteArray bytes = readFile(path);

    clock.next("Main 0 opened, its finding dismissed, marked for review");
    STEP(startEditor({ QStringLiteral("--codepage"), QStringLiteral("1252"), path }));
    STEP(
        focusAndKey(m_mainWindow, { QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+k"), QStringLiteral("Return") }));
    const QString editDialog = expectWindow(kEditTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(focusAndKey(editDialog, { QStringLiteral("alt+d") }));
    const QString question = expectWindow(kProgramTitle);
    if (QTest::currentTestFailed())
        return;
    STEP(typeInto(question, QStringLiteral("No key on this screen")));
    STEP(m_x->key({ QStringLiteral("Return") }));
    STEP(expectHidden(question));
    QTest::qWait(300);
    STEP(m_x->key({ QStringLiteral("alt+r") }));
    QTest::qWait(300);
    STEP(saveScreenshot(editDialog, QStringLiteral("review-row.png")));

    clock.next("Ctrl+S writes the notes beside");
    STEP(focusAndKey(m_mainWindow, { QStringLiteral("ctrl+s") }));
    const QString notes = path + QStringLiteral(".notes");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(notes), kStepMs);
    const QByteArray kept = readFile(notes);
    QVERIFY2(kept.contains("\"needs-review\"") && kept.contains("No key on this screen"), kept.constData());
    // The text was not touched: the language file keeps its bytes.
    QCOMPARE(readFile(path), bytes);

    clock.next("Quit asks nothing");
    STEP(openMenuAndChoose(QStringLiteral("f"), { QStringLiteral("q") }));
    STEP(expectExitWithoutQuestion());
}

QTEST_GUILESS_MAIN(TestE2eEditor)
#include "tst_e2e_editor.moc"
