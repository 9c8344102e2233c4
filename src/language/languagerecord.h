#pragma once

#include "codepage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace orva {

// The seventeen sections in record order, which is also their order in a
// language file. Spare is read, merged and written but never shown.
enum class Section {
    Main,
    Customers,
    Suppliers,
    Products,
    MainSettings,
    PrintStyles,
    Order,
    Invoice,
    Quote,
    Statements,
    Calculator,
    FileOpen,
    Common,
    Messages,
    PrintText,
    Reports,
    Spare,
};

inline constexpr int kSectionCount = 17;

// Where ORVA puts data into a text; a text that had it must keep it.
inline constexpr QStringView kPlaceholder = u"!*!";

// One entry of a record, by section and zero-based index.
struct EntryRef {
    Section section;
    int index;
    bool operator==(const EntryRef &) const = default;
};

// Sections in record (file) order.
const std::array<Section, kSectionCount> &recordOrder();

// The record's field name: "Main", "MainSettings", "Spare", ...
QString sectionName(Section section);
// The heading the grid shows: "Main Settings", "Print Syles", ...; empty for Spare.
QString sectionHeading(Section section);
// The section as the editor names it to a person: its heading, or its field
// name for Spare, which has no heading.
QString sectionDisplayName(Section section);
// An entry as the editor and lngtool name it to a person: the section's
// display name and the entry's index in the file, from 0 ("Messages 29").
// The grid's fixed column shows the same index for each row.
QString entryDisplayName(const EntryRef &entry);
// The entry a person's name for it names: entryDisplayName's form, upper and
// lower case alike, the section also by its field name ("MainSettings 4");
// none for a name of no section or an index outside the built-in record.
std::optional<EntryRef> entryFromDisplayName(QStringView name);
// The highest index of the section in the built-in record.
int builtInUpperBound(Section section);

// A language: a version text and seventeen sections of texts. A section
// either has entries 0 up to its upper bound (at least one) or none at all.
//
// A record read from a language file keeps the file's bytes and where each
// text is stored in them, and reads a text from there each time it is asked
// for until it is replaced: a large file costs little more than its bytes,
// and an untouched text writes back as exactly the bytes it was read from.
class LanguageRecord {
public:
    const QString &version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }

    bool hasEntries(Section section) const { return entryCount(section) > 0; }
    // Number of entries; 0 for a section without entries.
    int entryCount(Section section) const
    {
        const SectionTexts &s = sectionTexts(section);
        return int(s.stored.isEmpty() ? s.texts.size() : s.stored.size());
    }
    // The highest index; an error for a section without entries.
    int upperBound(Section section) const;

    // Read or replace one text; an index outside the section is an error.
    QString entry(Section section, int index) const;
    // The same into a string of the caller's, reusing its memory: for loops
    // that read every text of a large file.
    void readEntry(Section section, int index, QString &text) const;
    void setEntry(Section section, int index, const QString &text);
    // Takes the other record's text of the entry, still stored in the bytes
    // both records were read from where the other has it so: it then writes
    // back as those bytes and shares them, as if never replaced.
    void copyEntry(const LanguageRecord &other, Section section, int index);
    // Whether the entry holds the same text in both records; entries still
    // stored in the same bytes are the same without reading them.
    bool sameEntry(const LanguageRecord &other, Section section, int index) const;
    // Whether both records hold the entry's text in one place: the same
    // stored bytes, or one string shared by both. Never reads a text.
    bool sharesEntry(const LanguageRecord &other, Section section, int index) const;

    // Every text of the section, read.
    QStringList entries(Section section) const;
    // Replaces the whole section; an empty list leaves it without entries.
    void setEntries(Section section, QStringList texts);

    // Discards the section's texts and gives it bounds 0 to upperBound, all empty.
    void createSection(Section section, int upperBound);
    // Gives the section bounds 0 to upperBound, keeping the texts that fit.
    void resizeSection(Section section, int upperBound);
    // Empty version, every section without entries.
    void clear();

    bool operator==(const LanguageRecord &other) const;

    // The bytes of a language file and the code page to read them in: where
    // a record read from the file finds its texts.
    struct Storage {
        QByteArray bytes;
        CodePage codePage;
    };
    // Marks an entry whose text is in the storage at the given position (of
    // its two length bytes), not yet read; the reader alone uses these.
    static constexpr quint32 kNotStored = 0xFFFF'FFFF;
    void setStorage(std::shared_ptr<const Storage> storage) { m_storage = std::move(storage); }
    void setStoredEntries(Section section, QList<quint32> positions);
    // The entry's text as stored, length bytes included, when it is still
    // the text read from the storage and that storage is in the code page;
    // empty otherwise.
    QByteArrayView storedText(Section section, int index, const CodePage &codePage) const;

private:
    // texts holds the texts set; stored, when not empty, holds for every
    // entry where its text is stored (or kNotStored for an entry whose text
    // was set). texts stays empty while every text is still stored.
    struct SectionTexts {
        QStringList texts;
        QList<quint32> stored;
    };

    const SectionTexts &sectionTexts(Section section) const { return m_sections[static_cast<std::size_t>(section)]; }
    SectionTexts &mutableSectionTexts(Section section) { return m_sections[static_cast<std::size_t>(section)]; }
    bool isStored(const SectionTexts &s, int index) const
    {
        return !s.stored.isEmpty() && s.stored[index] != kNotStored;
    }
    void checkIndex(Section section, int index) const;
    // The stored text at the position, its two length bytes included.
    QByteArrayView storedAt(quint32 position) const;

    QString m_version;
    std::array<SectionTexts, kSectionCount> m_sections;
    std::shared_ptr<const Storage> m_storage;
};

} // namespace orva
