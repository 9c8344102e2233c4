// The memories as the window uses them: files read and kept, and the index
// built, beside the window's thread, one piece of work after another; a
// question about a file that names no language asked on the window's thread.

#include "language/progress.h"
#include "memory/memoryservice.h"
#include "memory/translationmemory.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace orva;

namespace {

QByteArray poFile(const QByteArray &language, const QByteArray &id, const QByteArray &string)
{
    QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    if (!language.isEmpty())
        po += "\"Language: " + language + "\\n\"\n";
    return po + "\nmsgid \"" + id + "\"\nmsgstr \"" + string + "\"\n";
}

QString bestTranslation(const SegmentIndex &index, const QString &english)
{
    const QList<Suggestion> found = index.lookup(english, 1, 100);
    return found.isEmpty() ? QStringLiteral("(none)") : found.first().translation;
}

// Says to go on, or to stop at a step, and counts the steps.
class CountingProgress : public Progress {
public:
    explicit CountingProgress(int stopAt = -1)
        : m_stopAt(stopAt)
    {
    }
    bool advance(qint64, qint64) override { return m_steps++ != m_stopAt; }
    int steps() const { return m_steps; }

private:
    int m_stopAt;
    int m_steps = 0;
};

} // namespace

class TestMemoryService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString databasePath() const { return path(QStringLiteral("db/memories.sqlite")); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

    // Until the index of the language is there, as the window waits for it.
    static std::shared_ptr<const SegmentIndex> readyIndex(MemoryService &service, const QString &language)
    {
        std::shared_ptr<const SegmentIndex> index;
        if (!QTest::qWaitFor([&] { return !service.isBusy() && (index = service.index(language)) != nullptr; }, 20000))
            return nullptr;
        return index;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // A run without memories opens no database, and looks up in none.
    void noDatabaseWithoutMemories()
    {
        MemoryService service(databasePath());
        QVERIFY(!service.hasDatabase());
        const std::shared_ptr<const SegmentIndex> index = service.index(QStringLiteral("de"));
        QVERIFY(index);
        QVERIFY(index->isEmpty());
        QVERIFY(!QFileInfo::exists(databasePath()));
        QVERIFY(!service.isBusy());
    }

    // Adding returns at once; each file is read beside this thread and told
    // of when kept. The index is asked for, built beside, and told of; a
    // change of the memories makes it old, and it is built anew.
    void readsAndIndexesBesideTheWindowsThread()
    {
        const QString first = write(QStringLiteral("first.po"), poFile("de", "Save the invoice", "Rechnung speichern"));
        const QString second = write(QStringLiteral("second.po"), poFile("de", "Open", "Oeffnen"));
        MemoryService service(databasePath());
        QSignalSpy changed(&service, &MemoryService::filesChanged);
        QSignalSpy ready(&service, &MemoryService::indexReady);
        service.add({ first, second }, QStringLiteral("de"));
        QVERIFY(service.isBusy());
        QCOMPARE(service.pendingFiles(), (QStringList { first, second }));
        // Nothing is indexed while files are being read.
        QCOMPARE(service.index(QStringLiteral("de")), nullptr);
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        QCOMPARE(service.memories().files().size(), 2);
        QTRY_COMPARE(ready.size(), 1);
        const std::shared_ptr<const SegmentIndex> index = service.index(QStringLiteral("de"));
        QVERIFY(index);
        QCOMPARE(index->segmentCount(), 2);
        QCOMPARE(service.index(QStringLiteral("de")), index);

        service.remove({ second });
        QTRY_COMPARE(changed.size(), 3);
        const std::shared_ptr<const SegmentIndex> after = readyIndex(service, QStringLiteral("de"));
        QVERIFY(after && after != index);
        QCOMPARE(after->segmentCount(), 1);
        // Another language has an index of its own.
        QCOMPARE(readyIndex(service, QStringLiteral("fr"))->segmentCount(), 0);
        QCOMPARE(readyIndex(service, QStringLiteral("de")).get()->segmentCount(), 1);
    }

    // A file that names no language is asked about on this thread, once;
    // the other files wait for the answer, in their order.
    void asksOnTheWindowsThread_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void asksOnTheWindowsThread()
    {
        QFETCH(bool, answer);
        const QString unnamed = write(QStringLiteral("cs.po"), poFile("", "Open", "Otevrit"));
        const QString named = write(QStringLiteral("named.po"), poFile("cs", "Save", "Ulozit"));
        MemoryService service(databasePath());
        QStringList questions;
        QList<QThread *> threads;
        service.setLanguageQuestion([&](const QString &asked, const QString &language) {
            questions.append(QFileInfo(asked).fileName() + QLatin1Char(' ') + language);
            threads.append(QThread::currentThread());
            return answer;
        });
        service.add({ unnamed, named }, QStringLiteral("cs"));
        const std::shared_ptr<const SegmentIndex> index = readyIndex(service, QStringLiteral("cs"));
        QVERIFY(index);
        QCOMPARE(questions, QStringList { "cs.po cs" });
        QCOMPARE(threads, QList<QThread *> { QThread::currentThread() });
        const QList<MemoryFile> files = service.memories().files();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0].path, unnamed);
        QCOMPARE(files[0].problem.isEmpty(), answer);
        QCOMPARE(bestTranslation(*index, QStringLiteral("Open")),
            answer ? QStringLiteral("Otevrit") : QStringLiteral("(none)"));
        QCOMPARE(bestTranslation(*index, QStringLiteral("Save")), QStringLiteral("Ulozit"));

        // Read again, the answer holds.
        service.add({ unnamed }, QStringLiteral("cs"));
        QVERIFY(readyIndex(service, QStringLiteral("cs")));
        QCOMPARE(questions.size(), 1);
    }

    // The files changed since an earlier run are read again when the
    // memories open, before anything of theirs is indexed.
    void checksTheFilesWhenOpened()
    {
        const QString po = write(QStringLiteral("m.po"), poFile("de", "Open", "Oeffnen"));
        {
            MemoryService earlier(databasePath());
            earlier.add({ po }, QStringLiteral("de"));
            QVERIFY(readyIndex(earlier, QStringLiteral("de")));
        }
        write(QStringLiteral("m.po"), poFile("de", "Open", "Aufmachen"));
        QFile file(po);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();

        MemoryService service(databasePath());
        QVERIFY(service.hasDatabase());
        QSignalSpy changed(&service, &MemoryService::filesChanged);
        const std::shared_ptr<const SegmentIndex> index = readyIndex(service, QStringLiteral("de"));
        QVERIFY(index);
        QCOMPARE(bestTranslation(*index, QStringLiteral("Open")), QStringLiteral("Aufmachen"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
    }

    // The pages of a large database are checked beside the window's thread:
    // one damaged past its first pages is found there, set aside and
    // replaced, as an opening that checks at once would do.
    void checksThePagesBesideTheWindowsThread()
    {
        QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n";
        for (int i = 0; i < 3000; ++i)
            po += "\nmsgid \"Text number " + QByteArray::number(i) + "\"\nmsgstr \"Text " + QByteArray::number(i)
                + "\"\n";
        TranslationMemories(databasePath()).add(write(QStringLiteral("large.po"), po), QStringLiteral("de"));
        QFile database(databasePath());
        QVERIFY(database.open(QIODevice::ReadWrite));
        const qint64 size = database.size();
        QVERIFY(size > 64 * 1024);
        QVERIFY(database.seek(size / 2));
        QVERIFY(database.write(QByteArray(8192, '\xff')) == 8192);
        database.close();

        MemoryService service(databasePath());
        QCOMPARE(service.memories().problem(), QString());
        QSignalSpy changed(&service, &MemoryService::filesChanged);
        const std::shared_ptr<const SegmentIndex> index = readyIndex(service, QStringLiteral("de"));
        QVERIFY(index);
        QCOMPARE(index->segmentCount(), 0);
        QCOMPARE(changed.size(), 1);
        QVERIFY2(service.memories().problem().contains(QLatin1String("memories.sqlite.broken")),
            qPrintable(service.memories().problem()));
        QVERIFY(QFileInfo::exists(databasePath() + QStringLiteral(".broken")));
        QCOMPARE(service.memories().files(), QList<MemoryFile>());
    }

    // Waiting for an index: the progress hears of the wait and may stop it.
    void waitsForTheIndex_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::newRow("to its end") << -1;
        QTest::newRow("stopped") << 0;
    }
    void waitsForTheIndex()
    {
        QFETCH(int, stopAt);
        QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n";
        for (int i = 0; i < 20000; ++i)
            po += "\nmsgid \"Text number " + QByteArray::number(i) + "\"\nmsgstr \"Text " + QByteArray::number(i)
                + "\"\n";
        MemoryService service(databasePath());
        service.add({ write(QStringLiteral("large.po"), po) }, QStringLiteral("de"));
        CountingProgress progress(stopAt);
        const std::shared_ptr<const SegmentIndex> index = service.waitForIndex(QStringLiteral("de"), &progress);
        if (stopAt >= 0) {
            QCOMPARE(index, nullptr);
            QCOMPARE(progress.steps(), stopAt + 1);
        } else {
            QVERIFY(index);
            QCOMPARE(index->segmentCount(), 20000);
            QVERIFY(progress.steps() > 0);
        }
        // Stopped waiting, the work goes on all the same.
        QVERIFY(readyIndex(service, QStringLiteral("de")));
    }

    // Where the database cannot be kept, the memories live for the session
    // and are read on this thread; their index is still built beside it.
    void worksWithMemoriesOfTheSessionOnly()
    {
        write(QStringLiteral("plain"), "a file, not a folder");
        const QString po = write(QStringLiteral("m.po"), poFile("de", "Open", "Oeffnen"));
        MemoryService service(path(QStringLiteral("plain/memories.sqlite")));
        QVERIFY(service.memories().isSessionOnly());
        QSignalSpy changed(&service, &MemoryService::filesChanged);
        service.add({ po }, QStringLiteral("de"));
        QTRY_COMPARE(changed.size(), 1);
        const std::shared_ptr<const SegmentIndex> index = readyIndex(service, QStringLiteral("de"));
        QVERIFY(index);
        QCOMPARE(bestTranslation(*index, QStringLiteral("Open")), QStringLiteral("Oeffnen"));
    }

    // Memories of the session only are read beside this thread too: adding
    // or reading again returns at once, and the list changes once the file
    // is read.
    void readsMemoriesOfTheSessionBesideTheWindowsThread()
    {
        write(QStringLiteral("plain"), "a file, not a folder");
        const QString po = write(QStringLiteral("m.po"), poFile("de", "Open", "Oeffnen"));
        MemoryService service(path(QStringLiteral("plain/memories.sqlite")));
        QVERIFY(service.memories().isSessionOnly());
        QSignalSpy changed(&service, &MemoryService::filesChanged);
        service.add({ po }, QStringLiteral("de"));
        QVERIFY(service.memories().files().isEmpty());
        QCOMPARE(service.pendingFiles(), QStringList { po });
        QTRY_COMPARE(service.memories().files().size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(bestTranslation(*readyIndex(service, QStringLiteral("de")), QStringLiteral("Open")),
            QStringLiteral("Oeffnen"));

        write(QStringLiteral("m.po"), poFile("de", "Open", "Aufmachen, neu gelesen"));
        service.reread();
        QCOMPARE(service.memories().files().first().segments, 1);
        QCOMPARE(bestTranslation(service.memories().indexFor(QStringLiteral("de")), QStringLiteral("Open")),
            QStringLiteral("Oeffnen"));
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(bestTranslation(*readyIndex(service, QStringLiteral("de")), QStringLiteral("Open")),
            QStringLiteral("Aufmachen, neu gelesen"));
    }

    // The memories added that the next session will not have, and why:
    // those of a database out of reach (but those removed again), those a
    // database refused to write; none where it keeps them.
    void countsTheMemoriesNotKept_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("refuseWrites");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("why");
        QTest::newRow("out of reach") << QStringLiteral("plain/memories.sqlite") << false << 1
                                      << QStringLiteral("kept only until the editor closes");
        QTest::newRow("writes refused") << QStringLiteral("db/memories.sqlite") << true << 1
                                        << QStringLiteral("did not take them");
        QTest::newRow("kept") << QStringLiteral("db/memories.sqlite") << false << 0 << QString();
    }
    void countsTheMemoriesNotKept()
    {
        QFETCH(QString, database);
        QFETCH(bool, refuseWrites);
        QFETCH(int, count);
        QFETCH(QString, why);
        write(QStringLiteral("plain"), "a file, not a folder");
        QVERIFY(QDir().mkpath(path(QStringLiteral("db"))));
        const QString kept = write(QStringLiteral("kept.po"), poFile("de", "Open", "Oeffnen"));
        const QString removed = write(QStringLiteral("removed.po"), poFile("de", "Close", "Schliessen"));
        MemoryService service(path(database));
        service.memories();
        QTRY_VERIFY(!service.isBusy());
        if (refuseWrites)
            QVERIFY(QDir().mkpath(path(database + QStringLiteral("-journal"))));
        service.add({ kept, removed }, QStringLiteral("de"));
        QTRY_VERIFY_WITH_TIMEOUT(!service.isBusy(), 20000);
        service.remove({ removed });
        QTRY_VERIFY(!service.isBusy());
        const MemoryService::Unkept unkept = service.unkept();
        QCOMPARE(unkept.count, count);
        QVERIFY2(why.isEmpty() ? unkept.why.isEmpty() : unkept.why.contains(why), qPrintable(unkept.why));
    }

    // Work left running when the service goes is waited for, and nothing
    // of it is told.
    void endsWhileWorking()
    {
        QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n";
        for (int i = 0; i < 5000; ++i)
            po += "\nmsgid \"Text number " + QByteArray::number(i) + "\"\nmsgstr \"Text " + QByteArray::number(i)
                + "\"\n";
        const QString large = write(QStringLiteral("large.po"), po);
        {
            MemoryService service(databasePath());
            service.add({ large }, QStringLiteral("de"));
            QVERIFY(service.isBusy());
        }
        MemoryService later(databasePath());
        QCOMPARE(later.memories().files().size(), 1);
        QCOMPARE(later.memories().files().first().segments, 5000);
    }
};

QTEST_GUILESS_MAIN(TestMemoryService)
#include "tst_memoryservice.moc"
