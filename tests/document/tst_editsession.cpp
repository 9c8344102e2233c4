// The document layer on its own, without a window: the edit session, the
// history's readings and what is kept for recovery.

#include "document/documenthistory.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/recoverykeeper.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace orva;

namespace {

CodePage page(int number)
{
    return *CodePage::fromNumber(number);
}

const QString kRussian = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestEditSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeFile(const QString &name, const LanguageRecord &record, const CodePage &codePage)
    {
        const QString path = m_dir.filePath(name);
        writeLanguageFile(path, record, codePage);
        return path;
    }

    QString russianFile()
    {
        LanguageRecord record = standardRecord();
        record.setVersion(QStringLiteral("1.50"));
        record.setEntry(Section::Messages, 3, kRussian);
        return writeFile(QStringLiteral("ru.lng"), record, page(1251));
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QDir(recoveryFolder()).removeRecursively(); }

    void anUntouchedSessionFollowsItsEntry_data()
    {
        QTest::addColumn<bool>("touched");
        QTest::newRow("untouched") << false;
        QTest::newRow("touched") << true;
    }

    void anUntouchedSessionFollowsItsEntry()
    {
        QFETCH(bool, touched);
        LanguageDocument document;
        document.load(russianFile(), page(1252));
        DocumentHistory history(document);
        EditSession session(document);
        QString typed = document.text(Section::Messages, 3);
        session.setTypedTextSource([&] { return typed; });
        session.open(document.entry(Section::Messages, 3), typed);
        if (touched)
            typed = QStringLiteral("typed");
        QSignalSpy followed(&session, &EditSession::textFollowed);
        QSignalSpy meanwhile(&session, &EditSession::changedMeanwhile);

        // A reading in another page is a change underneath as well.
        QVERIFY(document.reread(page(1251)));
        QCOMPARE(followed.size(), touched ? 0 : 1);
        QCOMPARE(meanwhile.size(), touched ? 1 : 0);
        QCOMPARE(session.wasChangedMeanwhile(), touched);
        if (!touched) {
            QCOMPARE(followed.at(0).at(0).toString(), kRussian);
            typed = kRussian; // the dialog shows it
        }
        // Close writes only a text that was typed, as one step.
        QCOMPARE(session.close(typed), touched);
        QCOMPARE(document.text(Section::Messages, 3), touched ? QStringLiteral("typed") : kRussian);
        QCOMPARE(history.stack().count(), touched ? 1 : 0);
        QVERIFY(!session.isOpen());
    }

    void aSessionOfAnEarlierLoadWritesNothing()
    {
        LanguageDocument document;
        const QString path = russianFile();
        document.load(path, page(1251));
        EditSession session(document);
        QSignalSpy gone(&session, &EditSession::entryGone);
        session.open(document.entry(Section::Messages, 3), kRussian);
        document.load(path, page(1251));
        QCOMPARE(gone.size(), 1);
        session.open(DocumentEntry { document.generation() - 1, Section::Messages, 3 }, kRussian);
        QVERIFY(!session.close(QStringLiteral("meant for the file before")));
        QCOMPARE(document.text(Section::Messages, 3), kRussian);
    }

    // An undo step keeps meaning: the file's own text comes back as read in
    // the page of now, and leaves nothing to save.
    void undoRestoresTheFilesOwnTextInTheNewPage()
    {
        LanguageDocument document;
        document.load(russianFile(), page(1252));
        DocumentHistory history(document);
        const QString misread = document.text(Section::Messages, 3);
        document.setText(Section::Messages, 3, QStringLiteral("edited"));
        QVERIFY(document.state(Section::Messages, 3).fileOwn == false);
        QVERIFY(document.reread(page(1251)));
        history.stack().undo();
        QCOMPARE(document.text(Section::Messages, 3), kRussian);
        QVERIFY(document.text(Section::Messages, 3) != misread);
        QVERIFY(!document.isChangedSinceLoad(Section::Messages, 3));
        QVERIFY(!document.isModified());
        history.stack().redo();
        QCOMPARE(document.text(Section::Messages, 3), QStringLiteral("edited"));
        QVERIFY(document.isModified());
    }

    // Typing the file's own text back is no edit any more.
    void theFilesOwnTextTypedBackIsTheFilesAgain()
    {
        LanguageDocument document;
        document.load(russianFile(), page(1251));
        document.setText(Section::Messages, 3, QStringLiteral("edited"));
        document.setText(Section::Messages, 3, kRussian);
        QVERIFY(!document.isChangedSinceLoad(Section::Messages, 3));
        QVERIFY(document.state(Section::Messages, 3).fileOwn);
    }

    // A text saved in one page writes other bytes in another: modified.
    void aSavedTextThatANewPageWritesOtherwiseIsUnsaved()
    {
        LanguageDocument document;
        const QString path = russianFile();
        document.load(path, page(1251));
        DocumentHistory history(document);
        document.setText(Section::Messages, 4, kRussian + QStringLiteral(" 2"));
        writeLanguageFile(path, document.texts(), page(1251));
        document.markSaved(path);
        QVERIFY(!document.isModified());
        QVERIFY(!document.isChangedSinceSave(Section::Messages, 4));
        QVERIFY(document.isChangedSinceLoad(Section::Messages, 4));
        QVERIFY(document.reread(page(1252)));
        QVERIFY(document.isModified());
        // And no undo leads back to a clean state that is not.
        history.stack().undo();
        history.stack().redo();
        QVERIFY(document.isModified());
    }

    // Two keepers of one file (two editors) each keep in a file of their own.
    void eachKeeperHasItsOwnFile()
    {
        const QString path = russianFile();
        LanguageDocument first;
        LanguageDocument second;
        first.load(path, page(1251));
        second.load(path, page(1251));
        RecoveryKeeper firstKeeper(first);
        RecoveryKeeper secondKeeper(second);
        first.setText(Section::Main, 0, QStringLiteral("first"));
        second.setText(Section::Main, 0, QStringLiteral("second"));
        QVERIFY(firstKeeper.keepNow().isEmpty());
        QVERIFY(secondKeeper.keepNow().isEmpty());
        QCOMPARE(firstKeeper.keptPath(), recoveryPathFor(path));
        QCOMPARE(secondKeeper.keptPath(), recoveryPathFor(path, 2));
        // Both are held: neither is offered while they run.
        QVERIFY(findKeptRecoveries(path).isEmpty());
        secondKeeper.discard();
        QVERIFY(QFile::exists(firstKeeper.keptPath()));
        QVERIFY(!QFile::exists(recoveryPathFor(path, 2)));
    }

    // A text typed in the dialog and not closed is kept with the edits, and
    // counts in the offer as one text more; without edits and without a
    // typed text nothing is kept.
    void aTypedTextIsKept_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("offered"); // empty: nothing kept
        QTest::newRow("typed only") << false << true << QStringLiteral("(1 text,");
        QTest::newRow("edited and typed") << true << true << QStringLiteral("(2 texts,");
        QTest::newRow("edited, nothing typed") << true << false << QStringLiteral("(1 text,");
        QTest::newRow("neither") << false << false << QString();
    }

    void aTypedTextIsKept()
    {
        QFETCH(bool, edited);
        QFETCH(bool, typed);
        QFETCH(QString, offered);
        LanguageDocument document;
        document.load(russianFile(), page(1251));
        EditSession session(document);
        QString box = kRussian;
        session.setTypedTextSource([&] { return box; });
        RecoveryKeeper keeper(document, session);
        if (edited)
            document.setText(Section::Main, 0, QStringLiteral("closed"));
        session.open(document.entry(Section::Messages, 3), box);
        if (typed) {
            // Key by key: nothing is written until the clock says so.
            for (const QChar key : QStringLiteral("typed")) {
                box += key;
                session.textTyped();
            }
        }
        QVERIFY(keeper.keptPath().isEmpty());
        QCOMPARE(keeper.isDirty(), !offered.isEmpty());
        QVERIFY(!document.isModified() || edited);

        QVERIFY(keeper.keepNow().isEmpty());
        QCOMPARE(keeper.keptPath().isEmpty(), offered.isEmpty());
        QVERIFY(!keeper.isDirty());
        if (offered.isEmpty())
            return;
        const auto data = readRecoveryFile(keeper.keptPath());
        QVERIFY(data);
        QCOMPARE(data->edits.size(), edited ? 1 : 0);
        QCOMPARE(data->typed.has_value(), typed);
        if (typed) {
            QCOMPARE(data->typed->section, Section::Messages);
            QCOMPARE(data->typed->index, 3);
            QCOMPARE(data->typed->text, kRussian + QStringLiteral("typed"));
        }
        QVERIFY(recoveryOfferText(*data, true).contains(offered));
        // Nothing restored into the texts but the edits.
        LanguageDocument restored;
        restored.load(document.path(), page(1251));
        QCOMPARE(applyRecovery(restored, *data), edited ? 1 : 0);
        QCOMPARE(restored.text(Section::Messages, 3), kRussian);

        // The typed text dropped: kept no more, and with nothing else to
        // keep, the file goes.
        session.end();
        QCOMPARE(QFile::exists(keeper.keptPath()), edited);
        if (edited && typed) {
            QVERIFY(keeper.isDirty());
            QVERIFY(keeper.keepNow().isEmpty());
            QVERIFY(!readRecoveryFile(keeper.keptPath())->typed);
        }
    }

    // Each change marks the edits for the next tick, which writes them once;
    // a tick with nothing new writes nothing.
    void theClockWritesWhatChangedOnce()
    {
        qputenv("ORVATEXT_TEST_AUTOSAVE_MS", "20");
        const auto restore = qScopeGuard([] { qunsetenv("ORVATEXT_TEST_AUTOSAVE_MS"); });
        LanguageDocument document;
        document.load(russianFile(), page(1251));
        EditSession session(document);
        QString box = kRussian;
        session.setTypedTextSource([&] { return box; });
        RecoveryKeeper keeper(document, session);
        session.open(document.entry(Section::Messages, 3), box);
        box = QStringLiteral("typed");
        session.textTyped();
        QVERIFY(keeper.keptPath().isEmpty());
        QTRY_VERIFY(!keeper.keptPath().isEmpty());
        const QByteArray written = readBytes(keeper.keptPath());
        QVERIFY(written.contains("typed"));
        QTest::qWait(100);
        QCOMPARE(readBytes(keeper.keptPath()), written);
        box = QStringLiteral("typed on");
        session.textTyped();
        QTRY_VERIFY(readBytes(keeper.keptPath()).contains("typed on"));
    }

    // The typed text is a member of its own: a reader of the edits alone
    // reads the same edits from the file, and a file without it reads as
    // one with nothing typed.
    void theTypedTextIsAMemberOfItsOwn()
    {
        RecoveryData data;
        data.languagePath = QStringLiteral("/de.lng");
        data.time = QDateTime::currentDateTimeUtc();
        data.edits = { { Section::Main, 1, QStringLiteral("closed") } };
        data.typed = RecoveryData::Edit { Section::Messages, 29, QStringLiteral("typed \u00e9") };
        const QString path = m_dir.filePath(QStringLiteral("kept.json"));
        writeRecoveryFile(path, data);
        const auto read = readRecoveryFile(path);
        QVERIFY(read);
        QVERIFY(read->typed);
        QCOMPARE(read->typed->section, Section::Messages);
        QCOMPARE(read->typed->index, 29);
        QCOMPARE(read->typed->text, data.typed->text);

        QJsonObject root = QJsonDocument::fromJson(readBytes(path)).object();
        QCOMPARE(root.value(QStringLiteral("format")).toInt(), 1);
        QVERIFY(root.contains(QStringLiteral("typed")));
        RecoveryData withoutTyped = data;
        withoutTyped.typed.reset();
        const QString plainPath = m_dir.filePath(QStringLiteral("plain.json"));
        writeRecoveryFile(plainPath, withoutTyped);
        QJsonObject plain = QJsonDocument::fromJson(readBytes(plainPath)).object();
        QCOMPARE(root.value(QStringLiteral("edits")), plain.value(QStringLiteral("edits")));
        root.remove(QStringLiteral("typed"));
        const auto edited = parseRecoveryData(QJsonDocument(root).toJson());
        QVERIFY(edited);
        QVERIFY(!edited->typed);
        QCOMPARE(edited->edits.size(), 1);
        QCOMPARE(edited->edits.first().text, QStringLiteral("closed"));
    }

    void hostileRecoveryFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("an array") << QByteArray("[]");
        QTest::newRow("index not a number") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1,
            "file": "/a.lng", "edits": [{"section": "Main", "index": "1", "text": "x"}]})");
        QTest::newRow("edits not an array") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1,
            "file": "/a.lng", "edits": 7})");
        QTest::newRow("typed not an entry") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1,
            "file": "/a.lng", "edits": [], "typed": "x"})");
        QTest::newRow("typed text not a string") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1,
            "file": "/a.lng", "edits": [], "typed": {"section": "Main", "index": 1, "text": 5}})");
    }

    void hostileRecoveryFilesAreRefused()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!parseRecoveryData(json));
    }
};

QTEST_GUILESS_MAIN(TestEditSession)
#include "tst_editsession.moc"
