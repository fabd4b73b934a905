/*
 * Serves the simulated supply on the pty. Each received line is split into SCPI commands and run
 * through the SupplyModel, and each answer becomes a reply queued as timed chunks in m_pending.
 * writeDue sends the chunks that are due and armTimer sets the single-shot timer for the next, so
 * these methods share the queue, m_lastDue and one clock. control applies stdin commands that
 * change faults, forced answers and the model's inputs, or print state and sync lines.
 */
#include "simserver.h"

#include "console.h"
#include "ptyport.h"
#include "scpiparser.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qs::sim {

namespace {
// Gap between the two halves of a split reply.
constexpr int SplitGapMs = 5;

// Only the exact strings "1" and "0" count; anything else, "on" included, gives nothing, and the
// control command is then reported as unknown.
std::optional<bool> flag(const QString& text) {
    if (text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// How a forced answer names its query: "VOLT:PROT", "CURR MAX".
QString queryKey(const ScpiCommand& cmd) {
    // Args are upper-cased to match the keys control stores; the header is already short-form
    // upper case, so keys must be short form, e.g. "VOLT:PROT" rather than "VOLTAGE:PROTECTION".
    return cmd.args.isEmpty() ? cmd.header() : cmd.header() + QLatin1Char(' ') + cmd.args.toUpper();
}
} // namespace

SimServer::SimServer(PtyPort* port, const SupplyModel::Config& model, const LineBehaviour& behaviour,
                     bool trace, QObject* parent)
    : QObject(parent), m_port(port), m_model(model), m_behaviour(behaviour), m_trace(trace) {
    m_clock.start();
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_writeTimer, &QTimer::timeout, this, &SimServer::writeDue);
    connect(m_port, &PtyPort::lineReceived, this, &SimServer::handleLine);
}

void SimServer::handleLine(const QByteArray& line) {
    if (line.isEmpty())
        return;
    const qint64 now = m_clock.elapsed();
    // Bringing the model up to now first means charge and energy are integrated under the settings
    // that held until this line arrived.
    m_model.advance(double(m_clock.nsecsElapsed()) / 1e9);
    ++m_linesReceived;
    if (m_trace)
        printLine("RX " + QByteArray::number(now) + ' ' + line);

    for (const ScpiCommand& cmd : parseScpiLine(QString::fromLatin1(line))) {
        const auto answer = m_model.execute(cmd);
        if (!answer)
            continue;
        // The counter grows before the silent test, so silenced *IDN? queries still count; with
        // idnFrom 3 the first two are dropped and the third answered.
        if (answer->kind == SupplyModel::Answer::Identification && ++m_idnQueries < m_behaviour.idnFrom)
            continue;
        if (m_behaviour.silent)
            continue;
        // The lookup happens only after the model gave an answer, so forcing a query the model
        // doesn't know yields no reply, and a forced text skips the garbage and short formats.
        const auto forced = m_forcedAnswers.constFind(queryKey(cmd));
        scheduleReply(now, forced != m_forcedAnswers.constEnd() ? *forced : formatAnswer(*answer));
    }
}

QString SimServer::formatAnswer(const SupplyModel::Answer& answer) const {
    if (answer.kind != SupplyModel::Answer::Measurement)
        return answer.text;
    if (m_behaviour.garbage)
        return QStringLiteral("ERR");
    if (m_behaviour.shortReplies) // fewer than four characters for the usual readings
        return QString::asprintf(std::fabs(answer.value) < 10.0 ? "%.1f" : "%.0f", answer.value);
    return answer.text;
}

void SimServer::scheduleReply(qint64 receivedAt, const QString& text) {
    // Never before an earlier reply: replies leave in the order of their queries.
    const qint64 due = std::max(receivedAt + m_behaviour.replyDelayMs, m_lastDue);
    const QByteArray reply = text.toLatin1();
    const QByteArray bytes = reply + (m_behaviour.crlf ? "\r\n" : "\n");
    if (m_behaviour.split) {
        // Example: "5.0000\n" is 7 bytes, so "5.0" leaves at due and "000\n" 5 ms later; m_lastDue
        // moves to the later time so the next reply can't overtake the second half.
        const int half = int(bytes.size() / 2);
        m_pending.push_back({due, bytes.left(half), false, {}});
        m_pending.push_back({due + SplitGapMs, bytes.mid(half), true, reply});
        m_lastDue = due + SplitGapMs;
    } else {
        m_pending.push_back({due, bytes, true, reply});
        m_lastDue = due;
    }
    // A reply with zero delay can leave before this call returns; otherwise writeDue only rearms
    // the timer.
    writeDue();
}

void SimServer::writeDue() {
    const qint64 now = m_clock.elapsed();
    while (!m_pending.empty() && m_pending.front().due <= now) {
        const Chunk chunk = m_pending.front();
        m_pending.pop_front();
        m_port->write(chunk.bytes);
        if (chunk.last && m_trace)
            printLine("TX " + QByteArray::number(m_clock.elapsed()) + ' ' + chunk.reply);
    }
    armTimer();
}

void SimServer::armTimer() {
    if (m_pending.empty()) {
        m_writeTimer.stop();
        return;
    }
    // Due times in the queue never decrease, so the front chunk is the earliest and one timer
    // suffices; a time already passed starts it at 0.
    m_writeTimer.start(int(std::max<qint64>(0, m_pending.front().due - m_clock.elapsed())));
}

void SimServer::control(const QString& line) {
    // Advancing first makes a new load, battery or reset apply to the integral only from this
    // moment on.
    m_model.advance(double(m_clock.nsecsElapsed()) / 1e9);
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    const QString command = words.value(0).toLower();
    if (command == QLatin1String("answer") && words.size() >= 3) {
        // "answer VOLT:PROT 1e400", "answer CURR MAX 12,5": the last word is the reply.
        const QString query = words.mid(1, words.size() - 2).join(QLatin1Char(' ')).toUpper();
        // The reply is a single word, so it can't contain spaces; a second answer for the same
        // query replaces the first.
        m_forcedAnswers.insert(query, words.last());
        return;
    }
    if (command == QLatin1String("answer") && words.size() == 2 && words.at(1) == QLatin1String("off")) {
        m_forcedAnswers.clear();
        return;
    }
    const QString arg = words.value(1);
    bool isNumber = false;
    const double number = arg.toDouble(&isNumber);
    // Needs exactly one argument that parses as a finite number; delay truncates it, so "delay
    // 2.9" sets 2 ms.
    const bool ok = words.size() == 2 && isNumber && std::isfinite(number);
    const auto onOff = flag(arg);

    if (command == QLatin1String("state") && words.size() == 1) {
        printLine(stateLine());
    } else if (command == QLatin1String("sync") && words.size() == 2) {
        printLine("SYNC " + arg.toUtf8()); // lets a driver know every earlier command took effect
    } else if (command == QLatin1String("silent") && onOff) {
        m_behaviour.silent = *onOff;
    } else if (command == QLatin1String("split") && onOff) {
        m_behaviour.split = *onOff;
    } else if (command == QLatin1String("crlf") && onOff) {
        m_behaviour.crlf = *onOff;
    } else if (command == QLatin1String("short") && onOff) {
        m_behaviour.shortReplies = *onOff;
    } else if (command == QLatin1String("garbage") && onOff) {
        m_behaviour.garbage = *onOff;
    } else if (command == QLatin1String("delay") && ok && number >= 0) {
        m_behaviour.replyDelayMs = int(number);
    } else if (command == QLatin1String("idn-from") && ok) {
        m_behaviour.idnFrom = int(number);
    } else if (command == QLatin1String("dvm") && ok) {
        m_model.setDvm(number);
    } else if (command == QLatin1String("load") && ok && number >= 0) {
        m_model.setLoad(number);
    } else if (command == QLatin1String("noise") && ok && number >= 0) {
        m_model.setNoise(number);
    } else if (command == QLatin1String("battery") && words.size() == 2 && arg == QLatin1String("off")) {
        m_model.setBattery(std::nullopt);
    } else if (const auto battery = command == QLatin1String("battery")
                                        ? SupplyModel::parseBattery(words.mid(1))
                                        : std::nullopt) {
        // Reached only when the words after "battery" are five space-separated values that
        // parseBattery accepts; otherwise the chain falls through to the unknown-command message.
        m_model.setBattery(battery);
    } else if (command == QLatin1String("integral") && arg == QLatin1String("reset") && words.size() == 2) {
        m_model.resetIntegral();
    } else {
        std::fprintf(stderr, "qs500-sim: unknown control command: %s\n", qPrintable(line));
    }
}

QByteArray SimServer::stateLine() const {
    QJsonObject state = m_model.toJson();
    state.insert(QStringLiteral("rx"), m_linesReceived);
    state.insert(QStringLiteral("idn_queries"), m_idnQueries);
    return "STATE " + QJsonDocument(state).toJson(QJsonDocument::Compact);
}

} // namespace qs::sim
