#pragma once

#include <QString>
#include <QStringList>

#include <array>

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
// Grid columns 1 to 16 show one section each; column 0 is the fixed column.
inline constexpr int kFirstSectionColumn = 1;
inline constexpr int kLastSectionColumn = 16;

// Where ORVA puts data into a text; a text that had it must keep it.
inline constexpr QStringView kPlaceholder = u"!*!";

// One entry of a record, by section and zero-based index.
struct EntryRef
{
    Section section;
    int index;
    bool operator==(const EntryRef &) const = default;
};

// Sections in record (file) order.
const std::array<Section, kSectionCount> &recordOrder();
// Sections in grid-column order (columns 1 to 16), then Spare.
const std::array<Section, kSectionCount> &columnOrder();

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
// The grid column that shows the section (1 to 16), or 0 for Spare.
int gridColumnOf(Section section);
// The section shown in a grid column; a column outside 1 to 16 is an error.
Section sectionForColumn(int column);
// The highest index of the section in the built-in record.
int builtInUpperBound(Section section);

// A language: a version text and seventeen sections of texts. A section
// either has entries 0 up to its upper bound (at least one) or none at all.
class LanguageRecord
{
public:
    const QString &version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }

    bool hasEntries(Section section) const { return !entries(section).isEmpty(); }
    // Number of entries; 0 for a section without entries.
    int entryCount(Section section) const { return int(entries(section).size()); }
    // The highest index; an error for a section without entries.
    int upperBound(Section section) const;

    // Read or replace one text; an index outside the section is an error.
    const QString &entry(Section section, int index) const;
    void setEntry(Section section, int index, const QString &text);

    const QStringList &entries(Section section) const
    {
        return m_sections[static_cast<std::size_t>(section)];
    }
    // Replaces the whole section; an empty list leaves it without entries.
    void setEntries(Section section, QStringList texts);

    // Discards the section's texts and gives it bounds 0 to upperBound, all empty.
    void createSection(Section section, int upperBound);
    // Gives the section bounds 0 to upperBound, keeping the texts that fit.
    void resizeSection(Section section, int upperBound);
    // Empty version, every section without entries.
    void clear();

    bool operator==(const LanguageRecord &) const = default;

private:
    QStringList &mutableEntries(Section section)
    {
        return m_sections[static_cast<std::size_t>(section)];
    }

    QString m_version;
    std::array<QStringList, kSectionCount> m_sections;
};

} // namespace orva
