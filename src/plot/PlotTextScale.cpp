#include "plot/PlotTextScale.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
// The size at which the texts' design sizes read well; larger plots scale from it.
constexpr double kDesignWidth = 860;
constexpr double kDesignHeight = 290;
// Steps of the scale, so that a resize by a few pixels does not lay the texts out anew.
constexpr double kStep = 0.05;
} // namespace

double PlotTextScale(const QSize& plotSize) {
    if (plotSize.width() <= 0 || plotSize.height() <= 0)
        return 1.0;
    const double fit = std::min(plotSize.width() / kDesignWidth, plotSize.height() / kDesignHeight);
    const double stepped = std::floor(fit / kStep + 1e-9) * kStep;
    return std::clamp(stepped, 1.0, MaxPlotTextScale);
}

} // namespace qs
