#pragma once

#include "link/AutomationServer.h"
#include "link/SupplyActivity.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qs {

// An SCPI error for a script; code 0: none.
struct ScriptError {
    int code = 0;
    QString text;
};

// The runs scripts start and stop: each feature registers its own commands here (its start,
// its stop, and when its run completed or what it found); PROG:WAIT? answers at the end of the
// run the asking script started. A run a script started belongs to that script until it ends;
// the window's Stop buttons still stop it, and a script may not stop the window's run.
class ScriptRuns : public QObject {
    Q_OBJECT
public:
    using Client = AutomationServer::Client;
    // Checks and applies a start's arguments; false (the client told why) when it may not go on.
    using Prepare = std::function<bool(Client client, const QString& arguments, const QString& line)>;

    ScriptRuns(AutomationServer& server, SupplyActivity& activity, QObject* parent = nullptr);

    AutomationServer& server() { return m_server; }

    // A start through an operation that says why it refused: its error goes to the script
    // (code 0: nothing more to say, the operation has told the script itself). `prepare` checks
    // and applies the arguments first; without it the command takes none. The client's later
    // lines wait while the start waits on the supply.
    void AddOperation(const char* pattern, ActivityKind kind,
                      std::function<ScriptError(Client client, const QString& line)> start,
                      const Prepare& prepare = nullptr);
    // A stop of a run of one of `kinds`.
    void AddStop(const char* pattern, const QList<ActivityKind>& kinds, std::function<void()> stop);

    // The run of `kind` came to its end by itself: PROG:WAIT? answers DONE.
    void Completed(ActivityKind kind);
    // The run of `kind` ends with `outcome` (e.g. "PASS,<date-time>"), told before it ends.
    void Finished(ActivityKind kind, const QString& outcome);
    // An error for the script whose run of `kind` goes on; nothing when the run is the window's.
    void TellRunClient(ActivityKind kind, const QString& text, const QString& command);

private:
    struct Run {
        Client client = 0;
        ActivityKind kind = NoActivity;
        SupplyActivity::Token token = 0;
        QString outcome = QStringLiteral("STOPPED");
        bool waited = false;
        // What *OPC, *OPC? and *WAI wait to do once the run has ended.
        std::vector<std::function<void()>> whenDone;
    };

    // Whether a script's start may go on at all; the client is told why not.
    bool mayStart(Client client, const QString& command);
    void stop(Client client, const QString& command, const QList<ActivityKind>& kinds,
              const std::function<void()>& stop);
    void wait(Client client);
    void activityChanged(ActivityKind current);
    void activityEnded(SupplyActivity::Token token);
    void clientGone(Client client);
    // *RST: the client's own run stops, as its stop command would stop it.
    void resetClient(Client client);

    AutomationServer& m_server;
    SupplyActivity& m_activity;
    std::optional<Run> m_run;
    // Set while a script's start is being made, so the run is the script's from its first step.
    std::optional<Run> m_starting;
    // How each client's last run ended, for a wait that comes after its end.
    std::map<Client, QString> m_lastOutcome;
    // Each kind's stop, as AddStop registered it.
    std::map<ActivityKind, std::function<void()>> m_stops;
};

} // namespace qs
