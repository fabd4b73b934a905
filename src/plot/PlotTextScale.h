#pragma once

#include <QSize>

namespace qs {

// How much larger than their design size a plot's texts (title, legend, axis labels and cursor
// hints) are drawn at `plotSize`: 1 up to about the size of the enlarged plot at its design
// size, growing with the plot beyond it (by the tighter of width and height, so a wide, low plot
// does not get text taller than it can hold), at most MaxPlotTextScale.
constexpr double MaxPlotTextScale = 1.8;
double PlotTextScale(const QSize& plotSize);

} // namespace qs
