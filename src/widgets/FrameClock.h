#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qs {

// One frame clock for the widgets that show live values. A widget whose picture changed asks for
// the next frame instead of repainting at once: everything that changed in between is painted in
// one pass and reaches the screen in one flush, not one per reply of the supply, and at most once
// per IntervalMs. The first change after a quiet spell is shown at once. While changes keep coming
// (polling), a frame falls due inside the wakeup of a later change, so the clock adds no wakeups of
// its own; a timer only catches the last change of a burst. Idle, nothing runs.
// Header-only, so that every library may use it without a link dependency.
class FrameClock {
public:
    static constexpr int IntervalMs = 100;

    // Calls `onFrame` on the next frame unless `owner` is gone by then. Asking again before that
    // frame (with the same owner) changes nothing.
    static void request(QObject* owner, std::function<void()> onFrame) {
        FrameClock& clock = instance();
        const bool known = std::any_of(clock.m_pending.begin(), clock.m_pending.end(),
                                       [owner](const Entry& e) { return e.first == owner; });
        if (!known)
            clock.m_pending.emplace_back(owner, std::move(onFrame));
        clock.schedule();
    }

private:
    using Entry = std::pair<QPointer<QObject>, std::function<void()>>;

    static FrameClock& instance() {
        static FrameClock clock;
        return clock;
    }

    FrameClock() { m_sinceFrame.start(); }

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
        if (m_catchUp)
            m_catchUp->stop();
        m_sinceFrame.start();
        // Callbacks may ask for the following frame; they land in a fresh list.
        std::vector<Entry> due;
        due.swap(m_pending);
        for (auto& [owner, onFrame] : due) {
            if (owner)
                onFrame();
        }
    }

    QPointer<QTimer> m_catchUp;
    QElapsedTimer m_sinceFrame;
    bool m_framePosted = false;
    std::vector<Entry> m_pending;
};

} // namespace qs
