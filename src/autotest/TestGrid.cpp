/*
 * Shapes a BandedGrid into the table of test steps, with one numbered row per step and the step's
 * values from TestColVolt on. Rows are counted from 1; setStepCount keeps 1..MaxTestSteps rows and
 * renumbers them, and the shift and clear helpers touch only the value columns. Presses on either
 * part come out as mouseDown in the grid's own coordinates.
 */
#include "autotest/TestGrid.h"

#include "autotest/TestSteps.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qs {

TestGrid::TestGrid(QWidget* parent) : BandedGrid(0, TestColumnCount, 1, parent) {
    setBandLength(1);
    // Headers like "Actual Value" would not fit any narrower: a narrow panel scrolls instead.
    setShrinkToFit(false);
    fixedPart()->viewport()->installEventFilter(this);
    // Starts with one step row, so the grid is never empty.
    setStepCount(1);
}

QTableWidgetItem* TestGrid::newCell(int column) const {
    QTableWidgetItem* cell = BandedGrid::newCell(column);
    // Columns past 0 that IsTypedTestColumn rejects become read-only; column 0 and the typed
    // columns keep the base cell's flags.
    if (column > 0 && !IsTypedTestColumn(column))
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    return cell;
}

void TestGrid::setStepCount(int steps) {
    // Out-of-range counts are clamped, so 0 becomes 1.
    steps = qBound(1, steps, MaxTestSteps);
    const int old = rowCount();
    setRowCount(steps);
    // Only the added rows get cells: growing from 3 to 5 fills rows 4 and 5.
    if (steps > old)
        fillCells(old + 1, steps);
    for (int row = 1; row <= steps; ++row)
        setCellText(row, TestColStep, QString::number(row));
}

void TestGrid::clearRow(int row) {
    for (int column = TestColVolt; column < TestColumnCount; ++column)
        setCellText(row, column, QString());
}

void TestGrid::shiftDownFrom(int row) {
    // Copies from the bottom up, so each row is read before it is overwritten. For 5 steps and row
    // 2, rows 5, 4 and 3 take the values of 4, 3 and 2, the old step 5 is dropped, and row 2 keeps
    // its values.
    for (int r = stepCount(); r > row; --r) {
        for (int column = TestColVolt; column < TestColumnCount; ++column)
            setCellText(r, column, cellText(r - 1, column));
    }
}

void TestGrid::shiftUpOnto(int row) {
    // Copies from the top down, then blanks the last row, which has no row below it to take values
    // from.
    for (int r = row; r < stepCount(); ++r) {
        for (int column = TestColVolt; column < TestColumnCount; ++column)
            setCellText(r, column, cellText(r + 1, column));
    }
    clearRow(stepCount());
}

void TestGrid::mousePressEvent(QMouseEvent* event) {
    BandedGrid::mousePressEvent(event);
    emit mouseDown(event->button(), viewport()->mapTo(this, event->position().toPoint()));
}

bool TestGrid::eventFilter(QObject* watched, QEvent* event) {
    // A press on the fixed step column is a press on the grid too.
    if (watched == fixedPart()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // The fixed part's viewport has its own coordinates; mapping them into the grid lets
        // listeners treat presses on both parts alike.
        emit mouseDown(press->button(), fixedPart()->viewport()->mapTo(this, press->position().toPoint()));
    }
    // The press is only reported, not consumed.
    return BandedGrid::eventFilter(watched, event);
}

void TestGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (currentColumn() == TestColItem && currentRow() >= 0 &&
        (key == Qt::Key_F2 || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const QRect cell = visualRect(currentIndex());
        emit itemChoiceRequested(viewport()->mapTo(this, cell.center()));
        // Accepting the event and returning keeps these keys away from the base grid.
        event->accept();
        return;
    }
    BandedGrid::keyPressEvent(event);
}

} // namespace qs
