#pragma once

#include <QSize>

namespace qs {

enum class ResizeAction {
    Ignore,                // minimised: the layout stays as it is
    SnapTo,                // too small: resize to snapSize; the resize that follows lays out
    StretchBackgroundOnly, // within 2 px of the last layout: only the background follows
    FullLayout,            // place every control again
};

struct ResizeDecision {
    ResizeAction action = ResizeAction::Ignore;
    QSize snapSize;       // SnapTo only
    QSize lastLayoutSize; // LastLayoutWidth / LastLayoutHeight after this resize
};

// What a resize of the main window does, decided from its outer size alone.
class ResizeRule {
public:
    static constexpr int MinimumWidth = 788; // narrower snaps to SnapWidth
    static constexpr int MinimumHeight = 558;
    static constexpr int SnapWidth = 790;
    static constexpr int SnapHeight = 560;
    static constexpr int Hysteresis = 2;

    static ResizeDecision decide(QSize outer, bool minimized, QSize lastLayout);
};

} // namespace qs
