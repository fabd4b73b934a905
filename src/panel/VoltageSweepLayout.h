#pragma once

#include <QHash>
#include <QRect>
#include <QString>

namespace qs {

// Where the sweep's controls sit, as fractions of their panel's size, so the panel scales with
// the window like everything else on it.
namespace VoltageSweepLayout {

// Direct children of the sweep panel, by objectName, in a panel of w x h pixels: the title,
// the four labelled entry fields on the left, the sweeping read-outs above the buttons on the right.
QHash<QString, QRect> PanelRects(int w, int h);

// Children of `PanelVoltageSweeping` in a read-out panel of w x h pixels.
QHash<QString, QRect> SweepingRects(int w, int h);

// Text size in the panel: the window's caption size, expressed through the panel's height.
double CaptionPerPanelHeight();
// The panel's height / width in the design.
double DesignHeightPerWidth();
int FontPixelSize(QSize panel);

} // namespace VoltageSweepLayout

} // namespace qs
