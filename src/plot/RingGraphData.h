#pragma once

#include <QSharedPointer>
#include <QVector>

#include <qcustomplot.h>

namespace qs {

// QCustomPlot's sorted container, used as a bounded buffer that stays one contiguous run of points,
// as QCustomPlot reads it. Dropping the oldest points only moves the container's start marker.
// Neither growing nor reclaiming the dropped space ever moves the whole buffer in one step: before
// the storage runs out of room, the points held are copied a few at a time per point appended into
// the other storage, which takes over once it has them all; the storage given up is kept for the
// next move. The price is a second storage of about the same size.
class RingGraphData : public QCPGraphDataContainer {
public:
    RingGraphData() { setAutoSqueeze(false); }

    // Adds a point to a buffer kept to about `bound` points (0: no bound), which sizes the next
    // storage. In time order this is cheap in every step; out of order it inserts the point.
    void append(const QCPGraphData& point, int bound);
    void dropOldest(int count);
    void release();

    // A copy with storage of its own at once: while the vector's storage is shared, the next point
    // either container takes copies all of it again.
    QSharedPointer<RingGraphData> copy() const;

private:
    static qsizetype leastStorageFor(qsizetype held);
    static qsizetype storageFor(qsizetype held, int bound);
    void startMoving(int bound);
    void moveSome();
    void forgetOther();

    // The other storage; while moving, its point i is point m_otherBase + i of mData.
    QVector<QCPGraphData> m_other;
    qsizetype m_otherBase = 0;
    bool m_moving = false;
};

} // namespace qs
