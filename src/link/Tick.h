#pragma once

#include <QtGlobal>

namespace qs {

// Milliseconds since the machine booted, as a 32-bit counter that wraps: the platform tick
// count. Counting from boot rather than program start means a throttle whose last tick is 0
// lets its first event through at once.
quint32 TickCount();

} // namespace qs
