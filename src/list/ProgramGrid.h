#pragma once

#include "widgets/BandedGrid.h"

namespace qs {

// The LIST table: rows 1..200, five columns of which the first two (step and file number) are
// fixed, one band per LIST file.
class ProgramGrid : public BandedGrid {
    Q_OBJECT
public:
    explicit ProgramGrid(QWidget* parent = nullptr);
};

} // namespace qs
