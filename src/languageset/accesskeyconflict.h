#pragma once

#include "checks/checks.h"
#include "language/languagerecord.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace orva {

// The name of the check that finds two entries shown together with one
// access key, as its findings carry it.
inline constexpr QLatin1StringView kCheckAccessKeyConflict("accesskey-conflict");
// The file of a folder of languages that names the entries shown together.
inline constexpr QLatin1StringView kAccessKeyGroupsFile("accesskeys.txt");
// Two entries count as shown together from the other languages only once at
// least this many give both an access key.
inline constexpr int kKeyEvidenceLeast = 3;

// The groups of entries that a folder's accesskeys.txt names as shown
// together: one group a line, entry names separated by commas ("Invoice 1,
// Invoice 2, Invoice 10"). Blank lines and lines that begin with "#" say
// nothing. A name of no entry is left out of its group and named among the
// problems ("accesskeys.txt line 3: \"Invoce 2\" names no entry").
struct AccessKeyGroups {
    QList<QList<EntryRef>> groups;
    QStringList problems;
    // Whether a file was read, even one that names nothing.
    bool read = false;
};
// From the file's bytes (UTF-8).
AccessKeyGroups parseAccessKeyGroups(const QByteArray &bytes);
// The folder's accesskeys.txt; none and no problem when there is none. A
// file that does not read is named among the problems.
AccessKeyGroups readAccessKeyGroups(const QString &folder);

// Why two entries count as shown together.
struct ShownTogether {
    EntryRef other;
    // Named in one group of accesskeys.txt; else judged from the languages.
    bool grouped = false;
    // The standard English texts of both have the same key.
    bool englishShares = false;
    // Of the other languages that give both an access key, how many do so
    // and how many of them keep the two apart.
    int judged = 0;
    int apart = 0;
};

// Which entries of a section are shown together, judged from the standard
// English texts, the folder's other languages and its groups: two entries of
// one section whose English texts have different access keys count as shown
// together when at least kKeyEvidenceLeast of the other languages give both
// an access key (each translated in that language; a text still in English
// says nothing about the language's keys) and no more than a third of them
// give both the same key. The entries of one group are shown together
// whatever the languages say. With neither, nothing is shown together.
//
// It reads every record once, when it is made, and keeps only each text's
// key: asking about an entry as its text is typed costs no text read.
class AccessKeyEvidence {
public:
    AccessKeyEvidence() = default;
    // others[i] may be null: a file that takes no part.
    AccessKeyEvidence(
        const LanguageRecord &standard, const QList<const LanguageRecord *> &others, AccessKeyGroups groups);

    // The other languages that take part.
    int languages() const { return int(m_others.size()); }
    const AccessKeyGroups &groups() const { return m_groups; }

    // Whether the two entries count as shown together, and why.
    std::optional<ShownTogether> together(const EntryRef &entry, const EntryRef &other) const;
    // Every entry shown together with the entry, in record order.
    QList<ShownTogether> shownWith(const EntryRef &entry) const;
    // The key of the entry's standard English text; a null QChar for none.
    QChar englishKey(const EntryRef &entry) const;

private:
    // One key per entry of each section, a null QChar for none.
    using Keys = std::array<std::vector<QChar>, kSectionCount>;
    static Keys keysOf(const LanguageRecord &record, const LanguageRecord &standard, bool translatedOnly);
    static QChar keyAt(const Keys &keys, const EntryRef &entry);
    bool grouped(const EntryRef &entry, const EntryRef &other) const;

    Keys m_english;
    std::vector<Keys> m_others;
    AccessKeyGroups m_groups;
    // For each section, each entry's groups by index into m_groups.groups.
    std::array<std::vector<QList<int>>, kSectionCount> m_groupsOf;
};

// One access-key conflict of a record: the entry and another one shown
// together with it take the same key.
struct AccessKeyConflict {
    EntryRef entry;
    EntryRef other;
    QChar key; // case folded
    QString message;
    // A conflict the English has too, in a named group, is listed but asks
    // nothing of the translator.
    bool warning = true;
    bool operator==(const AccessKeyConflict &) const = default;
};

// Every conflict of the record, on each of its two entries: section by
// section in record order, then by entry, then by the other entry.
QList<AccessKeyConflict> findAccessKeyConflicts(const AccessKeyEvidence &evidence, const LanguageRecord &texts);
// The conflicts of one entry were its text the one given (the text typed in
// the edit dialog), the other entries' texts taken from the record.
QList<AccessKeyConflict> findAccessKeyConflicts(
    const AccessKeyEvidence &evidence, const LanguageRecord &texts, const EntryRef &entry, QStringView text);

// As the checks' findings; "as in the English" ones are no warnings.
QList<Finding> conflictFindings(const QList<AccessKeyConflict> &conflicts);

} // namespace orva
