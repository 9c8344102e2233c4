#include "languagerecord.h"

#include "languageerror.h"

#include <QtEndian>

namespace orva {

namespace {

struct SectionInfo {
    const char *name;
    const char *heading;
    int builtInUpperBound;
};

// Indexed by Section (record order).
constexpr std::array<SectionInfo, kSectionCount> kSections = { {
    { "Main", "Main", 20 },
    { "Customers", "Customers", 19 },
    { "Suppliers", "Suppliers", 8 },
    { "Products", "Products", 15 },
    { "MainSettings", "Main Settings", 93 },
    { "PrintStyles", "Print Syles", 103 },
    { "Order", "Order", 25 },
    { "Invoice", "Invoice", 36 },
    { "Quote", "Quote", 31 },
    { "Statements", "Statements", 37 },
    { "Calculator", "Calculator", 3 },
    { "FileOpen", "File Open", 18 },
    { "Common", "Common", 42 },
    { "Messages", "Messages", 55 },
    { "PrintText", "Print Text", 20 },
    { "Reports", "Reports", 40 },
    { "Spare", "", 0 },
} };

const SectionInfo &info(Section section)
{
    return kSections[static_cast<std::size_t>(section)];
}

} // namespace

const std::array<Section, kSectionCount> &recordOrder()
{
    // Built once, on the first call. A section's numeric value is its place in the record, which
    // is also what lets info() index the table with it.
    static const std::array<Section, kSectionCount> order = [] {
        std::array<Section, kSectionCount> sections {};
        for (int i = 0; i < kSectionCount; ++i)
            sections[i] = static_cast<Section>(i);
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
    // Spare has an empty heading, so its name stands in and a message never shows a blank.
    const QString heading = sectionHeading(section);
    return heading.isEmpty() ? sectionName(section) : heading;
}

QString entryDisplayName(const EntryRef &entry)
{
    return QStringLiteral("%1 %2").arg(sectionDisplayName(entry.section)).arg(entry.index);
}

std::optional<EntryRef> entryFromDisplayName(QStringView name)
{
    name = name.trimmed();
    const qsizetype space = name.lastIndexOf(u' ');
    if (space <= 0)
        return std::nullopt;
    bool number = false;
    const int index = name.mid(space + 1).toInt(&number);
    const QStringView sectionPart = name.left(space).trimmed();
    if (!number || index < 0)
        return std::nullopt;
    for (Section section : recordOrder()) {
        if (sectionPart.compare(sectionDisplayName(section), Qt::CaseInsensitive) != 0
            && sectionPart.compare(sectionName(section), Qt::CaseInsensitive) != 0)
            continue;
        if (index > builtInUpperBound(section))
            return std::nullopt;
        return EntryRef { section, index };
    }
    return std::nullopt;
}

int builtInUpperBound(Section section)
{
    return info(section).builtInUpperBound;
}

// The last valid index, not a count: 21 entries give 20. An empty section throws instead of
// answering -1.
int LanguageRecord::upperBound(Section section) const
{
    if (!hasEntries(section))
        throw LanguageError(QStringLiteral("Section %1 has no entries").arg(sectionName(section)))
            .withCause(QStringLiteral("Section %1 has no texts at all.").arg(sectionDisplayName(section)));
    return entryCount(section) - 1;
}

// Guards the entry accessors, so an index outside the section becomes an error that names the
// entry before any list is touched.
void LanguageRecord::checkIndex(Section section, int index) const
{
    if (index < 0 || index >= entryCount(section))
        throw LanguageError(QStringLiteral("Entry %1 is outside its section").arg(entryDisplayName({ section, index })),
            EntryRef { section, index });
}

QString LanguageRecord::entry(Section section, int index) const
{
    QString text;
    readEntry(section, index, text);
    return text;
}

// The view takes in the two length bytes: a text of 5 bytes at position 100 gives the 7 bytes from
// 100 to 106. It points into the storage and copies nothing, so it must not outlive those bytes.
QByteArrayView LanguageRecord::storedAt(quint32 position) const
{
    const auto length = qFromLittleEndian<quint16>(m_storage->bytes.constData() + position);
    return QByteArrayView(m_storage->bytes).sliced(position, 2 + length);
}

void LanguageRecord::readEntry(Section section, int index, QString &text) const
{
    checkIndex(section, index);
    const SectionTexts &s = sectionTexts(section);
    // The length bytes are cut off before decoding, and the code page is the one the bytes were
    // read with.
    if (isStored(s, index))
        m_storage->codePage.decodeInto(storedAt(s.stored[index]).sliced(2), text);
    else
        text = s.texts[index];
}

// An empty view tells the writer to encode the text itself, either because it is no longer stored
// or because the target code page differs. A stored text without characters still yields its two
// length bytes, so the two cases cannot be confused.
QByteArrayView LanguageRecord::storedText(Section section, int index, const CodePage &codePage) const
{
    checkIndex(section, index);
    const SectionTexts &s = sectionTexts(section);
    if (!isStored(s, index) || m_storage->codePage.number() != codePage.number())
        return {};
    return storedAt(s.stored[index]);
}

// A quick test that decodes nothing. True means the texts are the same; false means only that this
// was not seen cheaply, so sameEntry() then compares the texts.
bool LanguageRecord::sharesEntry(const LanguageRecord &other, Section section, int index) const
{
    if (index < 0 || index >= entryCount(section) || index >= other.entryCount(section))
        return false;
    const SectionTexts &mine = sectionTexts(section);
    const SectionTexts &theirs = other.sectionTexts(section);
    const bool stored = isStored(mine, index);
    if (stored != other.isStored(theirs, index))
        return false;
    // Positions can be compared only within the same storage: 100 in one file's bytes says nothing
    // about 100 in another's.
    if (stored)
        return m_storage == other.m_storage && mine.stored[index] == theirs.stored[index];
    const QString &text = mine.texts[index];
    const QString &otherText = theirs.texts[index];
    // Copies of a QString share their data until one is changed, so the same address and size mean
    // the same text.
    return text.constData() == otherText.constData() && text.size() == otherText.size();
}

bool LanguageRecord::sameEntry(const LanguageRecord &other, Section section, int index) const
{
    return sharesEntry(other, section, index) || entry(section, index) == other.entry(section, index);
}

QStringList LanguageRecord::entries(Section section) const
{
    const SectionTexts &s = sectionTexts(section);
    if (s.stored.isEmpty())
        return s.texts;
    QStringList texts;
    texts.reserve(s.stored.size());
    for (int i = 0; i < s.stored.size(); ++i)
        texts.append(entry(section, i));
    return texts;
}

void LanguageRecord::setEntry(Section section, int index, const QString &text)
{
    checkIndex(section, index);
    // The same text again leaves it stored, where it costs nothing and
    // writes back as its own bytes.
    if (isStored(sectionTexts(section), index) && entry(section, index) == text)
        return;
    SectionTexts &s = mutableSectionTexts(section);
    // The string list of a stored section is made at its first change, with one slot per entry so
    // that both lists share an index. Setting entry 1 of positions {10, 20, 30} leaves {10,
    // kNotStored, 30} and the new text in slot 1.
    if (!s.stored.isEmpty()) {
        if (s.texts.isEmpty())
            s.texts.resize(s.stored.size());
        s.stored[index] = kNotStored;
    }
    s.texts[index] = text;
}

void LanguageRecord::copyEntry(const LanguageRecord &other, Section section, int index)
{
    checkIndex(section, index);
    other.checkIndex(section, index);
    const SectionTexts &theirs = other.sectionTexts(section);
    SectionTexts &mine = mutableSectionTexts(section);
    // With the same bytes behind both records the position alone is enough, and the entry is
    // stored again. It needs a position list here to go into; otherwise the text is decoded and
    // set.
    if (other.isStored(theirs, index) && m_storage == other.m_storage && !mine.stored.isEmpty()) {
        mine.stored[index] = theirs.stored[index];
        if (!mine.texts.isEmpty())
            mine.texts[index].clear();
        return;
    }
    setEntry(section, index, other.entry(section, index));
}

void LanguageRecord::setEntries(Section section, QStringList texts)
{
    SectionTexts &s = mutableSectionTexts(section);
    // Without positions the strings are the section's only source. The storage stays, as other
    // sections may still read from it.
    s.stored.clear();
    s.texts = std::move(texts);
}

// The positions mean nothing without the bytes they point into: setStorage() must supply these
// before an entry is read.
void LanguageRecord::setStoredEntries(Section section, QList<quint32> positions)
{
    SectionTexts &s = mutableSectionTexts(section);
    s.texts.clear();
    s.stored = std::move(positions);
}

void LanguageRecord::createSection(Section section, int upperBound)
{
    SectionTexts &s = mutableSectionTexts(section);
    // Both lists are emptied first, so that resizing fills the section with empty texts instead of
    // keeping old ones.
    s.texts.clear();
    s.stored.clear();
    resizeSection(section, upperBound);
}

void LanguageRecord::resizeSection(Section section, int upperBound)
{
    if (upperBound < 0)
        throw LanguageError(
            QStringLiteral("Section %1 cannot end at index %2").arg(sectionName(section)).arg(upperBound));
    // Widened before adding 1, so the largest int does not overflow.
    const qsizetype count = qsizetype(upperBound) + 1;
    SectionTexts &s = mutableSectionTexts(section);
    // A section cut short gives its memory back: a file of millions of
    // entries merged down to the editor's few hundred keeps only those.
    const auto resize = [count](auto &list, const auto &fill) {
        // Noted before resizing, when the old size is still known.
        const bool shrinks = count < list.size();
        list.resize(count, fill);
        if (shrinks)
            list.squeeze();
    };
    // New entries are empty texts of their own.
    if (s.stored.isEmpty() || !s.texts.isEmpty() || count > s.stored.size())
        resize(s.texts, QString());
    // Growing 3 stored texts to 5 gives two positions of kNotStored, whose texts are the empty
    // strings added above. Cutting a section whose texts are all still stored needs no string
    // list.
    if (!s.stored.isEmpty())
        resize(s.stored, kNotStored);
}

void LanguageRecord::clear()
{
    m_version.clear();
    for (SectionTexts &s : m_sections) {
        s.texts.clear();
        s.stored.clear();
    }
    // Lets go of this record's share of the bytes; another record that shares them keeps them.
    m_storage.reset();
}

bool LanguageRecord::operator==(const LanguageRecord &other) const
{
    if (m_version != other.m_version)
        return false;
    for (int i = 0; i < kSectionCount; ++i) {
        const auto section = static_cast<Section>(i);
        const int count = entryCount(section);
        // Counts must match before entries are compared, since reading past the shorter section
        // would throw. A stored text and a string of the record's own are equal when they read the
        // same.
        if (count != other.entryCount(section))
            return false;
        for (int index = 0; index < count; ++index) {
            if (!sameEntry(other, section, index))
                return false;
        }
    }
    return true;
}

} // namespace orva
