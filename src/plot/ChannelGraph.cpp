#include "plot/ChannelGraph.h"

#include "plot/RingGraphData.h"
#include "plot/RunningSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qs {

namespace {

// Below this many whole blocks a pixel column, reading the points costs little and draws exactly.
constexpr double kMinBlocksPerColumn = 2.0;

// The line of each pixel column of the time axis, as QCustomPlot's adaptive sampling draws it: a
// point at the column's minimum and one at its maximum, in key order, and a break after a column
// that holds an empty or null point.
class ColumnExtents {
public:
    ColumnExtents(const QCPAxis* keyAxis, QVector<QCPGraphData>* lineData)
        : m_keyAxis(keyAxis), m_lineData(lineData) {}

    void addPoint(double key, double value) {
        moveTo(key);
        m_extent.add(value);
    }
    void addBlock(double firstKey, const Extent& extent) {
        moveTo(firstKey);
        m_extent.add(extent);
    }
    void finish() {
        if (!m_open)
            return;
        m_open = false;
        const double a = m_keyAxis->pixelToCoord(m_column);
        const double b = m_keyAxis->pixelToCoord(m_column + 1);
        const double lower = std::min(a, b);
        const double width = std::abs(b - a);
        if (m_extent.count > 0) {
            m_lineData->append(QCPGraphData(lower + 0.25 * width, m_extent.min));
            m_lineData->append(QCPGraphData(lower + 0.75 * width, m_extent.max));
        }
        if (m_extent.broken)
            m_lineData->append(QCPGraphData(lower + 0.9 * width, std::numeric_limits<double>::quiet_NaN()));
        m_extent = Extent();
    }

private:
    void moveTo(double key) {
        const int column = int(std::floor(m_keyAxis->coordToPixel(key)));
        if (m_open && column == m_column)
            return;
        finish();
        m_open = true;
        m_column = column;
    }

    const QCPAxis* m_keyAxis;
    QVector<QCPGraphData>* m_lineData;
    Extent m_extent;
    int m_column = 0;
    bool m_open = false;
};

} // namespace

void ChannelGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                        const QCPGraphDataContainer::const_iterator& begin,
                                        const QCPGraphDataContainer::const_iterator& end) const {
    const QCPAxis* keyAxis = mKeyAxis.data();
    // Points set from outside (through QCustomPlot) have no summary.
    if (!lineData || !keyAxis || !mValueAxis || !mAdaptiveSampling || !m_summary || begin == end ||
        mDataContainer.data() != m_points) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    const auto origin = mDataContainer->constBegin();
    const int first = int(begin - origin);
    const int last = int(end - origin);
    const double columns =
        std::max(1.0, std::abs(keyAxis->coordToPixel((end - 1)->key) - keyAxis->coordToPixel(begin->key)));
    if (last - first < kMinBlocksPerColumn * RunningSummary::BlockSize * columns) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    RunningSummary& summary = *m_summary;
    summary.bringUpToDate(*mDataContainer);
    // Blocks wholly inside [first, last); the points before and after them are read one by one.
    qint64 wholeBegin = summary.blockOf(first);
    if (summary.blockStart(wholeBegin) < first)
        ++wholeBegin;
    const qint64 wholeEnd = summary.blockOf(last);
    ColumnExtents line(keyAxis, lineData);
    auto scan = [&](qint64 from, qint64 to) {
        for (auto it = origin + from; it != origin + to; ++it)
            line.addPoint(it->key, it->value);
    };
    if (wholeBegin >= wholeEnd) {
        scan(first, last);
    } else {
        scan(first, summary.blockStart(wholeBegin));
        for (qint64 block = wholeBegin; block < wholeEnd; ++block)
            line.addBlock((origin + summary.blockStart(block))->key, summary.block(block));
        scan(summary.blockStart(wholeEnd), last);
    }
    line.finish();
}

} // namespace qs
