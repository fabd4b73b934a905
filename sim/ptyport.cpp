#include "ptyport.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qs::sim {

namespace {
// A line this long without a line feed is noise; drop it rather than grow without end.
constexpr int MaxLineLength = 64 * 1024;
constexpr int MaxPendingOutput = 64 * 1024;

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}
bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
           ::cfgetospeed(&a) == ::cfgetospeed(&b) && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

} // namespace

PtyPort::PtyPort(QObject* parent) : QObject(parent) {}

PtyPort::~PtyPort() {
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PtyPort::open(const QString& linkPath) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) {
        m_error = systemError("posix_openpt");
        return false;
    }
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = systemError("grantpt/unlockpt");
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        m_error = systemError("ptsname");
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        m_error = systemError("open slave");
        return false;
    }
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_lflag |= EXTPROC; // report every change of the line settings to the master
        // Settings no client would choose (clients set CLOCAL, VTIME 0): their return means
        // the client restored them on its way out.
        tio.c_cflag &= ~CLOCAL;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 1;
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::tcgetattr(m_slave, &m_idleSettings);
    int packetMode = 1;
    ::ioctl(m_master, TIOCPKT, &packetMode);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);

    if (!linkPath.isEmpty() && !makeLink(linkPath))
        return false;

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyPort::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyPort::flushOutput);
    return true;
}

bool PtyPort::makeLink(const QString& linkPath) {
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat st {};
    if (::lstat(link.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        m_error = QStringLiteral("%1 exists and is not a symlink; not replacing it").arg(linkPath);
        return false;
    }
    // Build the link beside the target and rename it over, so a stale link is replaced in one step.
    const QByteArray temp = link + ".tmp" + QByteArray::number(::getpid());
    ::unlink(temp.constData());
    if (::symlink(QFile::encodeName(m_slavePath).constData(), temp.constData()) != 0) {
        m_error = systemError("symlink");
        return false;
    }
    if (::rename(temp.constData(), link.constData()) != 0) {
        m_error = systemError("rename link");
        ::unlink(temp.constData());
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

void PtyPort::removeLink() {
    if (m_linkPath.isEmpty())
        return;
    const QByteArray link = QFile::encodeName(m_linkPath);
    char target[4096];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n > 0 && QByteArray(target, int(n)) == QFile::encodeName(m_slavePath))
        ::unlink(link.constData());
    m_linkPath.clear();
}

void PtyPort::readMaster() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break; // EAGAIN: drained
        }
        // Packet mode: the first byte says whether data or a line event follows.
        if (buffer[0] != TIOCPKT_DATA) {
            if (buffer[0] & TIOCPKT_IOCTL)
                lineSettingsChanged();
            continue;
        }
        for (ssize_t i = 1; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                const QByteArray line = m_input;
                m_input.clear();
                emit lineReceived(line);
            } else if (c != '\r') {
                if (m_input.size() >= MaxLineLength)
                    m_input.clear();
                m_input.append(c);
            }
        }
    }
}

bool PtyPort::lineIdle() const {
    termios now{};
    return ::tcgetattr(m_slave, &now) == 0 && sameSettings(now, m_idleSettings);
}

void PtyPort::lineSettingsChanged() {
    // Events coalesce (an open and a close may arrive as one), but any event means a client
    // that sets up the line is about; only the present settings tell whether it is still there.
    m_clientConfigures = true;
    if (lineIdle()) {
        ::tcflush(m_slave, TCIFLUSH); // what the last client left unread is gone with it
        m_input.clear();
        m_output.clear();
    }
}

void PtyPort::write(const QByteArray& bytes) {
    if (m_clientConfigures && lineIdle()) {
        ::tcflush(m_slave, TCIFLUSH);
        return; // nobody on the line: the bytes are lost, as on a wire
    }
    // Nobody has read for a long while: drop what waits rather than hoard it.
    if (m_output.size() + bytes.size() > MaxPendingOutput)
        m_output.clear();
    m_output.append(bytes);
    flushOutput();
}

void PtyPort::flushOutput() {
    while (!m_output.isEmpty()) {
        const ssize_t n = ::write(m_master, m_output.constData(), size_t(m_output.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                m_output.clear(); // the line is gone; what was due on it is lost, as on a wire
            break;                // EAGAIN: the slave's queue is full; wait until it drains
        }
        m_output.remove(0, int(n));
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_output.isEmpty());
}

} // namespace qs::sim
