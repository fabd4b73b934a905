/*
 * Two helpers on the Qt event loop: one restarts a timer for a full interval, the other waits a
 * bounded time while events keep being dispatched.
 */
#include "link/TimerUtil.h"

#include "link/Tick.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace qs {

void ResetTimer(QTimer* timer, bool force, unsigned newIntervalMs) {
    if (!timer || (!force && !timer->isActive()))
        return;
    timer->stop();
    if (newIntervalMs > 0)
        timer->setInterval(static_cast<int>(newIntervalMs));
    timer->start();
}

void PumpWaitUntil(int timeMs, const std::function<bool()>& done) {
    if (timeMs < 1)
        return;
    const quint32 deadline = TickCount() + static_cast<quint32>(timeMs);
    qint32 remaining = timeMs;
    // Wakes the blocking dispatch at the deadline when nothing else is pending.
    QTimer wake;
    wake.setSingleShot(true);
    while (remaining > 0) {
        wake.start(remaining);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        if (done && done())
            return;
        // The unsigned subtraction stays right across a wrap of the tick counter; once the
        // deadline has passed, the difference turns negative as a qint32 and ends the loop.
        remaining = static_cast<qint32>(deadline - TickCount());
    }
}

} // namespace qs
