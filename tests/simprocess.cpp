/*
 * Runs the simulator as a child process on a link path and turns its traced standard output into
 * lists the tests can read. The first output line must echo the link path; after it, RX and TX
 * lines fill the received and reply lists with their millisecond stamps, and STATE and SYNC lines
 * fill lists of their own. Each accessor calls readOutput first, so bytes still in the pipe are
 * parsed before a result is returned. Commands go to the simulator's stdin, and waits pump a short
 * event loop that wakes on outputArrived or every 10 ms.
 */
#include "simprocess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace qs {

SimProcess::SimProcess(QStringList extraArgs, QObject* parent)
    : QObject(parent), m_extraArgs(std::move(extraArgs)) {
    m_process.setProgram(QStringLiteral(QS500_SIM_PATH));
    // Only standard output is parsed; the simulator's error output goes straight to the test's
    // own.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A crashed or killed test must not leave simulators behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SimProcess::parseOutput);
    // Forwarding finished as outputArrived wakes waitUntil loops, so start() sees an exited
    // simulator at once instead of waiting out its timeout.
    connect(&m_process, &QProcess::finished, this, &SimProcess::outputArrived);
}

SimProcess::~SimProcess() {
    stop();
}

// Refuses a second start while running; an empty path gets a temporary folder that lives as long
// as this object.
bool SimProcess::start(const QString& linkPath, int timeoutMs) {
    if (isRunning())
        return false;
    m_linkPath = linkPath;
    if (m_linkPath.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        if (!m_tempDir->isValid())
            return false;
        m_linkPath = m_tempDir->filePath(QStringLiteral("ttyQS500"));
    }
    // Everything from an earlier run is dropped, so a restarted simulator's trace never mixes with
    // the old one.
    m_partial.clear();
    m_pathSeen = false;
    m_firstLine.clear();
    m_received.clear();
    m_replies.clear();
    m_states.clear();
    m_syncs.clear();
    m_process.setArguments(QStringList{QStringLiteral("--link"), m_linkPath, QStringLiteral("--trace")} +
                           m_extraArgs);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    waitUntil([this] { return m_pathSeen || m_process.state() != QProcess::Running; }, timeoutMs);
    // The simulator counts as up only when its first line is exactly the link path it was given;
    // anything else stops it.
    if (!m_pathSeen || m_firstLine != m_linkPath) {
        qWarning("qs500-sim did not come up (first line: '%s')", qPrintable(m_firstLine));
        stop();
        return false;
    }
    return true;
}

bool SimProcess::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

// SIGTERM first, SIGKILL after 5 s; the final readOutput keeps the lines written just before exit.
void SimProcess::stop() {
    if (!isRunning())
        return;
    m_process.terminate(); // SIGTERM
    if (!m_process.waitForFinished(5000)) {
        qWarning("qs500-sim ignored SIGTERM; killing it");
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    readOutput();
}

int SimProcess::exitCode() const {
    // A crashed or killed simulator reports -1 rather than its raw exit code.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void SimProcess::readOutput() {
    if (m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(0); // take what is already in the pipe
    parseOutput();
}

// Incomplete lines stay in m_partial until their line feed arrives: the chunks "RX 5 OU" and "TP
// 1\nTX" give one line "RX 5 OUTP 1" and keep "TX".
void SimProcess::parseOutput() {
    m_partial.append(m_process.readAllStandardOutput());
    qsizetype end;
    bool any = false;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        handleLine(QString::fromUtf8(m_partial.left(end)));
        m_partial.remove(0, end + 1);
        any = true;
    }
    if (any)
        emit outputArrived();
}

void SimProcess::handleLine(const QString& line) {
    if (!m_pathSeen) {
        m_pathSeen = true;
        m_firstLine = line;
        return;
    }
    // "RX <ms> <line>" and "TX <ms> <reply>"
    if (line.startsWith(QLatin1String("RX ")) || line.startsWith(QLatin1String("TX "))) {
        // For "RX 120 OUTP 1" the blank after the stamp is at 6, so ms is 120 and text is "OUTP
        // 1"; a line with no text gives an empty one.
        const qsizetype blank = line.indexOf(QLatin1Char(' '), 3);
        const qint64 ms = line.mid(3, blank < 0 ? -1 : blank - 3).toLongLong();
        const QString text = blank < 0 ? QString() : line.mid(blank + 1);
        (line.startsWith(QLatin1Char('R')) ? m_received : m_replies).append({ms, text});
    } else if (line.startsWith(QLatin1String("STATE "))) {
        m_states.append(line.mid(6));
    } else if (line.startsWith(QLatin1String("SYNC "))) {
        m_syncs.append(line.mid(5));
    }
}

QStringList SimProcess::received() {
    QStringList lines;
    for (const auto& entry : receivedTimed())
        lines.append(entry.second);
    return lines;
}

QList<QPair<qint64, QString>> SimProcess::receivedTimed() {
    readOutput();
    return m_received;
}

QStringList SimProcess::replies() {
    QStringList lines;
    for (const auto& entry : repliesTimed())
        lines.append(entry.second);
    return lines;
}

QList<QPair<qint64, QString>> SimProcess::repliesTimed() {
    readOutput();
    return m_replies;
}

void SimProcess::clearReceived() {
    readOutput();
    m_received.clear();
    m_replies.clear();
}

bool SimProcess::waitForReceived(int count, int timeoutMs) {
    return waitUntil([this, count] { return receivedTimed().size() >= count; }, timeoutMs);
}

bool SimProcess::waitForReplies(int count, int timeoutMs) {
    return waitUntil([this, count] { return repliesTimed().size() >= count; }, timeoutMs);
}

bool SimProcess::waitForLine(const QString& line, int timeoutMs) {
    return waitUntil([this, &line] { return received().contains(line); }, timeoutMs);
}

// Looks only at lines already parsed; callers read the pipe first.
bool SimProcess::hasReceived(const QString& line) const {
    return std::any_of(m_received.cbegin(), m_received.cend(),
                       [&line](const QPair<qint64, QString>& entry) { return entry.second == line; });
}

// The action never runs inside this call but on a later pass of the event loop, even when the line
// is already there.
void SimProcess::whenReceived(const QString& line, std::function<void()> action) {
    readOutput();
    if (hasReceived(line)) {
        QTimer::singleShot(0, this, std::move(action));
        return;
    }
    // Every parsed line is announced by outputArrived; the first match ends the watch.
    auto* watcher = new QObject(this);
    connect(this, &SimProcess::outputArrived, watcher, [this, line, watcher, action = std::move(action)] {
        if (!hasReceived(line))
            return;
        disconnect(this, nullptr, watcher, nullptr);
        watcher->deleteLater();
        QTimer::singleShot(0, this, action);
    });
}

void SimProcess::writeControl(const QString& line) {
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(1000);
}

bool SimProcess::control(const QString& line, int timeoutMs) {
    if (!isRunning())
        return false;
    // The simulator handles stdin in order: once it echoes the token, the command took effect.
    const QString token = QString::number(++m_nextSync);
    writeControl(line);
    writeControl(QStringLiteral("sync ") + token);
    return waitUntil(
        [this, &token] {
            readOutput();
            return m_syncs.contains(token);
        },
        timeoutMs);
}

QJsonObject SimProcess::state(int timeoutMs) {
    if (!isRunning())
        return {};
    readOutput();
    // Counting the states before asking lets the first new one be taken as the answer; a timeout
    // or unreadable JSON gives an empty object.
    const int before = m_states.size();
    writeControl(QStringLiteral("state"));
    if (!waitUntil(
            [this, before] {
                readOutput();
                return m_states.size() > before;
            },
            timeoutMs))
        return {};
    return QJsonDocument::fromJson(m_states.at(before).toUtf8()).object();
}

// Wakes only on its 10 ms ticks, for conditions that do not depend on a simulator.
bool SimProcess::pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return pump(done, timeoutMs, nullptr);
}

// Also wakes as soon as this simulator parses output.
bool SimProcess::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    return pump(done, timeoutMs, this);
}

bool SimProcess::pump(const std::function<bool()>& done, int timeoutMs, SimProcess* wake) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        // Run the event loop until the simulator says something or 10 ms pass: the condition
        // may also depend on events that do not come from the simulator.
        QEventLoop loop;
        QTimer tick;
        tick.setSingleShot(true);
        connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (wake)
            connect(wake, &SimProcess::outputArrived, &loop, &QEventLoop::quit);
        tick.start(int(std::clamp<qint64>(deadline.remainingTime(), 0, 10)));
        loop.exec();
    }
    return true;
}

} // namespace qs
