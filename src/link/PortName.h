#pragma once

#include <QString>

namespace qs {

// The device path for a stored port name: "COMn" is /dev/ttyS(n-1) so settings from another
// machine still open their port, a bare name such as "ttyUSB0" lives in /dev, a path is used as is.
QString ResolvePortName(const QString& name);

} // namespace qs
