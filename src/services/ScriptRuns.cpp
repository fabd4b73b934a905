/*
 * Binds script commands to supply activities. AddOperation and AddStop register SCPI commands on
 * the AutomationServer. While a start runs, m_starting marks it, and if the activity switches to
 * that kind meanwhile, activityChanged adopts it as m_run with the activity's token. When that
 * token's activity ends, activityEnded keeps the outcome for the client, answers a pending
 * PROG:WAIT? and runs the callbacks queued through whenOperationsDone.
 */
#include "services/ScriptRuns.h"

namespace qs {

namespace {
const QString ExecutionError = QStringLiteral("Execution error; ");
} // namespace

ScriptRuns::ScriptRuns(AutomationServer& server, SupplyActivity& activity, QObject* parent)
    : QObject(parent), m_server(server), m_activity(activity) {
    m_server.AddCommand(QStringLiteral("PROGram:WAIT?"), AutomationServer::Arguments::None,
                        [this](Client client, const QString&, const QString&) { wait(client); });
    connect(&m_activity, &SupplyActivity::changed, this, &ScriptRuns::activityChanged);
    connect(&m_activity, &SupplyActivity::ended, this, &ScriptRuns::activityEnded);
    connect(&m_server, &AutomationServer::clientGone, this, &ScriptRuns::clientGone);
    // A run a script started is its pending operation for the IEEE 488.2 commands.
    m_server.whenOperationsDone = [this](Client client, std::function<void()> done) {
        // Only the client's own run takes the callback; for any other client nothing is kept and
        // false is returned.
        if (!m_run || m_run->client != client)
            return false;
        m_run->whenDone.push_back(std::move(done));
        return true;
    };
    m_server.AddResetHandler([this](Client client) { resetClient(client); });
}

void ScriptRuns::resetClient(Client client) {
    if (!m_run || m_run->client != client)
        return;
    // A kind with no stop registered leaves the run going.
    const auto stop = m_stops.find(m_run->kind);
    if (stop != m_stops.end())
        stop->second();
}

void ScriptRuns::AddOperation(const char* pattern, ActivityKind kind,
                              std::function<ScriptError(Client client, const QString& line)> start,
                              const Prepare& prepare) {
    m_server.AddCommand(
        QLatin1String(pattern),
        prepare ? AutomationServer::Arguments::Taken : AutomationServer::Arguments::None,
        [this, kind, start, prepare](Client client, const QString& arguments, const QString& line) {
            // The activity check comes before prepare, so a refused start applies no arguments.
            if (!mayStart(client, line) || (prepare && !prepare(client, arguments, line)))
                return;
            // Cleared only once the start goes ahead, so a PROG:WAIT? before the new run begins
            // answers NONE rather than the previous run's outcome.
            m_lastOutcome.erase(client);
            // The start may wait on the supply (a download asks for its area first): the
            // client's later lines wait for it.
            m_server.Hold(client);
            // m_starting lives only during start(). If the activity does not switch to `kind`
            // inside this call, no run becomes the script's.
            m_starting.emplace();
            m_starting->client = client;
            m_starting->kind = kind;
            const ScriptError refusal = start(client, line);
            m_starting.reset();
            if (refusal.code != 0)
                m_server.QueueError(client, refusal.code, refusal.text, line);
            // Pairs with the Hold above; it is reached whether or not the start was refused.
            m_server.Release(client);
        });
}

void ScriptRuns::AddStop(const char* pattern, const QList<ActivityKind>& kinds, std::function<void()> stop) {
    // A later AddStop for the same kind replaces this one for *RST.
    for (const ActivityKind kind : kinds)
        m_stops[kind] = stop;
    m_server.AddCommand(QLatin1String(pattern), AutomationServer::Arguments::None,
                        [this, kinds, stop](Client client, const QString&, const QString& line) {
                            this->stop(client, line, kinds, stop);
                        });
}

bool ScriptRuns::mayStart(Client client, const QString& command) {
    const ScriptRefusal refusal = m_activity.RefuseScriptCommand(false);
    if (refusal.code == 0)
        return true;
    m_server.QueueError(client, refusal.code, refusal.text, command);
    return false;
}

void ScriptRuns::stop(Client client, const QString& command, const QList<ActivityKind>& kinds,
                      const std::function<void()>& stop) {
    const ActivityKind busy = m_activity.Current();
    if (!kinds.contains(busy))
        return; // nothing of those kinds runs: stopping it is done
    // Client 0 is the window's run, or a run whose script has disconnected; such a run cannot be
    // stopped from a script.
    if (!m_run || m_run->client == 0) {
        // The window's run is the operator's to stop.
        m_server.QueueError(client, -221, ActivityConflictText(busy) + QStringLiteral(" from the window"),
                            command);
        return;
    }
    stop();
}

void ScriptRuns::wait(Client client) {
    if (m_run && m_run->client == client) {
        m_run->waited = true;
        // The reply and the Release come from activityEnded.
        m_server.Hold(client);
        return;
    }
    const auto last = m_lastOutcome.find(client);
    // NONE when no run of this client has ended since it connected or since its last start.
    m_server.Reply(client, last != m_lastOutcome.end() ? last->second : QStringLiteral("NONE"));
}

void ScriptRuns::Completed(ActivityKind kind) {
    Finished(kind, QStringLiteral("DONE"));
}

void ScriptRuns::Finished(ActivityKind kind, const QString& outcome) {
    // A run that never gets here (for example, one stopped) ends with its default outcome,
    // "STOPPED".
    if (m_run && m_run->kind == kind)
        m_run->outcome = outcome;
}

void ScriptRuns::TellRunClient(ActivityKind kind, const QString& text, const QString& command) {
    if (m_run && m_run->kind == kind && m_run->client)
        m_server.QueueError(m_run->client, -200, ExecutionError + text, command);
}

void ScriptRuns::activityChanged(ActivityKind current) {
    if (m_starting && current == m_starting->kind && !m_run) {
        // `!m_run` keeps a run that is already under way from being replaced.
        m_run = m_starting;
        m_run->token = m_activity.CurrentToken();
    }
}

void ScriptRuns::activityEnded(SupplyActivity::Token token) {
    if (!m_run || m_run->token != token)
        return;
    // m_run is copied and cleared before the replies and callbacks, so a callback that starts a
    // new run finds the slot free.
    const Run run = *m_run;
    m_run.reset();
    if (run.client != 0) {
        m_lastOutcome[run.client] = run.outcome;
        if (run.waited) {
            m_server.Reply(run.client, run.outcome);
            m_server.Release(run.client);
        }
        for (const auto& done : run.whenDone)
            done();
    }
}

void ScriptRuns::clientGone(Client client) {
    m_lastOutcome.erase(client);
    if (m_run && m_run->client == client) {
        // The run goes on; the operator sees it from now on.
        m_run->client = 0;
    }
}

} // namespace qs
