#pragma once

#include <qcustomplot.h>

namespace qs {

class RingGraphData;
class RunningSummary;

// A channel's curve. With many points to a pixel column QCustomPlot's own adaptive sampling still
// reads every point in view on every redraw; from a few blocks a column on, this draws each column's
// vertical extent from the block summary instead, reading only the partial blocks at the two ends.
class ChannelGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

    // The points this curve shows and their summary; the two always change together.
    void follow(const RingGraphData* points, RunningSummary* summary) {
        m_points = points;
        m_summary = summary;
    }

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    const RingGraphData* m_points = nullptr;
    RunningSummary* m_summary = nullptr;
};

} // namespace qs
