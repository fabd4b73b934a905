/*
 * Holds the slower paths of the summary: dropping old points, answering a range's extent from
 * partial scans plus whole blocks, and rebuilding the blocks from the container.
 */
#include "plot/RunningSummary.h"

namespace qs {

void RunningSummary::dropOldest(int count) {
    m_head += count;
    // Block b covers point numbers [b*256, (b+1)*256) and is popped only once every point in it is
    // gone. For example, with m_head at 300, block 0 goes, but block 1 stays until m_head reaches
    // 512.
    while (!m_blocks.empty() && (m_firstBlock + 1) * BlockSize <= m_head) {
        m_blocks.pop_front();
        ++m_firstBlock;
    }
}

Extent RunningSummary::extent(const QCPGraphDataContainer& data, int begin, int end) {
    bringUpToDate(data);
    Extent result;
    const qint64 first = m_head + begin;
    const qint64 last = m_head + end;
    // The start is rounded up and the end rounded down. For numbers 100 to 700, the range scans
    // 100 to 256, adds block 1, and then scans 512 to 700.
    const qint64 wholeBegin = (first + BlockSize - 1) / BlockSize;
    const qint64 wholeEnd = last / BlockSize;
    auto scan = [&](qint64 from, qint64 to) {
        for (auto it = data.constBegin() + (from - m_head); it != data.constBegin() + (to - m_head); ++it)
            result.add(it->value);
    };
    // No whole block lies inside the range, so every value in it is scanned.
    if (wholeBegin >= wholeEnd) {
        scan(first, last);
        return result;
    }
    scan(first, wholeBegin * BlockSize);
    for (qint64 block = wholeBegin; block < wholeEnd; ++block)
        result.add(m_blocks[block - m_firstBlock]);
    scan(wholeEnd * BlockSize, last);
    return result;
}

void RunningSummary::rebuild(const QCPGraphDataContainer& data) {
    // reset numbers the points from zero again, matching the container's current first point.
    reset();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        append(it->value);
}

} // namespace qs
