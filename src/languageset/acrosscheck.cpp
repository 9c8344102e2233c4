#include "acrosscheck.h"

#include "checks/checks.h"
#include "language/accesskey.h"
#include "language/translated.h"

#include <algorithm>
#include <functional>

namespace orva {

namespace {

// What the checks compare of one text.
struct Traits {
    int placeholders = 0;
    bool accessKey = false;
    int lineBreaks = 0;
    TextEnding ending = TextEnding::Other;
};

// Where one record stands on an entry.
enum class Standing {
    Absent, // no record, or a record without the entry's section
    Missing, // the section ends before the entry
    Untranslated,
    Empty, // translated as an empty text: the "empty" check's concern
    Compared,
};

struct Majority {
    int value;
    int count;
};

// The value a strict majority of the compared records hold, if any (the
// majority vote: one pass finds the only candidate, a second counts it).
std::optional<Majority> majorityOf(const QList<int> &compared, const std::function<int(int)> &valueOf)
{
    int candidate = 0;
    int lead = 0;
    for (int member : compared) {
        const int value = valueOf(member);
        if (lead == 0) {
            candidate = value;
            lead = 1;
        } else {
            lead += value == candidate ? 1 : -1;
        }
    }
    int count = 0;
    for (int member : compared)
        count += valueOf(member) == candidate ? 1 : 0;
    if (2 * count <= compared.size())
        return std::nullopt;
    return Majority { candidate, count };
}

QString placeholdersText(int count, bool majority)
{
    if (count == 0)
        return majority ? QStringLiteral("none") : QStringLiteral("no \"!*!\"");
    return majority ? QString::number(count) : QStringLiteral("%1 \"!*!\"").arg(count);
}

QString lineBreaksText(int count, bool majority)
{
    if (count == 0)
        return majority ? QStringLiteral("none") : QStringLiteral("no line break");
    if (majority)
        return QString::number(count);
    return QStringLiteral("%1 %2").arg(count).arg(
        count == 1 ? QStringLiteral("line break") : QStringLiteral("line breaks"));
}

QString accessKeyText(bool hasKey, bool majority)
{
    if (majority)
        return hasKey ? QStringLiteral("one") : QStringLiteral("none");
    return hasKey ? QStringLiteral("an access key \"&\"") : QStringLiteral("no access key \"&\"");
}

QString endingText(TextEnding ending)
{
    switch (ending) {
    case TextEnding::Colon:
        return QStringLiteral("with \":\"");
    case TextEnding::Period:
        return QStringLiteral("with \".\"");
    case TextEnding::Ellipsis:
        return QStringLiteral("with \"...\"");
    case TextEnding::Question:
        return QStringLiteral("with \"?\"");
    case TextEnding::Exclamation:
        return QStringLiteral("with \"!\"");
    case TextEnding::Other:
        break;
    }
    return QStringLiteral("without punctuation");
}

QString ofLanguages(const Majority &majority, qsizetype languages)
{
    return QStringLiteral("%1 of %2 languages").arg(majority.count).arg(languages);
}

} // namespace

TextEnding textEnding(QStringView text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.isEmpty() || text.endsWith(kPlaceholder))
        return TextEnding::Other;
    if (text.endsWith(u"...") || text.endsWith(u'\u2026'))
        return TextEnding::Ellipsis;
    switch (text.back().unicode()) {
    case u':':
    case 0xFF1A: // full-width colon
        return TextEnding::Colon;
    case u'.':
    case 0x3002: // ideographic full stop
    case 0xFF0E: // full-width full stop
        return TextEnding::Period;
    case u'?':
    case 0x037E: // Greek question mark
    case 0x061F: // Arabic question mark
    case 0xFF1F: // full-width question mark
        return TextEnding::Question;
    case u'!':
    case 0xFF01: // full-width exclamation mark
        return TextEnding::Exclamation;
    case u';':
        // Greek asks with a semicolon, which code page 1253 writes for the
        // Greek question mark.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Greek; })
            ? TextEnding::Question
            : TextEnding::Other;
    default:
        return TextEnding::Other;
    }
}

namespace {

// Compares one entry at a time across the records, with one set of buffers
// for every entry compared.
class AcrossComparer {
public:
    AcrossComparer(const QList<const LanguageRecord *> &records, std::optional<int> onlyMember,
        const QList<int> &sameLanguageAs, const QList<const LanguageNotes *> &notes)
        : m_records(records)
        , m_notes(notes)
        , m_onlyMember(onlyMember)
        , m_found(records.size())
        , m_standing(records.size())
        , m_traits(records.size())
        , m_standsFor(records.size())
    {
        for (int member = 0; member < records.size(); ++member) {
            int first = member;
            while (first < sameLanguageAs.size() && sameLanguageAs[first] >= 0 && sameLanguageAs[first] < first)
                first = sameLanguageAs[first];
            // A language whose first record does not read stands on the next.
            m_standsFor[member] = records[first] ? first : member;
            m_repeats = m_repeats || m_standsFor[member] != member;
        }
    }

    // Whether onlyMember names a record that reads: with none, nothing is found.
    bool canReport() const
    {
        return !m_onlyMember || (*m_onlyMember >= 0 && *m_onlyMember < m_records.size() && m_records[*m_onlyMember]);
    }

    void compare(const EntryRef &entry, const std::optional<QString> &standardText);

    // Member by member, each in the order its entries were compared.
    QList<AcrossFinding> findings()
    {
        QList<AcrossFinding> findings;
        for (QList<AcrossFinding> &list : m_found)
            findings.append(std::move(list));
        return findings;
    }

private:
    bool reportsOn(int member) const { return !m_onlyMember || *m_onlyMember == member; }
    // Whether the record counts in the majorities of the others: the first
    // record of its language does.
    bool standsForItsLanguage(int member) const { return m_standsFor[member] == member; }
    Standing readStanding(int member, const EntryRef &entry, const QString &standardText);
    void reportUntranslated(const EntryRef &entry, int member, int translated, int withSection);
    // Reports each of the compared records that reportOn takes where it
    // differs from what a strict majority of compared hold.
    void reportDifferences(const EntryRef &entry, const QList<int> &compared, const std::function<bool(int)> &reportOn);

    const QList<const LanguageRecord *> &m_records;
    // The records' notes where given: a text marked as the same as the
    // English is translated.
    const QList<const LanguageNotes *> &m_notes;
    const std::optional<int> m_onlyMember;
    QList<QList<AcrossFinding>> m_found;
    QList<Standing> m_standing;
    QList<Traits> m_traits;
    // The record that counts for each record's language in the majorities:
    // the first of the language, itself for most.
    QList<int> m_standsFor;
    bool m_repeats = false;
    QList<int> m_compared;
    QList<int> m_judging;
    QString m_text; // one buffer for every text read
};

Standing AcrossComparer::readStanding(int member, const EntryRef &entry, const QString &standardText)
{
    const LanguageRecord *record = m_records[member];
    if (!record || !record->hasEntries(entry.section))
        return Standing::Absent;
    if (entry.index >= record->entryCount(entry.section))
        return Standing::Missing;
    record->readEntry(entry.section, entry.index, m_text);
    const LanguageNotes *notes = member < m_notes.size() ? m_notes[member] : nullptr;
    if (!isTranslated(m_text, standardText, notes ? notes->entry(entry).state : ReviewState::None))
        return Standing::Untranslated;
    if (m_text.isEmpty())
        return Standing::Empty;
    m_traits[member]
        = { placeholderCount(m_text), accessKeysOf(m_text).hasKey(), lineBreakCount(m_text), textEnding(m_text) };
    return Standing::Compared;
}

// Untranslated here while most of the others have it translated.
void AcrossComparer::reportUntranslated(const EntryRef &entry, int member, int translated, int withSection)
{
    if (m_standing[member] != Standing::Untranslated || !reportsOn(member) || translated < kAcrossLeastTranslated)
        return;
    const int others = withSection - 1;
    if (2 * translated > others)
        m_found[member].append({ member, entry, QString(kCheckAcrossUntranslated),
            QStringLiteral("the text is still the standard English text where %1 of %2 other "
                           "languages have it translated")
                .arg(translated)
                .arg(others) });
}

void AcrossComparer::compare(const EntryRef &entry, const std::optional<QString> &standardText)
{
    const Section section = entry.section;
    const int index = entry.index;
    if (!isToTranslate(standardText))
        return;
    if (m_onlyMember && index >= m_records[*m_onlyMember]->entryCount(section))
        return;
    const qsizetype count = m_records.size();

    // The records that stand for their language are counted; a record that
    // repeats an earlier one's language is read for its own findings only.
    int withSection = 0;
    int translated = 0;
    m_compared.clear();
    for (int member = 0; member < count; ++member) {
        const Standing standing = readStanding(member, entry, *standardText);
        m_standing[member] = standing;
        if (!standsForItsLanguage(member) || standing == Standing::Absent)
            continue;
        ++withSection;
        if (standing == Standing::Missing || standing == Standing::Untranslated)
            continue;
        ++translated;
        if (standing == Standing::Compared)
            m_compared.append(member);
    }

    for (int member = 0; member < count; ++member) {
        if (standsForItsLanguage(member))
            reportUntranslated(entry, member, translated, withSection);
    }
    reportDifferences(entry, m_compared, [this](int member) { return reportsOn(member); });
    if (!m_repeats)
        return;

    // A record that repeats a language is judged as if it stood for it: by
    // the others and itself, without the first of its language.
    for (int member = 0; member < count; ++member) {
        const int first = m_standsFor[member];
        if (first == member || !reportsOn(member))
            continue;
        const Standing own = m_standing[member];
        const Standing firsts = m_standing[first];
        const bool firstTranslated = firsts == Standing::Empty || firsts == Standing::Compared;
        if (own == Standing::Untranslated) {
            reportUntranslated(entry, member, translated - (firstTranslated ? 1 : 0),
                withSection - (firsts == Standing::Absent ? 0 : 1) + 1);
        } else if (own == Standing::Compared) {
            m_judging.clear();
            for (int other : std::as_const(m_compared)) {
                if (other != first)
                    m_judging.append(other);
            }
            m_judging.append(member);
            reportDifferences(entry, m_judging, [member](int other) { return other == member; });
        }
    }
}

void AcrossComparer::reportDifferences(
    const EntryRef &entry, const QList<int> &compared, const std::function<bool(int)> &reportOn)
{
    if (compared.size() < kAcrossLeastTranslated)
        return;
    if (m_onlyMember && m_standing[*m_onlyMember] != Standing::Compared)
        return;
    const QList<Traits> &traits = m_traits;
    const std::optional<Majority> placeholders
        = majorityOf(compared, [&](int member) { return traits[member].placeholders; });
    const std::optional<Majority> accessKey
        = majorityOf(compared, [&](int member) { return int(traits[member].accessKey); });
    const std::optional<Majority> lineBreaks
        = majorityOf(compared, [&](int member) { return traits[member].lineBreaks; });
    const std::optional<Majority> ending = majorityOf(compared, [&](int member) { return int(traits[member].ending); });
    const qsizetype languages = compared.size();
    for (int member : compared) {
        if (!reportOn(member))
            continue;
        const Traits &own = traits[member];
        QList<AcrossFinding> &list = m_found[member];
        if (placeholders && own.placeholders != placeholders->value)
            list.append({ member, entry, QString(kCheckAcrossPlaceholder),
                QStringLiteral("the text has %1 where %2 have %3")
                    .arg(placeholdersText(own.placeholders, false), ofLanguages(*placeholders, languages),
                        placeholdersText(placeholders->value, true)) });
        if (accessKey && int(own.accessKey) != accessKey->value)
            list.append({ member, entry, QString(kCheckAcrossAccelerator),
                QStringLiteral("the text has %1 where %2 have %3")
                    .arg(accessKeyText(own.accessKey, false), ofLanguages(*accessKey, languages),
                        accessKeyText(accessKey->value != 0, true)) });
        if (lineBreaks && own.lineBreaks != lineBreaks->value)
            list.append({ member, entry, QString(kCheckAcrossLineBreaks),
                QStringLiteral("the text has %1 where %2 have %3")
                    .arg(lineBreaksText(own.lineBreaks, false), ofLanguages(*lineBreaks, languages),
                        lineBreaksText(lineBreaks->value, true)) });
        if (ending && int(own.ending) != ending->value)
            list.append({ member, entry, QString(kCheckAcrossEnding),
                QStringLiteral("the text ends %1 where %2 end %3")
                    .arg(endingText(own.ending), ofLanguages(*ending, languages),
                        endingText(TextEnding(ending->value))) });
    }
}

} // namespace

QList<AcrossFinding> checkAcross(const QList<const LanguageRecord *> &records, const LanguageRecord &standard,
    std::optional<int> onlyMember, const QList<int> &sameLanguageAs, const QList<const LanguageNotes *> &notes)
{
    AcrossComparer comparer(records, onlyMember, sameLanguageAs, notes);
    if (!comparer.canReport())
        return {};
    for (Section section : recordOrder()) {
        for (int index = 0; index < standard.entryCount(section); ++index) {
            const EntryRef entry { section, index };
            comparer.compare(entry, standardTextOf(standard, entry));
        }
    }
    return comparer.findings();
}

QList<AcrossFinding> checkAcrossEntry(const QList<const LanguageRecord *> &records, const LanguageRecord &standard,
    const EntryRef &entry, std::optional<int> onlyMember, const QList<int> &sameLanguageAs,
    const QList<const LanguageNotes *> &notes)
{
    AcrossComparer comparer(records, onlyMember, sameLanguageAs, notes);
    if (!comparer.canReport() || entry.index < 0 || entry.index >= standard.entryCount(entry.section))
        return {};
    comparer.compare(entry, standardTextOf(standard, entry));
    return comparer.findings();
}

} // namespace orva
