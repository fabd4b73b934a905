#include "widgets/StringGrid.h"

#include "widgets/StyledFont.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace qs {

namespace {

// The fixed columns, over the grid's left edge. It never scrolls by itself (the grid drives
// its rows), never edits, and hands focus, wheel turns and context menus to the grid.
class FixedPart : public QTableView {
public:
    explicit FixedPart(StringGrid* grid) : QTableView(grid), m_grid(grid) {
        setObjectName(QStringLiteral("StringGridFixedPart"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::ClickFocus);
        setFocusProxy(grid);
        setEditTriggers(NoEditTriggers);
        setTabKeyNavigation(false);
        setAutoScroll(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setCornerButtonEnabled(false);
        verticalHeader()->hide();
    }

protected:
    bool edit(const QModelIndex&, EditTrigger, QEvent*) override { return false; }

    void wheelEvent(QWheelEvent* event) override {
        QWidget* target = m_grid->viewport();
        QWheelEvent forwarded(target->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                              event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                              event->phase(), event->inverted(), event->source(), event->pointingDevice());
        QCoreApplication::sendEvent(target, &forwarded);
        event->setAccepted(forwarded.isAccepted());
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        QWidget* target = m_grid->viewport();
        QContextMenuEvent forwarded(event->reason(), target->mapFromGlobal(event->globalPos()),
                                    event->globalPos(), event->modifiers());
        QCoreApplication::sendEvent(target, &forwarded);
        event->setAccepted(forwarded.isAccepted());
    }

private:
    StringGrid* m_grid;
};

} // namespace

StringGrid::StringGrid(int rows, int columns, int fixedColumns, QWidget* parent)
    : QTableWidget(rows, columns, parent), m_fixedColumns(qMax(0, fixedColumns)), m_fixedPart(nullptr) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells slide under the fixed part pixel by pixel; per-column steps would hide whole columns.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    auto* part = new FixedPart(this);
    m_fixedPart = part;
    part->setModel(model());
    QItemSelectionModel* own = part->selectionModel();
    part->setSelectionModel(selectionModel());
    delete own;
    part->raise();

    // Widths follow in both directions: the user may drag a fixed column in either header.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_fixedColumns) {
            m_fixedPart->setColumnWidth(column, size);
            placeFixedPart();
        }
    });
    connect(part->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_fixedColumns)
            setColumnWidth(column, size);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_fixedPart->setRowHeight(row, size); });
    // New captions (another language) must fit their columns too.
    connect(model(), &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            applyFittedFont();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, part->verticalScrollBar(), &QScrollBar::setValue);
    // The part's range may settle after the grid's; its top row must not stay clamped.
    connect(part->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { m_fixedPart->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { m_fixedPart->viewport()->update(); });
    connect(model(), &QAbstractItemModel::columnsInserted, this, &StringGrid::syncColumns);
    connect(model(), &QAbstractItemModel::columnsRemoved, this, &StringGrid::syncColumns);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &StringGrid::syncRowHeights);
    // Clicks on fixed cells reach the grid's signals (and so cellClicked and friends).
    connect(part, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(part, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(part, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(part, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
    syncColumns();
    syncRowHeights();
}

StringGrid::~StringGrid() {
    // The part borrows the grid's selection model: it goes first.
    delete m_fixedPart;
}

QTableView* StringGrid::fixedPart() const {
    return m_fixedPart;
}

int StringGrid::fixedWidth() const {
    int width = 0;
    for (int column = 0; column < qMin(m_fixedColumns, columnCount()); ++column)
        width += columnWidth(column);
    return qMin(width, viewport()->width());
}

void StringGrid::setDesignWidths(const QVector<int>& widths) {
    m_designWidths = widths;
    m_designWidthsFitted = false;
    for (int column = 0; column < qMin(int(widths.size()), columnCount()); ++column)
        setColumnWidth(column, widths[column]);
    if (isVisible())
        fitDesignWidthsOnce();
    applyFittedFont();
}

void StringGrid::setCellDelegate(QAbstractItemDelegate* delegate) {
    setItemDelegate(delegate);
    syncFixedPart();
}

bool StringGrid::isCurrentRowFixedCell(const QModelIndex& index) const {
    const QModelIndex current = currentIndex();
    return current.isValid() && index.column() < m_fixedColumns && index.row() == current.row();
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QScrollBar* bar = horizontalScrollBar();
    const int before = bar->value();
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    if (index.column() < m_fixedColumns) {
        // The fixed part shows the cell wherever the grid is scrolled to.
        bar->setValue(before);
        return;
    }
    // Bring a cell out from under the fixed part.
    const int left = visualRect(index).left();
    if (left < fixedWidth())
        bar->setValue(bar->value() - (fixedWidth() - left));
}

void StringGrid::showColumns(int first, int last) {
    QHeaderView* header = horizontalHeader();
    if (first < 0 || last < first || last >= columnCount())
        return;
    const int left = header->sectionPosition(first);
    const int right = header->sectionPosition(last) + header->sectionSize(last);
    // The scroll offsets that show [left, right) between the fixed part and the right edge.
    const int least = right - viewport()->width();
    const int most = left - fixedWidth();
    QScrollBar* bar = horizontalScrollBar();
    int offset = least > most ? most : qBound(least, bar->value(), most);
    // A column cut at the fixed part's edge shows the tail of its text (".0000" of "3.0000"):
    // the view starts at a column's edge instead, where the scroll range allows.
    for (int column = m_fixedColumns; column <= first; ++column) {
        const int start = header->sectionPosition(column) - fixedWidth();
        if (!isColumnHidden(column) && start >= offset) {
            offset = start;
            break;
        }
    }
    bar->setValue(qMin(offset, bar->maximum()));
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && index.column() < m_fixedColumns)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    if (!next.isValid() || next.column() >= m_fixedColumns || m_fixedColumns >= columnCount())
        return next;
    // Tab and Backtab walk the cells that take data, as in a classic grid (and so does the
    // editor's Tab, which opens the next cell).
    if (action == MoveNext)
        return model()->index(next.row(), m_fixedColumns);
    if (action == MovePrevious) {
        const int row = currentIndex().row() > 0 ? currentIndex().row() - 1 : rowCount() - 1;
        return model()->index(row, columnCount() - 1);
    }
    return next;
}

void StringGrid::updateGeometries() {
    QTableWidget::updateGeometries();
    placeFixedPart();
}

void StringGrid::showEvent(QShowEvent* event) {
    QTableWidget::showEvent(event);
    syncFixedPart();
    fitDesignWidthsOnce();
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // Only a grid shown at no width at all still waits for its first layout here.
    if (isVisible())
        fitDesignWidthsOnce();
}

void StringGrid::fitDesignWidthsOnce() {
    if (m_designWidthsFitted || m_designWidths.isEmpty())
        return;
    if (availableWidth() <= 0)
        return;
    m_designWidthsFitted = true;
    fitDesignWidths();
    applyFittedFont();
}

void StringGrid::fitDesignWidths() {
    int available = availableWidth();
    const int columns = qMin(int(m_designWidths.size()), columnCount());
    for (int column = columns; column < columnCount(); ++column)
        available -= columnWidth(column);
    int total = 0;
    for (int column = 0; column < columns; ++column)
        total += m_designWidths[column];
    // Far narrower than the design, the columns would be unreadable: they keep the design
    // widths and the grid scrolls.
    if (total <= 0 || available * 2 < total || (!m_shrinkToFit && available < total))
        return;
    // The header would widen a column below its minimum anyway; the last column evens out.
    const int least = horizontalHeader()->minimumSectionSize();
    int used = 0;
    for (int column = 0; column < columns; ++column) {
        const int width =
            column + 1 < columns ? available * m_designWidths[column] / total : available - used;
        setColumnWidth(column, qMax(least, width));
        used += qMax(least, width);
    }
}

void StringGrid::fitFontToColumns(int mostPixels) {
    m_mostPixelSize = qMax(8, mostPixels);
    applyFittedFont();
}

void StringGrid::applyFittedFont() {
    if (m_mostPixelSize <= 0)
        return;
    QHeaderView* header = horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QFont font = this->font();
    int size = m_mostPixelSize;
    for (; size > 8; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (int column = 0; column < columnCount() && fits; ++column) {
            const QTableWidgetItem* caption = horizontalHeaderItem(column);
            fits = isColumnHidden(column) || !caption ||
                   metrics.horizontalAdvance(caption->text()) + margins <= columnWidth(column);
        }
        if (fits)
            break;
    }
    font.setPixelSize(size);
    SetFontThroughout(this, font);
    const int rowHeight = QFontMetrics(font).height() + 4;
    // The minimum first: a default below the old minimum would not take.
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    syncRowHeights();
}

int StringGrid::availableWidth() const {
    int width = viewport()->width();
    // Right after showing, the scroll bar a long table needs may not be placed yet.
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    const bool needed =
        policy == Qt::ScrollBarAlwaysOn ||
        (policy == Qt::ScrollBarAsNeeded && verticalHeader()->length() > viewport()->height());
    if (needed && !verticalScrollBar()->isVisibleTo(this))
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return width;
}

void StringGrid::syncFixedPart() {
    QTableView* part = m_fixedPart;
    part->setSelectionMode(selectionMode());
    part->setSelectionBehavior(selectionBehavior());
    part->setShowGrid(showGrid());
    part->setGridStyle(gridStyle());
    part->setWordWrap(wordWrap());
    part->setTextElideMode(textElideMode());
    part->setVerticalScrollMode(verticalScrollMode());
    part->setAlternatingRowColors(alternatingRowColors());
    QHeaderView* header = part->horizontalHeader();
    header->setVisible(!horizontalHeader()->isHidden());
    header->setHighlightSections(horizontalHeader()->highlightSections());
    header->setDefaultAlignment(horizontalHeader()->defaultAlignment());
    header->setMinimumSectionSize(horizontalHeader()->minimumSectionSize());
    if (part->itemDelegate() != itemDelegate()) {
        part->setItemDelegate(itemDelegate());
        // Only the grid edits: the part must not take the shared delegate's editor signals.
        disconnect(itemDelegate(), nullptr, part, nullptr);
    }
    syncColumns();
    syncRowHeights();
    placeFixedPart();
}

void StringGrid::syncColumns() {
    QHeaderView* header = m_fixedPart->horizontalHeader();
    for (int column = 0; column < columnCount(); ++column) {
        const bool fixed = column < m_fixedColumns;
        m_fixedPart->setColumnHidden(column, !fixed || isColumnHidden(column));
        if (fixed) {
            header->setSectionResizeMode(column, horizontalHeader()->sectionResizeMode(column));
            m_fixedPart->setColumnWidth(column, columnWidth(column));
        }
    }
    placeFixedPart();
}

void StringGrid::syncRowHeights() {
    QHeaderView* header = m_fixedPart->verticalHeader();
    header->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    header->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    for (int row = 0; row < rowCount(); ++row) {
        m_fixedPart->setRowHidden(row, isRowHidden(row));
        if (m_fixedPart->rowHeight(row) != rowHeight(row))
            m_fixedPart->setRowHeight(row, rowHeight(row));
    }
}

void StringGrid::placeFixedPart() {
    if (!m_fixedPart)
        return;
    const QRect area = viewport()->geometry();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    if (headerHeight > 0)
        m_fixedPart->horizontalHeader()->setFixedHeight(headerHeight);
    const int width = fixedWidth();
    m_fixedPart->setGeometry(area.left(), area.top() - headerHeight, width, area.height() + headerHeight);
    m_fixedPart->setVisible(width > 0);
    m_fixedPart->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

} // namespace qs
