#pragma once

#include "language/languagerecord.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>

#include <optional>

namespace orva {

class LanguageDocument;
class TranslationOverview;

// One row per entry that has a standard text and a cell in the grid, in the
// grid's order: its name ("Messages 29"), the standard English, the text and
// its state (untranslated, the names of its warnings, changed since the last
// save, or since the load before any save). Rows follow each change of a text
// as it is made; only a load, a reading in another code page or a save touches
// all of them.
class EntriesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The translator's note of the entry stands after the columns of the
    // text and its state, in a column of its own (NoteColumn).
    enum Column { EntryColumn, EnglishColumn, TextColumn, StateColumn, ColumnCount, NoteColumn = ColumnCount };
    // What the columns sort by: the grid's order for Entry, the texts as a
    // menu shows them for the others (an access key's "&" read out).
    static constexpr int SortRole = Qt::UserRole;

    EntriesModel(const TranslationOverview &overview, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    EntryRef entryAt(int row) const { return m_entries.at(row); }
    // The row of the entry; nullopt for an entry the list does not hold.
    std::optional<int> rowOf(const EntryRef &entry) const;

    // What the filter asks of a row, without going through QVariant.
    QString englishAt(int row) const;
    QString textAt(int row) const;
    bool isUntranslated(int row) const;
    bool hasWarning(int row) const;
    bool isChanged(int row) const;
    QString stateText(int row) const;
    // From the notes file: whether the entry is marked as needing review,
    // and its note.
    bool needsReview(int row) const;
    QString noteAt(int row) const;
    // Whether any entry of the file has a note.
    bool hasNotes() const;
    // Whether any entry of the file is marked as needing review.
    bool hasNeedsReview() const;

private:
    static int key(const EntryRef &entry) { return int(entry.section) << 16 | entry.index; }
    void rebuild();
    void entryChanged(Section section, int index);
    void allStatesChanged();

    const TranslationOverview &m_overview;
    QPointer<const LanguageDocument> m_document;
    QList<EntryRef> m_entries;
    QHash<int, int> m_rows;
};

// The rows a translator asks to see: those whose English or text holds the
// words typed (as Search matches them, access keys ignored), of the kind
// chosen.
class EntriesFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    enum class Kind { All, Untranslated, Warnings, Changed, NeedsReview };

    explicit EntriesFilter(QObject *parent = nullptr);

    const QString &pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_pattern;
    Kind m_kind = Kind::All;
};

} // namespace orva
