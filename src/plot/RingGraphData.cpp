#include "plot/RingGraphData.h"

#include <algorithm>

namespace qs {

void RingGraphData::dropOldest(int count) {
    mPreallocSize += std::clamp(count, 0, size());
    performAutoSqueeze();
}

void RingGraphData::release() {
    clear();
    squeeze(true, true);
}

QSharedPointer<RingGraphData> RingGraphData::copy() const {
    auto result = QSharedPointer<RingGraphData>::create(*this);
    result->mData.detach();
    return result;
}

} // namespace qs
