#pragma once

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace qs {

// Minimum, maximum, sum and count of finite values; breaks (NaN) are left out of them and only
// noted, so that a drawing from extents still breaks the line.
struct Extent {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double sum = 0;
    qint64 count = 0;
    bool broken = false;

    void add(double y) {
        if (std::isnan(y)) {
            broken = true;
            return;
        }
        min = std::min(min, y);
        max = std::max(max, y);
        sum += y;
        ++count;
    }
    void add(const Extent& other) {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
        sum += other.sum;
        count += other.count;
        broken = broken || other.broken;
    }
};

// The extent of each block of BlockSize consecutive points of a channel, kept as points arrive and
// leave, so that the extent of any run of points takes at most two partial blocks of values and
// one entry per whole block: the value axes follow their data and the statistics are counted
// without scanning a million points a frame. Points are numbered in the order they arrived; a point
// inserted out of time order renumbers them, and the blocks are rebuilt when next asked.
class RunningSummary {
public:
    // Small enough that a million points across a plot's width still give several blocks a pixel
    // column, for the curves to be drawn from the blocks.
    static constexpr qint64 BlockSize = 256;

    // Called for every point that arrives: kept inline.
    void append(double y) {
        if (!m_valid)
            return;
        // Points arrive in order: a new block starts at every BlockSize-th point.
        if (m_next % BlockSize == 0 || m_blocks.empty()) {
            if (m_blocks.empty())
                m_firstBlock = m_next / BlockSize;
            m_blocks.emplace_back();
        }
        ++m_next;
        m_blocks.back().add(y);
    }

    void dropOldest(int count);

    void invalidate() { m_valid = false; }
    void reset() { *this = RunningSummary(); }

    // Whole blocks of `data`, the container this summary follows: block `block` holds the points
    // [blockStart(block), blockStart(block + 1)) of the container, counted from its first point.
    // The oldest points dropped need not end on a block boundary, so the first block held may start
    // before the container does.
    void bringUpToDate(const QCPGraphDataContainer& data) {
        if (!m_valid)
            rebuild(data);
    }
    qint64 blockOf(int index) const { return (m_head + index) / BlockSize; }
    qint64 blockStart(qint64 block) const { return block * BlockSize - m_head; }
    const Extent& block(qint64 block) const { return m_blocks[block - m_firstBlock]; }

    // The extent of the points [begin, end) of `data`, the container this summary follows.
    Extent extent(const QCPGraphDataContainer& data, int begin, int end);

private:
    void rebuild(const QCPGraphDataContainer& data);

    std::deque<Extent> m_blocks;
    qint64 m_firstBlock = 0; // number of m_blocks.front()
    qint64 m_head = 0;       // number of the oldest point held
    qint64 m_next = 0;       // number of the next point to arrive
    bool m_valid = true;
};

} // namespace qs
