#include "language/backup.h"
#include "language/entrynotes.h"
#include "language/languageerror.h"
#include "language/standardtext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orva;

namespace {

EntryNotes fullNotes()
{
    EntryNotes notes;
    notes.state = ReviewState::NeedsReview;
    notes.note = QString::fromUtf8("Ask Jürgen:\n\"Datei\" or \"Akte\"?");
    notes.translatedAgainst = QStringLiteral("&File:");
    notes.dismissed = { { QStringLiteral("ending"), QStringLiteral("German leaves the colon out"),
        QStringLiteral("&Datei"), QStringLiteral("&File:") } };
    return notes;
}

QByteArray notesJson(const QByteArray &entries)
{
    return "{\"kind\": \"orvatext-notes\", \"format\": 1, \"entries\": " + entries + "}";
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(orva::EntryNotes)

// The notes file: its format both ways, what is refused, and its writes.
class TestEntryNotes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void notesReadBackAsWritten()
    {
        LanguageNotes notes;
        notes.setEntry({ Section::Messages, 29 }, fullNotes());
        EntryNotes same;
        same.state = ReviewState::SameAsEnglish;
        notes.setEntry({ Section::Main, 3 }, same);
        EntryNotes reviewed;
        reviewed.state = ReviewState::Reviewed;
        notes.setEntry({ Section::Main, 0 }, reviewed);
        QString problem;
        const auto read = parseNotes(notesFileBytes(notes), &problem);
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(*read, notes);
        // In record order, whatever order they were given in.
        QCOMPARE(read->entries(),
            (QList<EntryRef> { { Section::Main, 0 }, { Section::Main, 3 }, { Section::Messages, 29 } }));
        // Readable by a person: the names, not numbers.
        const QByteArray bytes = notesFileBytes(notes);
        QVERIFY(bytes.contains("\"state\": \"needs-review\""));
        QVERIFY(bytes.contains("\"section\": \"Messages\""));
    }

    // The text last marked reviewed, beside the state or alone: a member
    // added to format 1, whose number stays.
    void theReviewedTextReadsBackAsWritten()
    {
        LanguageNotes notes;
        EntryNotes reviewed;
        reviewed.state = ReviewState::Reviewed;
        reviewed.reviewedText = QStringLiteral("&Datei \"neu\"");
        notes.setEntry({ Section::Main, 0 }, reviewed);
        // A text last reviewed alone is something to keep, even an empty one.
        EntryNotes reviewedOnce;
        reviewedOnce.reviewedText = QString();
        QVERIFY(!reviewedOnce.isEmpty());
        notes.setEntry({ Section::Main, 5 }, reviewedOnce);
        QString problem;
        const auto read = parseNotes(notesFileBytes(notes), &problem);
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(*read, notes);
        QCOMPARE(read->entries(), (QList<EntryRef> { { Section::Main, 0 }, { Section::Main, 5 } }));
        const QByteArray bytes = notesFileBytes(notes);
        QVERIFY(bytes.contains("\"reviewedText\": \"&Datei \\\"neu\\\"\""));
        QVERIFY(bytes.contains("\"format\": 1"));
    }

    void aConflictReadsBackAsWritten()
    {
        LanguageNotes notes;
        EntryNotes conflict;
        conflict.conflict = ConflictTexts { QStringLiteral("Beenden?"), QStringLiteral("Wirklich\n\"beenden\"?") };
        notes.setEntry({ Section::Messages, 5 }, conflict);
        EntryNotes both = fullNotes();
        both.conflict = ConflictTexts { QString(), QStringLiteral("&Datei") };
        notes.setEntry({ Section::Messages, 29 }, both);
        QVERIFY(!conflict.isEmpty());
        QCOMPARE(conflictCount(notes), 2);
        QString problem;
        const auto read = parseNotes(notesFileBytes(notes), &problem);
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(*read, notes);
        QCOMPARE(conflictCount(*read), 2);
        // A member beside those of format 1: the format stays.
        const QByteArray bytes = notesFileBytes(notes);
        QVERIFY(bytes.contains("\"format\": 1"));
        QVERIFY(bytes.contains("\"mine\": \"Beenden?\""));
        QVERIFY(!notesFileBytes(LanguageNotes()).contains("conflict"));
    }

    // How a text was adapted to new English: a member beside those of format 1.
    void whatATextWasAdaptedFromReadsBack()
    {
        LanguageNotes notes;
        EntryNotes adapted;
        adapted.translatedAgainst = QStringLiteral("&Save as...");
        adapted.adaptedFrom = AdaptedText { QStringLiteral("&Save as"), QString::fromUtf8("&Sichern unter \"ä\"") };
        QVERIFY(!EntryNotes { .adaptedFrom = adapted.adaptedFrom }.isEmpty());
        notes.setEntry({ Section::Main, 4 }, adapted);
        const QByteArray bytes = notesFileBytes(notes);
        QVERIFY(bytes.contains("\"format\": 1"));
        QVERIFY(bytes.contains("\"adaptedFrom\""));
        QVERIFY(bytes.contains("\"english\": \"&Save as\""));
        QString problem;
        const auto read = parseNotes(bytes, &problem);
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(*read, notes);
        QVERIFY(!notesFileBytes(LanguageNotes()).contains("adaptedFrom"));
    }

    // What a reader does with a member it does not know: it passes over it,
    // as an earlier release passes over a conflict.
    void anUnknownMemberIsPassedOver()
    {
        QString problem;
        const auto read = parseNotes(
            notesJson("[{\"section\": \"Main\", \"index\": 0, \"note\": \"a\", \"later\": {\"x\": 1}}]"), &problem);
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(read->entry({ Section::Main, 0 }).note, QStringLiteral("a"));
    }

    void emptyNotesLeaveTheEntryOut()
    {
        LanguageNotes notes;
        notes.setEntry({ Section::Main, 1 }, fullNotes());
        notes.setEntry({ Section::Main, 1 }, EntryNotes {});
        QVERIFY(notes.isEmpty());
        QVERIFY(!notesFileBytes(notes).contains("Main"));
        // Only the members that hold something are written.
        EntryNotes noteOnly;
        noteOnly.note = QStringLiteral("x");
        notes.setEntry({ Section::Main, 1 }, noteOnly);
        const QByteArray bytes = notesFileBytes(notes);
        QVERIFY(!bytes.contains("state"));
        QVERIFY(!bytes.contains("dismissed"));
        QVERIFY(!bytes.contains("translatedAgainst"));
        QVERIFY(!bytes.contains("reviewedText"));
    }

    void whatIsNoNotesFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not JSON") << QByteArray("{\"kind\": ") << QStringLiteral("it is not JSON");
        QTest::newRow("a list") << QByteArray("[]") << QStringLiteral("it holds no notes");
        QTest::newRow("another kind") << QByteArray("{\"kind\": \"orvatext-recovery\", \"format\": 1, \"entries\": []}")
                                      << QStringLiteral("it holds no notes");
        QTest::newRow("no format") << QByteArray("{\"kind\": \"orvatext-notes\", \"entries\": []}")
                                   << QStringLiteral("it has no format number");
        QTest::newRow("a later format") << QByteArray("{\"kind\": \"orvatext-notes\", \"format\": 2, \"entries\": []}")
                                        << QStringLiteral("later release");
        QTest::newRow("entries not a list") << notesJson("{}") << QStringLiteral("its entries are not a list");
        QTest::newRow("an entry not an object")
            << notesJson("[1]") << QStringLiteral("entry 1 is wrong: it is not an entry");
        QTest::newRow("an unknown section")
            << notesJson("[{\"section\": \"Kitchen\", \"index\": 0}]") << QStringLiteral("its section");
        QTest::newRow("a negative index")
            << notesJson("[{\"section\": \"Main\", \"index\": -1}]") << QStringLiteral("its index");
        QTest::newRow("a broken index") << notesJson("[{\"section\": \"Main\", \"index\": 1.5}]")
                                        << QStringLiteral("its index");
        QTest::newRow("an unknown state")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"state\": \"done\"}]") << QStringLiteral("its state");
        QTest::newRow("a note not a text")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"note\": 5}]") << QStringLiteral("its note");
        QTest::newRow("an English not a text")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"translatedAgainst\": []}]")
            << QStringLiteral("translated against");
        QTest::newRow("a reviewed text not a text")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"reviewedText\": 3}]")
            << QStringLiteral("reviewed with");
        QTest::newRow("dismissals not a list")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"dismissed\": {}}]") << QStringLiteral("not a list");
        QTest::newRow("a dismissal without its text") << notesJson(
            "[{\"section\": \"Main\", \"index\": 0, \"dismissed\": [{\"check\": \"ending\", \"reason\": \"r\", "
            "\"english\": \"e\"}]}]") << QStringLiteral("dismissed finding 1");
        QTest::newRow("a conflict not an object")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"conflict\": \"x\"}]")
            << QStringLiteral("its conflict");
        QTest::newRow("a conflict without theirs")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"conflict\": {\"mine\": \"a\"}}]")
            << QStringLiteral("its conflict");
        QTest::newRow("a conflict's text not a text")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"conflict\": {\"mine\": \"a\", \"theirs\": 1}}]")
            << QStringLiteral("its conflict");
        QTest::newRow("adapted from not an object")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"adaptedFrom\": \"x\"}]")
            << QStringLiteral("adapted from");
        QTest::newRow("adapted from without its text")
            << notesJson("[{\"section\": \"Main\", \"index\": 0, \"adaptedFrom\": {\"english\": \"a\"}}]")
            << QStringLiteral("adapted from");
        QTest::newRow("an entry named twice") << notesJson(
            "[{\"section\": \"Main\", \"index\": 0, \"note\": \"a\"}, {\"section\": \"Main\", \"index\": 0, "
            "\"note\": \"b\"}]") << QStringLiteral("named twice");
    }

    void whatIsNoNotesFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QString why;
        QVERIFY(!parseNotes(bytes, &why));
        QVERIFY2(why.contains(problem), qPrintable(why));
    }

    // A file beside the language file, as the editor and lngtool read it.
    void theFileBesideIsRead()
    {
        QTemporaryDir dir;
        const QString language = dir.filePath(QStringLiteral("de.lng"));
        QCOMPARE(notesPathFor(language), dir.filePath(QStringLiteral("de.lng.notes")));
        // None: nothing to report.
        NotesFileRead none = readNotesFile(language);
        QVERIFY(!none.exists);
        QVERIFY(none.problem.isEmpty());
        QVERIFY(none.notes.isEmpty());

        LanguageNotes notes;
        notes.setEntry({ Section::Messages, 29 }, fullNotes());
        QVERIFY(writeBytes(notesPathFor(language), notesFileBytes(notes)));
        const LanguageRecord standard = standardRecord();
        const NotesFileRead read = readNotesFile(language, &standard);
        QVERIFY(read.exists);
        QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
        QCOMPARE(read.notes, notes);

        // Notes of an entry the file does not have: another release's file.
        LanguageRecord shorter = standard;
        shorter.resizeSection(Section::Messages, 20);
        const NotesFileRead other = readNotesFile(language, &shorter);
        QVERIFY(other.notes.isEmpty());
        QVERIFY2(other.problem.contains(QStringLiteral("Messages 29")), qPrintable(other.problem));
    }

    void whatIsNoFileIsNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("link to nowhere") << QStringLiteral("link");
    }

    void whatIsNoFileIsNotRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString language = dir.filePath(QStringLiteral("de.lng"));
        const QString path = notesPathFor(language);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
        // A pipe without a writer does not hold the reading up.
        const NotesFileRead read = readNotesFile(language);
        QVERIFY(read.exists);
        QVERIFY(!read.problem.isEmpty());
        QVERIFY(read.notes.isEmpty());
    }

    void writingKeepsTheEarlierVersionAndRemovesAnEmptyOne()
    {
        QTemporaryDir dir;
        const QString language = dir.filePath(QStringLiteral("de.lng"));
        const QString path = notesPathFor(language);
        const BackupPolicy backup = BackupPolicy::beside();
        LanguageNotes first;
        first.setEntry({ Section::Main, 0 }, fullNotes());
        writeNotesFile(language, first, &backup);
        QCOMPARE(readBytes(path), notesFileBytes(first));
        QVERIFY(!QFile::exists(path + u'~'));

        LanguageNotes second = first;
        EntryNotes reviewed;
        reviewed.state = ReviewState::Reviewed;
        second.setEntry({ Section::Main, 1 }, reviewed);
        writeNotesFile(language, second, &backup);
        QCOMPARE(readBytes(path), notesFileBytes(second));
        QCOMPARE(readBytes(path + u'~'), notesFileBytes(first));

        // Nothing left to keep: no file, the last one kept as the backup.
        writeNotesFile(language, LanguageNotes(), &backup);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readBytes(path + u'~'), notesFileBytes(second));
        // And no file made where there was none.
        writeNotesFile(language, LanguageNotes(), &backup);
        QVERIFY(!QFile::exists(path));
    }

    void aTextChangeKeepsWhatHoldsForTheNewText_data()
    {
        QTest::addColumn<EntryNotes>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<EntryNotes>("after");
        const QString english = QStringLiteral("&File:");
        EntryNotes full = fullNotes();
        full.translatedAgainst = QStringLiteral("File:");
        EntryNotes kept = full;
        kept.translatedAgainst = english;
        // The dismissal was made for "&Datei": it holds for that text only.
        EntryNotes ended = kept;
        ended.dismissed.clear();
        QTest::newRow("the text dismissed for") << full << QStringLiteral("&Datei") << kept;
        QTest::newRow("another text") << full << QStringLiteral("&Akte") << ended;
        EntryNotes same;
        same.state = ReviewState::SameAsEnglish;
        EntryNotes none;
        QTest::newRow("same as the English ends") << same << QStringLiteral("Fichier") << none;
        QTest::newRow("nothing to keep stays nothing") << none << QStringLiteral("Fichier") << none;
        EntryNotes note;
        note.note = QStringLiteral("check");
        EntryNotes noted = note;
        noted.translatedAgainst = english;
        QTest::newRow("a note stays, with the English") << note << QStringLiteral("Fichier") << noted;
        EntryNotes conflict;
        conflict.conflict = ConflictTexts { QStringLiteral("Fichier"), QStringLiteral("Dossier") };
        QTest::newRow("a conflict is settled by the text") << conflict << QStringLiteral("Dossier") << none;
        EntryNotes notedConflict = note;
        notedConflict.conflict = conflict.conflict;
        QTest::newRow("a conflict settled, the note stays") << notedConflict << QStringLiteral("Fichier") << noted;
    }

    void aTextChangeKeepsWhatHoldsForTheNewText()
    {
        QFETCH(EntryNotes, before);
        QFETCH(QString, text);
        QFETCH(EntryNotes, after);
        QCOMPARE(notesAfterTextChange(before, text, QStringLiteral("&File:")), after);
    }

    // The English a change records: for every text of a file that keeps
    // notes, and with what the text was adapted from where the English it
    // was translated against is not the English of now.
    void aTextChangeRecordsItsEnglish_data()
    {
        QTest::addColumn<EntryNotes>("before");
        QTest::addColumn<bool>("fileKeepsNotes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<EntryNotes>("after");
        const QString english = QStringLiteral("&File:");
        EntryNotes none;
        EntryNotes against;
        against.translatedAgainst = english;
        QTest::newRow("a file without notes makes none") << none << false << QStringLiteral("&Akte:") << none;
        QTest::newRow("a file with notes records the English") << none << true << QStringLiteral("&Akte:") << against;
        QTest::newRow("the same English, nothing adapted") << against << true << QStringLiteral("&Akte:") << against;
        EntryNotes old;
        old.translatedAgainst = QStringLiteral("File");
        EntryNotes adapted = against;
        adapted.adaptedFrom = AdaptedText { QStringLiteral("File"), QStringLiteral("&Datei") };
        QTest::newRow("other English, the text before kept") << old << true << QStringLiteral("&Datei:") << adapted;
        QTest::newRow("other English, also where the file keeps nothing else")
            << old << false << QStringLiteral("&Datei:") << adapted;
        // Changed again against the same English: how it was adapted stays.
        QTest::newRow("adapted earlier stays") << adapted << true << QStringLiteral("&Akte:") << adapted;
        EntryNotes readapted = old;
        readapted.adaptedFrom = AdaptedText { QStringLiteral("Folder"), QStringLiteral("&Ordner") };
        QTest::newRow("adapted anew") << readapted << true << QStringLiteral("&Datei:") << adapted;
        EntryNotes note;
        note.note = QStringLiteral("ask");
        EntryNotes noted = note;
        noted.translatedAgainst = english;
        QTest::newRow("a note without English gets it, nothing adapted")
            << note << false << QStringLiteral("&Datei:") << noted;
    }

    void aTextChangeRecordsItsEnglish()
    {
        QFETCH(EntryNotes, before);
        QFETCH(bool, fileKeepsNotes);
        QFETCH(QString, text);
        QFETCH(EntryNotes, after);
        QCOMPARE(notesAfterTextChange(before, text, QStringLiteral("&File:"), fileKeepsNotes, QStringLiteral("&Datei")),
            after);
        // A text that stays as it was adapts nothing.
        QCOMPARE(notesAfterTextChange(before, QStringLiteral("&Datei"), QStringLiteral("&File:"), fileKeepsNotes,
                     QStringLiteral("&Datei"))
                     .adaptedFrom,
            before.adaptedFrom);
        // An entry of no English records none.
        QCOMPARE(notesAfterTextChange(before, text, std::nullopt, fileKeepsNotes, QStringLiteral("&Datei"))
                     .translatedAgainst,
            before.translatedAgainst);
    }
};

QTEST_GUILESS_MAIN(TestEntryNotes)
#include "tst_entrynotes.moc"
