#pragma once

#include <QColor>

namespace qs {

// One colour per measured quantity, shared by the read-outs, the knobs, the background's
// section marks and the plot's curves, so a quantity looks the same wherever it is shown.
namespace InstrumentColor {
inline const QColor Voltage(0xff, 0xb3, 0x00);
inline const QColor Current(0x30, 0xe0, 0xf0);
inline const QColor Power(0xff, 0x5c, 0xc8);
inline const QColor Dvm(0x5c, 0xf0, 0x7a);
} // namespace InstrumentColor

} // namespace qs
