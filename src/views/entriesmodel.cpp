#include "entriesmodel.h"

#include "checks/checks.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "gridorder/gridorder.h"
#include "language/accesskey.h"
#include "search/textmatch.h"

#include <algorithm>

namespace orva {

namespace {

// Line breaks show as a mark, so that every row keeps one line.
QString oneLine(QString text)
{
    // A CR LF pair becomes one mark between spaces, so "one", CR LF, "two" shows as "one ↵ two"; a
    // lone CR or LF is left in.
    text.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
    return text;
}

} // namespace

EntriesModel::EntriesModel(const TranslationOverview &overview, QObject *parent)
    : QAbstractTableModel(parent)
    , m_overview(overview)
    , m_document(overview.document())
{
    if (m_document)
        connect(m_document, &LanguageDocument::entryChanged, this, &EntriesModel::entryChanged);
    // A state or a note changed alone: the row's note and its kind.
    if (m_document)
        connect(m_document, &LanguageDocument::notesChanged, this, [this](Section section, int index) {
            if (const std::optional<int> row = rowOf({ section, index }))
                Q_EMIT dataChanged(this->index(*row, EntryColumn), this->index(*row, NoteColumn));
        });
    // A save makes every text the file's: none is changed any more.
    connect(&overview, &TranslationOverview::changesSaved, this, &EntriesModel::allStatesChanged);
    // The findings follow the text; a load, a reading in another code page
    // and another page for the checks come as one reset.
    connect(&overview, &TranslationOverview::entryFindingsChanged, this, &EntriesModel::entryChanged);
    connect(&overview, &TranslationOverview::reset, this, &EntriesModel::rebuild);
    rebuild();
}

void EntriesModel::rebuild()
{
    // Both structures are emptied and refilled between begin and end, so no view reads one without
    // the other; with no document loaded the model ends empty.
    beginResetModel();
    m_entries.clear();
    m_rows.clear();
    if (m_document && m_document->isLoaded()) {
        const LanguageRecord &texts = m_document->texts();
        // The entries to translate, as the status bar counts them.
        for (Section section : columnOrder()) {
            for (int i = 0; i < texts.entryCount(section); ++i) {
                // The standard text decides whether an entry gets a row, not the document's text,
                // so an edit to a text adds or removes no row here.
                if (!isToTranslate(standardTextOf(m_overview.standard(), { section, i })))
                    continue;
                // Taken before the append, the size is the row the entry is about to get: 0 for
                // the first.
                m_rows.insert(key({ section, i }), int(m_entries.size()));
                m_entries.append({ section, i });
            }
        }
    }
    endResetModel();
}

void EntriesModel::entryChanged(Section section, int index)
{
    const std::optional<int> row = rowOf({ section, index });
    if (row)
        Q_EMIT dataChanged(this->index(*row, TextColumn), this->index(*row, NoteColumn));
}

void EntriesModel::allStatesChanged()
{
    // An empty list has no last row: size minus one would be -1 and the index invalid.
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0, StateColumn), index(int(m_entries.size()) - 1, StateColumn));
}

std::optional<int> EntriesModel::rowOf(const EntryRef &entry) const
{
    const auto found = m_rows.constFind(key(entry));
    if (found == m_rows.constEnd())
        return std::nullopt;
    return *found;
}

int EntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int EntriesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NoteColumn + 1;
}

QString EntriesModel::englishAt(int row) const
{
    // The row counts in this model, not in the filter, and must be in range; a caller holding a
    // filter row maps it to the source first.
    const EntryRef &entry = m_entries.at(row);
    return m_overview.standard().entry(entry.section, entry.index);
}

QString EntriesModel::textAt(int row) const
{
    const EntryRef &entry = m_entries.at(row);
    // The pointer turns null when the document is destroyed, and the text is then empty.
    return m_document ? m_document->text(entry.section, entry.index) : QString();
}

bool EntriesModel::isUntranslated(int row) const
{
    const EntryRef &entry = m_entries.at(row);
    return m_overview.isUntranslated(entry.section, entry.index);
}

bool EntriesModel::hasWarning(int row) const
{
    const EntryRef &entry = m_entries.at(row);
    return m_overview.hasWarning(entry.section, entry.index);
}

bool EntriesModel::isChanged(int row) const
{
    const EntryRef &entry = m_entries.at(row);
    return m_overview.isChanged(entry.section, entry.index);
}

bool EntriesModel::needsReview(int row) const
{
    const EntryRef &entry = m_entries.at(row);
    return m_document && m_document->entryNotes(entry.section, entry.index).state == ReviewState::NeedsReview;
}

QString EntriesModel::noteAt(int row) const
{
    const EntryRef &entry = m_entries.at(row);
    return m_document ? m_document->entryNotes(entry.section, entry.index).note : QString();
}

bool EntriesModel::hasNotes() const
{
    if (!m_document)
        return false;
    const LanguageNotes &notes = m_document->notes();
    const QList<EntryRef> noted = notes.entries();
    return std::any_of(
        noted.cbegin(), noted.cend(), [&notes](const EntryRef &entry) { return !notes.entry(entry).note.isEmpty(); });
}

bool EntriesModel::hasNeedsReview() const
{
    return m_document && needsReviewCount(m_document->notes()) > 0;
}

QString EntriesModel::stateText(int row) const
{
    const EntryRef &entry = m_entries.at(row);
    QStringList parts;
    for (const TextFinding &finding : m_overview.findings(entry.section, entry.index))
        parts.append(finding.check);
    // Comes after the findings; an entry with neither gives an empty string.
    if (isChanged(row))
        parts.append(QStringLiteral("changed"));
    return parts.join(QStringLiteral(", "));
}

QVariant EntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const int row = index.row();
    if (role == SortRole && index.column() == EntryColumn)
        return row; // rows stand in the grid's order
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != SortRole)
        return {};
    switch (index.column()) {
    case EntryColumn:
        return entryDisplayName(m_entries.at(row));
    case EnglishColumn:
        return role == Qt::DisplayRole ? oneLine(englishAt(row))
            : role == SortRole         ? shownText(englishAt(row))
                                       : englishAt(row);
    case TextColumn:
        return role == Qt::DisplayRole ? oneLine(textAt(row))
            : role == SortRole         ? shownText(textAt(row))
                                       : textAt(row);
    case StateColumn:
        return stateText(row);
    case NoteColumn:
        return role == Qt::DisplayRole ? oneLine(noteAt(row)) : noteAt(row);
    default:
        return {};
    }
}

QVariant EntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case EntryColumn:
        return QStringLiteral("Entry");
    case EnglishColumn:
        return QStringLiteral("Standard English");
    case TextColumn:
        return QStringLiteral("Text");
    case StateColumn:
        return QStringLiteral("State");
    case NoteColumn:
        return QStringLiteral("Note");
    default:
        return {};
    }
}

EntriesFilter::EntriesFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(EntriesModel::SortRole);
    // Texts of any language in one order, whatever the desktop's locale:
    // without regard to case, character by character.
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // A row edited out of the kind shown leaves the list at once.
    setDynamicSortFilter(true);
}

void EntriesFilter::setPattern(const QString &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    invalidateRowsFilter();
}

void EntriesFilter::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidateRowsFilter();
}

bool EntriesFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *entries = static_cast<const EntriesModel *>(sourceModel());
    if (!entries)
        return false;
    switch (m_kind) {
    case Kind::All:
        break;
    case Kind::Untranslated:
        if (!entries->isUntranslated(sourceRow))
            return false;
        break;
    case Kind::Warnings:
        if (!entries->hasWarning(sourceRow))
            return false;
        break;
    case Kind::Changed:
        if (!entries->isChanged(sourceRow))
            return false;
        break;
    case Kind::NeedsReview:
        if (!entries->needsReview(sourceRow))
            return false;
        break;
    }
    if (m_pattern.isEmpty())
        return true;
    // As Search matches: any case, access keys left out of the comparison.
    MatchOptions options;
    options.ignoreAmpersand = true;
    return !findMatches(entries->englishAt(sourceRow), m_pattern, options).isEmpty()
        || !findMatches(entries->textAt(sourceRow), m_pattern, options).isEmpty();
}

} // namespace orva
