#include "fixtures.h"
#include "inprocess.h"

#include "language/entrynotes.h"
#include "language/standardtext.h"
#include "language/worddiff.h"
#include "lngtool/lngtool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orva;

Q_DECLARE_METATYPE(orva::LanguageNotes)

namespace {

using inprocess::lines;
using inprocess::Result;
using inprocess::run;

// Texts of some entries by their names as lngtool gives them ("Messages 5"),
// on top of the standard English.
using Texts = QMap<QString, QString>;

EntryRef entryNamed(const QString &name)
{
    const qsizetype space = name.lastIndexOf(u' ');
    for (Section section : recordOrder())
        if (sectionDisplayName(section) == name.left(space))
            return { section, name.mid(space + 1).toInt() };
    qFatal("No entry %s", qPrintable(name));
}

// An older release's file: fewer Messages and Common entries, version 1.40.
LanguageRecord versionRecord(const Texts &texts, bool older)
{
    LanguageRecord record = standardRecord();
    if (older) {
        record.setVersion(QStringLiteral("1.40"));
        record.resizeSection(Section::Messages, 49);
        record.resizeSection(Section::Common, 21);
    }
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const EntryRef entry = entryNamed(it.key());
        record.setEntry(entry.section, entry.index, it.value());
    }
    return record;
}

QByteArray versionFile(const Texts &texts, bool older = false, int codePage = 1252)
{
    return fixtures::languageFile(versionRecord(texts, older), fixtures::codePage(codePage));
}

// German texts enough for a code page to tell (in 1252), Russian ones (in 1251) and Greek ones (in 1253).
const Texts kGerman { { "Messages 5", QString::fromUtf8("Möchten Sie die Rechnung schließen, ohne zu speichern?") },
    { "Messages 6", QString::fromUtf8("Das Datum ist ungültig; bitte prüfen Sie die Eingabe.") },
    { "Common 1", QString::fromUtf8("&Größe ändern") }, { "Common 2", QString::fromUtf8("Übersicht öffnen") } };
const Texts kRussian { { "Messages 5", QString::fromUtf8("Выйти из счёта без сохранения?") },
    { "Messages 6", QString::fromUtf8("Введена неверная дата!") }, { "Common 1", QString::fromUtf8("&Справка") },
    { "Common 2", QString::fromUtf8("&Параметры") } };
const Texts kGreek { { "Messages 5", QString::fromUtf8("Έξοδος από το τιμολόγιο χωρίς αποθήκευση;") },
    { "Common 1", QString::fromUtf8("&Βοήθεια") }, { "Common 2", QString::fromUtf8("&Ρυθμίσεις") } };

} // namespace

class TestVersionCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void mergeTakesEachEntryByTheRules_data();
    void mergeTakesEachEntryByTheRules();
    void mergeKeepsMinesBytesVersionAndTrailingBytes_data();
    void mergeKeepsMinesBytesVersionAndTrailingBytes();
    void mergeSaysWhatAFileOfANewerReleaseLoses();
    void mergeWritesOverMineAndKeepsABackup_data();
    void mergeWritesOverMineAndKeepsABackup();
    void mergeWritesNothingOnTrouble_data();
    void mergeWritesNothingOnTrouble();
    void mergeMergesTheNotesFilesBeside_data();
    void mergeMergesTheNotesFilesBeside();
    void mergeWritesNothingWhenANotesFileDoesNotRead();

    void diffListsTheEntriesThatDiffer_data();
    void diffListsTheEntriesThatDiffer();
    void diffJsonHasBothTexts();
    void diffOfFileThatDoesNotRead();

    void helpNamesTheCommands();
    void helpSaysWhereTheConflictsGo();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestVersionCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestVersionCommands::mergeTakesEachEntryByTheRules_data()
{
    QTest::addColumn<Texts>("base");
    QTest::addColumn<Texts>("mine");
    QTest::addColumn<Texts>("theirs");
    QTest::addColumn<QList<bool>>("older"); // base, mine, theirs of the older release
    QTest::addColumn<Texts>("merged");
    QTest::addColumn<QStringList>("conflicts"); // standard error, one a line
    QTest::addColumn<int>("status");

    const QList<bool> allNew { false, false, false };
    QTest::newRow("nobody changed anything")
        << Texts {} << Texts {} << Texts {} << allNew << Texts {} << QStringList {} << kLngtoolOk;
    QTest::newRow("one side each") << Texts {} << Texts { { "Messages 5", "Beenden?" } }
                                   << Texts { { "Common 1", "&Hilfe" } } << allNew
                                   << Texts { { "Messages 5", "Beenden?" }, { "Common 1", "&Hilfe" } } << QStringList {}
                                   << kLngtoolOk;
    QTest::newRow("theirs changed one mine had changed before")
        << Texts { { "Main 0", "Alt" } } << Texts { { "Main 0", "Alt" } } << Texts { { "Main 0", "Neu" } } << allNew
        << Texts { { "Main 0", "Neu" } } << QStringList {} << kLngtoolOk;
    QTest::newRow("both the same change")
        << Texts {} << Texts { { "Messages 5", "Beenden?" } } << Texts { { "Messages 5", "Beenden?" } } << allNew
        << Texts { { "Messages 5", "Beenden?" } } << QStringList {} << kLngtoolOk;
    QTest::newRow("both different")
        << Texts {} << Texts { { "Messages 5", "Beenden?" }, { "Spare 0", "x" } }
        << Texts { { "Messages 5", "Wirklich beenden?" }, { "Common 1", "&Hilfe" } } << allNew
        << Texts { { "Messages 5", "Beenden?" }, { "Spare 0", "x" }, { "Common 1", "&Hilfe" } }
        << QStringList { "Common 1: both changed it: mine \"&Help\", theirs \"&Hilfe\"" }.mid(1)
            + QStringList { "Messages 5: both changed it: mine \"Beenden?\", theirs \"Wirklich beenden?\"" }
        << kLngtoolFindings;
    QTest::newRow("conflicts in record order, texts on one line")
        << Texts {} << Texts { { "Messages 6", "Zeile\r\n\"zwei\"" }, { "Main 1", "a\\b" } }
        << Texts { { "Messages 6", "Zeile\tdrei" }, { "Main 1", "c" } } << allNew
        << Texts { { "Messages 6", "Zeile\r\n\"zwei\"" }, { "Main 1", "a\\b" } }
        << QStringList { "Main 1: both changed it: mine \"a\\\\b\", theirs \"c\"",
               "Messages 6: both changed it: mine \"Zeile\\r\\n\\\"zwei\\\"\", theirs \"Zeile\\tdrei\"" }
        << kLngtoolFindings;
    // Messages 50 to 55 and Common 22 on are not in the older release's files:
    // brought up to date, they hold the standard English there.
    QTest::newRow("older base, both translate a new entry alike")
        << Texts {} << Texts { { "Messages 52", "Neu" } } << Texts { { "Messages 52", "Neu" } }
        << QList<bool> { true, false, false } << Texts { { "Messages 52", "Neu" } } << QStringList {} << kLngtoolOk;
    QTest::newRow("older base, each translates a new entry")
        << Texts {} << Texts { { "Messages 52", "Meins" } } << Texts { { "Messages 52", "Ihres" } }
        << QList<bool> { true, false, false } << Texts { { "Messages 52", "Meins" } }
        << QStringList { QStringLiteral("Messages 52: both changed it: mine \"Meins\", theirs \"Ihres\"") }
        << kLngtoolFindings;
    QTest::newRow("older mine, theirs translates a new entry")
        << Texts {} << Texts { { "Messages 5", "Beenden?" } }
        << Texts { { "Messages 52", "Ihres" }, { "Common 30", "C" } } << QList<bool> { true, true, false }
        << Texts { { "Messages 5", "Beenden?" }, { "Messages 52", "Ihres" }, { "Common 30", "C" } } << QStringList {}
        << kLngtoolOk;
    QTest::newRow("older theirs, mine translates a new entry")
        << Texts {} << Texts { { "Messages 52", "Meins" } } << Texts { { "Messages 5", "Beenden?" } }
        << QList<bool> { false, false, true } << Texts { { "Messages 52", "Meins" }, { "Messages 5", "Beenden?" } }
        << QStringList {} << kLngtoolOk;
}

void TestVersionCommands::mergeTakesEachEntryByTheRules()
{
    QFETCH(Texts, base);
    QFETCH(Texts, mine);
    QFETCH(Texts, theirs);
    QFETCH(QList<bool>, older);
    QFETCH(Texts, merged);
    QFETCH(QStringList, conflicts);
    QFETCH(int, status);

    fixtures::writeFile(path("base.lng"), versionFile(base, older[0]));
    fixtures::writeFile(path("mine.lng"), versionFile(mine, older[1]));
    fixtures::writeFile(path("theirs.lng"), versionFile(theirs, older[2]));
    const Result result = run({ "merge", path("base.lng"), path("mine.lng"), path("theirs.lng"), "-o", path("out.lng"),
        "--codepage", "1252" });
    QCOMPARE(lines(result.err), conflicts);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, QString());
    LanguageRecord expected = versionRecord(merged, false);
    if (older[1])
        expected.setVersion(editorVersionText()); // as Load takes it
    QCOMPARE(fixtures::readFile(path("out.lng")), fixtures::languageFile(expected, fixtures::codePage(1252)));
}

void TestVersionCommands::mergeKeepsMinesBytesVersionAndTrailingBytes_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("untouched"); // mine's bytes of an entry nobody changed
    QTest::addColumn<QString>("theirs"); // theirs' text of Messages 5

    // Bytes the code page has no character for read as something that does
    // not encode back to them: only mine's own bytes keep them.
    QTest::newRow("1252, bytes of no character")
        << 1252 << QByteArray("\x81\x8d\x8f\x90\x9d") << QString::fromUtf8("Wirklich beenden? €");
    QTest::newRow("932, a lead byte alone") << 932 << QByteArray("\x82\xa0\x82") << QString::fromUtf8("終了しますか？");
}

void TestVersionCommands::mergeKeepsMinesBytesVersionAndTrailingBytes()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, untouched);
    QFETCH(QString, theirs);

    const CodePage page = fixtures::codePage(codePage);
    QList<QList<QByteArray>> sections;
    for (Section section : recordOrder()) {
        QList<QByteArray> entries;
        for (const QString &text : standardRecord().entries(section))
            entries.append(page.encode(text));
        sections.append(entries);
    }
    const QByteArray trailer("\x00\x01 after the record", 19);
    const QByteArray base = fixtures::languageFile(QByteArray("1.60"), sections);
    QList<QList<QByteArray>> mineSections = sections;
    mineSections[int(Section::Main)][3] = untouched;
    fixtures::writeFile(path("base.lng"), base);
    fixtures::writeFile(path("mine.lng"), fixtures::languageFile(QByteArray("1.60"), mineSections) + trailer);
    QList<QList<QByteArray>> theirsSections = sections;
    theirsSections[int(Section::Messages)][5] = page.encode(theirs);
    fixtures::writeFile(path("theirs.lng"), fixtures::languageFile(QByteArray("1.50"), theirsSections));

    const Result result = run({ "merge", path("base.lng"), path("mine.lng"), path("theirs.lng"), "--codepage",
        QString::number(codePage), "--no-backup" });
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, kLngtoolOk);
    QList<QList<QByteArray>> expected = mineSections;
    expected[int(Section::Messages)][5] = page.encode(theirs);
    QCOMPARE(fixtures::readFile(path("mine.lng")), fixtures::languageFile(QByteArray("1.60"), expected) + trailer);
}

void TestVersionCommands::mergeSaysWhatAFileOfANewerReleaseLoses()
{
    // Theirs has two entries more in Spare than this editor knows; the merge
    // brings it to the editor's sizes, as Load does, and says so.
    LanguageRecord newer = versionRecord({ { "Main 0", "Ihres" } }, false);
    newer.setVersion(QStringLiteral("1.60"));
    newer.setEntries(Section::Spare, { QString(), QStringLiteral("a"), QStringLiteral("b") });
    fixtures::writeFile(path("base.lng"), versionFile({}));
    fixtures::writeFile(path("mine.lng"), versionFile({}));
    fixtures::writeFile(path("theirs.lng"), fixtures::languageFile(newer, fixtures::codePage(1252)));
    const Result result = run({ "merge", path("base.lng"), path("mine.lng"), path("theirs.lng"), "-o", path("out.lng"),
        "--codepage", "1252" });
    QCOMPARE(lines(result.err),
        QStringList { QStringLiteral("lngtool: warning: %1: This file has 2 entries more than this editor knows in "
                                     "Spare; they will not be saved")
                          .arg(path("theirs.lng")) });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(fixtures::readFile(path("out.lng")), versionFile({ { "Main 0", "Ihres" } }));
}

void TestVersionCommands::mergeWritesOverMineAndKeepsABackup_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("backup");

    QTest::newRow("a backup of mine") << QStringList {} << true;
    QTest::newRow("--no-backup") << QStringList { "--no-backup" } << false;
}

void TestVersionCommands::mergeWritesOverMineAndKeepsABackup()
{
    QFETCH(QStringList, options);
    QFETCH(bool, backup);

    const QByteArray mine = versionFile({ { "Main 0", "Meins" } });
    fixtures::writeFile(path("base.lng"), versionFile({}));
    fixtures::writeFile(path("mine.lng"), mine);
    fixtures::writeFile(path("theirs.lng"), versionFile({ { "Main 1", "Ihres" } }));
    const Result result
        = run(QStringList { "merge", path("base.lng"), path("mine.lng"), path("theirs.lng"), "--codepage", "1252" }
            + options);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(fixtures::readFile(path("mine.lng")), versionFile({ { "Main 0", "Meins" }, { "Main 1", "Ihres" } }));
    QCOMPARE(QFileInfo::exists(path("mine.lng~")), backup);
    if (backup)
        QCOMPARE(fixtures::readFile(path("mine.lng~")), mine);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), backup ? 4 : 3);
}

void TestVersionCommands::mergeWritesNothingOnTrouble_data()
{
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("mine");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QStringList>("options"); // {dir} stands for the test's folder
    QTest::addColumn<QString>("message"); // the one line on standard error

    const QByteArray standard = versionFile({});
    const QByteArray german = versionFile(kGerman);
    const QByteArray russian = versionFile(kRussian, false, 1251);
    QTest::newRow("different languages by their code page")
        << standard << german << russian << QStringList {}
        << "lngtool: {dir}/mine.lng reads as code page 1252, the other versions as code page 1251: versions of "
           "different languages do not merge";
    QTest::newRow("two of different languages")
        << standard << russian << versionFile(kGreek, false, 1253) << QStringList {}
        << "lngtool: {dir}/mine.lng reads as code page 1251 and {dir}/theirs.lng as code page 1253: versions of "
           "different languages do not merge";
    QTest::newRow("one of another language than the code page given")
        << standard << german << russian << QStringList { "--codepage", "1252" }
        << "lngtool: {dir}/theirs.lng reads as code page 1251, the other versions as code page 1252: versions of "
           "different languages do not merge";
    QTest::newRow("base of another language")
        << russian << german << german << QStringList { "--codepage", "1252" }
        << "lngtool: {dir}/base.lng reads as code page 1251, the other versions as code page 1252: versions of "
           "different languages do not merge";
    QTest::newRow("theirs not a language file")
        << standard << german
        << QByteArray("\x05\x00"
                      "ab")
        << QStringList { "--codepage", "1252" }
        << "lngtool: {dir}/theirs.lng: not a language file: The file ends in the middle of the version at byte 0";
    QTest::newRow("base missing") << QByteArray() << german << german << QStringList { "--codepage", "1252" }
                                  << "lngtool: {dir}/base.lng: cannot read: No such file or directory";
    QTest::newRow("output in a folder that is not there")
        << standard << german << versionFile({ { "Main 0", "x" } })
        << QStringList { "--codepage", "1252", "-o", "{dir}/missing/out.lng" }
        << "lngtool: Cannot write {dir}/missing/out.lng: the folder {dir}/missing does not exist";
    QTest::newRow("output is a folder") << standard << german << versionFile({ { "Main 0", "x" } })
                                        << QStringList { "--codepage", "1252", "-o", "{dir}" }
                                        << "lngtool: Cannot write {dir}: it is a folder";
    QTest::newRow("an option merge does not take")
        << standard << german << german << QStringList { "--all" } << "lngtool: --all does not go with merge";
}

void TestVersionCommands::mergeWritesNothingOnTrouble()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, mine);
    QFETCH(QByteArray, theirs);
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    const QString dir = m_dir->path();
    if (!base.isEmpty())
        fixtures::writeFile(path("base.lng"), base);
    fixtures::writeFile(path("mine.lng"), mine);
    fixtures::writeFile(path("theirs.lng"), theirs);
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    options.replaceInStrings(QStringLiteral("{dir}"), dir);
    const Result result
        = run(QStringList { "merge", path("base.lng"), path("mine.lng"), path("theirs.lng") } + options);
    QCOMPARE(lines(result.err), QStringList { message.replace(QStringLiteral("{dir}"), dir) });
    QCOMPARE(result.status, kLngtoolError);
    QCOMPARE(fixtures::readFile(path("mine.lng")), mine);
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

namespace {

// A notes file's bytes: each entry named with the state and note given
// ("needs-review", "" for none), or a null array for no file.
using Conflicts = QMap<QString, ConflictTexts>;
using NoteList = QList<std::pair<QString, std::pair<QString, QString>>>;

LanguageNotes notesOf(const NoteList &list)
{
    LanguageNotes notes;
    for (const auto &[name, stateAndNote] : list) {
        EntryNotes entry;
        entry.state = reviewStateNamed(stateAndNote.first).value_or(ReviewState::None);
        entry.note = stateAndNote.second;
        notes.setEntry(entryNamed(name), entry);
    }
    return notes;
}

QByteArray notesFile(const NoteList &list)
{
    return notesFileBytes(notesOf(list));
}

} // namespace

void TestVersionCommands::mergeMergesTheNotesFilesBeside_data()
{
    QTest::addColumn<QByteArray>("base"); // the notes files beside them, a null array for none
    QTest::addColumn<QByteArray>("mine");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QStringList>("options"); // {dir} stands for the test's folder
    QTest::addColumn<QString>("written"); // the notes file the result is in, empty for none
    QTest::addColumn<LanguageNotes>("notes");
    QTest::addColumn<Conflicts>("conflicts");

    const QByteArray none;
    const Conflicts conflict { { "Messages 5", { "Beenden?", "Wirklich beenden?" } } };
    const QStringList out { "-o", "{dir}/out.lng" };
    QTest::newRow("no notes files, none written")
        << none << none << none << out << QString() << LanguageNotes() << Conflicts();
    QTest::newRow("mine's notes take the conflict")
        << none << notesFile({ { "Main 0", { "", "ask Anna" } } }) << none << out << "out.lng.notes"
        << notesOf({ { "Main 0", { "", "ask Anna" } } }) << conflict;
    QTest::newRow("theirs' notes alone take it")
        << none << none << notesFile({ { "Main 0", { "needs-review", "" } } }) << out << "out.lng.notes"
        << notesOf({ { "Main 0", { "needs-review", "" } } }) << conflict;
    QTest::newRow("each side's change")
        << notesFile({ { "Main 0", { "needs-review", "" } }, { "Main 1", { "", "a" } } })
        << notesFile({ { "Main 0", { "reviewed", "" } }, { "Main 1", { "", "a" } } })
        << notesFile(
               { { "Main 0", { "needs-review", "" } }, { "Main 1", { "", "b" } }, { "Main 2", { "reviewed", "" } } })
        << out << "out.lng.notes"
        << notesOf({ { "Main 0", { "reviewed", "" } }, { "Main 1", { "", "b" } }, { "Main 2", { "reviewed", "" } } })
        << conflict;
    QTest::newRow("mine written over, its notes too")
        << none << notesFile({ { "Main 0", { "", "ask Anna" } } }) << none << QStringList() << "mine.lng.notes"
        << notesOf({ { "Main 0", { "", "ask Anna" } } }) << conflict;
    // git's driver: the versions are temporary files, the notes those beside
    // the file in the working tree.
    QTest::newRow("--notes-of names mine's") << none << none << none << QStringList { "--notes-of", "{dir}/de.lng" }
                                             << "de.lng.notes" << LanguageNotes() << conflict;
}

void TestVersionCommands::mergeMergesTheNotesFilesBeside()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, mine);
    QFETCH(QByteArray, theirs);
    QFETCH(QStringList, options);
    QFETCH(QString, written);
    QFETCH(LanguageNotes, notes);
    QFETCH(Conflicts, conflicts);

    fixtures::writeFile(path("base.lng"), versionFile({}));
    fixtures::writeFile(path("mine.lng"), versionFile({ { "Messages 5", "Beenden?" } }));
    fixtures::writeFile(
        path("theirs.lng"), versionFile({ { "Messages 5", "Wirklich beenden?" }, { "Common 1", "&Hilfe" } }));
    const std::array<std::pair<const char *, QByteArray>, 3> beside { { { "base.lng.notes", base },
        { "mine.lng.notes", mine }, { "theirs.lng.notes", theirs } } };
    for (const auto &[name, bytes] : beside)
        if (!bytes.isNull())
            fixtures::writeFile(path(name), bytes);
    options.replaceInStrings(QStringLiteral("{dir}"), m_dir->path());
    const Result result
        = run(QStringList { "merge", path("base.lng"), path("mine.lng"), path("theirs.lng"), "--codepage", "1252" }
            + options);
    QCOMPARE(lines(result.err),
        QStringList { "Messages 5: both changed it: mine \"Beenden?\", theirs \"Wirklich beenden?\"" });
    QCOMPARE(result.status, kLngtoolFindings);

    for (auto it = conflicts.begin(); it != conflicts.end(); ++it) {
        EntryNotes entry = notes.entry(entryNamed(it.key()));
        entry.conflict = it.value();
        notes.setEntry(entryNamed(it.key()), entry);
    }
    for (const QString name : { "out.lng.notes", "de.lng.notes" })
        QCOMPARE(QFileInfo::exists(path(name)), name == written);
    if (!written.isEmpty()) {
        const NotesFileRead read = readNotesFileAt(path(written));
        QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
        QCOMPARE(read.notes, notes);
    }
    // The other versions' notes stay as they were.
    for (const auto &[name, bytes] : beside)
        if (name != written)
            QCOMPARE(QFileInfo::exists(path(name)) ? fixtures::readFile(path(name)) : QByteArray(), bytes);
    if (written == QLatin1String("mine.lng.notes"))
        QCOMPARE(fixtures::readFile(path("mine.lng.notes~")), mine);
}

// A notes file that does not read stops the merge: its notes would be lost.
void TestVersionCommands::mergeWritesNothingWhenANotesFileDoesNotRead()
{
    const QByteArray mine = versionFile({ { "Messages 5", "Beenden?" } });
    fixtures::writeFile(path("base.lng"), versionFile({}));
    fixtures::writeFile(path("mine.lng"), mine);
    fixtures::writeFile(path("theirs.lng"), versionFile({ { "Messages 5", "Wirklich beenden?" } }));
    fixtures::writeFile(path("mine.lng.notes"), notesFile({ { "Main 0", { "", "a" } } }));
    fixtures::writeFile(path("theirs.lng.notes"), "{\"kind\": ");
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Result result
        = run({ "merge", path("base.lng"), path("mine.lng"), path("theirs.lng"), "--codepage", "1252" });
    QCOMPARE(result.status, kLngtoolError);
    QCOMPARE(lines(result.err).size(), 1);
    QVERIFY2(result.err.startsWith(
                 QStringLiteral("lngtool: cannot merge the notes: %1: it is not JSON").arg(path("theirs.lng.notes"))),
        qPrintable(result.err));
    QCOMPARE(fixtures::readFile(path("mine.lng")), mine);
    QCOMPARE(fixtures::readFile(path("mine.lng.notes")), notesFile({ { "Main 0", { "", "a" } } }));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    // --notes-of goes with merge only.
    const Result other = run({ "dump", path("mine.lng"), "--notes-of", path("mine.lng") });
    QCOMPARE(other.status, kLngtoolError);
    QVERIFY2(other.err.contains("--notes-of goes with merge only"), qPrintable(other.err));
}

void TestVersionCommands::diffListsTheEntriesThatDiffer_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<int>("status");

    QTest::newRow("the same") << versionFile({}) << versionFile({}) << QStringList {} << kLngtoolOk;
    QTest::newRow("the same texts in an older release's file")
        << versionFile({}, true) << versionFile({}) << QStringList {} << kLngtoolOk;
    QTest::newRow("words changed") << versionFile({ { "Messages 5", "Rechnung !*! speichern?" } })
                                   << versionFile(
                                          { { "Messages 5", "Rechnung !*! sichern?" }, { "Common 1", "&Hilfe" } })
                                   << QStringList { "Common 1: &[-Help-]{+Hilfe+}",
                                          "Messages 5: Rechnung !*! [-speichern-]{+sichern+}?" }
                                   << kLngtoolFindings;
    QTest::newRow("texts on one line") << versionFile({ { "Main 0", "Zeile\r\neins" } })
                                       << versionFile({ { "Main 0", "Zeile\r\nzwei" } })
                                       << QStringList { "Main 0: Zeile\\r\\n[-eins-]{+zwei+}" } << kLngtoolFindings;
    QTest::newRow("a new entry translated, beside an older release's file")
        << versionFile({}, true) << versionFile({ { "Messages 52", "Neu" } })
        << QStringList { QStringLiteral("Messages 52: [-%1-]{+Neu+}")
                             .arg(standardRecord().entry(Section::Messages, 52).replace("\r\n", "\\r\\n")) }
        << kLngtoolFindings;
    QTest::newRow("of two code pages, each read as its texts look")
        << versionFile(kGerman) << versionFile(kRussian, false, 1251)
        << QStringList { QString::fromUtf8("Common 1: &[-Größe ändern-]{+Справка+}"),
               QString::fromUtf8("Common 2: [-Übersicht öffnen-]{+&Параметры+}"),
               // The word diff itself is tst_versions' to judge.
               "Messages 5: " + wordDiffText(wordDiff(kGerman["Messages 5"], kRussian["Messages 5"])),
               "Messages 6: " + wordDiffText(wordDiff(kGerman["Messages 6"], kRussian["Messages 6"])) }
        << kLngtoolFindings;
}

void TestVersionCommands::diffListsTheEntriesThatDiffer()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, out);
    QFETCH(int, status);

    fixtures::writeFile(path("a.lng"), a);
    fixtures::writeFile(path("b.lng"), b);
    const Result result = run({ "diff", path("a.lng"), path("b.lng") });
    QCOMPARE(result.err, QString());
    QCOMPARE(lines(result.out), out);
    QCOMPARE(result.status, status);
}

void TestVersionCommands::diffJsonHasBothTexts()
{
    fixtures::writeFile(path("a.lng"), versionFile({ { "Main 0", "Eins \"1\"" }, { "Spare 0", "s" } }));
    fixtures::writeFile(path("b.lng"), versionFile({ { "Main 0", "Zwei" } }));
    const Result result = run({ "diff", path("a.lng"), path("b.lng"), "--format", "json", "--codepage", "1252" });
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, kLngtoolFindings);
    QCOMPARE(lines(result.out).size(), 1);
    QJsonParseError error;
    const QJsonObject top = QJsonDocument::fromJson(result.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(top.value("a").toString(), path("a.lng"));
    QCOMPARE(top.value("b").toString(), path("b.lng"));
    const QJsonArray differences = top.value("differences").toArray();
    QCOMPARE(differences.size(), 2);
    QCOMPARE(differences[0].toObject(),
        QJsonObject({ { "section", "Main" }, { "index", 0 }, { "a", "Eins \"1\"" }, { "b", "Zwei" } }));
    QCOMPARE(
        differences[1].toObject(), QJsonObject({ { "section", "Spare" }, { "index", 0 }, { "a", "s" }, { "b", "" } }));
    QCOMPARE(top.keys(), QStringList({ "a", "b", "differences" }));

    fixtures::writeFile(path("b.lng"), fixtures::readFile(path("a.lng")));
    const Result same = run({ "diff", path("a.lng"), path("b.lng"), "--format", "json" });
    QCOMPARE(same.status, kLngtoolOk);
    QCOMPARE(QJsonDocument::fromJson(same.out.toUtf8()).object().value("differences").toArray(), QJsonArray());
}

void TestVersionCommands::diffOfFileThatDoesNotRead()
{
    fixtures::writeFile(path("a.lng"), versionFile({}));
    const Result missing = run({ "diff", path("a.lng"), path("b.lng") });
    QCOMPARE(missing.status, kLngtoolError);
    QCOMPARE(missing.out, QString());
    QCOMPARE(lines(missing.err),
        QStringList { QStringLiteral("lngtool: %1: cannot read: No such file or directory").arg(path("b.lng")) });
    const Result format = run({ "diff", path("a.lng"), path("a.lng"), "--format", "xml" });
    QCOMPARE(format.status, kLngtoolError);
    QCOMPARE(format.err, QStringLiteral("lngtool: unknown format \"xml\" (use text or json)\n"));
    const Result files = run({ "diff", path("a.lng") });
    QCOMPARE(files.status, kLngtoolError);
    QVERIFY2(files.err.startsWith("lngtool: diff takes 2 file names, not 1"), qPrintable(files.err));
}

void TestVersionCommands::helpNamesTheCommands()
{
    const Result result = run({ "--help" });
    QCOMPARE(result.status, kLngtoolOk);
    for (const char *word :
        { "merge BASE MINE THEIRS [-o OUT]", "diff A B [--format text|json]", "git-setup", "*.lng merge=orva diff=orva",
            "lngtool merge\n                         --no-backup --notes-of %P %O %A %B", "diff.orva.textconv \"lngtool dump\"" })
        QVERIFY2(result.out.contains(QLatin1String(word)), word);
}

void TestVersionCommands::helpSaysWhereTheConflictsGo()
{
    const Result result = run({ "--help" });
    QCOMPARE(result.status, kLngtoolOk);
    for (const char *word :
        { "--notes-of FILE", "--notes-of %P", "each conflict is\n                         kept with both texts" })
        QVERIFY2(result.out.contains(QLatin1String(word)), word);
}

QTEST_APPLESS_MAIN(TestVersionCommands)
#include "tst_versioncommands.moc"
