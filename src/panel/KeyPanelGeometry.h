#pragma once

#include <QRect>

namespace qs {

// Geometry shared by the hot-key and keypad panels, which lay out their contents as fractions
// of their own size, like the main window does with its background.
namespace KeyPanelGeometry {

// Nearest integer, halves to even.
int RoundEven(double value);

// Wrapper panel of hot key `key` (1..10) inside a hot-key panel of the given size: odd keys in
// the left column, even keys in the right, five rows. An invalid QRect for another number.
QRect HotKeyRect(int key, int panelW, int panelH);

// A button fills its wrapper panel and covers the wrapper's one-pixel edge.
QRect ButtonInWrapper(const QSize& wrapper);

// Pixel size of a text that is `windowFraction` of the window height, in a panel that is
// `panelFraction` of the window height and `panelH` pixels high; never below 8 px.
int FontPixelSize(double windowFraction, double panelFraction, int panelH);

} // namespace KeyPanelGeometry

} // namespace qs
