#include "plot/AlignedZeros.h"

#include <algorithm>

namespace qs {

namespace {
// Highest share of the view's height below a common zero worth aligning to.
constexpr double kMaxZeroShare = 0.5;
} // namespace

QVector<QCPRange> AlignedZeros(const QVector<QCPRange>& ranges) {
    double share = 0;
    for (const QCPRange& range : ranges) {
        if (!(range.lower <= 0 && range.upper > 0))
            return ranges;
        share = std::max(share, -range.lower / (range.upper - range.lower));
    }
    if (share > kMaxZeroShare)
        return ranges;
    QVector<QCPRange> aligned = ranges;
    for (QCPRange& range : aligned) {
        // The same share below zero as the axis with the most; the one that has it keeps its range.
        if (-range.lower / (range.upper - range.lower) < share)
            range.lower = -range.upper * share / (1 - share);
    }
    return aligned;
}

} // namespace qs
