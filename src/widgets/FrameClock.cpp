/*
 * Keeps one process-wide list of pending frame callbacks, at most one per owner. request adds an
 * owner's callback unless one is already queued, then calls schedule. schedule posts the frame to
 * the event queue when a full interval has passed since the last frame; otherwise it arms a
 * single-shot timer. frame clears the posted flag, restarts the interval and runs each taken
 * callback whose owner still exists.
 */
#include "widgets/FrameClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace qs {

namespace {

class FrameClockImpl {
public:
    static void request(QObject* owner, std::function<void()> onFrame) {
        FrameClockImpl& clock = instance();
        // For a repeated owner, the first callback is kept and the new one is dropped.
        const bool known = std::any_of(clock.m_pending.begin(), clock.m_pending.end(),
                                       [owner](const Entry& e) { return e.first == owner; });
        if (!known)
            clock.m_pending.emplace_back(owner, std::move(onFrame));
        clock.schedule();
    }

private:
    static constexpr int IntervalMs = FrameClock::IntervalMs;
    using Entry = std::pair<QPointer<QObject>, std::function<void()>>;

    static FrameClockImpl& instance() {
        static FrameClockImpl clock;
        return clock;
    }

    FrameClockImpl() { m_sinceFrame.start(); }

    void schedule() {
        if (m_framePosted)
            return;
        if (!m_catchUp) {
            m_catchUp = new QTimer(QCoreApplication::instance());
            m_catchUp->setObjectName(QStringLiteral("TimerFrameClock"));
            m_catchUp->setSingleShot(true);
            m_catchUp->setTimerType(Qt::CoarseTimer);
            QObject::connect(m_catchUp, &QTimer::timeout, [] { instance().frame(); });
        }
        const qint64 since = m_sinceFrame.elapsed();
        // Example: 150 ms after the last frame, the frame is posted at once; after 40 ms, the
        // timer is armed for 100 - 40 + 50 = 110 ms.
        if (since >= IntervalMs) {
            // Due: draw in this wakeup, after the event being handled.
            m_framePosted = true;
            m_catchUp->stop();
            QMetaObject::invokeMethod(
                m_catchUp, [] { instance().frame(); }, Qt::QueuedConnection);
        } else if (!m_catchUp->isActive()) {
            // Half an interval of grace: a change arriving meanwhile draws the frame instead.
            m_catchUp->start(int(IntervalMs - since + IntervalMs / 2));
        }
    }

    void frame() {
        m_framePosted = false;
        // Stopping the timer keeps a frame that came through the queued call from being followed
        // by a second frame from the timer.
        if (m_catchUp)
            m_catchUp->stop();
        m_sinceFrame.start();
        // Callbacks may ask for the following frame; they land in a fresh list.
        std::vector<Entry> due;
        due.swap(m_pending);
        for (auto& [owner, onFrame] : due) {
            // Owners destroyed after asking are skipped, because their QPointer has become null.
            if (owner)
                onFrame();
        }
    }

    QPointer<QTimer> m_catchUp;
    QElapsedTimer m_sinceFrame;
    bool m_framePosted = false;
    std::vector<Entry> m_pending;
};

} // namespace

void FrameClock::request(QObject* owner, std::function<void()> onFrame) {
    FrameClockImpl::request(owner, std::move(onFrame));
}

} // namespace qs
