#include "languagerecord.h"

#include "languageerror.h"

namespace orva {

namespace {

struct SectionInfo
{
    const char *name;
    const char *heading;
    int gridColumn;
    int builtInUpperBound;
};

// Indexed by Section (record order).
constexpr std::array<SectionInfo, kSectionCount> kSections = {{
    {"Main", "Main", 8, 20},
    {"Customers", "Customers", 5, 19},
    {"Suppliers", "Suppliers", 15, 8},
    {"Products", "Products", 12, 15},
    {"MainSettings", "Main Settings", 9, 93},
    {"PrintStyles", "Print Syles", 11, 103},
    {"Order", "Order", 10, 25},
    {"Invoice", "Invoice", 7, 36},
    {"Quote", "Quote", 13, 31},
    {"Statements", "Statements", 14, 37},
    {"Calculator", "Calculator", 4, 3},
    {"FileOpen", "File Open", 6, 18},
    {"Common", "Common", 1, 42},
    {"Messages", "Messages", 2, 55},
    {"PrintText", "Print Text", 3, 20},
    {"Reports", "Reports", 16, 40},
    {"Spare", "", 0, 0},
}};

const SectionInfo &info(Section section)
{
    return kSections[static_cast<std::size_t>(section)];
}

QString entryName(Section section, int index)
{
    return QStringLiteral("%1 %2").arg(sectionName(section)).arg(index);
}

} // namespace

const std::array<Section, kSectionCount> &recordOrder()
{
    static const std::array<Section, kSectionCount> order = [] {
        std::array<Section, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i)
            sections[i] = static_cast<Section>(i);
        return sections;
    }();
    return order;
}

const std::array<Section, kSectionCount> &columnOrder()
{
    static const std::array<Section, kSectionCount> order = [] {
        std::array<Section, kSectionCount> sections{};
        for (int column = kFirstSectionColumn; column <= kLastSectionColumn; ++column)
            sections[column - 1] = sectionForColumn(column);
        sections[kSectionCount - 1] = Section::Spare;
        return sections;
    }();
    return order;
}

QString sectionName(Section section)
{
    return QString::fromLatin1(info(section).name);
}

QString sectionHeading(Section section)
{
    return QString::fromLatin1(info(section).heading);
}

QString sectionDisplayName(Section section)
{
    const QString heading = sectionHeading(section);
    return heading.isEmpty() ? sectionName(section) : heading;
}

QString entryDisplayName(const EntryRef &entry)
{
    return QStringLiteral("%1 %2").arg(sectionDisplayName(entry.section)).arg(entry.index);
}

int gridColumnOf(Section section)
{
    return info(section).gridColumn;
}

Section sectionForColumn(int column)
{
    for (int i = 0; i < kSectionCount; ++i) {
        if (kSections[i].gridColumn == column && column != 0)
            return static_cast<Section>(i);
    }
    throw LanguageError(QStringLiteral("Grid column %1 shows no section").arg(column));
}

int builtInUpperBound(Section section)
{
    return info(section).builtInUpperBound;
}

int LanguageRecord::upperBound(Section section) const
{
    if (!hasEntries(section))
        throw LanguageError(QStringLiteral("Section %1 has no entries").arg(sectionName(section)))
            .withCause(QStringLiteral("Section %1 has no texts at all.").arg(sectionDisplayName(section)));
    return entryCount(section) - 1;
}

const QString &LanguageRecord::entry(Section section, int index) const
{
    const QStringList &texts = entries(section);
    if (index < 0 || index >= texts.size())
        throw LanguageError(QStringLiteral("Entry %1 is outside its section").arg(entryName(section, index)),
                            EntryRef{section, index});
    return texts[index];
}

void LanguageRecord::setEntry(Section section, int index, const QString &text)
{
    QStringList &texts = mutableEntries(section);
    if (index < 0 || index >= texts.size())
        throw LanguageError(QStringLiteral("Entry %1 is outside its section").arg(entryName(section, index)),
                            EntryRef{section, index});
    texts[index] = text;
}

void LanguageRecord::setEntries(Section section, QStringList texts)
{
    mutableEntries(section) = std::move(texts);
}

void LanguageRecord::createSection(Section section, int upperBound)
{
    QStringList &texts = mutableEntries(section);
    texts.clear();
    resizeSection(section, upperBound);
}

void LanguageRecord::resizeSection(Section section, int upperBound)
{
    if (upperBound < 0)
        throw LanguageError(QStringLiteral("Section %1 cannot end at index %2").arg(sectionName(section)).arg(upperBound));
    mutableEntries(section).resize(qsizetype(upperBound) + 1);
}

void LanguageRecord::clear()
{
    m_version.clear();
    for (QStringList &texts : m_sections)
        texts.clear();
}

} // namespace orva
