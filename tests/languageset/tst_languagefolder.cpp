// The folder of languages beside the open file, read beside the thread that
// asks for it: the files as they come, every file once all are read, a
// reading for a folder or a file replaced meanwhile never taken, an end
// that waits only for the file being read; and the names that are no
// language file listed with their reasons.

#include "../language/rawnames.h"
#include "../lngtool/fixtures.h"
#include "unreadfiles.h"

#include "languageset/languagefolder.h"

#include "language/entrynotes.h"
#include "language/nativepath.h"
#include "language/standardtext.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

using namespace orva;

namespace {

// A reader held up until the test lets each file through, counting the
// files it was asked for.
struct Gate {
    QSemaphore open;
    QSemaphore started;
    std::atomic<int> asked { 0 };

    LanguageFolder::Reader reader()
    {
        return [this](const QString &path, const CodePage &fallback) {
            ++asked;
            started.release();
            open.acquire();
            return readSetMember(path, std::nullopt, fallback);
        };
    }
};

// The first Messages entry of the file says which file it is.
QByteArray marked(const QString &mark)
{
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Messages, 0, mark);
    return fixtures::languageFile(record, fixtures::codePage(1252));
}

QString markOf(const SetMember &member)
{
    return member.record ? member.record->entry(Section::Messages, 0) : QString();
}

QStringList marks(const QList<SetMember> &members)
{
    QStringList all;
    for (const SetMember &member : members)
        all.append(markOf(member));
    return all;
}

} // namespace

class TestLanguageFolder : public QObject {
    Q_OBJECT

    QString folderWith(const QString &name, const QStringList &files)
    {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        for (const QString &file : files)
            fixtures::writeFile(folder + u'/' + file + QStringLiteral(".lng"), marked(name + u'/' + file));
        return folder;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    // While the files are read the thread takes its events; each file comes
    // into its place as it is read, the rest listed by name meanwhile.
    void filesComeAsTheyAreRead()
    {
        Gate gate;
        LanguageFolder folder;
        folder.setReader(gate.reader());
        folder.setFolder(
            folderWith(QStringLiteral("a"), { QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("ja") }));
        QSignalSpy read(&folder, &LanguageFolder::memberRead);

        const QList<SetMember> &soFar = folder.membersSoFar();
        QCOMPARE(soFar.size(), 3);
        QVERIFY(folder.isReading());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(folder.isPending(i));
            QVERIFY(!soFar[i].record);
            QVERIFY(soFar[i].error.isEmpty());
        }
        QVERIFY(soFar[0].path.endsWith(QLatin1String("/de.lng")));
        // The event loop runs while the first file is held up.
        bool ticked = false;
        QTimer::singleShot(0, this, [&ticked] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(folder.isReading());
        QCOMPARE(folder.readings(), 0);

        gate.open.release();
        QTRY_VERIFY(!folder.isPending(0));
        QVERIFY(read.count() >= 1);
        QCOMPARE(marks(folder.membersSoFar()), (QStringList { "a/de", QString(), QString() }));
        QVERIFY(folder.isPending(1) && folder.isPending(2));
        QVERIFY(folder.isReading());

        gate.open.release(2);
        QTRY_VERIFY(!folder.isReading());
        QCOMPARE(marks(folder.membersSoFar()), (QStringList { "a/de", "a/fr", "a/ja" }));
        QCOMPARE(folder.readings(), 3);
        QCOMPARE(gate.asked.load(), 3);
    }

    // Each file's notes file comes with it, read beside the window's thread;
    // one that does not read is left out with its reason; a change of the
    // notes file alone reads the file again.
    void notesFilesComeWithTheirFiles()
    {
        const QString dir = folderWith(QStringLiteral("noted"), { QStringLiteral("fr"), QStringLiteral("it") });
        LanguageNotes notes;
        EntryNotes adapted;
        adapted.translatedAgainst = QStringLiteral("&Setup");
        adapted.adaptedFrom = AdaptedText { QStringLiteral("Setup"), QStringLiteral("Configuration") };
        notes.setEntry({ Section::Main, 6 }, adapted);
        fixtures::writeFile(dir + QStringLiteral("/fr.lng.notes"), notesFileBytes(notes));
        fixtures::writeFile(dir + QStringLiteral("/it.lng.notes"), QByteArray("{\"kind\": "));
        LanguageFolder folder;
        folder.setFolder(dir);
        QList<SetMember> members = folder.members();
        QCOMPARE(members.size(), 2);
        QCOMPARE(members[0].notes, notes);
        QVERIFY(members[0].notesProblem.isEmpty());
        QVERIFY(members[1].notes.isEmpty());
        QVERIFY2(members[1].notesProblem.contains(QStringLiteral("not JSON")), qPrintable(members[1].notesProblem));
        QCOMPARE(folder.readings(), 2);

        // Read again only when it changes; then its file is read anew.
        folder.setFolder(dir);
        folder.members();
        QCOMPARE(folder.readings(), 2);
        QSignalSpy changed(&folder, &LanguageFolder::changed);
        // As the editor writes it: whole, then under its name.
        writeNotesFile(dir + QStringLiteral("/it.lng"), notes);
        QTRY_VERIFY(changed.count() > 0);
        members = folder.members();
        QCOMPARE(members[1].notes, notes);
        QVERIFY(members[1].notesProblem.isEmpty());
        QCOMPARE(folder.readings(), 3);
    }

    // Whoever asks for members() gets every file, read, as before.
    void membersWaitForTheLast()
    {
        Gate gate;
        LanguageFolder folder;
        folder.setReader(gate.reader());
        folder.setFolder(folderWith(QStringLiteral("b"), { QStringLiteral("fr"), QStringLiteral("ru") }));
        QCOMPARE(folder.membersSoFar().size(), 2);
        QVERIFY(folder.isPending(0) && folder.isPending(1));
        std::thread opener([&gate] {
            gate.started.acquire();
            QThread::msleep(50);
            gate.open.release(2);
        });
        const QList<SetMember> &members = folder.members();
        opener.join();
        QCOMPARE(marks(members), (QStringList { "b/fr", "b/ru" }));
        QVERIFY(!folder.isReading());
        QVERIFY(!folder.isPending(0) && !folder.isPending(1));
        // Read once: asked again, nothing is read again.
        QCOMPARE(marks(folder.members()), (QStringList { "b/fr", "b/ru" }));
        QCOMPARE(gate.asked.load(), 2);
    }

    // A folder chosen while another is read: what comes of the first is
    // never taken for the second.
    void aReplacedFolderIsNotAnsweredLate()
    {
        Gate gate;
        LanguageFolder folder;
        folder.setReader(gate.reader());
        folder.setFolder(folderWith(QStringLiteral("c"), { QStringLiteral("es"), QStringLiteral("it") }));
        QCOMPARE(folder.membersSoFar().size(), 2);
        QVERIFY(gate.started.tryAcquire(1, 5000)); // c/es is being read

        folder.setFolder(folderWith(QStringLiteral("d"), { QStringLiteral("pl") }));
        QCOMPARE(folder.membersSoFar().size(), 1);
        QVERIFY(folder.isPending(0));
        QSignalSpy read(&folder, &LanguageFolder::memberRead);
        gate.open.release(3);
        QTRY_VERIFY(!folder.isReading());
        QCOMPARE(marks(folder.members()), QStringList { "d/pl" });
        QVERIFY(folder.members()[0].path.endsWith(QLatin1String("/d/pl.lng")));
        QCOMPARE(folder.readings(), 1);
        // c/it was dropped without a reading.
        QCOMPARE(gate.asked.load(), 2);
        QTest::qWait(50);
        QCOMPARE(marks(folder.membersSoFar()), QStringList { "d/pl" });
    }

    // A file written anew while it was read is read again, and the reading
    // of what it held before is not taken.
    void aFileChangedDuringItsReadingIsReadAgain()
    {
        Gate gate;
        LanguageFolder folder;
        folder.setReader(gate.reader());
        const QString path = folderWith(QStringLiteral("e"), { QStringLiteral("nl") });
        folder.setFolder(path);
        QSignalSpy changed(&folder, &LanguageFolder::changed);
        QCOMPARE(folder.membersSoFar().size(), 1);
        QVERIFY(gate.started.tryAcquire(1, 5000));
        QTest::qWait(20); // a later modification time
        fixtures::writeFile(path + QStringLiteral("/nl.lng"), marked(QStringLiteral("e/nl written again, longer")));
        QVERIFY(changed.wait(5000));
        // The listing anew reads the file again; the first reading ends
        // unheard.
        QVERIFY(folder.isPending(int(folder.membersSoFar().size()) - 1));
        gate.open.release(2);
        QTRY_VERIFY(!folder.isReading());
        QCOMPARE(marks(folder.members()), QStringList { "e/nl written again, longer" });
        QCOMPARE(gate.asked.load(), 2);
        QCOMPARE(folder.readings(), 1);
    }

    // The folder goes (the window closes) while a file is read: it waits for
    // that file only, and the others are never read.
    void endsDuringAReading()
    {
        Gate gate;
        auto folder = std::make_unique<LanguageFolder>();
        folder->setReader(gate.reader());
        folder->setFolder(folderWith(QStringLiteral("f"),
            { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") }));
        QCOMPARE(folder->membersSoFar().size(), 4);
        QVERIFY(gate.started.tryAcquire(1, 5000));
        std::thread opener([&gate] {
            QThread::msleep(100);
            gate.open.release(4);
        });
        folder.reset();
        opener.join();
        QCOMPARE(gate.asked.load(), 1);
        // Nothing the reading posted lands after the end.
        QTest::qWait(20);
    }

    // A file of the folder is listed and read by the bytes of its name,
    // whatever they are, and in the order of the names; Qt's own listing
    // would give a name that is not UTF-8 as another, leading nowhere.
    void filesAreReachedByTheBytesOfTheirNames_data() { testfiles::fileNameRows(); }
    void filesAreReachedByTheBytesOfTheirNames()
    {
        QFETCH(QByteArray, name);
        const QByteArray folderBytes = QFile::encodeName(m_dir.filePath(QStringLiteral("bytes")));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("bytes"))));
        const testfiles::RawContentsRemover remover { folderBytes };
        QVERIFY(testfiles::rawWrite(folderBytes + '/' + name, marked(QStringLiteral("by bytes"))));
        QVERIFY(testfiles::rawWrite(folderBytes + "/A.LNG", marked(QStringLiteral("upper"))));
        QVERIFY(testfiles::rawWrite(folderBytes + "/readme.txt", "not a language file"));

        LanguageFolder folder;
        folder.setFolder(pathFromNative(folderBytes));
        const QList<SetMember> &members = folder.members();
        QCOMPARE(members.size(), 2);
        QCOMPARE(nativePath(members[0].path), folderBytes + "/A.LNG");
        QCOMPARE(nativePath(members[1].path), folderBytes + '/' + name);
        QCOMPARE(marks(members), (QStringList { "upper", "by bytes" }));
    }

    void unreadFilesAreListedWithTheirReason_data() { unreadfiles::addRows(); }

    // A name that is no language file is listed among the others with its
    // reason, and the reading goes on past it.
    void unreadFilesAreListedWithTheirReason()
    {
        QFETCH(unreadfiles::Kind, kind);
        QFETCH(QString, reason);
        const QString path
            = folderWith(QStringLiteral("g%1").arg(int(kind)), { QStringLiteral("a"), QStringLiteral("z") });
        QVERIFY(unreadfiles::make(kind, path + QStringLiteral("/x.lng")));
        LanguageFolder folder;
        folder.setFolder(path);
        folder.membersSoFar(QDeadlineTimer(10000));
        QVERIFY2(!folder.isReading(), "the reading is held up");
        const QList<SetMember> &members = folder.members();
        // A folder named x.lng is no file of the folder's listing.
        if (kind == unreadfiles::Kind::Folder) {
            QCOMPARE(members.size(), 2);
            QCOMPARE(readSetMember(path + QStringLiteral("/x.lng"), std::nullopt).error, reason);
            return;
        }
        QCOMPARE(members.size(), 3);
        QCOMPARE(marks(members), (QStringList { markOf(members[0]), QString(), markOf(members[2]) }));
        QCOMPARE(markOf(members[0]), path.section(u'/', -1) + QStringLiteral("/a"));
        QCOMPARE(markOf(members[2]), path.section(u'/', -1) + QStringLiteral("/z"));
        QVERIFY(members[1].path.endsWith(QLatin1String("/x.lng")));
        QCOMPARE(members[1].error, reason);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestLanguageFolder)
#include "tst_languagefolder.moc"
