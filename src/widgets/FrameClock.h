#pragma once

#include <functional>

class QObject;

namespace qs {

// One frame clock for the widgets that show live values. A widget whose picture changed asks for
// the next frame instead of repainting at once: everything that changed in between is painted in
// one pass and reaches the screen in one flush, not one per reply of the supply, and at most once
// per IntervalMs. The first change after a quiet spell is shown at once. While changes keep coming
// (polling), a frame falls due inside the wakeup of a later change, so the clock adds no wakeups of
// its own; a timer only catches the last change of a burst. Idle, nothing runs.
class FrameClock {
public:
    static constexpr int IntervalMs = 100;

    // Calls `onFrame` on the next frame unless `owner` is gone by then. Asking again before that
    // frame (with the same owner) changes nothing.
    static void request(QObject* owner, std::function<void()> onFrame);
};

} // namespace qs
