#include "filedialog/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace orva;

namespace {

const QString kLanguageFiles = QStringLiteral("ORVA Language Files (*.lng)");

// Runs the check on the file dialog once it is shown, then lets answer()
// close it.
void whenDialogShows(std::function<void(QFileDialog *)> check)
{
    QTimer::singleShot(0, qApp, [check = std::move(check)] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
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

class tst_FileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildFilter();
    void trimAtNull_data();
    void trimAtNull();
    void nameFilters();
    void openDialogAsTheLoadCommandAsks();
    void saveDialogAsksBeforeReplacing();
    void cancelReturnsEmptyAndKeepsFlags();
    void defaultsOpenInCurrentDirectory();
};

void tst_FileDialog::buildFilter()
{
    const QString one = BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng"));
    QCOMPARE(one.size(), 34);
    QCOMPARE(one, kLanguageFiles + QChar(u'\0') + QStringLiteral("*.lng") + QChar(u'\0'));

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
    QTest::newRow("path and NULs") << QStringLiteral("/x/y.lng") + QString(250, nul) << QStringLiteral("/x/y.lng");
    QTest::newRow("empty") << QString() << QString();
}

void tst_FileDialog::trimAtNull()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TrimAtNull(text), expected);
}

void tst_FileDialog::nameFilters()
{
    QString list = BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng"));
    list = BuildFilter(list, QStringLiteral("Texts"), QStringLiteral("*.txt;*.text"));
    QCOMPARE(nameFiltersFromList(list),
             QStringList({kLanguageFiles + QStringLiteral(" (*.lng)"), QStringLiteral("Texts (*.txt *.text)")}));
    QVERIFY(nameFiltersFromList(QString()).isEmpty());
}

void tst_FileDialog::openDialogAsTheLoadCommandAsks()
{
    QTemporaryDir dir;
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("german.lng"));
    QMainWindow owner;
    owner.show();

    whenDialogShows([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Please select an input file..."));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        QCOMPARE(dialog->nameFilters(), QStringList(kLanguageFiles + QStringLiteral(" (*.lng)")));
        QCOMPARE(dialog->parentWidget(), &owner);
        QVERIFY(dialog->isModal());
        // The file need not exist: the Load command reports that itself.
        dialog->selectFile(chosen);
        static_cast<QDialog *>(dialog)->accept();
    });
    quint32 flags = OFN_HIDEREADONLY;
    const QString path = ShowFileDialog(&flags, dir.path(), BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng")),
                                        1, QString(), QString(), QStringLiteral("Please select an input file..."),
                                        &owner, true);
    QCOMPARE(path, chosen);
    QCOMPARE(flags, OFN_HIDEREADONLY);
}

void tst_FileDialog::saveDialogAsksBeforeReplacing()
{
    QTemporaryDir dir;
    QMainWindow owner;
    owner.show();

    whenDialogShows([&](QFileDialog *dialog) {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("lng"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("french"));
        static_cast<QDialog *>(dialog)->accept();
    });
    quint32 flags = OFN_READONLY | OFN_OVERWRITEPROMPT;
    const QString path = ShowFileDialog(&flags, dir.path(), BuildFilter(QString(), kLanguageFiles, QStringLiteral("*.lng")),
                                        1, QStringLiteral("lng"), QString(), QString(), &owner, false);
    // The dialog adds the default suffix to a name typed without one.
    QCOMPARE(path, QDir(dir.path()).filePath(QStringLiteral("french.lng")));
    QCOMPARE(flags, OFN_READONLY | OFN_OVERWRITEPROMPT);
}

void tst_FileDialog::cancelReturnsEmptyAndKeepsFlags()
{
    QMainWindow owner;
    owner.show();
    for (bool open : {true, false}) {
        whenDialogShows([](QFileDialog *dialog) { dialog->reject(); });
        quint32 flags = 0x1234;
        QCOMPARE(ShowFileDialog(&flags, QString(), QString(), 1, QString(), QString(), QString(), &owner, open), QString());
        QCOMPARE(flags, quint32(0x1234));
    }
}

void tst_FileDialog::defaultsOpenInCurrentDirectory()
{
    QMainWindow owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    whenDialogShows([&](QFileDialog *dialog) {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir::current().canonicalPath());
        QCOMPARE(dialog->parentWidget(), &owner);
        dialog->reject();
    });
    QCOMPARE(ShowFileDialog(), QString());
}

QTEST_MAIN(tst_FileDialog)
#include "tst_filedialog.moc"
