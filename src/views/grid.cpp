#include "grid.h"

#include "gridorder/gridorder.h"

#include "gridmodel.h"
#include "ui/twips.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <stdexcept>
#include <string>

namespace orva {

namespace {

// The grid's own font before the window sets its size.
constexpr char kDesignFontFamily[] = "MS Sans Serif";
constexpr double kDesignFontPoints = 8.25;

[[noreturn]] void throwOutOfRange(const char *what, int value)
{
    throw std::out_of_range(std::string("Grid: ") + what + " " + std::to_string(value) + " is outside the grid");
}

} // namespace

Grid::Grid(QWidget *parent, LanguageDocument *document)
    : QTableView(parent)
    , m_model(new GridModel(document, this))
{
    setModel(m_model);
    // Asked for by name; where the face is missing, font matching picks the nearest one.
    QFont designFont(QString::fromLatin1(kDesignFontFamily));
    designFont.setPointSizeF(kDesignFontPoints);
    setFont(designFont);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setWordWrap(true);
    setTabKeyNavigation(false);
    // TopRow and LeftCol scroll to a cell's exact position.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(1);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { Q_EMIT dblClick(); });

    createFixedColumn();
    // Two rows and two columns until the window lays the grid out.
    setFormatString(QStringLiteral("|"));
    setRows(2);
}

void Grid::createFixedColumn()
{
    m_fixedColumn = new QTableView(this);
    m_fixedColumn->setObjectName(QStringLiteral("fixedColumn"));
    m_fixedColumn->setModel(m_model);
    m_fixedColumn->setSelectionModel(selectionModel());
    m_fixedColumn->setFocusPolicy(Qt::NoFocus);
    m_fixedColumn->setEditTriggers(NoEditTriggers);
    m_fixedColumn->setWordWrap(true);
    m_fixedColumn->setVerticalScrollMode(ScrollPerPixel);
    m_fixedColumn->verticalHeader()->hide();
    m_fixedColumn->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixedColumn->horizontalHeader()->setSectionsClickable(false);
    m_fixedColumn->horizontalHeader()->setHighlightSections(false);
    m_fixedColumn->horizontalHeader()->setMinimumSectionSize(1);
    m_fixedColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixedColumn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixedColumn->setFrameShape(QFrame::NoFrame);
    // Clicks go to the grid beneath, which ignores them on column 0 as before.
    m_fixedColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    viewport()->stackUnder(m_fixedColumn);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == 0) {
            m_fixedColumn->setColumnWidth(0, width);
            placeFixedColumn();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
        [this](int row, int, int height) { m_fixedColumn->setRowHeight(row, height); });
    // The column lays itself out lazily: it takes the grid's range as well
    // as its position, so that it follows at once.
    connect(verticalScrollBar(), &QAbstractSlider::rangeChanged, m_fixedColumn->verticalScrollBar(),
        &QAbstractSlider::setRange);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fixedColumn->verticalScrollBar(),
        &QAbstractSlider::setValue);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int col = 1; col < m_model->columnCount(); ++col)
            m_fixedColumn->setColumnHidden(col, true);
        m_fixedColumn->setColumnWidth(0, columnWidth(0));
        placeFixedColumn();
    });
}

void Grid::placeFixedColumn()
{
    if (!m_fixedColumn)
        return;
    const int frame = frameWidth();
    // Its rows line up with the grid's only under a heading of the same height.
    m_fixedColumn->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_fixedColumn->setGeometry(frame, frame, columnWidth(0), viewport()->height() + horizontalHeader()->height());
    // Its own heading row would size itself to its empty heading; the rows
    // line up only when it is exactly as high as the grid's.
    m_fixedColumn->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_fixedColumn->verticalScrollBar()->setRange(verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    m_fixedColumn->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void Grid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFixedColumn();
}

void Grid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedColumn();
}

void Grid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    // The fixed column stands over the view's left edge, so a cell scrolled
    // to that edge would stand half under it, its heading cut.
    if (!index.isValid() || index.column() == 0 || isColumnHidden(index.column()))
        return;
    const int covered = columnWidth(0) - visualRect(index).left();
    if (covered > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
}

void Grid::setFormatString(const QString &format)
{
    QStringList headings;
    QList<Qt::Alignment> alignments;
    for (QStringView part : QStringView(format).split(u'|')) {
        Qt::Alignment alignment = Qt::AlignLeft;
        if (part.startsWith(u'<')) {
            part = part.mid(1);
        } else if (part.startsWith(u'^')) {
            alignment = Qt::AlignHCenter;
            part = part.mid(1);
        } else if (part.startsWith(u'>')) {
            alignment = Qt::AlignRight;
            part = part.mid(1);
        }
        headings.append(part.toString());
        alignments.append(alignment);
    }
    // A current cell does not survive the change of columns; keep its place.
    const int row = Row();
    m_model->setColumns(headings, alignments);
    if (row < Rows() && Cols() > 1)
        selectionModel()->setCurrentIndex(m_model->index(row - 1, 1), QItemSelectionModel::NoUpdate);
}

int Grid::Cols() const
{
    return m_model->columnCount();
}

int Grid::Rows() const
{
    return m_model->rowCount() + 1;
}

void Grid::setRows(int rows)
{
    if (rows < 1)
        throwOutOfRange("row count", rows);
    m_model->setDataRowCount(rows - 1);
}

QString Grid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return row == 0 ? m_model->heading(col) : m_model->text(row - 1, col);
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    checkCell(row, col);
    if (row == 0)
        m_model->setHeading(col, text);
    else
        m_model->setText(row - 1, col, text);
}

int Grid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void Grid::setRow(int row)
{
    checkTextRow(row);
    moveCurrentCell(row, Col());
}

int Grid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 1;
}

void Grid::setCol(int col)
{
    checkTextCol(col);
    checkTextRow(Row());
    moveCurrentCell(Row(), col);
}

void Grid::moveCurrentCell(int row, int col)
{
    // Setting the current cell scrolls nothing; TopRow and LeftCol do that.
    // Following the cell would pull the view back to the old row or column.
    const bool following = hasAutoScroll();
    setAutoScroll(false);
    setCurrentIndex(m_model->index(row - 1, col));
    setAutoScroll(following);
}

std::optional<EntryRef> Grid::currentEntry() const
{
    const int col = Col();
    if (!isInUse() || col < kFirstSectionColumn || col > kLastSectionColumn || Row() < 1)
        return std::nullopt;
    return EntryRef { sectionForColumn(col), Row() - 1 };
}

QString Grid::Text() const
{
    return TextMatrix(Row(), Col());
}

void Grid::setText(const QString &text)
{
    setTextMatrix(Row(), Col(), text);
}

void Grid::setTopRow(int row)
{
    checkTextRow(row);
    updateGeometries(); // the scroll range follows row changes only lazily
    verticalScrollBar()->setValue(verticalHeader()->sectionPosition(row - 1));
}

void Grid::setLeftCol(int col)
{
    checkTextCol(col);
    updateGeometries();
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(col));
}

void Grid::scrollToTopLeft()
{
    updateGeometries();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

int Grid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        throwOutOfRange("column", col);
    return pixelsToTwipsX(*this, columnWidth(col));
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        throwOutOfRange("column", col);
    setColumnWidth(col, twipsToPixelsX(*this, twips));
}

void Grid::setRowHeightMin(int twips)
{
    m_rowHeightMinTwips = twips;
    const int pixels = twipsToPixelsY(*this, twips);
    for (QHeaderView *header : { verticalHeader(), m_fixedColumn->verticalHeader() }) {
        header->setMinimumSectionSize(pixels);
        header->setDefaultSectionSize(pixels);
    }
}

double Grid::FontSize() const
{
    return font().pointSizeF();
}

void Grid::setFontSize(double points)
{
    QFont sized = font();
    sized.setPointSizeF(points);
    setFont(sized);
}

void Grid::Move(int left, int top, int width, int height)
{
    setGeometry(twipsToPixelsX(*this, left), twipsToPixelsY(*this, top), twipsToPixelsX(*this, width),
        twipsToPixelsY(*this, height));
}

int Grid::Left() const
{
    return pixelsToTwipsX(*this, x());
}

int Grid::Top() const
{
    return pixelsToTwipsY(*this, y());
}

int Grid::Width() const
{
    return pixelsToTwipsX(*this, width());
}

void Grid::setWidth(int twips)
{
    resize(twipsToPixelsX(*this, twips), height());
}

int Grid::Height() const
{
    return pixelsToTwipsY(*this, height());
}

void Grid::setHeight(int twips)
{
    resize(width(), twipsToPixelsY(*this, twips));
}

bool Grid::isModified() const
{
    return m_model->isModified();
}

void Grid::setModified(bool modified)
{
    m_model->setModified(modified);
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyDown(event->key(), event->modifiers());
    // Enter belongs to the editor; the view itself has no use for it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the left button double-clicks; another one just presses again.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void Grid::checkCell(int row, int col) const
{
    if (row < 0 || row >= Rows())
        throwOutOfRange("row", row);
    if (col < 0 || col >= Cols())
        throwOutOfRange("column", col);
}

void Grid::checkTextRow(int row) const
{
    if (row < 1 || row >= Rows())
        throwOutOfRange("row", row);
}

void Grid::checkTextCol(int col) const
{
    if (col < 1 || col >= Cols())
        throwOutOfRange("column", col);
}

} // namespace orva
