/*
 * Pure geometry helpers that turn a panel's pixel size into child rectangles and font sizes.
 */
#include "panel/KeyPanelGeometry.h"

#include "panel/HotKeyPresets.h"

#include <algorithm>
#include <cmath>

namespace qs::KeyPanelGeometry {

int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

QRect HotKeyRect(int key, int panelW, int panelH) {
    if (key < 1 || key > HotKeyPresets::Count)
        return QRect();
    const int row = (key - 1) / 2;
    const bool leftColumn = key % 2 == 1;
    const int left = RoundEven((leftColumn ? 0.07 : 0.53) * panelW);
    const int top = RoundEven(0.12 * panelH) + RoundEven(row * 0.177 * panelH);
    // Example: key 4 in a 400×300 panel is row 1, right column, giving left 212, top 36+53=89,
    // width 164 and height 46 (46.5 rounds to even).
    return QRect(left, top, RoundEven(0.41 * panelW), RoundEven(0.155 * panelH));
}

QRect ButtonInWrapper(const QSize& wrapper) {
    // A 164×46 wrapper gives (-1,-1,166,48).
    return QRect(-1, -1, wrapper.width() + 2, wrapper.height() + 2);
}

int FontPixelSize(double windowFraction, double panelFraction, int panelH) {
    return std::max(8, RoundEven(windowFraction / panelFraction * panelH));
}

} // namespace qs::KeyPanelGeometry
