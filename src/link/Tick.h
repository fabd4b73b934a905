#pragma once

#include <QtGlobal>

namespace qs {

// Milliseconds since program start as a 32-bit counter that wraps, like the platform tick count.
quint32 TickCount();

} // namespace qs
