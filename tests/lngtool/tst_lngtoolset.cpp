#include "../language/fifowriter.h"
#include "../languageset/unreadfiles.h"
#include "fixtures.h"
#include "inprocess.h"

#include "language/entrynotes.h"
#include "language/standardtext.h"
#include "lngtool/lngtool.h"
#include "lngtool/setcommands.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>

using namespace orva;

namespace {

using inprocess::Result;
using inprocess::run;
using inprocess::lines;
// Ends the whole test run on text that does not parse, empty output included, so callers can chain
// value() without testing for errors. Valid JSON that is not an object gives an empty object, and
// the caller's comparison then fails on the missing keys.
QJsonObject json(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("Not JSON: %s: %s", qPrintable(error.errorString()), qPrintable(text));
    return document.object();
}

// The first Messages entry whose standard text has a letter: the standard
// text counts as untranslated there.
EntryRef tableEntry()
{
    // The search keeps the tests independent of the wording of the standard record: entries of
    // digits or punctuation alone are passed over, and the tests that need an untranslated text
    // use the index found here.
    const LanguageRecord &standard = standardRecord();
    for (int i = 0; i < standard.entryCount(Section::Messages); ++i) {
        const QString text = standard.entry(Section::Messages, i);
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
            return { Section::Messages, i };
    }
    // qFatal does not return, so no entry has to be made up for this case.
    qFatal("The standard record has no message with a letter");
}

// Twelve texts for each page, which writeTranslated puts in Messages 0 to 11. Pages other than
// 1251 and 932 get the German texts. The seventh text, index 6, is the one that carries "!*!" in
// Russian and Japanese and lacks it in German.
QStringList samples(int codePage)
{
    if (codePage == 1251)
        return { "Файл", "Сохранить файл", "Открыть счёт", "Клиенты", "Поставщики", "Товары", "Печать счёта !*!",
            "Вы действительно хотите удалить этого клиента?", "Номер заказа", "Итого к оплате", "Настройки", "Выход" };
    if (codePage == 932)
        return { "ファイル", "ファイルを保存", "請求書を開く", "顧客", "仕入先", "製品", "請求書を印刷 !*!",
            "この顧客を削除してもよろしいですか?", "注文番号", "お支払い合計", "設定", "終了" };
    // German with findings of its own: a lost "!*!", an extra line break,
    // a character the page cannot hold.
    return { "Datei", "Datei speichern", "Rechnung öffnen", "Kunden", "Lieferanten", "Produkte", "Rechnung drucken",
        "Möchten Sie diesen Kunden\r\nwirklich löschen?", "Bestellnummer", "Gesamtbetrag Ω", "Einstellungen",
        "Beenden" };
}

} // namespace

class TestLngtoolSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statusEqualsCheck_data();
    void statusEqualsCheck();
    void statusText();
    void statusWithBrokenFiles();
    void statusCodePageOverrides();
    void statusReadsPipes();
    void statusRefusesFilesFarTooLarge_data();
    void statusRefusesFilesFarTooLarge();
    void statusKeepsOnlyTheFigures();
    void statusCountsTheEntriesToReview();
    void across_data();
    void across();
    void acrossJsonOrder();
    void acrossTakesTheSameAsTheEnglishAsTranslated();
    void acrossRefuses_data();
    void acrossRefuses();
    void acrossCountsALanguageOnce_data();
    void acrossCountsALanguageOnce();

private:
    // Only builds the name; the file need not exist, which statusWithBrokenFiles uses for
    // "none.lng".
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes the standard record with the texts in the first Messages, in the page.
    QString writeTranslated(const QString &name, int codePage);
    // A file per text: the standard record with the text in the table's entry.
    QStringList writeSet(const QString &folder, const QStringList &texts);

    // Holds every file the tests write, and is deleted with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestLngtoolSet::initTestCase()
{
    // If a check in initTestCase fails, Qt Test runs none of the tests, so they can rely on the
    // directory being there.
    QVERIFY(m_dir.isValid());
    writeTranslated(QStringLiteral("ru.lng"), 1251);
    writeTranslated(QStringLiteral("ja.lng"), 932);
    // 1252 selects the German texts, whose findings supply the warnings that statusText needs for
    // a total above zero.
    writeTranslated(QStringLiteral("de.lng"), 1252);
    fixtures::writeFile(
        path(QStringLiteral("en.lng")), fixtures::languageFile(standardRecord(), fixtures::codePage(1252)));
    // Messages shorter than the editor's: the figures count what the file has.
    LanguageRecord older = standardRecord();
    // The section is cut to 20 entries, so index 3 below is still inside it. Apart from the length
    // of Messages, that one text is all that sets this file apart from the standard record.
    older.resizeSection(Section::Messages, 20);
    older.setEntry(Section::Messages, 3, QStringLiteral("Alt"));
    fixtures::writeFile(path(QStringLiteral("old.lng")), fixtures::languageFile(older, fixtures::codePage(1252)));
    const QByteArray whole = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));
    // Only the first third of the bytes, so the file starts as a real one does and ends too early.
    // acrossJsonOrder uses it too, as its file that does not read.
    fixtures::writeFile(path(QStringLiteral("cut.lng")), whole.left(whole.size() / 3));
    // A folder with the name of a language file, for the "is a folder, not a file" error.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.lng")));
}

// Entries beyond the sample texts keep the standard text, so the file is a partly finished
// translation. The same page number chooses the texts and encodes them, which is why Cyrillic goes
// out in 1251 and Japanese in 932.
QString TestLngtoolSet::writeTranslated(const QString &name, int codePage)
{
    LanguageRecord record = standardRecord();
    const QStringList texts = samples(codePage);
    for (int i = 0; i < texts.size(); ++i)
        record.setEntry(Section::Messages, i, texts[i]);
    fixtures::writeFile(path(name), fixtures::languageFile(record, fixtures::codePage(codePage)));
    return path(name);
}

// File i is named "i.lng" and holds texts[i]; the list returned has the same order, which the
// "{N}" marks in across_data depend on. The files differ from each other in one entry only, so
// every finding must be about that entry.
QStringList TestLngtoolSet::writeSet(const QString &folder, const QStringList &texts)
{
    QDir(m_dir.path()).mkpath(folder);
    const EntryRef entry = tableEntry();
    QStringList files;
    for (int i = 0; i < texts.size(); ++i) {
        LanguageRecord record = standardRecord();
        record.setEntry(entry.section, entry.index, texts[i]);
        files.append(path(QStringLiteral("%1/%2.lng").arg(folder).arg(i)));
        fixtures::writeFile(files.last(), fixtures::languageFile(record, fixtures::codePage(1252)));
    }
    return files;
}

// The first three rows expect the page the file was written in, although status is not told it.
// The last two files hold almost nothing but standard text, and the page expected is that of the
// system's locale, so the number depends on the machine.
void TestLngtoolSet::statusEqualsCheck_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage");
    QTest::newRow("Cyrillic") << "ru.lng" << 1251;
    QTest::newRow("Japanese") << "ja.lng" << 932;
    QTest::newRow("German with warnings") << "de.lng" << 1252;
    QTest::newRow("English: the locale's page") << "en.lng" << CodePage::forSystemLocale().number();
    QTest::newRow("a short section") << "old.lng" << CodePage::forSystemLocale().number();
}

// status's figures are check's for the file read in the same page.
void TestLngtoolSet::statusEqualsCheck()
{
    QFETCH(QString, file);
    QFETCH(int, codePage);
    // No --codepage here: status has to settle on the page itself, and the comparison below shows
    // whether it chose the one expected.
    const Result status = run({ "status", path(file), "--format", "json" });
    QCOMPARE(status.err, QString());
    QCOMPARE(status.status, kLngtoolOk);
    const QJsonArray files = json(status.out).value("files").toArray();
    QCOMPARE(files.size(), 1);
    const QJsonObject figures = files[0].toObject();
    // QJsonObject sorts its keys, hence the alphabetical order. The exact list also proves that a
    // file that reads has no "error" key.
    QCOMPARE(figures.keys(), QStringList({ "codepage", "entries", "file", "translated", "untranslated", "warnings" }));
    QCOMPARE(figures.value("file").toString(), path(file));
    QCOMPARE(figures.value("codepage").toInt(), codePage);

    // check is given the page that status should have found, so both commands decode the same
    // bytes in the same way and their counts can be compared.
    const Result check = run({ "check", path(file), "--format", "json", "--codepage", QString::number(codePage) });
    const QJsonObject checked = json(check.out);
    // check reports one list of findings, while status splits it in two: findings of the check
    // "untranslated" are one figure, and all the others together are the warnings.
    int untranslated = 0;
    int warnings = 0;
    for (const QJsonValue &finding : checked.value("findings").toArray()) {
        if (finding.toObject().value("check").toString() == u"untranslated")
            ++untranslated;
        else
            ++warnings;
    }
    QCOMPARE(figures.value("entries").toInt(), checked.value("entries").toInt());
    QCOMPARE(figures.value("translated").toInt(), checked.value("translated").toInt());
    QCOMPARE(figures.value("untranslated").toInt(), untranslated);
    QCOMPARE(figures.value("warnings").toInt(), warnings);
    // An entry is either translated or untranslated, so the two figures must add up to the number
    // of entries; warnings stay out of this sum because a translated text can have them.
    QCOMPARE(figures.value("entries").toInt(), untranslated + figures.value("translated").toInt());
}

void TestLngtoolSet::statusText()
{
    const QStringList files { path("ru.lng"), path("de.lng"), path("ja.lng") };
    const Result text = run(QStringList { "status" } + files);
    const Result asJson = run(QStringList { "status", "--format", "json" } + files);
    QCOMPARE(text.status, kLngtoolOk);
    QCOMPARE(text.err, QString());
    const QStringList table = lines(text.out);
    // The heading, three files and the total.
    QCOMPARE(table.size(), 5);
    QCOMPARE(table[0].simplified(), QStringLiteral("File Code page Entries Translated Untranslated Warnings"));
    // Aligned: every row as long as the heading, the figures right-aligned under it.
    for (const QString &row : table)
        QCOMPARE(row.size(), table[0].size());
    // Sums over the files in the order of the table's last four columns. The code page is not
    // summed, so the total line has four numbers after its label.
    int totals[4] = {};
    const QJsonArray objects = json(asJson.out).value("files").toArray();
    for (int i = 0; i < files.size(); ++i) {
        const QJsonObject figures = objects[i].toObject();
        const QStringList expected { files[i], QString::number(figures.value("codepage").toInt()),
            QString::number(figures.value("entries").toInt()), QString::number(figures.value("translated").toInt()),
            QString::number(figures.value("untranslated").toInt()),
            QString::number(figures.value("warnings").toInt()) };
        // simplified() shrinks the padding between columns to one space, so the split gives
        // exactly six cells as long as the path itself has no space.
        QCOMPARE(table[i + 1].simplified().split(u' '), expected);
        QVERIFY(table[i + 1].startsWith(files[i] + u' '));
        int k = 0;
        for (const char *key : { "entries", "translated", "untranslated", "warnings" })
            totals[k++] += figures.value(QLatin1String(key)).toInt();
    }
    QCOMPARE(table[4].simplified(),
        QStringLiteral("Total %1 %2 %3 %4").arg(totals[0]).arg(totals[1]).arg(totals[2]).arg(totals[3]));
    // Guards the test itself: with no warnings at all, the sum of that column would prove nothing.
    QVERIFY(totals[3] > 0);

    // One file, no total.
    QCOMPARE(lines(run({ "status", path("ru.lng") }).out).size(), 2);
}

void TestLngtoolSet::statusWithBrokenFiles()
{
    // The three files that do not read stand between two that do, so the test also shows that
    // status goes on after a failure.
    const QStringList files { path("ru.lng"), path("cut.lng"), path("folder.lng"), path("none.lng"), path("de.lng") };
    const Result text = run(QStringList { "status" } + files);
    // One file that fails is enough for the error status, even though the others are reported in
    // full.
    QCOMPARE(text.status, kLngtoolError);
    const QStringList table = lines(text.out);
    // The heading, five files and the total: a broken file keeps its row, with the reason in place
    // of the figures.
    QCOMPARE(table.size(), 7);
    QVERIFY(table[1].startsWith(path("ru.lng") + u' '));
    QVERIFY2(table[2].startsWith(path("cut.lng") + u' ') && table[2].contains("not a language file: "),
        qPrintable(table[2]));
    QVERIFY2(table[3].endsWith("is a folder, not a file"), qPrintable(table[3]));
    QVERIFY2(table[4].contains("cannot read: "), qPrintable(table[4]));
    QVERIFY(table[5].startsWith(path("de.lng") + u' '));
    QVERIFY(table[6].startsWith("Total "));
    // One line on standard error for each file that does not read.
    const QStringList errors = lines(text.err);
    QCOMPARE(errors.size(), 3);
    QVERIFY(errors[0].startsWith("lngtool: " + path("cut.lng") + ": not a language file: "));
    QCOMPARE(errors[1], "lngtool: " + path("folder.lng") + ": is a folder, not a file");

    const Result asJson = run(QStringList { "status", "--format", "json" } + files);
    QCOMPARE(asJson.status, kLngtoolError);
    const QJsonArray objects = json(asJson.out).value("files").toArray();
    QCOMPARE(objects.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QJsonObject object = objects[i].toObject();
        QCOMPARE(object.value("file").toString(), files[i]);
        // Indexes 0 and 4 are ru.lng and de.lng. An object has either the figures or the "error"
        // key, not both.
        const bool reads = i == 0 || i == 4;
        QCOMPARE(object.contains("error"), !reads);
        QCOMPARE(object.contains("entries"), reads);
    }
    QCOMPARE(objects[2].toObject().value("error").toString(), QStringLiteral("is a folder, not a file"));
    // The figures of a file must not depend on what else is on the command line, so ru.lng among
    // broken files gives the same object as ru.lng alone.
    QCOMPARE(
        objects[0].toObject(), json(run({ "status", "--format", "json", path("ru.lng") }).out)["files"][0].toObject());
}

// The notes file beside a file marks entries as needing review: status
// counts them for the files that have one, and names one that does not read.
void TestLngtoolSet::statusCountsTheEntriesToReview()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("review")));
    const QByteArray bytes = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));
    const QStringList files { path("review/de.lng"), path("review/fr.lng"), path("review/it.lng") };
    for (const QString &file : files)
        fixtures::writeFile(file, bytes);
    LanguageNotes notes;
    EntryNotes review;
    review.state = ReviewState::NeedsReview;
    EntryNotes reviewed;
    reviewed.state = ReviewState::Reviewed;
    notes.setEntry({ Section::Main, 0 }, review);
    notes.setEntry({ Section::Messages, 29 }, review);
    notes.setEntry({ Section::Main, 1 }, reviewed);
    // Left in English on purpose: translated for check and status alike.
    EntryNotes same;
    same.state = ReviewState::SameAsEnglish;
    notes.setEntry({ Section::Main, 2 }, same);
    fixtures::writeFile(notesPathFor(files[0]), notesFileBytes(notes));
    fixtures::writeFile(notesPathFor(files[2]), "{\"kind\": ");

    const Result asJson = run(QStringList { "status", "--format", "json" } + files);
    QCOMPARE(asJson.status, kLngtoolOk);
    QCOMPARE(asJson.err,
        QStringLiteral("lngtool: %1: not read: it is not JSON (unterminated object)\n").arg(notesPathFor(files[2])));
    const QJsonArray objects = json(asJson.out).value("files").toArray();
    QCOMPARE(objects[0].toObject().value("needs_review").toInt(-1), 2);
    QVERIFY(!objects[1].toObject().contains("needs_review"));
    QVERIFY(!objects[2].toObject().contains("needs_review"));
    QCOMPARE(objects[0].toObject().value("translated").toInt(), objects[1].toObject().value("translated").toInt() + 1);
    QCOMPARE(objects[2].toObject().value("translated").toInt(), objects[1].toObject().value("translated").toInt());
    const QJsonObject check = json(run({ "check", "--format", "json", files[0] }).out);
    QCOMPARE(check.value("translated").toInt(), objects[0].toObject().value("translated").toInt());
    for (const QJsonValue &finding : check.value("findings").toArray()) {
        QVERIFY(!(finding["section"].toString() == QLatin1String("Main") && finding["index"].toInt() == 2
            && finding["check"].toString() == QLatin1String("untranslated")));
    }
    const QJsonObject plain = json(run({ "check", "--format", "json", files[1] }).out);
    QCOMPARE(plain.value("findings").toArray().size(), check.value("findings").toArray().size() + 1);

    const QStringList table = lines(run(QStringList { "status" } + files).out);
    QCOMPARE(
        table[0].simplified(), QStringLiteral("File Code page Entries Translated Untranslated Warnings Needs review"));
    QVERIFY(table[1].endsWith(QStringLiteral(" 2")));
    QVERIFY(table[2].endsWith(QStringLiteral(" 0")));
    QVERIFY(table[4].startsWith(QStringLiteral("Total")));
    QVERIFY(table[4].endsWith(QStringLiteral(" 2")));
    for (const QString &row : table)
        QCOMPARE(row.size(), table[0].size());
}

void TestLngtoolSet::statusCodePageOverrides()
{
    // One --codepage holds for all the files, even for these two, which were written in 1251 and
    // 932.
    const Result given = run({ "status", "--format", "json", "--codepage", "1252", path("ru.lng"), path("ja.lng") });
    QCOMPARE(given.status, kLngtoolOk);
    const QJsonArray files = json(given.out).value("files").toArray();
    QCOMPARE(files[0].toObject().value("codepage").toInt(), 1252);
    QCOMPARE(files[1].toObject().value("codepage").toInt(), 1252);
    // Read in 1252 the Cyrillic texts turn into other characters, yet status and check must still
    // agree on how many are translated.
    const Result check = run({ "check", "--format", "json", "--codepage", "1252", path("ru.lng") });
    QCOMPARE(files[0].toObject().value("translated").toInt(), json(check.out).value("translated").toInt());
}

// lngtool reads a pipe as any input; a pipe of zeros without end is refused
// at its first impossible length, the other files still reported.
void TestLngtoolSet::statusReadsPipes()
{
    // The pipe delivers exactly the bytes of ja.lng, so the result can be compared with that of
    // the file. Both pipes must exist before lngtool runs, since it is given their paths.
    const QByteArray bytes = fixtures::readFile(path("ja.lng"));
    const testing::FifoWriter pipe(path("ja.pipe"), bytes, '\0', bytes.size());
    QVERIFY(pipe.isMade());
    // No bytes of its own, zeros as filler and a length of -1 make this the pipe without end; the
    // test finishes only because lngtool stops reading early.
    const testing::FifoWriter zeros(path("zeros.pipe"), QByteArray(), '\0', -1);
    QVERIFY(zeros.isMade());
    const Result result = run({ "status", "--format", "json", path("ja.pipe"), path("zeros.pipe"), path("ru.lng") });
    QCOMPARE(result.status, kLngtoolError);
    const QJsonArray files = json(result.out).value("files").toArray();
    QCOMPARE(files.size(), 3);
    QJsonObject fromPipe = files[0].toObject();
    // The second run reads the file, not the pipe, because what has been read from a pipe is gone.
    QJsonObject fromFile = json(run({ "status", "--format", "json", path("ja.lng") }).out)["files"][0].toObject();
    // The paths differ by design, so "file" is taken out of both objects; everything left, the
    // code page included, must be equal.
    QCOMPARE(fromPipe.take("file").toString(), path("ja.pipe"));
    fromFile.remove("file");
    QCOMPARE(fromPipe, fromFile);
    QVERIFY2(files[1].toObject().value("error").toString().startsWith("not a language file: "),
        qPrintable(result.out));
    QVERIFY(files[2].toObject().contains("entries"));
}

void TestLngtoolSet::statusRefusesFilesFarTooLarge_data()
{
    QTest::addColumn<unreadfiles::Kind>("kind");
    QTest::addColumn<QString>("reason");
    const QString tooLarge = QStringLiteral("larger than 32 MB; a language file is a few hundred KB");
    QTest::newRow("a byte past the bound") << unreadfiles::Kind::JustTooLarge << tooLarge;
    QTest::newRow("3.8 GB") << unreadfiles::Kind::Huge << tooLarge;
    QTest::newRow("a socket") << unreadfiles::Kind::Socket << QStringLiteral("is a socket, not a file");
    QTest::newRow("a link to /dev/zero") << unreadfiles::Kind::DeviceLink << QStringLiteral("is a device, not a file");
}

// A file far larger than a language file (a language file at its start,
// then gigabytes) is named with its reason and not read; the other files'
// rows stay as they are.
void TestLngtoolSet::statusRefusesFilesFarTooLarge()
{
    QFETCH(unreadfiles::Kind, kind);
    QFETCH(QString, reason);
    const QString unread = path(QStringLiteral("unread%1.lng").arg(int(kind)));
    QVERIFY(unreadfiles::make(kind, unread));
    const Result alone = run({ "status", path("ru.lng") });
    const Result result = run({ "status", unread, path("ru.lng") });
    QFile::remove(unread);
    QCOMPARE(result.status, kLngtoolError);
    QCOMPARE(result.err, "lngtool: " + unread + ": " + reason + "\n");
    const QStringList table = lines(result.out);
    QCOMPARE(table.size(), 4);
    QCOMPARE(table[1].simplified(), unread + u' ' + reason);
    QCOMPARE(table[2].simplified(), lines(alone.out)[1].simplified());
    QCOMPARE(table[3].simplified().section(u' ', 1), lines(alone.out)[1].simplified().section(u' ', 2));
}

// What status keeps of a file is its figures: the same as the record's
// counted, with nothing of its texts.
void TestLngtoolSet::statusKeepsOnlyTheFigures()
{
    static_assert(
        sizeof(StatusRow) == sizeof(QString) * 2 + sizeof(std::optional<MemberStatus>) + sizeof(std::optional<int>),
        "a status row holds the file's name, its figures, its entries to review and its reason only");
    QString unused;
    QTextStream err(&unused);
    const StatusRow row = readStatusRow(path("ru.lng"), std::nullopt, err);
    const SetMember member = readToolMember(path("ru.lng"), std::nullopt);
    QVERIFY(member.record && row.status);
    const MemberStatus counted = recordStatus(*member.record, member.codePage, standardRecord());
    QCOMPARE(row.path, path("ru.lng"));
    QCOMPARE(row.status->codePage.number(), counted.codePage.number());
    QCOMPARE(row.status->entries, counted.entries);
    QCOMPARE(row.status->translated, counted.translated);
    QCOMPARE(row.status->untranslated, counted.untranslated);
    QCOMPARE(row.status->warnings, counted.warnings);
    QVERIFY(row.error.isEmpty());
    QCOMPARE(orva::statusText({ row }), run({ "status", path("ru.lng") }).out);
}

void TestLngtoolSet::across_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("status");
    // The lines expected, "{N}" for the path of file N.
    QTest::addColumn<QStringList>("expected");
    // writeSet puts its texts in this entry, so every expected line names it.
    const QString entry = entryDisplayName(tableEntry());
    // Three of the four texts have the mark, so the fourth, file 3, is the one reported.
    QTest::newRow("a clear majority") << QStringList { "Wert !*!", "Valeur !*!", "Valor !*!", "Waarde" }
                                      << kLngtoolFindings
                                      << QStringList { "{3}: " + entry
                                             + ": across-placeholder: the text has no \"!*!\" where 3 of 4 languages "
                                               "have 1" };
    // Two of four is no majority, so neither side is reported.
    QTest::newRow("two against two") << QStringList { "Wert !*!", "Valeur !*!", "Valor", "Waarde" } << kLngtoolOk
                                     << QStringList();
    // The third file keeps the standard text, so only two languages have a translation to compare.
    // Three files do read, however, so this row expects no note on standard error.
    QTest::newRow("two translated") << QStringList { "Wert !*!", "Valeur",
        standardRecord().entry(tableEntry().section, tableEntry().index) }
                                    << kLngtoolOk << QStringList();
    QTest::newRow("one file") << QStringList { "Wert !*!" } << kLngtoolOk << QStringList();
    // "Naam." departs from the other three in mark, access key, line break and ending, which gives
    // four findings for file 3. File 4 has the standard text and does not vote on those traits,
    // hence 3 of 4 and not 3 of 5; its one finding counts the 4 others, all translated.
    QTest::newRow("every check")
        << QStringList { "&Name\r\n!*!:", "&Nom\r\n!*!:", "&Nombre\r\n!*!:", "Naam.",
               standardRecord().entry(tableEntry().section, tableEntry().index) }
        << kLngtoolFindings
        << QStringList { "{3}: " + entry
                   + ": across-placeholder: the text has no \"!*!\" where 3 of 4 languages have 1",
               "{3}: " + entry
                   + ": across-accelerator: the text has no access key \"&\" where 3 of 4 languages have one",
               "{3}: " + entry + ": across-linebreaks: the text has no line break where 3 of 4 languages have 1",
               "{3}: " + entry + ": across-ending: the text ends with \".\" where 3 of 4 languages end with \":\"",
               "{4}: " + entry
                   + ": across-untranslated: the text is still the standard English text where 4 of 4 other "
                     "languages have it translated" };
}

// A text a file's notes mark as the same as the English on purpose is
// translated for check --across: no across-untranslated for it.
void TestLngtoolSet::acrossTakesTheSameAsTheEnglishAsTranslated()
{
    const EntryRef entry = tableEntry();
    const QString english = standardRecord().entry(entry.section, entry.index);
    const QStringList files = writeSet(QStringLiteral("acrossnotes"), { "Wert", "Valeur", "Valore", english });
    const Result before = run(QStringList { "check", "--across" } + files);
    QCOMPARE(before.status, kLngtoolFindings);
    QVERIFY2(before.out.contains(files[3] + ": " + entryDisplayName(entry) + ": across-untranslated"),
        qPrintable(before.out));

    LanguageNotes notes;
    EntryNotes same;
    same.state = ReviewState::SameAsEnglish;
    notes.setEntry(entry, same);
    fixtures::writeFile(notesPathFor(files[3]), notesFileBytes(notes));
    const Result after = run(QStringList { "check", "--across" } + files);
    QCOMPARE(after.status, kLngtoolOk);
    QCOMPARE(after.out, QString());
}

void TestLngtoolSet::across()
{
    QFETCH(QStringList, texts);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    // The row's name is part of the folder's, so no row finds files left by another.
    const QStringList files = writeSet(QStringLiteral("across-%1").arg(QTest::currentDataTag()), texts);
    // The temporary paths are not known when the rows are made, so the marks are filled in here:
    // "{3}" becomes the path of the fourth file.
    for (QString &line : expected) {
        for (int i = 0; i < files.size(); ++i)
            line.replace(QStringLiteral("{%1}").arg(i), files[i]);
    }

    const Result text = run(QStringList { "check", "--across" } + files);
    QCOMPARE(text.status, status);
    QCOMPARE(lines(text.out), expected);
    // Fewer than three files that read: a note says why nothing is compared.
    QCOMPARE(text.err.isEmpty(), files.size() >= 3);

    const Result asJson = run(QStringList { "check", "--across", "--format", "json" } + files);
    QCOMPARE(asJson.status, status);
    const QJsonObject top = json(asJson.out);
    QCOMPARE(top.keys(), QStringList({ "files", "findings" }));
    const QJsonArray listed = top.value("files").toArray();
    QCOMPARE(listed.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(listed[i].toObject().value("file").toString(), files[i]);
        // Without --codepage these nearly untranslated files are read in the page of the system's
        // locale, as en.lng is in statusEqualsCheck.
        QCOMPARE(listed[i].toObject().value("codepage").toInt(), CodePage::forSystemLocale().number());
    }
    // The same findings as the text, field by field.
    QStringList fromJson;
    for (const QJsonValue &value : top.value("findings").toArray()) {
        const QJsonObject finding = value.toObject();
        const EntryRef entry = tableEntry();
        QCOMPARE(finding.value("section").toString(), sectionName(entry.section));
        QCOMPARE(finding.value("index").toInt(), entry.index);
        // Puts the JSON fields together as a line of the text output, so one expected list serves
        // both formats. The four strings go in with a single arg() call, so a "%" in a path or
        // message is not taken for a place marker.
        fromJson.append(QStringLiteral("%1: %2: %3: %4")
                            .arg(finding.value("file").toString(), entryDisplayName(entry),
                                finding.value("check").toString(), finding.value("message").toString()));
    }
    QCOMPARE(fromJson, expected);
}

// Files, then record order, then index order; a file that does not read is
// listed with its reason, the rest still compared, and the exit status is 2.
void TestLngtoolSet::acrossJsonOrder()
{
    // Three of the five files keep the mark, a majority, so files 0 and 3 each get two findings.
    const QString folder = QStringLiteral("order");
    QDir(m_dir.path()).mkpath(folder);
    QStringList files;
    for (int i = 0; i < 5; ++i) {
        LanguageRecord record = standardRecord();
        // Files 0 and 3 leave out the "!*!" of two entries.
        const QString mark = i == 0 || i == 3 ? QString() : QStringLiteral(" !*!");
        // Messages is set before Main here, but the findings are expected with Main first: their
        // order comes from the record, not from the order of writing.
        record.setEntry(Section::Messages, 2, QStringLiteral("Text%1").arg(mark));
        record.setEntry(Section::Main, 4, QStringLiteral("Text%1").arg(mark));
        files.append(path(QStringLiteral("%1/%2.lng").arg(folder).arg(i)));
        fixtures::writeFile(files.last(), fixtures::languageFile(record, fixtures::codePage(1252)));
    }
    // The cut file goes in the middle and moves the later ones up by one, so the second file
    // without the mark, written as 3, is at index 4 from here on.
    files.insert(2, path("cut.lng"));
    const Result result = run(QStringList { "check", "--across", "--format", "json", "--codepage", "1250" } + files);
    QCOMPARE(result.status, kLngtoolError);
    // The one line is for cut.lng. Three of the files written above are identical, but they have
    // only two replaced texts, and no note about the same language is expected for them.
    QCOMPARE(lines(result.err).size(), 1);
    const QJsonObject top = json(result.out);
    const QJsonArray listed = top.value("files").toArray();
    QCOMPARE(listed.size(), 6);
    // A file that does not read has no "codepage", as it was not read in any.
    QCOMPARE(listed[2].toObject().keys(), QStringList({ "error", "file" }));
    QCOMPARE(listed[3].toObject().value("codepage").toInt(), 1250);
    QStringList found;
    for (const QJsonValue &value : top.value("findings").toArray()) {
        const QJsonObject finding = value.toObject();
        QCOMPARE(finding.value("check").toString(), QStringLiteral("across-placeholder"));
        // The index in the list of files given stands for the path, which keeps the expected list
        // short and checks the order of the files as well.
        found.append(QStringLiteral("%1 %2 %3")
                         .arg(files.indexOf(finding.value("file").toString()))
                         .arg(finding.value("section").toString())
                         .arg(finding.value("index").toInt()));
    }
    QCOMPARE(found, QStringList({ "0 Main 4", "0 Messages 2", "4 Main 4", "4 Messages 2" }));
}

// None of the files named here is ever written, so a complaint about the arguments has to come
// before any attempt to open them. The usage in a message is that of the command given: dump's for
// dump, and the --across form for check with --across.
void TestLngtoolSet::acrossRefuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no files") << QStringList { "check", "--across" }
                              << "lngtool: check --across takes at least 1 file name (usage: lngtool check --across "
                                 "FILE... [--codepage N] [--format text|json])";
    QTest::newRow("with spelling") << QStringList { "check", "--across", "a.lng", "b.lng", "--spelling", "de_DE" }
                                   << "lngtool: --spelling goes with check of one file, not with --across (usage: "
                                      "lngtool check --across FILE... [--codepage N] [--format text|json])";
    QTest::newRow("with dump") << QStringList { "dump", "a.lng", "--across" }
                               << "lngtool: --across goes with check only (usage: lngtool dump FILE [--upgrade] "
                                  "[--codepage N])";
    QTest::newRow("status without files")
        << QStringList { "status" }
        << "lngtool: status takes at least 1 file name (usage: lngtool status FILE... [--codepage N] [--format "
           "text|json])";
    QTest::newRow("status with no-backup") << QStringList { "status", "a.lng", "--no-backup" }
                                           << "lngtool: --no-backup goes with commands that write a file (usage: "
                                              "lngtool status FILE... [--codepage N] [--format text|json])";
    QTest::newRow("status with an unknown page") << QStringList { "status", "a.lng", "--codepage",
        "1" } << "lngtool: unknown code page \"1\" (use 874, 1250 to 1258, 932, 936, 949 or 950)";
}

void TestLngtoolSet::acrossRefuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Result result = run(args);
    QCOMPARE(result.status, kLngtoolError);
    // A refused command prints nothing on standard output, and its message is the only line on
    // standard error.
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, message + u'\n');
}

// A release folder: German, an older release of it, and three languages.
// German and its older release end the table's entry differently; the
// three others are split, two against one.
void TestLngtoolSet::acrossCountsALanguageOnce_data()
{
    QTest::addColumn<QStringList>("names"); // the files given, in order
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected"); // "{name}" for a file's path
    QTest::addColumn<QStringList>("notes");
    const QString entry = entryDisplayName(tableEntry());
    // Both releases have 61 translated texts in common, 60 in MainSettings and the table's entry.
    // They differ in the three "alt" texts and in the entry's ending, so 61 - 4 = 57 are alike.
    const QString note = QStringLiteral("lngtool: note: {%1} is the same language as {%2} (57 of 61 texts that both "
                                        "have translated are alike); it is left out of the majority that judges the "
                                        "other files");

    // With de-2023 left out, de and it end with "." and fr and es with ":", two against two, so
    // there is no finding. The note alone leaves the exit status at kLngtoolOk.
    QTest::newRow("the new release first") << QStringList { "de", "de-2023", "fr", "es", "it" } << kLngtoolOk
                                           << QStringList() << QStringList { note.arg("de-2023", "de") };
    // The first given stands for the language: the older release's ":"
    // makes the majority that judges the others.
    QTest::newRow("the older release first")
        << QStringList { "de-2023", "de", "fr", "es", "it" } << kLngtoolFindings
        << QStringList { "{it}: " + entry
               + ": across-ending: the text ends with \".\" where 3 of 4 languages end with \":\"" }
        << QStringList { note.arg("de", "de-2023") };
    // Only the files given are compared, whatever else the folder holds.
    QTest::newRow("some files of the folder")
        << QStringList { "de", "fr", "es" } << kLngtoolFindings
        << QStringList { "{de}: " + entry
               + ": across-ending: the text ends with \".\" where 2 of 3 languages end with \":\"" }
        << QStringList();
}

// All six files are written anew for every row, with the same contents; the rows differ only in
// which files are given and in what order.
void TestLngtoolSet::acrossCountsALanguageOnce()
{
    QFETCH(QStringList, names);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, notes);
    const QString folder = QStringLiteral("release");
    QDir(m_dir.path()).mkpath(folder);
    const EntryRef entry = tableEntry();
    // Sixty entries of MainSettings besides the table's, so that two files have
    // enough in common to tell their language.
    QCOMPARE_GE(standardRecord().entryCount(Section::MainSettings), 60);
    // The mark makes the sixty texts of one language differ from those of another, "de 0" against
    // "fr 0", so only the two German files look alike.
    const auto write = [&](const QString &name, const QString &mark, const QString &text) {
        LanguageRecord record = standardRecord();
        for (int i = 0; i < 60; ++i)
            record.setEntry(Section::MainSettings, i, QStringLiteral("%1 %2").arg(mark).arg(i));
        record.setEntry(entry.section, entry.index, text);
        // Has to come after the loop above, which would otherwise overwrite the three older texts.
        if (name == QLatin1String("de-2023")) {
            for (int i = 0; i < 3; ++i)
                record.setEntry(Section::MainSettings, i, QStringLiteral("alt %1").arg(i));
        }
        fixtures::writeFile(path(QStringLiteral("%1/%2.lng").arg(folder, name)),
            fixtures::languageFile(record, fixtures::codePage(1252)));
    };
    // The endings decide the rows. With de-2023 first, de-2023, fr and es have ":" against it's
    // ".", so 3 of 4; de ends with "." too but is left out, and no finding is expected for it.
    write("de", "de", "Name.");
    write("de-2023", "de", "Name:");
    write("fr", "fr", "Nom :");
    write("es", "es", "Nombre:");
    write("it", "it", "Nome.");
    // No row gives this file to lngtool. It lies in the folder so that the counts would change if
    // lngtool looked at neighbouring files.
    write("nl", "nl", "Naam.");

    QStringList files;
    for (const QString &name : names)
        files.append(path(QStringLiteral("%1/%2.lng").arg(folder, name)));
    // Takes the list by value, so the row's own data stays as it is and can be used again for the
    // JSON run.
    const auto withPaths = [&](QStringList lines) {
        for (QString &line : lines) {
            // The braces belong to the text replaced, so "{de}" does not match the start of
            // "{de-2023}".
            for (const QString &name : names)
                line.replace(u'{' + name + u'}', path(QStringLiteral("%1/%2.lng").arg(folder, name)));
        }
        return lines;
    };

    const Result text = run(QStringList { "check", "--across" } + files);
    QCOMPARE(text.status, status);
    QCOMPARE(lines(text.out), withPaths(expected));
    // For a row without notes this demands that standard error is empty.
    QCOMPARE(lines(text.err), withPaths(notes));

    // JSON lists every file given, and the same findings; the note goes to
    // standard error alone.
    const Result asJson = run(QStringList { "check", "--across", "--format", "json" } + files);
    QCOMPARE(asJson.status, status);
    QCOMPARE(lines(asJson.err), withPaths(notes));
    const QJsonObject top = json(asJson.out);
    QStringList listed;
    for (const QJsonValue &value : top.value("files").toArray())
        listed.append(value.toObject().value("file").toString());
    // The file left out of the majority is still in the list, in the order given.
    QCOMPARE(listed, files);
    QStringList found;
    for (const QJsonValue &value : top.value("findings").toArray()) {
        const QJsonObject finding = value.toObject();
        found.append(QStringLiteral("%1: %2: %3: %4")
                         .arg(finding.value("file").toString(), entryDisplayName(entry),
                             finding.value("check").toString(), finding.value("message").toString()));
    }
    QCOMPARE(found, withPaths(expected));
}

// Needs no display, as the application object made here is not a GUI one. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLngtoolSet)
#include "tst_lngtoolset.moc"
