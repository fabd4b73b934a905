#pragma once

#include "supplymodel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <deque>

namespace qs::sim {

class PtyPort;

// How the device misbehaves on the line, and how fast it answers.
struct LineBehaviour {
    int replyDelayMs = 2;
    bool silent = false;
    int idnFrom = 1; // answer "*IDN?" only from this one on
    bool split = false;
    bool crlf = false;
    bool shortReplies = false;
    bool garbage = false;
};

// Plays the supply on a PtyPort: runs each received line through the model, writes the
// replies after the reply delay with the configured faults, traces the traffic and obeys
// the control commands.
class SimServer : public QObject {
    Q_OBJECT
public:
    SimServer(PtyPort* port, const SupplyModel::Config& model, const LineBehaviour& behaviour, bool trace,
              QObject* parent = nullptr);

    // One control command ("silent 1", "state", ...); the output is printed to stdout.
    void control(const QString& line);

private:
    struct Chunk {
        qint64 due = 0;
        QByteArray bytes;
        bool last = false; // this chunk completes a reply
        QByteArray reply;  // the reply text, for the trace
    };

    void handleLine(const QByteArray& line);
    void scheduleReply(qint64 receivedAt, const QString& text);
    void writeDue();
    void armTimer();
    QString formatAnswer(const SupplyModel::Answer& answer) const;
    QByteArray stateLine() const;

    PtyPort* m_port;
    SupplyModel m_model;
    LineBehaviour m_behaviour;
    bool m_trace;
    QElapsedTimer m_clock;
    QTimer m_writeTimer;
    std::deque<Chunk> m_pending;
    qint64 m_lastDue = 0;
    int m_linesReceived = 0;
    int m_idnQueries = 0;
    // Replies forced by "answer QUERY TEXT", by query ("VOLT:PROT", "CURR MAX").
    QHash<QString, QString> m_forcedAnswers;
};

} // namespace qs::sim
