#include "checks/checks.h"
#include "language/standardtext.h"

#include <QTest>

using namespace orva;

namespace {

// For numbers that CodePage knows, such as 1251 and 1252: the result is dereferenced without a
// test.
CodePage codePage(int number)
{
    return *CodePage::fromNumber(number);
}

// Findings as "check: message", the way they are easiest to read in a table.
QStringList described(const QList<TextFinding> &findings)
{
    QStringList lines;
    for (const TextFinding &finding : findings)
        lines.append(finding.check + QStringLiteral(": ") + finding.message);
    return lines;
}

QStringList described(const QList<Finding> &findings)
{
    QStringList lines;
    // Check and message go in with one arg call, which fills both places at once; one after the
    // other, a percent sign with a digit in the check's name could be taken for a place still to
    // fill.
    for (const Finding &finding : findings)
        lines.append(QStringLiteral("%1 %2: %3: %4")
                         .arg(sectionName(finding.entry.section))
                         .arg(finding.entry.index)
                         .arg(finding.check, finding.message));
    return lines;
}

const QString kUntranslatedLine = QStringLiteral("untranslated: the text is still the standard English text");

QString lostCharacters(int codePage, const QString &characters)
{
    return QStringLiteral("codepage: code page %1 cannot hold %2; saving writes \"?\" for them")
        .arg(codePage)
        .arg(characters);
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

class TestChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textAgainstStandardText_data();
    void textAgainstStandardText();

    void onlyEntriesWithAStandardTextAreChecked();
    void recordFiguresFollowTheEdits();
    void theSameAsTheEnglishOnPurposeIsTranslated();
    void theEnglishChangedSinceTheTranslation_data();
    void theEnglishChangedSinceTheTranslation();
    void recordFindingsInRecordThenIndexOrder();
    void checksAreATable();
};

// Each row names every finding it expects, so it also tests that the other checks stay silent on
// that pair. The values of a row must follow the columns in order and type.
void TestChecks::textAgainstStandardText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("standard");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QStringList>("findings"); // every finding, in the order of the checks

    const QStringList none;

    // untranslated
    QTest::newRow("untranslated: same text") << "&File"
                                             << "&File" << 1252 << QStringList { kUntranslatedLine };
    // Without a letter there is nothing to translate, so the same text is no finding.
    QTest::newRow("untranslated: same text, no letter") << "!*! %"
                                                        << "!*! %" << 1252 << none;
    // The comparison is exact: a change of case alone makes the text a translation.
    // recordFindingsInRecordThenIndexOrder builds on this.
    QTest::newRow("untranslated: differs in case only") << "&file"
                                                        << "&File" << 1252 << none;
    QTest::newRow("untranslated: a digit is no letter") << "1.50"
                                                        << "1.50" << 1252 << none;
    QTest::newRow("untranslated: letters beyond ASCII") << "Größe"
                                                        << "Größe" << 1252 << QStringList { kUntranslatedLine };

    // placeholder
    const QString placeholder = QStringLiteral("placeholder: the text has %1 \"!*!\", the standard text has %2");
    QTest::newRow("placeholder: kept, moved") << "!*! Sekunden"
                                              << "took !*! Seconds" << 1252 << none;
    QTest::newRow("placeholder: lost") << "Sekunden"
                                       << "took !*! Seconds" << 1252 << QStringList { placeholder.arg(0).arg(1) };
    QTest::newRow("placeholder: broken up") << "! *! Sekunden"
                                            << "took !*! Seconds" << 1252 << QStringList { placeholder.arg(0).arg(1) };
    QTest::newRow("placeholder: added") << "Summe !*!"
                                        << "Total" << 1252 << QStringList { placeholder.arg(1).arg(0) };
    QTest::newRow("placeholder: one of two lost") << "!*! und"
                                                  << "!*! and !*!" << 1252 << QStringList { placeholder.arg(1).arg(2) };
    // Once the first "!*!" is counted, only "*!" is left, which is not another; the count is 1
    // against 2.
    QTest::newRow("placeholder: overlapping is one") << "!*!*!"
                                                     << "!*! !*!" << 1252 << QStringList { placeholder.arg(1).arg(2) };

    // accelerator
    const QString noKey = QStringLiteral("accelerator: the text has no access key \"&\", the standard text has one");
    const QString keys = QStringLiteral(
        "accelerator: the text has %1 access keys \"&\", a text can have one (\"&&\" shows an ampersand)");
    QTest::newRow("accelerator: kept") << "&Datei"
                                       << "&File" << 1252 << none;
    QTest::newRow("accelerator: on another letter") << "Da&tei"
                                                    << "&File" << 1252 << none;
    QTest::newRow("accelerator: lost") << "Datei"
                                       << "&File" << 1252 << QStringList { noKey };
    // A pair of ampersands is taken as one ampersand to show, which leaves 0 keys where the
    // standard text has one.
    QTest::newRow("accelerator: && is an ampersand, not a key") << "Ein && Aus"
                                                                << "&File" << 1252 << QStringList { noKey };
    // Read from the left: the first two make an ampersand and the third marks the D, so there is 1
    // key.
    QTest::newRow("accelerator: &&& is an ampersand and a key") << "&&&Datei"
                                                                << "&File" << 1252 << none;
    QTest::newRow("accelerator: && beside a key") << "Ein && &Aus"
                                                  << "On && &Off" << 1252 << none;
    QTest::newRow("accelerator: two") << "&Da&tei"
                                      << "&File" << 1252 << QStringList { keys.arg(2) };
    // More than one key is a finding by itself: the standard text has none here and one in the row
    // above, with the same message.
    QTest::newRow("accelerator: two where the standard has none") << "&A und &B"
                                                                  << "A and B" << 1252 << QStringList { keys.arg(2) };
    QTest::newRow("accelerator: none where the standard has none") << "Rechnung"
                                                                   << "Invoice" << 1252 << none;
    // A missing key is reported when the standard text has one; a standard text with two does not
    // ask for any.
    QTest::newRow("accelerator: none where the standard has two") << "A und B"
                                                                  << "&A and &B" << 1252 << none;

    // linebreaks
    const QString breaks = QStringLiteral("linebreaks: the text has %1, the standard text has %2");
    QTest::newRow("linebreaks: kept") << "Eins\r\nZwei"
                                      << "One\r\nTwo" << 1252 << none;
    QTest::newRow("linebreaks: empty line kept") << "Eins\r\n\r\nZwei"
                                                 << "One\r\n\r\nTwo" << 1252 << none;
    QTest::newRow("linebreaks: lost") << "Eins Zwei"
                                      << "One\r\nTwo" << 1252 << QStringList { breaks.arg("0 line breaks").arg(1) };
    // Only the pair CR LF is counted, so this text has 0.
    QTest::newRow("linebreaks: LF alone is none")
        << "Eins\nZwei"
        << "One\r\nTwo" << 1252 << QStringList { breaks.arg("0 line breaks").arg(1) };
    QTest::newRow("linebreaks: CR LF at the end of the text")
        << "Eins\r\n"
        << "One" << 1252 << QStringList { breaks.arg("1 line break").arg(0) };
    QTest::newRow("linebreaks: CR LF at the end of the standard text")
        << "Eins"
        << "One\r\n"
        << 1252 << QStringList { breaks.arg("0 line breaks").arg(1) };
    QTest::newRow("linebreaks: one more") << "A\r\nB\r\nC"
                                          << "A\r\nBC" << 1252 << QStringList { breaks.arg("2 line breaks").arg(1) };

    // spaces
    const QString textSpace = QStringLiteral("the text %1 with a space, the standard text does not");
    const QString standardSpace = QStringLiteral("the standard text %1 with a space, the text does not");
    QTest::newRow("spaces: trailing kept") << "Auszug für: "
                                           << "Statement for: " << 1252 << none;
    QTest::newRow("spaces: trailing lost")
        << "Auszug für:"
        << "Statement for: " << 1252 << QStringList { "spaces: " + standardSpace.arg("ends") };
    QTest::newRow("spaces: leading added")
        << " Kunde"
        << "Customer" << 1252 << QStringList { "spaces: " + textSpace.arg("begins") };
    // Both ends go into a single finding, the beginning first, joined by a semicolon. Each half
    // says which side has the space, here the text at the beginning and the standard text at the
    // end.
    QTest::newRow("spaces: both ends") << " Kunde"
                                       << "Customer " << 1252
                                       << QStringList { "spaces: " + textSpace.arg("begins") + "; "
                                              + standardSpace.arg("ends") };
    // Which kind of space it is does not matter, so U+00A0 at the end matches the plain one.
    QTest::newRow("spaces: a no-break space is a space") << "Kunde\u00A0"
                                                         << "Customer " << 1252 << none;
    QTest::newRow("spaces: a tab is a space")
        << "\tKunde"
        << "Customer" << 1252 << QStringList { "spaces: " + textSpace.arg("begins") };
    // The CR LF is left to the line break check; were it a space too, this one slip would give two
    // findings.
    QTest::newRow("spaces: a line break is none")
        << "Kunde\r\n"
        << "Customer" << 1252 << QStringList { breaks.arg("1 line break").arg(0) };

    // ending
    const QString ending = QStringLiteral("ending: the standard text ends with \"%1\", the text does not");
    QTest::newRow("ending: colon kept") << "Datum:"
                                        << "Date:" << 1252 << none;
    QTest::newRow("ending: colon after a space") << "Date :"
                                                 << "Date:" << 1252 << none;
    QTest::newRow("ending: colon lost") << "Datum"
                                        << "Date:" << 1252 << QStringList { ending.arg(":") };
    QTest::newRow("ending: dots kept") << "Öffnen..."
                                       << "Open..." << 1252 << none;
    // The single character U+2026 does not pass for three dots, and as the next row shows, in the
    // standard text it asks for nothing.
    QTest::newRow("ending: ... is not …") << "Öffnen…"
                                          << "Open..." << 1252 << QStringList { ending.arg("...") };
    QTest::newRow("ending: … in the standard asks for nothing") << "Öffnen"
                                                                << "Open…" << 1252 << none;
    QTest::newRow("ending: two dots are not three") << "Öffnen.."
                                                    << "Open..." << 1252 << QStringList { ending.arg("...") };
    QTest::newRow("ending: colon before a space kept") << "Auszug für Monat: "
                                                       << "Statement for Month of: " << 1252 << none;
    // The space at the end is passed over when the ending is looked for: before it the standard
    // text has a colon and this text has none. Both end with a space, so the check of spaces is
    // silent.
    QTest::newRow("ending: colon before a space lost")
        << "Auszug für Monat "
        << "Statement for Month of: " << 1252 << QStringList { ending.arg(":") };
    QTest::newRow("ending: space after the colon lost")
        << "Auszug für Monat:"
        << "Statement for Month of: " << 1252 << QStringList { "spaces: " + standardSpace.arg("ends") };
    QTest::newRow("ending: colon where the standard has none") << "Rechnung:"
                                                               << "Invoice" << 1252 << none;

    // codepage
    QTest::newRow("codepage: 1252 holds ä and €") << "Größe in €"
                                                  << "Size in EUR" << 1252 << none;
    QTest::newRow("codepage: 1252 cannot hold CJK")
        << "日本"
        << "Japan" << 1252 << QStringList { lostCharacters(1252, "\"日\", \"本\"") };
    // The Cyrillic word fits and so do the ASCII letters; what is left is listed in the order it
    // appears.
    QTest::newRow("codepage: 1251 cannot hold ö and ß")
        << "Größe Размер"
        << "Size" << 1251 << QStringList { lostCharacters(1251, "\"ö\", \"ß\"") };
    QTest::newRow("codepage: 1251 holds Cyrillic") << "Размер"
                                                   << "Size" << 1251 << none;
    QTest::newRow("codepage: each character named once")
        << "日x日x日"
        << "Japan" << 1252 << QStringList { lostCharacters(1252, "\"日\"") };
    // Nine characters, seven of them distinct: five are named and 7 - 5 = 2 are counted. The
    // repeated ones add nothing.
    QTest::newRow("codepage: five named, the rest counted")
        << "一二三四五六七七一"
        << "Numbers" << 1252
        << QStringList { lostCharacters(1252, "\"一\", \"二\", \"三\", \"四\", \"五\" and 2 more") };
    QString manyCharacters;
    // Runs from U+4E00 over 1000 code units and adds each twice, 2000 characters in all. The first
    // five are named, which leaves 995, not 1995, to count.
    for (char16_t c = u'\u4E00'; c < u'\u4E00' + 1000; ++c)
        manyCharacters += QString(2, QChar(c));
    QTest::newRow("codepage: a thousand distinct characters, each twice")
        << manyCharacters << "Numbers" << 1252
        << QStringList { lostCharacters(1252, "\"一\", \"丁\", \"丂\", \"七\", \"丄\" and 995 more") };
    // Two code units in the string, one character in the finding: the surrogate pair is kept
    // together.
    QTest::newRow("codepage: a character beyond the BMP")
        << "Lachen 😀"
        << "Laugh" << 1252 << QStringList { lostCharacters(1252, "\"😀\"") };
    // A universal character name may not be a surrogate, hence the sum. Without its partner it is
    // no character to show, so the finding has its number without quotes.
    QTest::newRow("codepage: a lone surrogate by its number") << QStringLiteral("x") + QChar(0xD800)
            + QStringLiteral("y") << "Text" << 1252 << QStringList { lostCharacters(1252, "U+D800") };
    // Shown as it is, U+2028 would leave two quotes with nothing to see between them. It is no
    // line break for the check either, as it is not CR LF.
    QTest::newRow("codepage: an invisible character by its number")
        << "a\u2028b"
        << "Text" << 1252 << QStringList { lostCharacters(1252, "U+2028") };

    // empty
    QTest::newRow("empty: empty text") << ""
                                       << "Total !*!:\r\n&Go" << 1252
                                       << QStringList { "empty: the text is empty, the standard text is not" };
    // The one space is both the first and the last character, so the finding has both halves.
    QTest::newRow("empty: a space is not empty")
        << " "
        << "Total" << 1252 << QStringList { "spaces: " + textSpace.arg("begins") + "; " + textSpace.arg("ends") };

    // An empty standard text: nothing is untranslated or empty, the
    // conventions are still compared.
    QTest::newRow("empty standard: empty text") << ""
                                                << "" << 1252 << none;
    QTest::newRow("empty standard: a word") << "Wort"
                                            << "" << 1252 << none;
    // The CR LF at the end is no space and the code page holds it all, so three findings are left:
    // 1 placeholder against 0, 2 keys, 1 line break against 0.
    QTest::newRow("empty standard: conventions")
        << "!*! &A&B\r\n"
        << "" << 1252 << QStringList { placeholder.arg(1).arg(0), keys.arg(2), breaks.arg("1 line break").arg(0) };

    // Several checks on one text, listed in the order of the checks.
    QTest::newRow("several") << " Datei 日"
                             << "&Save !*!\r\nas:" << 1252
                             << QStringList { placeholder.arg(0).arg(1), noKey, breaks.arg("0 line breaks").arg(1),
                                    "spaces: " + textSpace.arg("begins"), ending.arg(":"),
                                    lostCharacters(1252, "\"日\"") };
}

void TestChecks::textAgainstStandardText()
{
    QFETCH(QString, text);
    QFETCH(QString, standard);
    QFETCH(int, codePage);
    QFETCH(QStringList, findings);

    // The fetched variable hides the function of the same name, so the call needs the leading
    // colons.
    const TextChecker checker(::codePage(codePage));
    const QList<TextFinding> found = checker.checkText(text, standard);
    QCOMPARE(described(found), findings);
    for (const TextFinding &finding : found)
        QCOMPARE(finding.warning, finding.check != kCheckUntranslated);
    QCOMPARE(hasWarning(found), !findings.isEmpty() && findings != QStringList { kUntranslatedLine });
    QCOMPARE(isUntranslated(found), findings.contains(kUntranslatedLine));
}

void TestChecks::onlyEntriesWithAStandardTextAreChecked()
{
    const LanguageRecord standard = standardRecord();
    const TextChecker checker(codePage(1252));
    // Would give a finding against any standard text, an empty one included, so no findings at all
    // means that the entry was not checked.
    const QString slip = QStringLiteral(" !*! 日 ");

    QCOMPARE(standardTextOf(standard, { Section::Common, 0 }), QStringView(u"&File"));
    QCOMPARE(described(checker.checkEntry(standard, { Section::Common, 0 }, QStringLiteral("Datei"))),
        QStringList { "accelerator: the text has no access key \"&\", the standard text has one" });

    // Common 22 is empty in the standard record: still a standard text.
    QVERIFY(standardTextOf(standard, { Section::Common, 22 }).has_value());
    QVERIFY(standardTextOf(standard, { Section::Common, 22 })->isEmpty());
    // The three are the placeholder (1 against 0), the spaces at both ends in one finding, and the
    // character that 1252 cannot hold.
    QCOMPARE(checker.checkEntry(standard, { Section::Common, 22 }, slip).size(), 3);

    // Spare, and entries outside the standard sections, have none.
    for (const EntryRef entry : { EntryRef { Section::Spare, 0 }, EntryRef { Section::Spare, 5 },
             EntryRef { Section::Common, 43 }, EntryRef { Section::Calculator, -1 } }) {
        QVERIFY2(!standardTextOf(standard, entry), qPrintable(sectionName(entry.section)));
        QCOMPARE(checker.checkEntry(standard, entry, slip), QList<TextFinding>());
    }

    // A standard record without a section gives that section no standard texts.
    LanguageRecord partial = standard;
    partial.setEntries(Section::Messages, {});
    QVERIFY(!standardTextOf(partial, { Section::Messages, 0 }));
}

// A text the translator marked as the same as the English on purpose is
// translated: no "untranslated" finding, counted with the translated ones.
// Its other findings stay.
void TestChecks::theSameAsTheEnglishOnPurposeIsTranslated()
{
    const LanguageRecord standard = standardRecord();
    const TextChecker checker(codePage(1252));
    const QString english = standard.entry(Section::Common, 0);
    QVERIFY(isUntranslated(checker.checkText(english, english)));
    QVERIFY(!isUntranslated(checker.checkText(english, english, ReviewState::SameAsEnglish)));
    QVERIFY(isUntranslated(checker.checkText(english, english, ReviewState::NeedsReview)));
    QVERIFY(isTranslated(english, english, ReviewState::SameAsEnglish));
    QVERIFY(!isTranslated(english, english, ReviewState::Reviewed));
    QVERIFY(hasWarning(checker.checkText(english + QStringLiteral(" !*!"), english, ReviewState::SameAsEnglish)));

    LanguageNotes notes;
    EntryNotes same;
    same.state = ReviewState::SameAsEnglish;
    notes.setEntry({ Section::Common, 0 }, same);
    notes.setEntry({ Section::Common, 1 }, same);
    EntryNotes review;
    review.state = ReviewState::NeedsReview;
    notes.setEntry({ Section::Common, 2 }, review);
    const RecordChecks without = checker.checkRecord(standard, standard);
    const RecordChecks with = checker.checkRecord(standard, standard, &notes);
    QCOMPARE(with.translated(), without.translated() + 2);
    QCOMPARE(with.warnings, without.warnings);
    QCOMPARE(with.findings.size(), without.findings.size() - 2);
}

void TestChecks::theEnglishChangedSinceTheTranslation_data()
{
    QTest::addColumn<std::optional<QString>>("translatedAgainst");
    QTest::addColumn<QString>("message"); // empty for no finding
    QTest::newRow("not recorded") << std::optional<QString>() << QString();
    QTest::newRow("the same English") << std::optional<QString>(QStringLiteral("&Save as...")) << QString();
    QTest::newRow("other English")
        << std::optional<QString>(QStringLiteral("&Save as"))
        << QStringLiteral("the standard English changed since the text was translated (it was \"&Save as\")");
    QTest::newRow("an English of two lines, shown on one")
        << std::optional<QString>(QStringLiteral("Save\r\nas"))
        << QStringLiteral("the standard English changed since the text was translated (it was \"Save as\")");
    QTest::newRow("only the case") << std::optional<QString>(QStringLiteral("&save as..."))
                                   << QStringLiteral("the standard English changed since the text was translated "
                                                     "(it was \"&save as...\")");
}

// What the notes file says the text was translated against, held to the
// English of now: a warning where they differ, in the record's checks too.
void TestChecks::theEnglishChangedSinceTheTranslation()
{
    QFETCH(std::optional<QString>, translatedAgainst);
    QFETCH(QString, message);
    const QString english = QStringLiteral("&Save as...");
    EntryNotes notes;
    notes.translatedAgainst = translatedAgainst;
    const std::optional<TextFinding> found = englishChangedFinding(notes, english);
    QCOMPARE(found.has_value(), !message.isEmpty());
    if (found) {
        QCOMPARE(found->check, QString(kCheckEnglishChanged));
        QCOMPARE(found->message, message);
        QVERIFY(found->warning);
    }

    // In a record: after the entry's own findings, a warning counted.
    const LanguageRecord standard = standardRecord();
    const EntryRef entry { Section::Main, 1 };
    LanguageRecord record = standard;
    record.setEntry(entry.section, entry.index, QStringLiteral("Bearbeiten:"));
    EntryNotes recorded;
    if (translatedAgainst)
        recorded.translatedAgainst
            = *translatedAgainst == english ? standard.entry(entry.section, entry.index) : *translatedAgainst;
    LanguageNotes all;
    all.setEntry(entry, recorded);
    const TextChecker checker(codePage(1252));
    const RecordChecks without = checker.checkRecord(record, standard);
    const RecordChecks with = checker.checkRecord(record, standard, &all);
    QCOMPARE(with.warnings, without.warnings + (found ? 1 : 0));
    QCOMPARE(with.translated(), without.translated());
    QList<Finding> ofEntry;
    for (const Finding &finding : with.findings) {
        if (finding.entry == entry)
            ofEntry.append(finding);
    }
    QVERIFY(!ofEntry.isEmpty()); // "Bearbeiten:" ends otherwise than its English
    QCOMPARE(ofEntry.last().check == kCheckEnglishChanged, bool(found));
}

void TestChecks::recordFiguresFollowTheEdits()
{
    const LanguageRecord standard = standardRecord();
    const TextChecker checker(codePage(1252));
    // The edits below pile up in this copy, so each step's figures include the steps before it.
    LanguageRecord record = standard;

    struct Step {
        const char *what;
        Section section;
        int index;
        QString text;
        // Total after the step. An emptied text is no longer the standard text and so counts as
        // translated: PrintText 6 takes the figure from 3 to 4. Main 0 set back to "&Orders" takes
        // it from 4 to 3.
        int translated;
        // Total of findings that are warnings, not of texts with one: the edit of Messages 52
        // alone takes it from 0 to 3. In Common 22, where the standard text is empty, two keys add
        // one warning, 4 to 5, while the translated figure stays at 4.
        int warnings;
    };
    // The standard record itself: nothing is translated; Spare and the five
    // empty standard texts are not entries to translate.
    const QList<Step> steps = {
        { "clean translation", Section::Common, 0, QStringLiteral("&Datei"), 1, 0 },
        { "another", Section::Main, 0, QStringLiteral("&Bestellungen"), 2, 0 },
        { "lost the access key", Section::Common, 1, QStringLiteral("Hilfe"), 3, 1 },
        { "back to the standard text", Section::Common, 1, QStringLiteral("&Help"), 2, 0 },
        { "two slips in one text", Section::Messages, 52, QStringLiteral("Fehler: 日"), 3, 3 },
        { "emptied", Section::PrintText, 6, QString(), 4, 4 },
        { "typed into an empty standard entry", Section::Common, 22, QStringLiteral("&A&B"), 4, 5 },
        { "translated back to the standard text", Section::Main, 0, QStringLiteral("&Orders"), 3, 5 },
        { "Spare is not checked", Section::Spare, 0, QStringLiteral("&A&B !*!"), 3, 5 },
    };

    // With the record equal to the standard, each text to translate gives exactly one finding,
    // untranslated, and none is a warning.
    RecordChecks checks = checker.checkRecord(record, standard);
    QCOMPARE(checks.entries, 576);
    QCOMPARE(checks.untranslated, 576);
    QCOMPARE(checks.translated(), 0);
    QCOMPARE(checks.warnings, 0);
    QCOMPARE(checks.findings.size(), 576);

    for (const Step &step : steps) {
        record.setEntry(step.section, step.index, step.text);
        checks = checker.checkRecord(record, standard);
        QVERIFY2(checks.entries == 576, step.what);
        QVERIFY2(checks.translated() == step.translated,
            qPrintable(QStringLiteral("%1: %2 translated").arg(step.what).arg(checks.translated())));
        QVERIFY2(checks.warnings == step.warnings,
            qPrintable(QStringLiteral("%1: %2 warnings").arg(step.what).arg(checks.warnings)));
        QCOMPARE(checks.untranslated + checks.translated(), checks.entries);

        // What the editor keeps per entry adds up to the figures of the record.
        int warnings = 0;
        int untranslated = 0;
        QList<Finding> perEntry;
        // The same walk as expected of checkRecord, section by section and then by index; perEntry
        // is compared as a list, so another order would fail.
        for (Section section : recordOrder()) {
            for (int i = 0; i < record.entryCount(section); ++i) {
                const QList<TextFinding> found = checker.checkEntry(standard, { section, i }, record.entry(section, i));
                untranslated += isUntranslated(found) ? 1 : 0;
                for (const TextFinding &f : found) {
                    warnings += f.warning ? 1 : 0;
                    perEntry.append({ { section, i }, f.check, f.message, f.warning });
                }
            }
        }
        QCOMPARE(warnings, checks.warnings);
        QCOMPARE(untranslated, checks.untranslated);
        QCOMPARE(perEntry, checks.findings);
    }
}

void TestChecks::recordFindingsInRecordThenIndexOrder()
{
    const LanguageRecord standard = standardRecord();
    const TextChecker checker(codePage(1252));

    // Every text translated by swapping its letters' case: the conventions stay.
    LanguageRecord record = standard;
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            QString text = record.entry(section, i);
            // Letters change case and all else stays, so keys, placeholders, line breaks, spaces
            // and endings still match, while a text with letters no longer equals its standard
            // text.
            for (QChar &c : text)
                c = c.isUpper() ? c.toLower() : c.toUpper();
            record.setEntry(section, i, text);
        }
    }
    QCOMPARE(checker.checkRecord(record, standard).findings, QList<Finding>());

    // Edited out of order; Common comes after Main in the record.
    record.setEntry(Section::Common, 3, QStringLiteral("Druckoptionen"));
    record.setEntry(Section::Main, 2, QStringLiteral("Rechnungen 日"));
    // Back to the standard text: the one finding of the five that is no warning.
    record.setEntry(Section::Common, 1, standard.entry(Section::Common, 1));
    record.setEntry(Section::Main, 1, QStringLiteral("&Angebote !*!"));
    // A longer and a shorter section: the extra entries have no standard text.
    record.setEntries(Section::Suppliers, record.entries(Section::Suppliers) + QStringList { "&A&B", "" });
    record.resizeSection(Section::Reports, 9);

    const RecordChecks checks = checker.checkRecord(record, standard);
    // Entered as Common 3, Main 2, Common 1, Main 1, yet listed by section and index, and for Main
    // 2 in the order of the checks. The parentheses keep the macro from taking the commas in the
    // braces for its own.
    QCOMPARE(described(checks.findings),
        (QStringList { "Main 1: placeholder: the text has 1 \"!*!\", the standard text has 0",
            "Main 2: accelerator: the text has no access key \"&\", the standard text has one",
            "Main 2: codepage: code page 1252 cannot hold \"日\"; saving writes \"?\" for them",
            "Common 1: " + kUntranslatedLine,
            "Common 3: accelerator: the text has no access key \"&\", the standard text has one" }));
    // Reports loses 31 entries, one of them the empty Reports 21; the extra
    // Suppliers entries have no standard text.
    QCOMPARE(checks.entries, 576 - 30);
    QCOMPARE(checks.untranslated, 1);
    QCOMPARE(checks.warnings, 4);
}

void TestChecks::checksAreATable()
{
    // A check of the project's own, with a setting of its own, beside two of the defaults.
    const int maxLength = 10;
    // The first is untranslated and the last is empty, as the names compared at the end show.
    QList<Check> checks = { defaultChecks()[0], defaultChecks().back() };
    // The function gives the message, and an empty string means no finding. The limit is captured
    // by value, so the check carries its setting with it.
    checks.append({ QStringLiteral("length"), true, false, [maxLength](const CheckInput &in) {
                       return in.text.size() > maxLength ? QStringLiteral("longer than %1").arg(maxLength) : QString();
                   } });
    checks.append({ QStringLiteral("note"), false, true,
        [](const CheckInput &in) { return in.text.isEmpty() ? QStringLiteral("noted") : QString(); } });
    const TextChecker checker(codePage(1252), checks);

    QCOMPARE(checker.checks().size(), 4);
    QCOMPARE(described(checker.checkText(u"Ein sehr langer Text", u"Text")), QStringList { "length: longer than 10" });
    // Two checks speak, in the order of the table: the default one stands before note.
    QCOMPARE(described(checker.checkText(u"", u"Text")),
        (QStringList { "empty: the text is empty, the standard text is not", "note: noted" }));
    // The check empty asks for a standard text that has something, and noted is no warning.
    QVERIFY(!hasWarning(checker.checkText(u"", u"")));
    QCOMPARE(described(checker.checkText(u"Text", u"Text")), QStringList { kUntranslatedLine });

    // The default table names its checks as the findings carry them.
    QStringList names;
    // The order in this list is the one in which the findings of a text appear, so moving a
    // default check breaks this test and the rows with several findings.
    for (const Check &check : defaultChecks())
        names.append(check.name);
    QCOMPARE(names,
        (QStringList {
            "untranslated", "placeholder", "accelerator", "linebreaks", "spaces", "ending", "codepage", "empty" }));
}

// The checks need no windows, so a core application is enough. The moc file is included because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestChecks)
#include "tst_checks.moc"
