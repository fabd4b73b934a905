#pragma once

// A user at a string grid: dragging a header edge, the widths the columns have, the cell editor
// that is open.

#include "widgets/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVector>

namespace qs {

// The user drags the right edge of a column's header section by `dx`.
inline void dragHeaderEdge(QHeaderView* header, int column, int dx) {
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + dx, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + dx, y));
}

// Every column's width, first column first.
inline QVector<int> columnWidths(const StringGrid& grid) {
    QVector<int> widths;
    for (int column = 0; column < grid.columnCount(); ++column)
        widths << grid.columnWidth(column);
    return widths;
}

// The open cell editor in either part of the grid, if any.
inline QLineEdit* cellEditor(const StringGrid& grid) {
    for (QWidget* viewport : {grid.viewport(), grid.fixedPart()->viewport()})
        for (QLineEdit* line : viewport->findChildren<QLineEdit*>())
            if (line->isVisible())
                return line;
    return nullptr;
}

} // namespace qs
