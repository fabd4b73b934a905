#include "services/ScriptRuns.h"

#include "services/ScriptAttention.h"

#include <QTimer>

namespace qs {

namespace {
const QString ExecutionError = QStringLiteral("Execution error; ");
} // namespace

ScriptRuns::ScriptRuns(AutomationServer& server, SupplyActivity& activity, ScriptAttention& attention,
                       QObject* parent)
    : QObject(parent), m_server(server), m_activity(activity), m_attention(attention) {
    m_server.AddCommand(QStringLiteral("PROGram:WAIT?"), AutomationServer::Arguments::None,
                        [this](Client client, const QString&, const QString&) { wait(client); });
    connect(&m_activity, &SupplyActivity::changed, this, &ScriptRuns::activityChanged);
    connect(&m_activity, &SupplyActivity::ended, this, &ScriptRuns::activityEnded);
    connect(&m_server, &AutomationServer::clientGone, this, &ScriptRuns::clientGone);
}

void ScriptRuns::AddOperation(const char* pattern, ActivityKind kind,
                              std::function<ScriptError(Client client)> start) {
    m_server.AddCommand(QLatin1String(pattern), AutomationServer::Arguments::None,
                        [this, kind, start](Client client, const QString&, const QString& line) {
                            if (!mayStart(client, line))
                                return;
                            m_lastOutcome.erase(client);
                            m_starting = Run{client, kind};
                            const ScriptError refusal = start(client);
                            m_starting.reset();
                            if (refusal.code != 0)
                                m_server.QueueError(client, refusal.code, refusal.text, line);
                        });
}

void ScriptRuns::AddStart(const char* pattern, ActivityKind kind, std::function<void()> start,
                          const Prepare& prepare) {
    m_server.AddCommand(
        QLatin1String(pattern),
        prepare ? AutomationServer::Arguments::Taken : AutomationServer::Arguments::None,
        [this, kind, start, prepare](Client client, const QString& arguments, const QString& line) {
            this->start(client, line, kind, start,
                        [&] { return !prepare || prepare(client, arguments, line); });
        });
}

void ScriptRuns::AddStop(const char* pattern, const QList<ActivityKind>& kinds, std::function<void()> stop) {
    m_server.AddCommand(QLatin1String(pattern), AutomationServer::Arguments::None,
                        [this, kinds, stop](Client client, const QString&, const QString& line) {
                            this->stop(client, line, kinds, stop);
                        });
}

void ScriptRuns::attend(Client client, const QString& command) {
    m_attention.Begin([this, client, command](const QString& text) {
        m_toldDuringStart = true;
        m_server.QueueError(client, -200, ExecutionError + text, command);
    });
}

bool ScriptRuns::mayStart(Client client, const QString& command) {
    const ScriptRefusal refusal = m_activity.RefuseScriptCommand(false);
    if (refusal.code == 0)
        return true;
    m_server.QueueError(client, refusal.code, refusal.text, command);
    return false;
}

void ScriptRuns::start(Client client, const QString& command, ActivityKind kind,
                       const std::function<void()>& start, const std::function<bool()>& prepare) {
    if (!mayStart(client, command) || !prepare())
        return;
    m_lastOutcome.erase(client);
    // The start may wait on the supply (a download asks for its area first): the client's later
    // lines wait for it.
    m_server.Hold(client);
    attend(client, command);
    m_starting = Run{client, kind};
    m_toldDuringStart = false;
    start();
    m_starting.reset();
    if (!m_run || m_run->client != client) {
        // Not started, or over already: what the feature had to say has gone to the script.
        if (!m_run)
            m_attention.End();
        if (!m_lastOutcome.count(client) && !m_toldDuringStart)
            m_server.QueueError(client, -200, ExecutionError + QStringLiteral("not started"), command);
    }
    m_server.Release(client);
}

void ScriptRuns::stop(Client client, const QString& command, const QList<ActivityKind>& kinds,
                      const std::function<void()>& stop) {
    const ActivityKind busy = m_activity.Current();
    if (!kinds.contains(busy))
        return; // nothing of those kinds runs: stopping it is done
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
        m_server.Hold(client);
        return;
    }
    const auto last = m_lastOutcome.find(client);
    m_server.Reply(client, last != m_lastOutcome.end() ? last->second : QStringLiteral("NONE"));
}

void ScriptRuns::Completed(ActivityKind kind) {
    Finished(kind, QStringLiteral("DONE"));
}

void ScriptRuns::Finished(ActivityKind kind, const QString& outcome) {
    if (m_run && m_run->kind == kind)
        m_run->outcome = outcome;
}

void ScriptRuns::TellRunClient(ActivityKind kind, const QString& text, const QString& command) {
    if (m_run && m_run->kind == kind && m_run->client)
        m_server.QueueError(m_run->client, -200, ExecutionError + text, command);
}

void ScriptRuns::activityChanged(ActivityKind current) {
    if (m_starting && current == m_starting->kind && !m_run) {
        m_run = m_starting;
        m_run->token = m_activity.CurrentToken();
    }
}

void ScriptRuns::activityEnded(SupplyActivity::Token token) {
    if (!m_run || m_run->token != token)
        return;
    const Run run = *m_run;
    m_run.reset();
    if (run.client != 0) {
        m_lastOutcome[run.client] = run.outcome;
        if (run.waited) {
            m_server.Reply(run.client, run.outcome);
            m_server.Release(run.client);
        }
    }
    // The feature may still have a word about the run's end: it goes to the script too, then
    // the screen has the features' messages again.
    QTimer::singleShot(0, this, [this] {
        if (!m_run && !m_starting)
            m_attention.End();
    });
}

void ScriptRuns::clientGone(Client client) {
    m_lastOutcome.erase(client);
    if (m_run && m_run->client == client) {
        // The run goes on; the operator sees it and its messages from now on.
        m_run->client = 0;
        m_attention.End();
    }
}

} // namespace qs
