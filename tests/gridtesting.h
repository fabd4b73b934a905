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

// The user opens the editor of a cell (0-based row), types `text` over what it held and presses
// Enter. Returns the editor's length limit, or -1 when no editor opened.
inline int typeIntoCell(StringGrid& grid, int row, int column, const QString& text) {
    grid.setFocus();
    grid.setCurrentCell(row, column);
    grid.editItem(grid.item(row, column));
    QLineEdit* editor = cellEditor(grid);
    if (!editor)
        return -1;
    const int limit = editor->maxLength();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return limit;
}

} // namespace qs
