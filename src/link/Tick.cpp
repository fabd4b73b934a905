#include "link/Tick.h"

#include <QElapsedTimer>

namespace qs {

quint32 TickCount() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<quint32>(clock.elapsed());
}

} // namespace qs
