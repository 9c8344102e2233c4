/*
 * Checks the file dialog functions: the pure helpers for filter lists and names by plain
 * comparison, and ShowFileDialog() by operating the real dialog. That call blocks until the dialog
 * closes, so whenDialogShows() must be called before it; the queued check then runs inside the
 * dialog's own event loop. The checks copy what they see into locals of the test and close the
 * dialog, and the comparisons follow once ShowFileDialog() has returned.
 */
#include "filedialog/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace orva;

namespace {

// The "(*.lng)" is part of the label. BuildFilter() gets the pattern as a separate argument, which
// is why a name filter made from both shows it twice.
const QString kLanguageFiles = QStringLiteral("ORVA Language Files (*.lng)");

// Runs the check on the file dialog once it is shown, then lets answer()
// close it.
void whenDialogShows(std::function<void(QFileDialog *)> check)
{
    // A zero timer fires only when an event loop runs, and the next one is that of the modal
    // dialog. The check is moved into the lambda because this function has returned by then. The
    // check has to accept or reject the dialog itself, or ShowFileDialog() never returns.
    QTimer::singleShot(0, qApp, [check = std::move(check)] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Another modal widget would block the test for good, so it is closed and the warning
        // tells why the later comparisons fail.
        if (!dialog) {
            QWARN("no file dialog shown");
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        check(dialog);
    });
}

} // namespace

class tst_FileDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildFilter();
    void trimAtNull_data();
    void trimAtNull();
    void nameFilters();
    void openDialogAsTheLoadCommandAsks();
    void saveDialogAsksBeforeReplacing_data();
    void saveDialogAsksBeforeReplacing();
    void writtenNameAppendsTheExtension();
    void cancelReturnsEmptyAndKeepsFlags();
    void defaultsOpenInCurrentDirectory();
};

// A filter list is a run of label and pattern pairs, each part ended by a NUL.
void tst_FileDialog::buildFilter()
{
    const QString one = BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng"));
    // The label has 27 characters and the pattern 5; with a NUL after each that makes 34.
    QCOMPARE(one.size(), 34);
    QCOMPARE(one, kLanguageFiles + QChar(u'\0') + QStringLiteral("*.lng") + QChar(u'\0'));

    // Passing an existing list appends to it, and a pair without a pattern gets "*.*".
    const QString two = BuildFilter(one, QStringLiteral("All Files"));
    QCOMPARE(two, one + QStringLiteral("All Files") + QChar(u'\0') + QStringLiteral("*.*") + QChar(u'\0'));
}

void tst_FileDialog::trimAtNull_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QChar nul(u'\0');
    QTest::newRow("no NUL") << QStringLiteral("/home/a.lng") << QStringLiteral("/home/a.lng");
    QTest::newRow("starts with NUL") << QString(nul) + QStringLiteral("rest") << QString();
    // A path followed by a long run of NULs, as in a fixed-size buffer, is cut at the first of
    // them.
    QTest::newRow("path and NULs") << QStringLiteral("/x/y.lng") + QString(250, nul) << QStringLiteral("/x/y.lng");
    QTest::newRow("empty") << QString() << QString();
}

void tst_FileDialog::trimAtNull()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TrimAtNull(text), expected);
}

// Turns the NUL-separated list into Qt's form, "label (patterns)". Qt separates patterns by
// blanks, so "*.txt;*.text" becomes "*.txt *.text". An empty list gives no filters at all.
void tst_FileDialog::nameFilters()
{
    QString list = BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng"));
    list = BuildFilter(list, QStringLiteral("Texts"), QStringLiteral("*.txt;*.text"));
    QCOMPARE(nameFiltersFromList(list),
        QStringList({ kLanguageFiles + QStringLiteral(" (*.lng)"), QStringLiteral("Texts (*.txt *.text)") }));
    QVERIFY(nameFiltersFromList(QString()).isEmpty());
}

void tst_FileDialog::openDialogAsTheLoadCommandAsks()
{
    QTemporaryDir dir;
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("german.lng"));
    QMainWindow owner;
    owner.show();

    // Looked at while shown, compared once the dialog has gone.
    QString title;
    // Starts as the opposite of what is expected, so the comparison fails if the check never ran.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    QString directory;
    QStringList filters;
    QWidget *parent = nullptr;
    bool modal = false;
    whenDialogShows([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        mode = dialog->acceptMode();
        // Both sides are compared in canonical form because the temporary folder may be reached
        // through a symbolic link.
        directory = QDir(dialog->directory()).canonicalPath();
        filters = dialog->nameFilters();
        parent = dialog->parentWidget();
        modal = dialog->isModal();
        // The file need not exist: the Load command reports that itself.
        dialog->selectFile(chosen);
        // accept() is protected in QFileDialog but public in QDialog. The call through the base
        // class is virtual and still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    });
    quint32 flags = OFN_HIDEREADONLY;
    const QString path
        = ShowFileDialog(&flags, dir.path(), BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng")), 1,
            QString(), QString(), QStringLiteral("Please select an input file..."), &owner, true);
    QCOMPARE(title, QStringLiteral("Please select an input file..."));
    QCOMPARE(mode, QFileDialog::AcceptOpen);
    QCOMPARE(directory, QDir(dir.path()).canonicalPath());
    QCOMPARE(filters, QStringList(kLanguageFiles + QStringLiteral(" (*.lng)")));
    QCOMPARE(parent, &owner);
    QVERIFY(modal);
    QCOMPARE(path, chosen);
    // The caller's flags come back as they were passed in.
    QCOMPARE(flags, OFN_HIDEREADONLY);
}

void tst_FileDialog::saveDialogAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("asked"); // the file the question names; empty: no question
    QTest::addColumn<bool>("replace"); // the answer
    QTest::addColumn<QString>("returned"); // empty: the dialog was left with Cancel

    // An empty list of existing files means no question, so the answer in this row is not used.
    QTest::newRow("new name") << "french" << QStringList() << QString() << false << "french.lng";
    QTest::newRow("existing, replaced") << "french" << QStringList { "french.lng" } << "french.lng" << true
                                        << "french.lng";
    // With No the dialog stays open and is then cancelled, so no path comes back.
    QTest::newRow("existing, kept") << "french.lng" << QStringList { "french.lng" } << "french.lng" << false
                                    << QString();
    // The editor writes fr.txt.lng for fr.txt: that is the file asked about.
    QTest::newRow("other extension, only it exists")
        << "fr.txt" << QStringList { "fr.txt" } << QString() << false << "fr.txt";
    // The question names fr.txt.lng, but the path returned is still fr.txt as typed; adding the
    // extension is left to the caller.
    QTest::newRow("other extension, written file exists")
        << "fr.txt" << QStringList { "fr.txt", "fr.txt.lng" } << "fr.txt.lng" << true << "fr.txt";
    // A file made on Windows: the capitals are its extension, and it is the file replaced.
    QTest::newRow("capitals, replaced") << "DE.LNG" << QStringList { "DE.LNG" } << "DE.LNG" << true << "DE.LNG";
}

// Three event loops are nested here: accept() on the file dialog may open a message box, which
// runs a loop of its own inside the dialog's. Each step therefore has to be queued before the call
// that blocks.
void tst_FileDialog::saveDialogAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(QString, asked);
    QFETCH(bool, replace);
    QFETCH(QString, returned);
    QTemporaryDir dir;
    // Opening for writing creates the file, empty; only its existence matters.
    for (const QString &name : existing) {
        QFile file(QDir(dir.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QMainWindow owner;
    owner.show();

    // Everything is looked at here and compared after the dialog has gone, so
    // that a failed comparison cannot leave a modal dialog open.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString suffix;
    QString question;
    whenDialogShows([&](QFileDialog *dialog) {
        mode = dialog->acceptMode();
        suffix = dialog->defaultSuffix();
        // Queued before accept(), because accept() does not return while the question is open.
        // Without a message box the cast gives null and question stays empty, which is what the
        // rows without a question expect.
        QTimer::singleShot(0, qApp, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            }
        });
        // fileNameEdit is the name field in Qt's own file dialog. Setting its text leaves the
        // completion of the name to the dialog, as with a typed name.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(typed);
        static_cast<QDialog *>(dialog)->accept();
        // Kept by the answer No: leave the way a user would.
        if (dialog->isVisible())
            dialog->reject();
    });
    quint32 flags = OFN_READONLY | OFN_OVERWRITEPROMPT;
    const QString path
        = ShowFileDialog(&flags, dir.path(), BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng")), 1,
            QStringLiteral("lng"), QString(), QString(), &owner, false);

    QCOMPARE(mode, QFileDialog::AcceptSave);
    // The dialog adds the default suffix to a name typed without one.
    QCOMPARE(suffix, QStringLiteral("lng"));
    if (asked.isEmpty())
        QCOMPARE(question, QString());
    else
        QVERIFY2(question.startsWith(asked + QStringLiteral(" already exists")), qPrintable(question));
    // An empty path stands for Cancel; otherwise the name is expected inside the temporary folder.
    QCOMPARE(path, returned.isEmpty() ? QString() : QDir(dir.path()).filePath(returned));
    if (!returned.isEmpty())
        QCOMPARE(flags, OFN_READONLY | OFN_OVERWRITEPROMPT);
}

// The extension is appended unless the name already ends in it, compared without regard to case
// and keeping the capitals as they are. Another extension is not replaced: fr.txt becomes
// fr.txt.lng. A file called just LNG has no extension, as the dot is missing, and becomes LNG.lng.
void tst_FileDialog::writtenNameAppendsTheExtension()
{
    QCOMPARE(writtenName(QStringLiteral("/a/fr"), QStringLiteral("lng")), QStringLiteral("/a/fr.lng"));
    QCOMPARE(writtenName(QStringLiteral("/a/fr.lng"), QStringLiteral("lng")), QStringLiteral("/a/fr.lng"));
    QCOMPARE(writtenName(QStringLiteral("/a/fr.txt"), QStringLiteral("lng")), QStringLiteral("/a/fr.txt.lng"));
    QCOMPARE(writtenName(QStringLiteral("/a/DE.LNG"), QStringLiteral("lng")), QStringLiteral("/a/DE.LNG"));
    QCOMPARE(writtenName(QStringLiteral("/a/de.Lng"), QStringLiteral("lng")), QStringLiteral("/a/de.Lng"));
    QCOMPARE(writtenName(QStringLiteral("/a/LNG"), QStringLiteral("lng")), QStringLiteral("/a/LNG.lng"));
}

void tst_FileDialog::cancelReturnsEmptyAndKeepsFlags()
{
    QMainWindow owner;
    owner.show();
    // Cancel has to behave alike in the open and the save dialog.
    for (bool open : { true, false }) {
        whenDialogShows([](QFileDialog *dialog) { dialog->reject(); });
        // Any value will do here; it only has to come back unchanged.
        quint32 flags = 0x1234;
        QCOMPARE(
            ShowFileDialog(&flags, QString(), QString(), 1, QString(), QString(), QString(), &owner, open), QString());
        QCOMPARE(flags, quint32(0x1234));
    }
}

void tst_FileDialog::defaultsOpenInCurrentDirectory()
{
    QMainWindow owner;
    owner.show();
    // ShowFileDialog() is called without an owner below, and the active window is then expected as
    // the parent of the dialog.
    QApplication::setActiveWindow(&owner);
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    QString directory;
    QWidget *parent = nullptr;
    whenDialogShows([&](QFileDialog *dialog) {
        mode = dialog->acceptMode();
        directory = QDir(dialog->directory()).canonicalPath();
        parent = dialog->parentWidget();
        dialog->reject();
    });
    // Without arguments it is an open dialog that starts in the current directory.
    QCOMPARE(ShowFileDialog(), QString());
    QCOMPARE(mode, QFileDialog::AcceptOpen);
    QCOMPARE(directory, QDir::current().canonicalPath());
    QCOMPARE(parent, &owner);
}

QTEST_MAIN(tst_FileDialog)
#include "tst_filedialog.moc"
