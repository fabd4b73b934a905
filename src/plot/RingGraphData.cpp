#include "plot/RingGraphData.h"

#include <algorithm>

namespace qs {

namespace {

// The move to the other storage starts once the room left falls below this share of the points
// held; new storage leaves this share of its bound as room.
constexpr qsizetype kStartShare = 32;
constexpr qsizetype kBoundSlack = 16;
constexpr qsizetype kMinRoom = 64;

} // namespace

void RingGraphData::append(const QCPGraphData& point, int bound) {
    if (!isEmpty() && point.key < (constEnd() - 1)->key) {
        // Renumbers the points: what was copied no longer matches.
        m_moving = false;
        add(point);
        return;
    }
    // Room for the whole bound from the start: untouched room costs no memory, and the buffer never
    // has to grow.
    if (mData.capacity() == 0 && bound > 0)
        mData.reserve(storageFor(bound, bound));
    if (!m_moving && mData.capacity() - mData.size() < size() / kStartShare + kMinRoom)
        startMoving(bound);
    mData.append(point);
    if (m_moving)
        moveSome();
}

qsizetype RingGraphData::leastStorageFor(qsizetype held) {
    // Enough room that the next move does not start at once.
    return held + 2 * (held / kStartShare + kMinRoom);
}

qsizetype RingGraphData::storageFor(qsizetype held, int bound) {
    qsizetype capacity = 2 * held;
    if (bound > 0)
        capacity = std::min(capacity, qsizetype(bound) + bound / kBoundSlack + kMinRoom);
    return std::max(capacity, leastStorageFor(held));
}

void RingGraphData::startMoving(int bound) {
    const qsizetype held = size();
    const qsizetype capacity = storageFor(held, bound);
    m_other.clear();
    // The storage given up last time is reused when it fits: fresh memory costs a page fault every
    // few hundred points, and giving memory back costs about as much, in one step.
    if (m_other.capacity() < leastStorageFor(held) || m_other.capacity() > 2 * capacity) {
        m_other = QVector<QCPGraphData>();
        m_other.reserve(capacity);
    }
    m_otherBase = mPreallocSize;
    m_moving = true;
}

void RingGraphData::moveSome() {
    const qsizetype copied = m_otherBase + m_other.size();
    const qsizetype pending = mData.size() - copied;
    if (pending < 0 || m_otherBase > mData.size()) {
        // Cleared behind this buffer's back: start again when room runs short.
        m_moving = false;
        return;
    }
    // Enough each time to be done before the old storage is full: every point appended adds one.
    const qsizetype room = std::max<qsizetype>(1, mData.capacity() - mData.size());
    const qsizetype count = std::min(pending, pending / room + 2);
    const qsizetype start = m_other.size();
    m_other.resize(start + count);
    std::copy_n(mData.constBegin() + copied, count, m_other.begin() + start);
    if (count < pending)
        return;
    mPreallocSize = int(std::max<qsizetype>(0, mPreallocSize - m_otherBase));
    mData.swap(m_other);
    m_moving = false;
}

void RingGraphData::dropOldest(int count) {
    mPreallocSize += std::clamp(count, 0, size());
    // Far more dropped than kept (a smaller capacity): the few points kept move at once.
    if (mPreallocSize > 2 * size() + kMinRoom) {
        forgetOther();
        squeeze(true, true);
    }
}

void RingGraphData::release() {
    forgetOther();
    clear();
    squeeze(true, true);
}

void RingGraphData::forgetOther() {
    m_moving = false;
    m_other = QVector<QCPGraphData>();
}

QSharedPointer<RingGraphData> RingGraphData::copy() const {
    auto result = QSharedPointer<RingGraphData>::create(*this);
    result->mData.detach();
    result->forgetOther();
    return result;
}

} // namespace qs
