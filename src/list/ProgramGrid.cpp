/*
 * Sets up the LIST table as a grid of 200 step rows by 5 columns, fills rows 1 to 200, and gives
 * the columns design widths of 30, 70, 60, 60 and 60 pixels.
 */
#include "list/ProgramGrid.h"

#include "list/ListSteps.h"

#include <iterator>

namespace qs {

namespace {
constexpr int DesignWidths[ListColumnCount] = {30, 70, 60, 60, 60};
} // namespace

ProgramGrid::ProgramGrid(QWidget* parent)
    : BandedGrid(ListArea::TotalSteps, ListColumnCount, ListColVolt, parent) {
    fillCells(1, ListArea::TotalSteps);
    setDesignWidths(QVector<int>(std::begin(DesignWidths), std::end(DesignWidths)));
}

} // namespace qs
