#include "console.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qs::sim {

namespace {

// Beyond this the reader has stopped reading altogether; drop output rather than grow.
constexpr qsizetype MaxPending = 64 * 1024 * 1024;

QByteArray pending;
QSocketNotifier* notifier = nullptr;
bool nonBlocking = false;

void writePending();

void setUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Only a pipe or socket is made non-blocking: a terminal is shared with the shell.
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
        return;
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) != 0)
        return;
    nonBlocking = true;
    if (QCoreApplication::instance()) {
        notifier = new QSocketNotifier(STDOUT_FILENO, QSocketNotifier::Write, QCoreApplication::instance());
        notifier->setEnabled(false);
        QObject::connect(notifier, &QSocketNotifier::activated, [] { writePending(); });
    }
}

void writePending() {
    while (!pending.isEmpty()) {
        const ssize_t n = ::write(STDOUT_FILENO, pending.constData(), size_t(pending.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                pending.clear(); // reader gone
            break;
        }
        pending.remove(0, qsizetype(n));
    }
    if (notifier)
        notifier->setEnabled(!pending.isEmpty());
}

} // namespace

void printLine(const QByteArray& line) {
    setUp();
    if (pending.size() + line.size() < MaxPending)
        pending.append(line).append('\n');
    writePending();
    if (!nonBlocking)
        pending.clear(); // a blocking write that failed: nobody reads
}

void flushConsole(int timeoutMs) {
    for (int waited = 0; !pending.isEmpty() && waited < timeoutMs; waited += 50) {
        pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
        ::poll(&pfd, 1, 50);
        writePending();
    }
}

} // namespace qs::sim
