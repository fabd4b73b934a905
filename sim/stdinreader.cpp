#include "stdinreader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qs::sim {

StdinReader::StdinReader(QObject* parent) : QObject(parent) {
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0)
        return; // no stdin at all
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        // One read per wake-up: stdin stays blocking (it may be a terminal shared with a shell).
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            return;
        if (n <= 0) {
            notifier->setEnabled(false);
            return;
        }
        m_buffer.append(chunk, int(n));
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(end)).trimmed();
            m_buffer.remove(0, end + 1);
            if (!line.isEmpty())
                emit lineReceived(line);
        }
    });
}

} // namespace qs::sim
