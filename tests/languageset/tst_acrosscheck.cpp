/*
 * Tests the checks that compare one entry across several language files and report a member whose
 * text departs from what more than half of the languages have. Each table row lists one text per
 * member; recordsWith turns them into records, pointers into the list that checkAcross takes, and
 * described shortens the findings to member and check. Runs limited to one member or one entry
 * must give the same findings as the matching part of the whole run. A list of repeated languages
 * can be passed so that two files of one language do not both count.
 */
#include "languageset/acrosscheck.h"

#include "language/standardtext.h"

#include <QTest>

#include <algorithm>
#include <optional>

using namespace orva;

// Lets QVariant hold the enum, which a column of that type needs. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(orva::TextEnding)

namespace {

// Stands for a member whose file does not read.
const QString kUnread = QStringLiteral("<unread>");
// Stands for a member that leaves the entry as the standard English text.
const QString kStandard = QStringLiteral("<standard>");
// Stands for a member whose file has no entries in the entry's section.
const QString kNoSection = QStringLiteral("<no section>");

// The entry the table's texts are put into: one whose standard text has a
// letter, so that the standard text itself counts as untranslated.
EntryRef tableEntry()
{
    const LanguageRecord &standard = standardRecord();
    for (int i = 0; i < standard.entryCount(Section::Messages); ++i) {
        const QString text = standard.entry(Section::Messages, i);
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
            return { Section::Messages, i };
    }
    // qFatal ends the program, so the function needs no return value here.
    qFatal("The standard record has no message with a letter");
}

// One record per text, each the standard record with the text in the entry.
QList<std::optional<LanguageRecord>> recordsWith(const QStringList &texts, EntryRef entry)
{
    QList<std::optional<LanguageRecord>> records;
    for (const QString &text : texts) {
        if (text == kUnread) {
            // The unread member keeps its place in the list, because findings name members by
            // their position.
            records.append(std::nullopt);
            continue;
        }
        LanguageRecord record = standardRecord();
        // Clears the whole section, so the entry does not exist in this member; the standard
        // marker falls through both branches and leaves the record as it is.
        if (text == kNoSection)
            record.setEntries(entry.section, {});
        else if (text != kStandard)
            record.setEntry(entry.section, entry.index, text);
        records.append(record);
    }
    return records;
}

QList<const LanguageRecord *> pointers(const QList<std::optional<LanguageRecord>> &records)
{
    // The pointers lead into the given list, so that list must outlive the result and must not
    // grow or change while the result is in use.
    QList<const LanguageRecord *> list;
    for (const std::optional<LanguageRecord> &record : records)
        list.append(record ? &*record : nullptr);
    return list;
}

// "3 across-placeholder" for each finding, in the order found.
QStringList described(const QList<AcrossFinding> &findings)
{
    QStringList list;
    for (const AcrossFinding &finding : findings)
        list.append(QStringLiteral("%1 %2").arg(finding.member).arg(finding.check));
    return list;
}

} // namespace

class TestAcrossCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
    void ordersByMemberThenRecord();
    void comparesOnlyEntriesToTranslate();
    void onlyMemberOutsideTheList();
    void oneEntryAlone_data();
    void oneEntryAlone();
    void oneEntryWithoutAStandardText();
    void aLanguageCountsOnce_data();
    void aLanguageCountsOnce();
    void textEnding_data();
    void textEnding();
};

void TestAcrossCheck::findings_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    // The message of the first finding, when the row shows one.
    QTest::addColumn<QString>("message");
    // A row without a message leaves the wording unchecked.
    const auto row = [](const char *name, const QStringList &texts, const QStringList &expected,
                         const QString &message = QString()) { QTest::newRow(name) << texts << expected << message; };

    // The counts are 1, 1, 1 and 0: three of four languages agree on 1, so the fourth is reported.
    row("placeholder: a clear majority", { "Wert !*!", "Valeur !*!", "Valor !*!", "Waarde" },
        { "3 across-placeholder" }, R"(the text has no "!*!" where 3 of 4 languages have 1)");
    row("placeholder: one too many", { "Wert !*!", "Valeur !*!", "Valor !*!", "Waarde !*! !*!" },
        { "3 across-placeholder" }, R"(the text has 2 "!*!" where 3 of 4 languages have 1)");
    // None can be the majority value too, which makes the single placeholder the odd one.
    row("placeholder: one where the others have none", { "Wert", "Valeur", "Valor", "Waarde !*!" },
        { "3 across-placeholder" }, R"(the text has 1 "!*!" where 3 of 4 languages have none)");
    // Once "!*!" is matched, the remaining "*!" is no second one, so the last text has 1 like the
    // others.
    row("placeholder: overlapping marks count as one", { "Wert !*!", "Valeur !*!", "Valor !*!", "Waarde !*!*!" }, {});
    // Two of four is not more than half, so neither side is reported.
    row("a tie of two against two", { "Wert !*!", "Valeur !*!", "Valor", "Waarde" }, {});
    // The counts are 1, 2, 0, 3 and 1. The most frequent value, 1, is held by two of five, which
    // is not enough.
    row("no value held by more than half", { "A !*!", "B !*! !*!", "C", "D !*! !*! !*!", "E !*!" }, {});
    // Members still at the standard text have no say in the comparison, and the two that remain
    // are too few for any finding, including the untranslated one.
    row("two translated files", { "Wert !*!", "Valeur", kStandard, kStandard }, {});
    // Three translated texts are enough. The standard member is left out of "2 of 3" and gets just
    // the untranslated finding.
    row("three translated files", { "Wert !*!", "Valeur !*!", "Valor", kStandard },
        { "2 across-placeholder", "3 across-untranslated" }, R"(the text has no "!*!" where 2 of 3 languages have 1)");
    row("a single file", { "Wert !*!" }, {});
    row("no files", {}, {});

    row("access key: missing", { "&Datei", "&Fichier", "&Archivo", "Bestand" }, { "3 across-accelerator" },
        R"(the text has no access key "&" where 3 of 4 languages have one)");
    row("access key: where the others have none", { "Datei", "Fichier", "Archivo", "&Bestand" },
        { "3 across-accelerator" }, R"(the text has an access key "&" where 3 of 4 languages have none)");
    // "&&" does not count as an access key, so the fourth text has none against three that do.
    row("access key: \"&&\" is no key", { "&Datei", "&Fichier", "&Archivo", "Be && stand" },
        { "3 across-accelerator" });
    // With no character after it, the "&" marks nothing.
    row("access key: a trailing \"&\" is no key", { "&Datei", "&Fichier", "&Archivo", "Bestand&" },
        { "3 across-accelerator" });
    // Only whether there is a key is compared, not its letter or its place.
    row("access key: at different letters", { "&Datei", "F&ichier", "Archi&vo", "Bes&tand" }, {});

    row("line breaks: one missing", { "Zeile\r\nZeile", "Ligne\r\nLigne", "Línea\r\nLínea", "Regel Regel" },
        { "3 across-linebreaks" }, "the text has no line break where 3 of 4 languages have 1");
    row("line breaks: one too many", { "a\r\nb", "c\r\nd", "e\r\nf", "g\r\nh\r\ni" }, { "3 across-linebreaks" },
        "the text has 2 line breaks where 3 of 4 languages have 1");
    // Just "\r\n" counts, so the last text has 0 line breaks where the others have 1.
    row("line breaks: a bare line feed is none", { "a\r\nb", "c\r\nd", "e\r\nf", "g\nh" }, { "3 across-linebreaks" });

    // The blank before the French colon does not matter; it is the last mark that counts.
    row("ending: a colon missing", { "Name:", "Nom :", "Nombre:", "Naam." }, { "3 across-ending" },
        R"(the text ends with "." where 3 of 4 languages end with ":")");
    // Blanks, tabs and line breaks after the mark are skipped. Each text has one "\r\n", so the
    // line break check stays quiet too.
    row("ending: blanks after the mark", { "Name:\r\n", "Nom : \r\n", "Nombre:\t\r\n", "Naam:\r\n" }, {});
    // Both spellings are one kind of ending, which gives 3 of 4; counted apart they would be 2 and
    // 1 and make no majority.
    row("ending: \"...\" and \"…\" alike", { "Öffnen...", "Ouvrir…", "Abrir...", "Openen." }, { "3 across-ending" },
        R"(the text ends with "." where 3 of 4 languages end with "...")");
    row("ending: \"…\" against \"...\"", { "Öffnen…", "Ouvrir…", "Abrir…", "Openen..." }, {});
    row("ending: a question", { "Löschen?", "Supprimer ?", "¿Borrar?", "Verwijderen!" }, { "3 across-ending" },
        R"(the text ends with "!" where 3 of 4 languages end with "?")");
    row("ending: no punctuation", { "Speichern", "Enregistrer", "Guardar", "Opslaan." }, { "3 across-ending" },
        R"(the text ends with "." where 3 of 4 languages end without punctuation)");
    // The full-width colon counts as ":", which brings the colon to 3 of 4.
    row("ending: full-width marks", { "Name:", "名前：", "Nombre:", "Naam" }, { "3 across-ending" },
        R"(the text ends without punctuation where 3 of 4 languages end with ":")");
    // The "!" that closes "!*!" is not taken for an exclamation mark, whereas the separate "!"
    // after the last placeholder is.
    row("ending: a placeholder is no mark", { "Summe !*!", "Total !*!", "Suma !*!", "Totaal !*! !" },
        { "3 across-ending" }, R"(the text ends with "!" where 3 of 4 languages end without punctuation)");

    row("several checks on one text, in check order", { "Wert !*!:", "Valeur !*!:", "Valor !*!:", "Waarde." },
        { "3 across-placeholder", "3 across-ending" });
    // The counts are 0, 1, 1, 1 and 0, so 3 of 5 have one and both outer members are reported.
    row("every member's findings, in member order", { "Wert", "Valeur !*!", "Valor !*!", "Waarde !*!", "Varde" },
        { "0 across-placeholder", "4 across-placeholder" });

    // The judged member is not among the others, hence 3 of 3 and not 3 of 4.
    row("untranslated: a majority of the others", { "Wert", "Valeur", "Valor", kStandard }, { "3 across-untranslated" },
        "the text is still the standard English text where 3 of 3 other languages have it translated");
    // Each standard member has six others, three of them translated: exactly half, which is not a
    // majority.
    row("untranslated: half of the others", { "Wert", "Valeur", "Valor", kStandard, kStandard, kStandard, kStandard },
        {});
    // Both others are translated, yet two translated files are too few for a finding.
    row("untranslated: a majority of two", { "Wert", "Valeur", kStandard }, {});
    // For member 4 the others are 0 to 3, translated, and 5, not translated: 4 of 5. For member 5
    // it is the same with 4.
    row("untranslated: every untranslated member", { "Wert", "Valeur", "Valor", "Waarde", kStandard, kStandard },
        { "4 across-untranslated", "5 across-untranslated" },
        "the text is still the standard English text where 4 of 5 other languages have it translated");
    // Counting the three files without the section would make it 3 of 6, just half, and the
    // finding would be lost.
    row("untranslated: a file without the section is no other",
        { "Wert", "Valeur", "Valor", kStandard, kNoSection, kNoSection, kNoSection }, { "3 across-untranslated" },
        "the text is still the standard English text where 3 of 3 other languages have it translated");
    // Member numbers still count the unread files: the standard text is at position 4.
    row("untranslated: a file that does not read is no other",
        { kUnread, "Wert", "Valeur", "Valor", kStandard, kUnread }, { "4 across-untranslated" });

    // Five files are listed, but the message speaks of the 4 that could be read.
    row("a file that does not read takes no part", { "Wert !*!", "Valeur !*!", kUnread, "Valor !*!", "Waarde" },
        { "4 across-placeholder" }, R"(the text has no "!*!" where 3 of 4 languages have 1)");
    row("unread files are not enough", { "Wert !*!", "Valeur", kUnread, kUnread, kUnread }, {});
    // Compared, the empty text would be reported for its missing colon.
    row("an empty text is not compared", { "Name:", "Nom:", "Nombre:", "" }, {});
    // The empty text is needed as the third translated one; the two others alone would be too few.
    row("an empty text is translated", { "", "Nom:", "Nombre:", kStandard }, { "3 across-untranslated" });
}

void TestAcrossCheck::findings()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    const EntryRef entry = tableEntry();
    // Kept in a variable for the whole test, since the lists made by pointers() lead into it.
    const QList<std::optional<LanguageRecord>> records = recordsWith(texts, entry);
    const QList<AcrossFinding> found = checkAcross(pointers(records), standardRecord());
    QCOMPARE(described(found), expected);
    for (const AcrossFinding &finding : found)
        QCOMPARE(finding.entry, entry);
    // A row with a message also expects a finding, and the comparison above has returned if the
    // list differs, so first() has an element.
    if (!message.isEmpty())
        QCOMPARE(found.first().message, message);

    // One member alone gets its own findings, the same as in the whole run.
    for (int member = 0; member < records.size(); ++member) {
        QList<AcrossFinding> own;
        std::copy_if(found.begin(), found.end(), std::back_inserter(own),
            [member](const AcrossFinding &finding) { return finding.member == member; });
        // Limiting the run to one member limits the findings, not the vote: the other members
        // still make up the majority.
        QCOMPARE(checkAcross(pointers(records), standardRecord(), member), own);
    }
}

// Member first, then sections in record order, then index order.
void TestAcrossCheck::ordersByMemberThenRecord()
{
    // Deliberately in neither section nor index order, so that findings in the order of writing
    // would fail.
    const QList<EntryRef> entries { { Section::Messages, 3 }, { Section::Main, 5 }, { Section::Messages, 1 } };
    QList<std::optional<LanguageRecord>> records;
    for (int member = 0; member < 4; ++member) {
        LanguageRecord record = standardRecord();
        // Members 1 and 3 leave out the "!*!" the others have.
        for (const EntryRef &entry : entries)
            record.setEntry(entry.section, entry.index,
                QStringLiteral("Text %1%2").arg(member).arg(member % 2 == 0 ? QStringLiteral(" !*!") : QString()));
        records.append(record);
    }
    // The copy of member 0 breaks the tie: members 0, 2 and 4 have the placeholder, 3 of 5,
    // against 1 and 3.
    records.append(records[0]);
    QList<QString> order;
    for (const AcrossFinding &finding : checkAcross(pointers(records), standardRecord()))
        order.append(QStringLiteral("%1 %2").arg(finding.member).arg(entryDisplayName(finding.entry)));
    QCOMPARE(order,
        QList<QString>({ "1 Main 5", "1 Messages 1", "1 Messages 3", "3 Main 5", "3 Messages 1", "3 Messages 3" }));
}

// Spare and entries beyond the standard record's sections are never compared.
void TestAcrossCheck::comparesOnlyEntriesToTranslate()
{
    QList<std::optional<LanguageRecord>> records;
    // The count is also the first index past the standard section; resizing to it as the last
    // index adds exactly one entry.
    const int beyond = standardRecord().entryCount(Section::Messages);
    for (int member = 0; member < 4; ++member) {
        LanguageRecord record = standardRecord();
        // Three against one, which would be reported in an entry that is compared.
        const QString text = member == 3 ? QStringLiteral("kein") : QStringLiteral("mit !*!");
        record.setEntries(Section::Spare, { text });
        record.resizeSection(Section::Messages, beyond);
        record.setEntry(Section::Messages, beyond, text);
        records.append(record);
    }
    QVERIFY(checkAcross(pointers(records), standardRecord()).isEmpty());
}

void TestAcrossCheck::onlyMemberOutsideTheList()
{
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, QStringLiteral("x"));
    // One record can stand for three members, as the list holds pointers only. Position 3 is
    // inside the list but unread; 4 and -1 are outside it. Each must give an empty result.
    const QList<const LanguageRecord *> records { &record, &record, &record, nullptr };
    QVERIFY(checkAcross(records, standardRecord(), 4).isEmpty());
    QVERIFY(checkAcross(records, standardRecord(), -1).isEmpty());
    QVERIFY(checkAcross(records, standardRecord(), 3).isEmpty());
}

// One entry checked alone gives what the whole run gives: for every member,
// and for one member alone. The entries beside it, the standard text in
// every record, give nothing.
void TestAcrossCheck::oneEntryAlone_data()
{
    // The same rows serve both tests; this one reads just the texts, because the whole run
    // supplies the expected findings.
    findings_data();
}

void TestAcrossCheck::oneEntryAlone()
{
    QFETCH(QStringList, texts);
    const EntryRef entry = tableEntry();
    const QList<std::optional<LanguageRecord>> records = recordsWith(texts, entry);
    const QList<const LanguageRecord *> list = pointers(records);
    QCOMPARE(checkAcrossEntry(list, standardRecord(), entry), checkAcross(list, standardRecord()));
    for (int member = 0; member < records.size(); ++member)
        QCOMPARE(checkAcrossEntry(list, standardRecord(), entry, member), checkAcross(list, standardRecord(), member));
    // The findings belong to the tested entry alone: neither its neighbour nor an entry of another
    // section may show them.
    QVERIFY(checkAcrossEntry(list, standardRecord(), { entry.section, entry.index + 1 }).isEmpty());
    QVERIFY(checkAcrossEntry(list, standardRecord(), { Section::Common, 0 }).isEmpty());
}

// Spare, entries beyond the standard record and members outside the list
// give nothing, as in the whole run.
void TestAcrossCheck::oneEntryWithoutAStandardText()
{
    const int beyond = standardRecord().entryCount(Section::Messages);
    QList<std::optional<LanguageRecord>> records;
    for (int member = 0; member < 4; ++member) {
        LanguageRecord record = standardRecord();
        const QString text = member == 3 ? QStringLiteral("kein") : QStringLiteral("mit !*!");
        record.setEntries(Section::Spare, { text });
        // One index further than in the whole-run test, so the tested entry is not the last of the
        // section.
        record.resizeSection(Section::Messages, beyond + 1);
        record.setEntry(Section::Messages, beyond, text);
        // The same texts in an ordinary entry serve as a control: they give a finding there, so
        // the empty results below come from where the entry stands and not from the texts.
        record.setEntry(Section::Messages, 1, text);
        records.append(record);
    }
    const QList<const LanguageRecord *> list = pointers(records);
    QCOMPARE(described(checkAcrossEntry(list, standardRecord(), { Section::Messages, 1 })),
        QStringList { "3 across-placeholder" });
    QVERIFY(checkAcrossEntry(list, standardRecord(), { Section::Spare, 0 }).isEmpty());
    QVERIFY(checkAcrossEntry(list, standardRecord(), { Section::Messages, beyond }).isEmpty());
    // An index below 0 is answered with no findings, just like one past the end.
    QVERIFY(checkAcrossEntry(list, standardRecord(), { Section::Messages, -1 }).isEmpty());
    QVERIFY(checkAcrossEntry(list, standardRecord(), { Section::Messages, 1 }, 4).isEmpty());
    QVERIFY(checkAcrossEntry(list, standardRecord(), { Section::Messages, 1 }, -1).isEmpty());
}

// A file that repeats an earlier file's language (an older release of it)
// counts in no majority but its own, where it stands in the earlier one's
// place: it swings nothing, and is still judged by the other languages.
void TestAcrossCheck::aLanguageCountsOnce_data()
{
    QTest::addColumn<QStringList>("texts");
    // For each member, the position of the earlier file with the same language, or -1 when there
    // is none.
    QTest::addColumn<QList<int>>("sameLanguageAs");
    QTest::addColumn<QStringList>("expected");
    // Without the list, every file a language of its own.
    QTest::addColumn<QStringList>("asLanguagesOfTheirOwn");
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, const QStringList &texts, const QList<int> &same, const QStringList &expected,
                         const QStringList &asOwn, const QString &message = QString()) {
        QTest::newRow(name) << texts << same << expected << asOwn << message;
    };
    // Member 4 is another file of member 0's language.
    const QList<int> lastRepeatsFirst { -1, -1, -1, -1, 0 };

    // Counted singly, colons win 3 of 5. With member 4 left out it is 2 of 4, a tie; and member 4,
    // judged in place of member 0, agrees with the 3 of 4 that then have a colon.
    row("an old copy makes no majority", { "Name.", "Nom :", "Nombre:", "Имя.", "Name:" }, lastRepeatsFirst, {},
        { "0 across-ending", "3 across-ending" });
    // Both files of the language lack the placeholder. Each is judged against the same three
    // others, so the message says 3 of 4, where separate languages would give 3 of 5.
    row("each language counted once in the message", { "Wert", "Valeur !*!", "Valor !*!", "Знач !*!", "Wert" },
        lastRepeatsFirst, { "0 across-placeholder", "4 across-placeholder" },
        { "0 across-placeholder", "4 across-placeholder" }, R"(the text has no "!*!" where 3 of 4 languages have 1)");
    // Member 0 has the placeholder, but for judging member 4 it steps aside: 1, 2 and 3 against 4
    // makes 3 of 4.
    row("the copy is judged in the place of the first", { "Wert !*!", "Valeur !*!", "Valor !*!", "Знач !*!", "Wert" },
        lastRepeatsFirst, { "4 across-placeholder" }, { "4 across-placeholder" },
        R"(the text has no "!*!" where 3 of 4 languages have 1)");
    // Without the copy's "Wert" just two translated languages remain, too few for a finding;
    // counted singly, 3 of 4 others would be translated.
    row("untranslated: an old copy's translation is no other language's",
        { kStandard, "Valeur", "Valor", kStandard, "Wert" }, lastRepeatsFirst, {},
        { "0 across-untranslated", "3 across-untranslated" });
    // The earlier file of its own language is not one of the others, so 1, 2 and 3 make it 3 of 3.
    row("untranslated: the copy judged in the place of the first", { "Wert", "Valeur", "Valor", "Знач", kStandard },
        lastRepeatsFirst, { "4 across-untranslated" }, { "4 across-untranslated" },
        "the text is still the standard English text where 3 of 3 other languages have it translated");
    // Counted singly, the full stop wins 3 of 5 and the two colons are reported. Counted by
    // language, the colon wins 2 of 3 and all three files with the full stop are reported.
    row("three of one language count once", { "Name.", "Nom:", "Nombre:", "Name.", "Name." }, { -1, -1, -1, 0, 0 },
        { "0 across-ending", "3 across-ending", "4 across-ending" }, { "1 across-ending", "2 across-ending" },
        R"(the text ends with "." where 2 of 3 languages end with ":")");
    // The list has two values for five members; those without a value count as languages of their
    // own, hence 3 of 5.
    row("a list of one record short of the records", { "Name.", "Nom:", "Nombre:", "Имя:", "Name." }, { -1, -1 },
        { "0 across-ending", "4 across-ending" }, { "0 across-ending", "4 across-ending" },
        R"(the text ends with "." where 3 of 5 languages end with ":")");
    // Member 0 cannot be read, so member 4 counts as its language's vote and the total is 4, not
    // 3.
    row("a first that does not read leaves the copy to stand for the language",
        { kUnread, "Nom:", "Nombre:", "Имя:", "Name." }, { -1, -1, -1, -1, 0 }, { "4 across-ending" },
        { "4 across-ending" }, R"(the text ends with "." where 3 of 4 languages end with ":")");
}

void TestAcrossCheck::aLanguageCountsOnce()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, sameLanguageAs);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, asLanguagesOfTheirOwn);
    QFETCH(QString, message);
    const EntryRef entry = tableEntry();
    const QList<std::optional<LanguageRecord>> records = recordsWith(texts, entry);
    const QList<const LanguageRecord *> list = pointers(records);
    // Left out, the list makes each file a language of its own; this is the baseline for what the
    // list changes.
    QCOMPARE(described(checkAcross(list, standardRecord())), asLanguagesOfTheirOwn);
    const QList<AcrossFinding> found = checkAcross(list, standardRecord(), std::nullopt, sameLanguageAs);
    QCOMPARE(described(found), expected);
    if (!message.isEmpty())
        QCOMPARE(found.first().message, message);
    // The single-entry check has to honour the repeated languages just as the whole run does.
    QCOMPARE(checkAcrossEntry(list, standardRecord(), entry, std::nullopt, sameLanguageAs), found);
    // Each member alone, as the editor asks for the open file's.
    for (int member = 0; member < records.size(); ++member) {
        QList<AcrossFinding> own;
        std::copy_if(found.begin(), found.end(), std::back_inserter(own),
            [member](const AcrossFinding &finding) { return finding.member == member; });
        QCOMPARE(checkAcross(list, standardRecord(), member, sameLanguageAs), own);
        QCOMPARE(checkAcrossEntry(list, standardRecord(), entry, member, sameLanguageAs), own);
    }
}

void TestAcrossCheck::textEnding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEnding>("ending");
    QTest::newRow("colon") << "Name:" << TextEnding::Colon;
    // Blanks and line breaks at the end are skipped before the last mark is read.
    QTest::newRow("colon, then blanks") << "Name: \r\n " << TextEnding::Colon;
    QTest::newRow("full-width colon") << "名前：" << TextEnding::Colon;
    QTest::newRow("full stop") << "Done." << TextEnding::Period;
    QTest::newRow("ideographic full stop") << "完了。" << TextEnding::Period;
    QTest::newRow("three dots") << "Open..." << TextEnding::Ellipsis;
    QTest::newRow("ellipsis") << "Open…" << TextEnding::Ellipsis;
    // It takes three dots to make an ellipsis; two are read as a full stop.
    QTest::newRow("two dots") << "Open.." << TextEnding::Period;
    QTest::newRow("question") << "Delete?" << TextEnding::Question;
    QTest::newRow("Arabic question") << "حذف؟" << TextEnding::Question;
    // U+037E looks like a semicolon but is a character of its own.
    QTest::newRow("Greek question mark") << "Διαγραφή\u037e" << TextEnding::Question;
    // An ordinary semicolon is a question mark only after Greek text; after the Latin letter in
    // the next row it is no known ending.
    QTest::newRow("Greek, a semicolon for a question") << "Διαγραφή;" << TextEnding::Question;
    QTest::newRow("semicolon") << "a;" << TextEnding::Other;
    QTest::newRow("exclamation") << "Stop!" << TextEnding::Exclamation;
    QTest::newRow("placeholder") << "Total !*!" << TextEnding::Other;
    // The mark after a placeholder still counts, although the placeholder itself is none.
    QTest::newRow("placeholder, then a mark") << "Total !*!." << TextEnding::Period;
    QTest::newRow("letter") << "Save" << TextEnding::Other;
    // Nothing is left once the blanks are skipped, which must give the same result as an empty
    // text.
    QTest::newRow("blanks only") << " \r\n" << TextEnding::Other;
    QTest::newRow("empty") << "" << TextEnding::Other;
}

void TestAcrossCheck::textEnding()
{
    QFETCH(QString, text);
    QFETCH(TextEnding, ending);
    // The qualifier is needed: inside the class the plain name means this test slot, not the
    // function under test.
    QCOMPARE(orva::textEnding(text), ending);
}

QTEST_GUILESS_MAIN(TestAcrossCheck)
#include "tst_acrosscheck.moc"
