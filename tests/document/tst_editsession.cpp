// The document layer on its own, without a window: the edit session, the
// history's readings and what is kept for recovery.

#include "document/documenthistory.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/recoverykeeper.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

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

    void hostileRecoveryFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("an array") << QByteArray("[]");
        QTest::newRow("index not a number") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1,
            "file": "/a.lng", "edits": [{"section": "Main", "index": "1", "text": "x"}]})");
        QTest::newRow("edits not an array") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1,
            "file": "/a.lng", "edits": 7})");
    }

    void hostileRecoveryFilesAreRefused()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!parseRecoveryData(json));
    }
};

QTEST_GUILESS_MAIN(TestEditSession)
#include "tst_editsession.moc"
