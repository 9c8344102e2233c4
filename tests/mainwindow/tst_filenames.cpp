// The window and file names: a name that is not UTF-8 is loaded, saved,
// saved as, backed up and opened from the command line by its very bytes;
// and a save that leaves other names (hard links) of the file with the
// earlier texts says so once in the status bar.

#include "../language/rawnames.h"
#include "dialogs/backupoptions.h"
#include "document/diskchange.h"
#include "document/languagedocument.h"
#include "language/backup.h"
#include "language/nativepath.h"
#include "mainwindow/commandline.h"
#include "windowtesting.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

using namespace orva;
using namespace orva::testing;
using namespace orva::testfiles;

class TestFileNames : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    LanguageDocument &document() const { return f.window->document(); }
    QByteArray file(const QByteArray &name) const { return QFile::encodeName(f.dir->path()) + '/' + name; }
    QByteArray folder() const { return QFile::encodeName(f.dir->path()); }
    QString textOnDisk(const QByteArray &path, Section section, int index) const
    {
        return readLanguageRecord(rawRead(path), latin()).entry(section, index);
    }
    QByteArray languageBytes() const { return writeLanguageRecord(translated(QStringLiteral("de")), latin()); }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init()
    {
        f.init();
        chooseBackupPolicy(BackupPolicy::beside());
    }
    void cleanup()
    {
        removeRawContents(folder());
        f.cleanup();
    }

    void loadAndSaveReachTheFileByItsBytes_data() { fileNameRows(); }
    void loadAndSaveReachTheFileByItsBytes()
    {
        QFETCH(QByteArray, name);
        QVERIFY(rawWrite(file(name), languageBytes()));

        QVERIFY(window().loadFile(pathFromNative(file(name))));
        QCOMPARE(window().grid().TextMatrix(1, gridColumnOf(Section::Main)), QStringLiteral("de Main 0"));
        // The file on disk is the one loaded, not one gone.
        QCOMPARE(diskChangeOf(document()), DiskChange::None);

        // File > Save: the same bytes, the earlier file kept beside as name~.
        f.editThroughDialog(Section::Main, 0, QStringLiteral("Saved"));
        window().mnuSaveFile_Click();
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join(u'\n')));
        QVERIFY(!document().isModified());
        QCOMPARE(textOnDisk(file(name), Section::Main, 0), QStringLiteral("Saved"));
        QCOMPARE(rawRead(file(name + '~')), languageBytes());
        QCOMPARE(diskChangeOf(document()), DiskChange::None);

        // File > Save Text to another name of the same kind.
        f.editThroughDialog(Section::Main, 0, QStringLiteral("Saved as"));
        f.prompter.fileDialogAnswers.enqueue(pathFromNative(file("copy " + name)));
        window().mnuSave_Click();
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join(u'\n')));
        QCOMPARE(textOnDisk(file("copy " + name), Section::Main, 0), QStringLiteral("Saved as"));
        QCOMPARE(nativePath(document().path()), file("copy " + name));

        QByteArrayList expected { name, name + '~', "copy " + name };
        std::sort(expected.begin(), expected.end());
        QCOMPARE(rawListing(folder()), expected);
    }

    // orvatext FILE, as main() hands it over from argv.
    void theCommandLineOpensTheFileByItsBytes_data() { fileNameRows(); }
    void theCommandLineOpensTheFileByItsBytes()
    {
        QFETCH(QByteArray, name);
        QVERIFY(rawWrite(file(name), languageBytes()));
        const StartOptions options = parseCommandLine({ QStringLiteral("orvatext"), pathFromNative(file(name)) });
        QVERIFY(options.run);
        applyStartOptions(window(), options);
        QTRY_VERIFY(document().isLoaded());
        QCOMPARE(nativePath(document().path()), file(name));
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join(u'\n')));
    }

    // File > Recent Files keeps the name through the settings file, shows it
    // on one line and opens the very file again.
    void recentFilesOpenTheFileByItsBytes_data() { fileNameRows(); }
    void recentFilesOpenTheFileByItsBytes()
    {
        QFETCH(QByteArray, name);
        QVERIFY(rawWrite(file(name), languageBytes()));
        QVERIFY(rawWrite(file("other.lng"), languageBytes()));
        QVERIFY(window().loadFile(pathFromNative(file(name))));
        QVERIFY(window().loadFile(pathFromNative(file("other.lng"))));
        f.restart();

        QMenu *menu = window().findChild<QMenu *>(QStringLiteral("mnuRecentFiles"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("&2 ") + shownPath(pathFromNative(name)));
        menu->actions().at(1)->trigger();
        QVERIFY(document().isLoaded());
        QCOMPARE(nativePath(document().path()), file(name));
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join(u'\n')));
    }

    // A file dropped on the window comes as a URL whose path holds the
    // name's bytes percent-encoded, as file managers give them.
    void aDroppedFileIsLoadedByItsBytes_data() { fileNameRows(); }
    void aDroppedFileIsLoadedByItsBytes()
    {
        QFETCH(QByteArray, name);
        QVERIFY(rawWrite(file(name), languageBytes()));
        QMimeData mime;
        mime.setUrls({ QUrl::fromEncoded("file://" + file(name).toPercentEncoding("/")) });
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window(), &drop);
        QTRY_VERIFY(document().isLoaded());
        QCOMPARE(nativePath(document().path()), file(name));
        QCOMPARE(window().grid().TextMatrix(1, gridColumnOf(Section::Main)), QStringLiteral("de Main 0"));
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.messages.join(u'\n')));
    }

    void aSaveThatSplitsHardLinksSaysSoOnce_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("otherNames");
        QTest::addColumn<QString>("note");
        QTest::newRow("one other name") << QByteArray("de.lng") << 1
                                        << QStringLiteral("de.lng is saved as a file of its own: its other name (a "
                                                          "hard link) still shows the texts as they were before this "
                                                          "save.");
        QTest::newRow("two other names") << QByteArray("de.lng") << 2
                                         << QStringLiteral("de.lng is saved as a file of its own: its 2 other names "
                                                           "(hard links) still show the texts as they were before "
                                                           "this save.");
        QTest::newRow("not UTF-8") << QByteArray("\xe9t\xe9.lng") << 1
                                   << QStringLiteral("\\xE9t\\xE9.lng is saved as a file of its own: its other name (a "
                                                     "hard link) still shows the texts as they were before this "
                                                     "save.");
    }

    void aSaveThatSplitsHardLinksSaysSoOnce()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, otherNames);
        QFETCH(QString, note);
        QVERIFY(rawWrite(file(name), languageBytes()));
        for (int i = 0; i < otherNames; ++i)
            QCOMPARE(::link(file(name).constData(), file("other" + QByteArray::number(i) + ".lng").constData()), 0);
        QVERIFY(window().loadFile(pathFromNative(file(name))));

        f.editThroughDialog(Section::Main, 0, QStringLiteral("First"));
        window().mnuSaveFile_Click();
        QCOMPARE(window().statusBar()->currentMessage(), note);
        QCOMPARE(textOnDisk(file(name), Section::Main, 0), QStringLiteral("First"));
        for (int i = 0; i < otherNames; ++i)
            QCOMPARE(rawRead(file("other" + QByteArray::number(i) + ".lng")), languageBytes());

        // The file has this name alone now: the next save says nothing of it.
        window().statusBar()->clearMessage();
        f.editThroughDialog(Section::Main, 0, QStringLiteral("Second"));
        window().mnuSaveFile_Click();
        QCOMPARE(textOnDisk(file(name), Section::Main, 0), QStringLiteral("Second"));
        QVERIFY2(!window().statusBar()->currentMessage().contains(QLatin1String("hard link")),
            qPrintable(window().statusBar()->currentMessage()));
    }
};

QTEST_MAIN(TestFileNames)
#include "tst_filenames.moc"
