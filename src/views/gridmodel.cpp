#include "gridmodel.h"

#include "document/languagedocument.h"
#include "document/referencelanguage.h"
#include "document/translationoverview.h"
#include "gridorder/gridorder.h"

#include <QGuiApplication>
#include <QPalette>

namespace orva {

GridModel::GridModel(LanguageDocument *document, QObject *parent)
    : QAbstractTableModel(parent)
    , m_document(document ? document : new LanguageDocument(this))
    , m_ownDocument(!document)
{
    connect(m_document, &LanguageDocument::entryChanged, this, &GridModel::entryChanged);
    // The marks and the tooltip of a state or a note.
    connect(m_document, &LanguageDocument::notesChanged, this, [this](Section section, int index) {
        const int column = gridColumnOf(section);
        if (index >= m_cells.size() || column < kFirstSectionColumn || column >= m_headings.size())
            return;
        const QModelIndex changed = this->index(index, column);
        Q_EMIT dataChanged(changed, changed, { Qt::DecorationRole, Qt::ToolTipRole });
    });
    connect(m_document, &LanguageDocument::loaded, this, &GridModel::documentLoaded);
    connect(m_document, &LanguageDocument::textsReread, this, &GridModel::documentLoaded);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size() || index.column() >= m_headings.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Texts keep their CR LF pairs; the view wants one character per line break.
        QString shown = text(index.row(), index.column());
        if (index.column() == 0 && shown.isEmpty())
            return entryNumber(index.row());
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return shown;
    }
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::ForegroundRole:
        // The fixed column takes no clicks, which would grey its numbers out.
        if (index.column() == 0)
            return QGuiApplication::palette().brush(QPalette::Active, QPalette::WindowText);
        return {};
    case Qt::TextAlignmentRole:
        // Cells are 1200 twips high and mostly hold more than a line: start at the top.
        return QVariant::fromValue(
            Qt::Alignment((m_alignments.at(index.column()) & Qt::AlignHorizontal_Mask) | Qt::AlignTop));
    case Qt::ToolTipRole:
        if (const auto entry = entryAt(index.row(), index.column()))
            return toolTip(*entry);
        return {};
    default:
        if (const auto entry = entryAt(index.row(), index.column()); entry && m_overview)
            return cellState(*entry, role);
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(m_alignments.at(section) | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    // Column 0 is the fixed column: no click makes one of its cells current.
    if (!index.isValid() || index.column() == 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::setColumns(const QStringList &headings, const QList<Qt::Alignment> &alignments)
{
    Q_ASSERT(headings.size() == alignments.size());
    beginResetModel();
    m_headings = headings;
    m_alignments = alignments;
    for (QStringList &row : m_cells)
        row.resize(m_headings.size());
    endResetModel();
}

void GridModel::setHeading(int column, const QString &heading)
{
    m_headings[column] = heading;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setDataRowCount(int rows)
{
    const int current = int(m_cells.size());
    if (rows > current) {
        beginInsertRows({}, current, rows - 1);
        m_cells.reserve(rows);
        while (m_cells.size() < rows)
            m_cells.append(QStringList(m_headings.size()));
        endInsertRows();
    } else if (rows < current) {
        beginRemoveRows({}, rows, current - 1);
        m_cells.resize(rows);
        endRemoveRows();
    }
}

QString GridModel::text(int row, int column) const
{
    if (const auto entry = entryAt(row, column))
        return m_document->text(entry->section, entry->index);
    return m_cells.at(row).at(column);
}

void GridModel::setText(int row, int column, const QString &text)
{
    if (const auto entry = entryAt(row, column)) {
        // The document tells every view, this one included, through entryChanged.
        m_document->setText(entry->section, entry->index, text);
        return;
    }
    QString &cell = m_cells[row][column];
    if (cell == text)
        return;
    cell = text;
    m_modified = true;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
}

bool GridModel::isModified() const
{
    // Shown beside a document, the grid is a view of it: only the
    // document's texts count. A grid of its own counts its own cells too.
    return (m_ownDocument && m_modified) || (m_document && m_document->isModified());
}

void GridModel::setModified(bool modified)
{
    m_modified = modified;
    if (m_document)
        m_document->setModified(modified);
}

QVariant GridModel::entryNumber(int row) const
{
    // Each row of a loaded file is named by its entry's index in the file,
    // the number the editor's messages and lngtool use.
    if (!m_document || !m_document->isLoaded())
        return QString();
    return QString::number(row);
}

QVariant GridModel::toolTip(const EntryRef &entry) const
{
    // The entry's state (its English text and findings), then the reference
    // language's text; the reference's part is rich text, so the state's
    // lines become rich text beside it.
    const QString state = m_overview ? cellState(entry, Qt::ToolTipRole).toString() : QString();
    const QString reference = m_reference ? m_reference->toolTip(entry.section, entry.index) : QString();
    if (reference.isEmpty())
        return state.isEmpty() ? QVariant() : QVariant(state);
    if (state.isEmpty())
        return reference;
    return state.toHtmlEscaped().replace(u'\n', QLatin1String("<br>")) + QLatin1String("<br><br>") + reference;
}

std::optional<EntryRef> GridModel::entryAt(int row, int column) const
{
    // The document may go first when the window closes.
    if (!m_document || column < kFirstSectionColumn || column > kLastSectionColumn || column >= m_headings.size())
        return std::nullopt;
    const Section section = sectionForColumn(column);
    if (!m_document->hasEntry(section, row))
        return std::nullopt;
    return EntryRef { section, row };
}

void GridModel::entryChanged(Section section, int index)
{
    const int column = gridColumnOf(section);
    if (index >= m_cells.size() || column < kFirstSectionColumn || column >= m_headings.size())
        return;
    const QModelIndex changed = this->index(index, column);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
}

void GridModel::documentLoaded()
{
    if (!m_cells.isEmpty() && !m_headings.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_cells.size()) - 1, int(m_headings.size()) - 1));
}

} // namespace orva
