#pragma once

#include "widgets/BandedGrid.h"

#include <QStringList>

namespace qs {

// The test table: steps 1..n (1 <= n <= 200) under the header row, nine centred columns of
// which the step number is fixed, banded one row per band. The measured item and the two
// result columns take no typing.
class TestGrid : public BandedGrid {
    Q_OBJECT
public:
    explicit TestGrid(QWidget* parent = nullptr);

    int stepCount() const { return rowCount(); }
    // Rows beyond `steps` are dropped, new rows are empty; column 0 is numbered 1..n.
    void setStepCount(int steps);
    // Columns 1..8 of `row` emptied.
    void clearRow(int row);
    // Columns 1..8 of rows `row`..last-1 move one row down (the last row's are dropped).
    void shiftDownFrom(int row);
    // Columns 1..8 of rows below `row` move one row up (the last row's become empty).
    void shiftUpOnto(int row);

signals:
    // A mouse button went down on the grid at `pos` (grid coordinates), after the grid moved
    // its selection to the clicked cell.
    void mouseDown(Qt::MouseButton button, const QPoint& pos);
    // The keyboard asks for the measured-item choice of the current cell (F2, Space, Enter).
    void itemChoiceRequested(const QPoint& pos);

protected:
    QTableWidgetItem* newCell(int column) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qs
