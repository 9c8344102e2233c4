#pragma once

#include "checks.h"

#include "language/languagerecord.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace orva {

// The name of the findings of the consistency check.
inline constexpr QLatin1StringView kCheckInconsistent("inconsistent");

// One English text, one translation: among the translated texts of the
// entries whose standard English is exactly the same, each text that differs
// from the most frequent translation is inconsistent, and the finding names
// the entries that say it otherwise ("\"Address\" is \"Adresse\" in
// Customers 2 and Quote 7"). Where no translation is the most frequent (a
// tie), every translated text of those entries gets it.
//
// Unlike the other checks it reads the whole record, so it keeps the
// entries that share an English text, found once from the standard record:
// a changed text is checked again against the few entries that share its
// English only, cheap enough for every keystroke.
class ConsistencyCheck {
public:
    explicit ConsistencyCheck(const LanguageRecord &standard);

    // Every inconsistent text of the record, in record then index order.
    QList<Finding> checkRecord(const LanguageRecord &texts) const;
    // The entries to translate that share the entry's English, the entry
    // itself included, in record order; empty when no other entry has it.
    QList<EntryRef> sharing(EntryRef entry) const;
    // The findings of the entries that share the entry's English.
    QList<Finding> checkSharing(const LanguageRecord &texts, EntryRef entry) const;
    // The finding the entry would have with the given text, the others as
    // the record holds them: for a text as it is typed.
    std::optional<TextFinding> checkTyped(const LanguageRecord &texts, EntryRef entry, QStringView text) const;

private:
    struct Group {
        QString english;
        QList<EntryRef> entries;
    };
    using TextOf = std::function<QString(const EntryRef &)>;
    static int key(const EntryRef &entry) { return int(entry.section) << 16 | entry.index; }
    QList<Finding> checkGroup(const Group &group, const TextOf &textOf, std::optional<EntryRef> only) const;

    QList<Group> m_groups;
    // The group of each entry that shares its English, by key.
    QHash<int, int> m_groupOf;
};

} // namespace orva
