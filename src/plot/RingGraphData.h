#pragma once

#include <QSharedPointer>

#include <qcustomplot.h>

namespace qs {

// QCustomPlot's sorted container, used as a bounded buffer. Appending in time order is amortised
// O(1); dropping the oldest points only moves the container's start marker, and the container's
// own squeeze compacts the dead space once it exceeds a tenth of the data.
class RingGraphData : public QCPGraphDataContainer {
public:
    void dropOldest(int count);
    void release();

    // A copy with storage of its own at once: while the vector's storage is shared, the next point
    // either container takes copies all of it again.
    QSharedPointer<RingGraphData> copy() const;
};

} // namespace qs
