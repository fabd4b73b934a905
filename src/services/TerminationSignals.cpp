/*
 * Carries SIGTERM and SIGINT into the event loop through a socket pair: the handler writes one
 * byte to one end, and a QSocketNotifier on the other end calls onSignal, which reads it and emits
 * arrived(). Handler and object share the descriptors through a file-wide array.
 */
#include "services/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qs {

namespace {
int g_signalFds[2] = {-1, -1};

void onUnixSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] ssize_t written = ::write(g_signalFds[0], &byte, 1);
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // If the pair cannot be made, nothing is installed and both signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
    struct sigaction action = {};
    action.sa_handler = onUnixSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The default actions come back before the descriptors close, so the handler never writes to a
    // closed end.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    if (g_signalFds[0] >= 0) {
        ::close(g_signalFds[0]);
        ::close(g_signalFds[1]);
        g_signalFds[0] = g_signalFds[1] = -1;
    }
}

void TerminationSignals::onSignal() {
    char byte = 0;
    [[maybe_unused]] ssize_t got = ::read(g_signalFds[1], &byte, 1);
    emit arrived();
}

} // namespace qs
