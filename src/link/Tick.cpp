/*
 * Reads the monotonic clock in milliseconds and keeps only the low 32 bits, so the count wraps
 * about every 49.7 days.
 */
#include "link/Tick.h"

#include <ctime>

namespace qs {

quint32 TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const quint64 ms = quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u;
    return static_cast<quint32>(ms);
}

} // namespace qs
