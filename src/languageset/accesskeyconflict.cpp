#include "accesskeyconflict.h"

#include "language/accesskey.h"
#include "language/translated.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>

namespace orva {

namespace {

// The file's size is bounded: a groups file is a few lines a menu.
constexpr qint64 kLargestGroupsFile = 1 << 20;

QString keyName(QChar key)
{
    return key.isNull() ? QStringLiteral("none") : QString(key).toUpper();
}

QString conflictMessage(const EntryRef &entry, const EntryRef &other, QChar key, const ShownTogether &why,
    QChar englishKey, QChar otherEnglishKey)
{
    QString message = QStringLiteral("%1 and %2 both use the key %3 here")
                          .arg(entryDisplayName(entry), entryDisplayName(other), keyName(key));
    if (why.grouped) {
        if (why.englishShares)
            return message + QStringLiteral(", as in the English; %1 shows them together").arg(kAccessKeyGroupsFile);
        return message
            + QStringLiteral("; English uses %1 and %2, and %3 shows them together")
                  .arg(keyName(englishKey), keyName(otherEnglishKey), kAccessKeyGroupsFile);
    }
    return message
        + QStringLiteral("; English uses %1 and %2, and %3 of %4 other languages keep them apart")
              .arg(keyName(englishKey), keyName(otherEnglishKey))
              .arg(why.apart)
              .arg(why.judged);
}

int sectionSlot(Section section)
{
    return int(section);
}

// Where an entry stands in record order: findings are listed so.
std::pair<qsizetype, int> position(const EntryRef &entry)
{
    const auto &order = recordOrder();
    return { std::find(order.begin(), order.end(), entry.section) - order.begin(), entry.index };
}

} // namespace

AccessKeyGroups parseAccessKeyGroups(const QByteArray &bytes)
{
    AccessKeyGroups found;
    found.read = true;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QList<EntryRef> group;
        for (const QString &name : line.split(u',')) {
            const QString trimmed = name.trimmed();
            if (trimmed.isEmpty())
                continue;
            const std::optional<EntryRef> entry = entryFromDisplayName(trimmed);
            if (!entry) {
                found.problems.append(QStringLiteral("%1 line %2: \"%3\" names no entry")
                                          .arg(kAccessKeyGroupsFile)
                                          .arg(number + 1)
                                          .arg(trimmed));
                continue;
            }
            if (!group.contains(*entry))
                group.append(*entry);
        }
        if (group.size() > 1)
            found.groups.append(group);
        else if (!group.isEmpty())
            found.problems.append(QStringLiteral("%1 line %2: a group of one entry says nothing")
                                      .arg(kAccessKeyGroupsFile)
                                      .arg(number + 1));
    }
    return found;
}

AccessKeyGroups readAccessKeyGroups(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QFile file(QDir(folder).filePath(kAccessKeyGroupsFile));
    if (!file.exists())
        return {};
    AccessKeyGroups failed;
    failed.read = true;
    if (!file.open(QIODevice::ReadOnly)) {
        failed.problems.append(QStringLiteral("%1 does not read: %2").arg(kAccessKeyGroupsFile, file.errorString()));
        return failed;
    }
    // A pipe or device put in its place has no size: read up to the bound
    // and refuse a file beyond it rather than take every byte offered.
    const QByteArray bytes = file.read(kLargestGroupsFile + 1);
    if (bytes.size() > kLargestGroupsFile) {
        failed.problems.append(QStringLiteral("%1 is larger than %2 bytes; it is not read")
                                   .arg(kAccessKeyGroupsFile)
                                   .arg(kLargestGroupsFile));
        return failed;
    }
    return parseAccessKeyGroups(bytes);
}

AccessKeyEvidence::AccessKeyEvidence(
    const LanguageRecord &standard, const QList<const LanguageRecord *> &others, AccessKeyGroups groups)
    : m_english(keysOf(standard, standard, false))
    , m_groups(std::move(groups))
{
    for (const LanguageRecord *other : others) {
        if (other)
            m_others.push_back(keysOf(*other, standard, true));
    }
    for (int group = 0; group < m_groups.groups.size(); ++group) {
        for (const EntryRef &entry : std::as_const(m_groups.groups[group])) {
            std::vector<QList<int>> &of = m_groupsOf[sectionSlot(entry.section)];
            if (entry.index >= int(of.size()))
                of.resize(entry.index + 1);
            of[entry.index].append(group);
        }
    }
}

AccessKeyEvidence::Keys AccessKeyEvidence::keysOf(
    const LanguageRecord &record, const LanguageRecord &standard, bool translatedOnly)
{
    Keys keys;
    QString text; // one buffer for every text read
    for (Section section : recordOrder()) {
        const int count = std::min(record.entryCount(section), standard.entryCount(section));
        std::vector<QChar> &list = keys[sectionSlot(section)];
        list.resize(count);
        for (int i = 0; i < count; ++i) {
            record.readEntry(section, i, text);
            if (translatedOnly) {
                const std::optional<QString> standardText = standardTextOf(standard, { section, i });
                if (!isToTranslate(standardText) || !isTranslated(text, *standardText))
                    continue;
            }
            list[i] = accessKeyCharacter(text);
        }
    }
    return keys;
}

QChar AccessKeyEvidence::keyAt(const Keys &keys, const EntryRef &entry)
{
    const std::vector<QChar> &list = keys[sectionSlot(entry.section)];
    return entry.index >= 0 && entry.index < int(list.size()) ? list[entry.index] : QChar();
}

bool AccessKeyEvidence::grouped(const EntryRef &entry, const EntryRef &other) const
{
    const auto groupsOf = [this](const EntryRef &e) -> const QList<int> * {
        const std::vector<QList<int>> &of = m_groupsOf[sectionSlot(e.section)];
        return e.index >= 0 && e.index < int(of.size()) ? &of[e.index] : nullptr;
    };
    const QList<int> *first = groupsOf(entry);
    const QList<int> *second = groupsOf(other);
    if (!first || !second)
        return false;
    return std::any_of(first->begin(), first->end(), [&](int group) { return second->contains(group); });
}

std::optional<ShownTogether> AccessKeyEvidence::together(const EntryRef &entry, const EntryRef &other) const
{
    if (entry == other)
        return std::nullopt;
    const QChar english = keyAt(m_english, entry);
    const QChar otherEnglish = keyAt(m_english, other);
    ShownTogether why { other, grouped(entry, other), !english.isNull() && english == otherEnglish, 0, 0 };
    // The languages are counted for a group too: its findings may name them.
    if (entry.section == other.section) {
        for (const Keys &keys : m_others) {
            const QChar first = keyAt(keys, entry);
            const QChar second = keyAt(keys, other);
            if (first.isNull() || second.isNull())
                continue;
            ++why.judged;
            why.apart += first != second ? 1 : 0;
        }
    }
    if (why.grouped)
        return why;
    if (entry.section != other.section || english.isNull() || otherEnglish.isNull() || why.englishShares)
        return std::nullopt;
    const int same = why.judged - why.apart;
    if (why.judged < kKeyEvidenceLeast || 3 * same > why.judged)
        return std::nullopt;
    return why;
}

QList<ShownTogether> AccessKeyEvidence::shownWith(const EntryRef &entry) const
{
    QList<ShownTogether> found;
    // Entries of its own section, and those of another that a group names.
    const int count = int(m_english[sectionSlot(entry.section)].size());
    for (int i = 0; i < count; ++i) {
        if (std::optional<ShownTogether> why = together(entry, { entry.section, i }))
            found.append(*why);
    }
    for (const QList<EntryRef> &group : m_groups.groups) {
        if (!group.contains(entry))
            continue;
        for (const EntryRef &other : group) {
            if (other.section == entry.section)
                continue;
            const bool listed
                = std::any_of(found.begin(), found.end(), [&](const ShownTogether &why) { return why.other == other; });
            if (!listed)
                found.append(*together(entry, other));
        }
    }
    std::sort(found.begin(), found.end(),
        [](const ShownTogether &a, const ShownTogether &b) { return position(a.other) < position(b.other); });
    return found;
}

QChar AccessKeyEvidence::englishKey(const EntryRef &entry) const
{
    return keyAt(m_english, entry);
}

namespace {

QChar recordKey(const LanguageRecord &texts, const EntryRef &entry, QString &buffer)
{
    if (entry.index < 0 || entry.index >= texts.entryCount(entry.section))
        return {};
    texts.readEntry(entry.section, entry.index, buffer);
    return accessKeyCharacter(buffer);
}

AccessKeyConflict conflict(
    const AccessKeyEvidence &evidence, const EntryRef &entry, QChar key, const ShownTogether &why)
{
    return { entry, why.other, key,
        conflictMessage(entry, why.other, key, why, evidence.englishKey(entry), evidence.englishKey(why.other)),
        !(why.grouped && why.englishShares) };
}

} // namespace

QList<AccessKeyConflict> findAccessKeyConflicts(const AccessKeyEvidence &evidence, const LanguageRecord &texts)
{
    QList<AccessKeyConflict> conflicts;
    QString buffer;
    // Only entries that take one key can conflict: each entry is asked
    // about the others of its section with its key, and about its groups.
    for (Section section : recordOrder()) {
        QHash<QChar, QList<int>> byKey;
        for (int i = 0; i < texts.entryCount(section); ++i) {
            const QChar key = recordKey(texts, { section, i }, buffer);
            if (!key.isNull())
                byKey[key].append(i);
        }
        for (auto same = byKey.cbegin(); same != byKey.cend(); ++same) {
            const QList<int> &entries = *same;
            for (qsizetype a = 0; a < entries.size(); ++a) {
                for (qsizetype b = a + 1; b < entries.size(); ++b) {
                    const EntryRef first { section, entries[a] };
                    const EntryRef second { section, entries[b] };
                    const std::optional<ShownTogether> why = evidence.together(first, second);
                    if (!why)
                        continue;
                    conflicts.append(conflict(evidence, first, same.key(), *why));
                    conflicts.append(conflict(evidence, second, same.key(), *evidence.together(second, first)));
                }
            }
        }
    }
    // Groups may join entries of different sections.
    for (const QList<EntryRef> &group : evidence.groups().groups) {
        for (qsizetype a = 0; a < group.size(); ++a) {
            for (qsizetype b = a + 1; b < group.size(); ++b) {
                const EntryRef &first = group[a];
                const EntryRef &second = group[b];
                if (first.section == second.section)
                    continue;
                const QChar key = recordKey(texts, first, buffer);
                if (key.isNull() || recordKey(texts, second, buffer) != key)
                    continue;
                const bool listed = std::any_of(conflicts.begin(), conflicts.end(),
                    [&](const AccessKeyConflict &c) { return c.entry == first && c.other == second; });
                if (listed)
                    continue;
                conflicts.append(conflict(evidence, first, key, *evidence.together(first, second)));
                conflicts.append(conflict(evidence, second, key, *evidence.together(second, first)));
            }
        }
    }
    std::sort(conflicts.begin(), conflicts.end(), [](const AccessKeyConflict &a, const AccessKeyConflict &b) {
        return std::pair(position(a.entry), position(a.other)) < std::pair(position(b.entry), position(b.other));
    });
    return conflicts;
}

QList<AccessKeyConflict> findAccessKeyConflicts(
    const AccessKeyEvidence &evidence, const LanguageRecord &texts, const EntryRef &entry, QStringView text)
{
    QList<AccessKeyConflict> conflicts;
    const QChar key = accessKeyCharacter(text);
    if (key.isNull())
        return conflicts;
    QString buffer;
    for (const ShownTogether &why : evidence.shownWith(entry)) {
        if (recordKey(texts, why.other, buffer) == key)
            conflicts.append(conflict(evidence, entry, key, why));
    }
    return conflicts;
}

QList<Finding> conflictFindings(const QList<AccessKeyConflict> &conflicts)
{
    QList<Finding> findings;
    findings.reserve(conflicts.size());
    for (const AccessKeyConflict &c : conflicts)
        findings.append({ c.entry, QString(kCheckAccessKeyConflict), c.message, c.warning });
    return findings;
}

} // namespace orva
