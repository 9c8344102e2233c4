#include "consistency.h"

#include "language/translated.h"

#include <QStringList>

#include <algorithm>

namespace orva {

namespace {

// Entries named for each other rendering; a longer list helps nobody.
constexpr int kEntriesNamed = 5;
// Characters of a text quoted in a finding before it is cut short.
constexpr int kQuotedLength = 60;

// A text as a finding quotes it: on one line, a long one cut short.
QString quoted(const QString &text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (line.size() > kQuotedLength)
        line = line.left(kQuotedLength - 3) + QStringLiteral("...");
    return QStringLiteral("\"%1\"").arg(line);
}

// "Customers 2", "Customers 2 and Quote 7", "Main 1, Main 4 and 3 more".
QString entryList(const QList<EntryRef> &entries)
{
    QStringList names;
    for (qsizetype i = 0; i < std::min<qsizetype>(entries.size(), kEntriesNamed); ++i)
        names.append(entryDisplayName(entries[i]));
    if (entries.size() > kEntriesNamed)
        names.append(QStringLiteral("%1 more").arg(entries.size() - kEntriesNamed));
    if (names.size() == 1)
        return names.front();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The translated texts of one English text, each with the entries that hold it.
struct Rendering {
    QString text;
    QList<EntryRef> entries;
};

// Record then index order: sections are numbered in record order.
void sortByEntry(QList<Finding> &findings)
{
    std::sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        return std::pair(int(a.entry.section), a.entry.index) < std::pair(int(b.entry.section), b.entry.index);
    });
}

} // namespace

ConsistencyCheck::ConsistencyCheck(const LanguageRecord &standard)
{
    QHash<QString, int> groupOfText;
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const EntryRef entry { section, i };
            const std::optional<QString> english = standardTextOf(standard, entry);
            if (!isToTranslate(english))
                continue;
            const auto found = groupOfText.constFind(*english);
            if (found == groupOfText.constEnd()) {
                groupOfText.insert(*english, int(m_groups.size()));
                m_groups.append({ *english, { entry } });
            } else {
                m_groups[*found].entries.append(entry);
            }
        }
    }
    // Only English that more than one entry has is checked.
    QList<Group> shared;
    for (Group &group : m_groups) {
        if (group.entries.size() < 2)
            continue;
        for (const EntryRef &entry : std::as_const(group.entries))
            m_groupOf.insert(key(entry), int(shared.size()));
        shared.append(std::move(group));
    }
    m_groups = std::move(shared);
}

QList<Finding> ConsistencyCheck::checkRecord(const LanguageRecord &texts) const
{
    const TextOf textOf = [&texts](const EntryRef &entry) {
        return entry.index < texts.entryCount(entry.section) ? texts.entry(entry.section, entry.index) : QString();
    };
    QList<Finding> findings;
    for (const Group &group : m_groups)
        findings += checkGroup(group, textOf, std::nullopt);
    sortByEntry(findings);
    return findings;
}

QList<EntryRef> ConsistencyCheck::sharing(EntryRef entry) const
{
    const auto group = m_groupOf.constFind(key(entry));
    return group == m_groupOf.constEnd() ? QList<EntryRef>() : m_groups[*group].entries;
}

QList<Finding> ConsistencyCheck::checkSharing(const LanguageRecord &texts, EntryRef entry) const
{
    const auto group = m_groupOf.constFind(key(entry));
    if (group == m_groupOf.constEnd())
        return {};
    return checkGroup(
        m_groups[*group],
        [&texts](const EntryRef &e) {
            return e.index < texts.entryCount(e.section) ? texts.entry(e.section, e.index) : QString();
        },
        std::nullopt);
}

std::optional<TextFinding> ConsistencyCheck::checkTyped(
    const LanguageRecord &texts, EntryRef entry, QStringView text) const
{
    const auto group = m_groupOf.constFind(key(entry));
    if (group == m_groupOf.constEnd())
        return std::nullopt;
    const QString typed = text.toString();
    const QList<Finding> found = checkGroup(
        m_groups[*group],
        [&](const EntryRef &e) {
            if (e == entry)
                return typed;
            return e.index < texts.entryCount(e.section) ? texts.entry(e.section, e.index) : QString();
        },
        entry);
    if (found.isEmpty())
        return std::nullopt;
    return TextFinding { found.front().check, found.front().message, found.front().warning };
}

QList<Finding> ConsistencyCheck::checkGroup(
    const Group &group, const TextOf &textOf, std::optional<EntryRef> only) const
{
    // Renderings in the order their first entry comes in the record.
    QList<Rendering> renderings;
    QHash<QString, qsizetype> renderingOf;
    for (const EntryRef &entry : group.entries) {
        QString text = textOf(entry);
        // An empty text has a check of its own and is no rendering.
        if (text.isEmpty() || !isTranslated(text, group.english))
            continue;
        const auto found = renderingOf.constFind(text);
        if (found == renderingOf.constEnd()) {
            renderingOf.insert(text, renderings.size());
            renderings.append({ std::move(text), { entry } });
        } else {
            renderings[*found].entries.append(entry);
        }
    }
    if (renderings.size() < 2)
        return {};
    // The most frequent first; among as frequent ones, the one that comes first.
    std::stable_sort(renderings.begin(), renderings.end(),
        [](const Rendering &a, const Rendering &b) { return a.entries.size() > b.entries.size(); });
    const bool tie = renderings[0].entries.size() == renderings[1].entries.size();

    QList<Finding> findings;
    for (qsizetype r = tie ? 0 : 1; r < renderings.size(); ++r) {
        QStringList otherwise;
        for (qsizetype other = 0; other < renderings.size(); ++other) {
            if (other != r)
                otherwise.append(QStringLiteral("%1 in %2")
                                     .arg(quoted(renderings[other].text), entryList(renderings[other].entries)));
        }
        const QString message
            = QStringLiteral("%1 is %2").arg(quoted(group.english), otherwise.join(QStringLiteral("; ")));
        for (const EntryRef &entry : std::as_const(renderings[r].entries)) {
            if (!only || *only == entry)
                findings.append({ entry, QString(kCheckInconsistent), message, true });
        }
    }
    sortByEntry(findings);
    return findings;
}

} // namespace orva
