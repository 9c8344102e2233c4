/*
 * Checks how a document changes its texts in two ways: by a batch of edits, and by reading its
 * file again under another code page. The batch tests fill the document straight from the standard
 * record, while the reread tests mostly write a record to disk in one page and load it, sometimes
 * in a different one. Signal spies are set up after the document has been filled, so they count
 * what the tested call emits and not the setup.
 */
#include "../language/fixtures.h"
#include "document/languagedocument.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

// The result of the lookup is dereferenced at once, so the number has to be one that fromNumber
// knows; the tests pass 1250, 1251 and 1252.
CodePage page(int number)
{
    return *CodePage::fromNumber(number);
}

// In 1251 these four letters are the bytes D4 E0 E9 EB, which 1252 reads as "Ôàéë". The same bytes
// thus give a different text under each page, which is how a reread shows.
const QString kRussian = QString::fromUtf8("\u0424\u0430\u0439\u043b"); // "Файл"
// 1250 has both of these letters, 1251 and 1252 have neither, so this text cannot come back from
// bytes in the pages it is tested with.
const QString kPolish = QString::fromUtf8("Zapisz plik \u0105\u0142"); // "ął"

} // namespace

// Test columns hold their values through Qt's meta-type system. Declaring the element types lets a
// QList of them be a column as well, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(orva::TextEdit)
Q_DECLARE_METATYPE(orva::EntryRef)

// Changing the code page with a file open: untouched texts are read again
// from the file's bytes, edited ones stay as typed.
class TestLanguageDocument : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The name is the same on every call, so a path returned earlier names whatever was written
    // last.
    QString writeFile(const LanguageRecord &record, const CodePage &codePage)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc.lng"));
        writeLanguageFile(path, record, codePage);
        return path;
    }

private Q_SLOTS:
    // A batch is one step when it changes something, and nothing at all
    // when it does not; each change is judged against the text its entry
    // holds by then.
    void aBatchDropsWhatChangesNothing_data()
    {
        // The first column goes into applyBatch, the second is the list it has to return, and the
        // third holds entries 0 and 1 of Main afterwards.
        QTest::addColumn<QList<TextEdit>>("edits");
        QTest::addColumn<QList<EntryRef>>("changed");
        QTest::addColumn<QStringList>("main01");
        const QString main0 = standardRecord().entry(Section::Main, 0);
        const QString main1 = standardRecord().entry(Section::Main, 1);
        QTest::newRow("nothing") << QList<TextEdit> {} << QList<EntryRef> {} << QStringList { main0, main1 };
        QTest::newRow("the same texts") << QList<TextEdit> { { { Section::Main, 0 }, main0 }, { { Section::Main, 1 }, main1 } }
                                        << QList<EntryRef> {} << QStringList { main0, main1 };
        QTest::newRow("an entry the document lacks")
            << QList<TextEdit> { { { Section::Main, 9999 }, QStringLiteral("x") } } << QList<EntryRef> {}
            << QStringList { main0, main1 };
        QTest::newRow("one of two") << QList<TextEdit> { { { Section::Main, 0 }, main0 }, { { Section::Main, 1 }, QStringLiteral("b") } }
                                    << QList<EntryRef> { { Section::Main, 1 } } << QStringList { main0, QStringLiteral("b") };
        // The second edit is compared with "a", not with the text before the batch, so it counts
        // too. The entry ends as it began, yet it is listed, once, and the batch is still a step.
        QTest::newRow("changed and changed back")
            << QList<TextEdit> { { { Section::Main, 0 }, QStringLiteral("a") }, { { Section::Main, 0 }, main0 } }
            << QList<EntryRef> { { Section::Main, 0 } } << QStringList { main0, main1 };
        QTest::newRow("changed twice") << QList<TextEdit> { { { Section::Main, 0 }, QStringLiteral("a") }, { { Section::Main, 0 }, QStringLiteral("b") } }
                                       << QList<EntryRef> { { Section::Main, 0 } } << QStringList { QStringLiteral("b"), main1 };
    }
    void aBatchDropsWhatChangesNothing()
    {
        QFETCH(QList<TextEdit>, edits);
        QFETCH(QList<EntryRef>, changed);
        QFETCH(QStringList, main01);
        LanguageDocument document;
        document.setLoaded(standardRecord(), QStringLiteral("de.lng"), page(1252));
        QSignalSpy started(&document, &LanguageDocument::batchStarted);
        QSignalSpy finished(&document, &LanguageDocument::batchFinished);
        QSignalSpy modified(&document, &LanguageDocument::modifiedChanged);
        QCOMPARE(document.applyBatch(QStringLiteral("Batch"), edits), changed);
        QCOMPARE(document.text(Section::Main, 0), main01.at(0));
        QCOMPARE(document.text(Section::Main, 1), main01.at(1));
        QCOMPARE(started.size(), changed.isEmpty() ? 0 : 1);
        QCOMPARE(finished.size(), started.size());
        // One signal covers the whole batch, however many of its edits took effect.
        QCOMPARE(modified.size(), changed.isEmpty() ? 0 : 1);
    }

    void rereadTakesTheNewPageAndKeepsEdits()
    {
        LanguageRecord record = standardRecord();
        record.setEntry(Section::Messages, 3, kRussian);
        record.setEntry(Section::Messages, 4, kRussian + QStringLiteral(" 2"));
        const QString path = writeFile(record, page(1251));

        LanguageDocument document;
        // The file was written in 1251, so loading it as 1252 misreads the Russian entries on
        // purpose.
        document.load(path, page(1252));
        const quint64 generation = document.generation();
        QVERIFY(document.text(Section::Messages, 3) != kRussian);
        document.setText(Section::Messages, 4, QStringLiteral("typed"));
        document.setText(Section::Common, 0, kPolish);
        // Clears the flag the two edits set, so that the check after the reread can tell whether
        // rereading sets it. The edits still count as changes since the load.
        document.setModified(false);

        // Told as a reading again, not as a load: the undo history and the
        // recovery of the edits go on.
        QSignalSpy loaded(&document, &LanguageDocument::loaded);
        QSignalSpy reread(&document, &LanguageDocument::textsReread);
        // Starts at a value no count can have, so the 1 expected below has to come from the
        // reread.
        int changed = -1;
        QVERIFY(document.reread(page(1251), &changed));
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(reread.size(), 1);
        QCOMPARE(changed, 1); // Messages 3; Messages 4 was edited
        QCOMPARE(document.codePage()->number(), 1251);
        QCOMPARE(document.generation(), generation);
        QCOMPARE(document.text(Section::Messages, 3), kRussian);
        QCOMPARE(document.text(Section::Messages, 4), QStringLiteral("typed"));
        QCOMPARE(document.text(Section::Common, 0), kPolish);
        // The text differs from what the load gave, but the text it is compared with was read
        // again too, so an untouched entry does not turn into an edit.
        QVERIFY(!document.isChangedSinceLoad(Section::Messages, 3));
        QVERIFY(document.isChangedSinceLoad(Section::Messages, 4));
        QVERIFY(document.isChangedSinceLoad(Section::Common, 0));
        QCOMPARE(document.texts().version(), record.version());
        // Rereading is no edit.
        QVERIFY(!document.isModified());

        // Back to 1252 and once more to 1251: nothing is lost on the way.
        QVERIFY(document.reread(page(1252)));
        QVERIFY(document.reread(page(1251)));
        QCOMPARE(document.text(Section::Messages, 3), kRussian);
        QCOMPARE(document.text(Section::Common, 0), kPolish);
    }

    void rereadMergesAsTheLoadDid()
    {
        // An older file with short sections: the reread fills them as the load did.
        const QString path = writeFile(fixtures::shortSectionsRecord(), page(1252));
        LanguageDocument document;
        document.load(path, page(1252));
        // Taken after the load, so count and version are those of the filled record; the reread
        // has to arrive at the same ones.
        const int messages = document.texts().entryCount(Section::Messages);
        const QString version = document.texts().version();
        QVERIFY(messages > 49);
        QVERIFY(version != QStringLiteral("1.40"));
        QVERIFY(document.reread(page(1250)));
        QCOMPARE(document.texts().entryCount(Section::Messages), messages);
        QCOMPARE(document.texts().version(), version);
        QCOMPARE(
            document.text(Section::Messages, messages - 1), standardRecord().entry(Section::Messages, messages - 1));
    }

    void rereadWithoutBytesOnlyChangesThePage()
    {
        LanguageDocument document;
        // False means that no texts were read again; the page is taken over all the same, even
        // with nothing loaded.
        QVERIFY(!document.reread(page(1250)));
        QCOMPARE(document.codePage()->number(), 1250);
        QVERIFY(!document.isLoaded());

        // setLoaded hands over texts without a file's bytes, so there is nothing to decode again
        // although the document has content.
        document.setLoaded(standardRecord(), QStringLiteral("x.lng"), page(1252));
        QSignalSpy loaded(&document, &LanguageDocument::loaded);
        QVERIFY(!document.reread(page(1251)));
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(document.codePage()->number(), 1251);
    }
};

QTEST_GUILESS_MAIN(TestLanguageDocument)
#include "tst_languagedocument.moc"
