#pragma once

#include <QTableWidget>
#include <QVector>

namespace qs {

// A table of text cells in the manner of a classic string grid. The first `fixedColumns`
// columns are fixed: a second view of the same model (the fixed part) shows them over the
// left edge, so they stay in place when the grid scrolls sideways, and they take no edits.
// Column widths belong to the user: the design widths are applied once, never on a resize.
// Tab and Backtab walk the other columns only; arrow keys and clicks reach every cell.
class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    StringGrid(int rows, int columns, int fixedColumns, QWidget* parent = nullptr);
    ~StringGrid() override;

    using QTableWidget::edit;

    int fixedColumnCount() const { return m_fixedColumns; }
    // The view drawn over the left edge; it shares the grid's model and selection.
    QTableView* fixedPart() const;
    // Width the fixed part covers, from the left edge of the viewport.
    int fixedWidth() const;

    // Applied now, and scaled to fill the grid the first time it is shown (unless that is
    // less than half their sum); later resizes keep whatever widths the columns have.
    void setDesignWidths(const QVector<int>& widths);
    // false: a grid narrower than the design keeps the design widths and scrolls (for columns
    // whose headers would not fit any narrower); wider grids still fill their width.
    void setShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }
    // The largest font of at most `mostPixels` (never below 8) at which every column caption
    // fits its column, with rows to match; chosen again when the design widths are fitted.
    void fitFontToColumns(int mostPixels);
    // One delegate draws the cells of both parts.
    void setCellDelegate(QAbstractItemDelegate* delegate);
    // A fixed cell of the current row: delegates may mark it, so the current row shows
    // in the fixed part too.
    bool isCurrentRowFixedCell(const QModelIndex& index) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Scrolls sideways as little as needed to show columns first..last whole beside the fixed
    // part, starting the view at a column's edge; where they cannot all fit, `first` is shown
    // whole from the fixed part's edge.
    void showColumns(int first, int last);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitDesignWidthsOnce();
    void fitDesignWidths();
    void applyFittedFont();
    int availableWidth() const;
    void syncFixedPart();
    void syncColumns();
    void syncRowHeights();
    void placeFixedPart();

    int m_fixedColumns;
    QTableView* m_fixedPart;
    QVector<int> m_designWidths;
    bool m_designWidthsFitted = false;
    bool m_shrinkToFit = true;
    int m_mostPixelSize = 0; // 0: the font is not the grid's to choose
};

} // namespace qs
