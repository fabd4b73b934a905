#pragma once

#include <QTimer>

#include <functional>

namespace qs {

// Restarts a timer so its next tick is one full interval away. Without `force` a stopped timer
// stays stopped; a new interval of 0 keeps the current one.
void ResetTimer(QTimer* timer, bool force, unsigned newIntervalMs);

// Bounded wait that keeps timers, the user interface and serial receive events running.
// Returns early as soon as `done` holds; a time below 1 ms returns at once.
void PumpWaitUntil(int timeMs, const std::function<bool()>& done);

} // namespace qs
