#include "app/ResizeRule.h"

#include <cstdlib>

namespace qs {

ResizeDecision ResizeRule::decide(QSize outer, bool minimized, QSize lastLayout) {
    ResizeDecision decision;
    decision.lastLayoutSize = lastLayout;
    if (minimized)
        return decision;

    if (outer.width() < MinimumWidth || outer.height() < MinimumHeight) {
        decision.action = ResizeAction::SnapTo;
        decision.snapSize = QSize(outer.width() < MinimumWidth ? SnapWidth : outer.width(),
                                  outer.height() < MinimumHeight ? SnapHeight : outer.height());
        return decision;
    }

    // The stored size moves along with small steps, so a slow drag never adds up to a layout.
    decision.lastLayoutSize = outer;
    if (std::abs(outer.height() - lastLayout.height()) <= Hysteresis &&
        std::abs(outer.width() - lastLayout.width()) <= Hysteresis)
        decision.action = ResizeAction::StretchBackgroundOnly;
    else
        decision.action = ResizeAction::FullLayout;
    return decision;
}

} // namespace qs
