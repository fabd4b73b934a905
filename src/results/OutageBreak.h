#pragma once

#include <QtGlobal>

namespace qs {

// Before a complete reply line is dispatched: the first identification or measurement reply
// after an outage (unless a dialog's wait suppressed the gap) marks where the data broke off.
inline bool ReplyEndsOutage(bool commOnline, bool suppressPlotGap, quint8 expectedReplyType) {
    if (commOnline || suppressPlotGap)
        return false;
    return expectedReplyType == 1 || (expectedReplyType >= 10 && expectedReplyType <= 12);
}

} // namespace qs
