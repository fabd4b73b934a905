/*
 * Closes the main window when TerminationSignals reports arrived, so a termination signal takes
 * the window's normal close path.
 */
#include "app/SignalCloser.h"

#include "services/TerminationSignals.h"

namespace qs {

SignalCloser::SignalCloser(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {
    auto* notice = new TerminationSignals(this);
    connect(notice, &TerminationSignals::arrived, this, [this] {
        if (m_window)
            m_window->close();
    });
}

} // namespace qs
