#pragma once

#include "link/AutomationServer.h"
#include "link/SupplyActivity.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace qs {

struct FrontPanelContext;
class ListPage;
class TestPage;
class VoltageSweep;

// The pages' runs as script commands: a LIST run or download, a sweep and an automatic test run
// started and stopped from a script, and PROG:WAIT?, which answers at the end of the run the
// script started. A run a script started takes the pages' messages (as that script's errors)
// until it ends; the window's Stop buttons still stop it.
class AutomationCommands : public QObject {
    Q_OBJECT
public:
    AutomationCommands(AutomationServer& server, FrontPanelContext& context, ListPage& list,
                       VoltageSweep& sweep, TestPage& test, QObject* parent = nullptr);

    // The client whose run holds the supply; 0 when none or when the run is the window's.
    AutomationServer::Client RunOwner() const { return m_run ? m_run->client : 0; }

private:
    // Checks and applies a start's arguments; false (the client told why) when it may not go on.
    using Prepare =
        std::function<bool(AutomationServer::Client client, const QString& arguments, const QString& line)>;
    struct Run {
        AutomationServer::Client client = 0;
        ActivityKind kind = ActivityKind::None;
        SupplyActivity::Token token = 0;
        QString outcome = QStringLiteral("STOPPED");
        bool waited = false;
    };

    // `click` is the page's own start; `prepare` checks and applies the arguments first and says
    // whether the start may go on.
    void start(AutomationServer::Client client, const QString& command, ActivityKind kind,
               const std::function<void()>& click, const std::function<bool()>& prepare);
    // `click` is the page's own Stop, for an activity of one of `kinds`.
    void stop(AutomationServer::Client client, const QString& command, const QList<ActivityKind>& kinds,
              const std::function<void()>& click);
    void wait(AutomationServer::Client client);
    void completed(ActivityKind kind);
    void activityChanged(ActivityKind current);
    void activityEnded(SupplyActivity::Token token);
    void clientGone(AutomationServer::Client client);
    // The pages' messages go to `client`'s errors, as answers to `command`.
    void attend(AutomationServer::Client client, const QString& command);

    AutomationServer& m_server;
    FrontPanelContext& m_ctx;
    std::optional<Run> m_run;
    // Set while a script's start is being made, so the run is the script's from its first step.
    std::optional<Run> m_starting;
    // How each client's last run ended, for a wait that comes after its end.
    std::map<AutomationServer::Client, QString> m_lastOutcome;
    // A page told the script something while its start was being made.
    bool m_toldDuringStart = false;
};

} // namespace qs
