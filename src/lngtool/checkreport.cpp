#include "checkreport.h"

#include "jsonwriter.h"

#include "checks/consistency.h"
#include "languageset/accesskeyconflict.h"

#include "spelling/spellchecker.h"

#include <algorithm>

namespace orva {

namespace {

// Both ends belong to the range, so callers pass the last index, not the count: 50 and 55 give
// "entries 50 to 55", 55 and 55 give "entry 55".
QString indexRange(int first, int last)
{
    return first == last ? QStringLiteral("entry %1").arg(first)
                         : QStringLiteral("entries %1 to %2").arg(first).arg(last);
}

// What loading the file would do to the section's size.
QString sizeFinding(Section section, int count, int builtIn)
{
    const QString name = sectionName(section);
    // Asked first, or an empty section would pass for a short one that an upgrade fills up.
    if (count == 0)
        return QStringLiteral("%1: no entries; the editor cannot load a file with an empty section").arg(name);
    // With 50 entries where 56 are built in, the added ones are 50 to 55.
    if (count < builtIn)
        return QStringLiteral("%1: %2 entries where the editor has %3; an upgrade adds %4")
            .arg(name)
            .arg(count)
            .arg(builtIn)
            .arg(indexRange(count, builtIn - 1));
    // checkRecord calls this for differing sizes only, so the section has too many entries here.
    // With 58 against 56, entries 56 to 57 are dropped.
    return QStringLiteral("%1: %2 entries where the editor has %3; an upgrade drops %4")
        .arg(name)
        .arg(count)
        .arg(builtIn)
        .arg(indexRange(builtIn, count - 1));
}

} // namespace

void mergeFindings(CheckReport &report, const QList<Finding> &more)
{
    if (more.isEmpty())
        return;
    const auto &order = recordOrder();
    auto position = [&](const Finding &finding) {
        return std::pair(
            std::find(order.begin(), order.end(), finding.entry.section) - order.begin(), finding.entry.index);
    };
    QList<Finding> merged;
    merged.reserve(report.checks.findings.size() + more.size());
    std::merge(report.checks.findings.cbegin(), report.checks.findings.cend(), more.cbegin(), more.cend(),
        std::back_inserter(merged), [&](const Finding &a, const Finding &b) { return position(a) < position(b); });
    report.checks.findings = std::move(merged);
}

CheckReport checkRecord(
    const LanguageRecord &record, const LanguageRecord &standard, const CodePage &codePage, const LanguageNotes *notes)
{
    CheckReport report;
    report.checks = TextChecker(codePage).checkRecord(record, standard, notes);
    QStringList unchanged;
    for (Section section : recordOrder()) {
        const int count = record.entryCount(section);
        const int builtIn = standard.entryCount(section);
        if (count != builtIn)
            report.sizes.append({ section, sizeFinding(section, count, builtIn) });

        int same = 0;
        for (int i = 0; i < std::min(count, builtIn); ++i)
            same += record.sameEntry(standard, section, i) ? 1 : 0;
        unchanged.append(QStringLiteral("%1 %2/%3").arg(sectionName(section)).arg(same).arg(count));
    }
    report.summary = QStringLiteral("Same as the standard English: ") + unchanged.join(QStringLiteral(", "));
    return report;
}

void addSpellingFindings(
    CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard, SpellChecker &checker)
{
    QList<Finding> spelling;
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            const EntryRef entry { section, i };
            const std::optional<QString> standardText = standardTextOf(standard, entry);
            if (!standardText)
                continue;
            for (const SpellingWord &word : checker.misspelledWords(record.entry(section, i), *standardText))
                spelling.append({ entry, QString(kCheckSpelling),
                    QStringLiteral("\"%1\" is not in the %2 dictionary").arg(word.word, checker.dictionary().name),
                    false });
        }
    }
    mergeFindings(report, spelling);
}

void addConsistencyFindings(CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard)
{
    const QList<Finding> inconsistent = ConsistencyCheck(standard).checkRecord(record);
    report.checks.warnings += int(inconsistent.size());
    mergeFindings(report, inconsistent);
}

void addGlossaryFindings(
    CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard, const QList<GlossaryTerm> &terms)
{
    // The code page is no glossary check's business: any will do.
    const TextChecker checker(*CodePage::fromNumber(1252), glossaryChecks(std::make_shared<GlossaryCheck>(terms)));
    QList<Finding> found = checker.checkRecord(record, standard).findings;
    report.checks.warnings += int(found.size());
    mergeFindings(report, found);
}

void leaveOutDismissed(
    CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard, const LanguageNotes &notes)
{
    if (notes.isEmpty())
        return;
    report.checks.findings.removeIf([&](const Finding &finding) {
        const EntryNotes entry = notes.entry(finding.entry);
        if (entry.dismissed.isEmpty())
            return false;
        const std::optional<QString> english = standardTextOf(standard, finding.entry);
        if (!english
            || !isDismissed(entry, finding.check, record.entry(finding.entry.section, finding.entry.index), *english))
            return false;
        ++report.dismissed;
        if (finding.warning)
            --report.checks.warnings;
        return true;
    });
}

QString checkReportText(const CheckReport &report)
{
    QString text;
    auto finding = report.checks.findings.cbegin();
    const auto end = report.checks.findings.cend();
    for (Section section : recordOrder()) {
        for (const CheckReport::SizeFinding &size : report.sizes) {
            if (size.section == section)
                text += size.message + QLatin1Char('\n');
        }
        for (; finding != end && finding->entry.section == section; ++finding) {
            // A conflict the English has too is listed, though it is no warning.
            if (finding->warning || finding->check == kCheckSpelling || finding->check == kCheckAccessKeyConflict)
                text += QStringLiteral("%1: %2: %3\n")
                            .arg(entryDisplayName(finding->entry), finding->check, finding->message);
        }
    }
    text += report.summary + QLatin1Char('\n');
    if (report.dismissed > 0)
        text += QStringLiteral("%1 dismissed\n").arg(report.dismissed);
    return text;
}

QByteArray checkReportJson(const CheckReport &report, const QString &file, int codePage)
{
    // Written by hand: QJsonObject would sort the keys.
    QByteArray json = "{\"file\": " + jsonString(file) + ", \"codepage\": " + QByteArray::number(codePage)
        + ", \"entries\": " + QByteArray::number(report.checks.entries)
        + ", \"translated\": " + QByteArray::number(report.checks.translated())
        + (report.dismissed > 0 ? ", \"dismissed\": " + QByteArray::number(report.dismissed) : QByteArray())
        + ", \"findings\": [";
    bool first = true;
    for (const Finding &finding : report.checks.findings) {
        json += first ? "" : ", ";
        first = false;
        json += "{\"section\": " + jsonString(sectionName(finding.entry.section))
            + ", \"index\": " + QByteArray::number(finding.entry.index) + ", \"check\": " + jsonString(finding.check)
            + ", \"message\": " + jsonString(finding.message) + "}";
    }
    return json + "]}\n";
}

} // namespace orva
