/*
 * Registers script commands on the server. Some start or stop a LIST run, a LIST download, a
 * voltage sweep or a test run by calling the pages' own button handlers. Others read or set the
 * test's serial and operator fields, and PROGram:WAIT? reports a run's outcome. While a start's
 * click runs, the pending run sits in m_starting; activityChanged promotes it to m_run and records
 * the activity token once that kind of activity appears. Completion signals set the run's outcome,
 * and activityEnded moves it into m_lastOutcome for its client, answering a held WAIT?. The
 * script's Begin and End bracket the span in which page messages become that client's errors.
 */
#include "app/AutomationCommands.h"

#include "autotest/TestPage.h"
#include "autotest/TestRunPanel.h"
#include "autotest/TestSequencer.h"
#include "link/InstrumentLink.h"
#include "list/ListDownload.h"
#include "list/ListPage.h"
#include "list/ListRun.h"
#include "list/ListRunPanel.h"
#include "panel/FrontPanelContext.h"
#include "panel/VoltageSweep.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace qs {

AutomationCommands::AutomationCommands(AutomationServer& server, FrontPanelContext& context, ListPage& list,
                                       VoltageSweep& sweep, TestPage& test, QObject* parent)
    : QObject(parent), m_server(server), m_ctx(context) {
    using Client = AutomationServer::Client;
    using Arguments = AutomationServer::Arguments;
    // The run file as a script names it: one of the numbers the run panel offers.
    auto chooseListFile = [this, &list](Client client, const QString& arguments, const QString& line) {
        if (arguments.isEmpty())
            return true;
        QComboBox* files = list.runPanel().bsComboBoxProgramRunFileNum;
        bool number = false;
        const int file = arguments.toInt(&number);
        const int index = number ? files->findText(QString::number(file)) : -1;
        if (index < 0) {
            m_server.QueueError(
                client, number ? -222 : -104,
                number ? QStringLiteral("Data out of range") : QStringLiteral("Data type error"), line);
            return false;
        }
        files->setCurrentIndex(index);
        return true;
    };
    // The command accepts arguments only when a prepare is given.
    auto addStart = [this](const char* pattern, ActivityKind kind, std::function<void()> click,
                           const Prepare& prepare = nullptr) {
        m_server.AddCommand(
            QLatin1String(pattern), prepare ? Arguments::Taken : Arguments::None,
            [this, kind, click, prepare](Client client, const QString& arguments, const QString& line) {
                // The inner lambda captures client, arguments and line by reference; that holds
                // because start calls it before returning.
                start(client, line, kind, click,
                      [&] { return !prepare || prepare(client, arguments, line); });
            });
    };
    auto addStop = [this](const char* pattern, QList<ActivityKind> kinds, std::function<void()> click) {
        m_server.AddCommand(QLatin1String(pattern), Arguments::None,
                            [this, kinds, click](Client client, const QString&, const QString& line) {
                                stop(client, line, kinds, click);
                            });
    };
    addStart(
        "PROGram:LIST:RUN", ActivityKind::ListRun, [&list] { list.run().ButtonProgramRunClick(); },
        chooseListFile);
    addStart(
        "PROGram:LIST:DOWNload", ActivityKind::ListDownload,
        [&list] { list.download().ButtonProgramDownloadFileClick(); }, chooseListFile);
    // The run panel's one Stop ends a run or a download alike.
    addStop("PROGram:LIST:STOP", {ActivityKind::ListRun, ActivityKind::ListDownload},
            [&list] { list.ButtonProgramStopClick(); });
    addStart("PROGram:SWEep:RUN", ActivityKind::VoltageSweep, [&sweep] { sweep.ButtonVoltageRunClick(); });
    addStop("PROGram:SWEep:STOP", {ActivityKind::VoltageSweep}, [&sweep] { sweep.ButtonVoltageStopClick(); });
    addStart("PROGram:TEST:RUN", ActivityKind::TestRun, [&test] { test.sequencer().ButtonTestRunClick(); });
    addStop("PROGram:TEST:STOP", {ActivityKind::TestRun},
            [&test] { test.sequencer().ButtonTestStopClick(); });

    // The unit under test and who tests it, as the page's fields hold them: a script tags its runs
    // as a scanner and an operator would.
    auto identityField = [this](const char* header, QLineEdit* field) {
        // The query answers with the field's trimmed text in double quotes, with inner quotes
        // doubled: a"b is sent as "a""b".
        m_server.AddCommand(QLatin1String(header) + QLatin1Char('?'), Arguments::None,
                            [this, field](Client client, const QString&, const QString&) {
                                QString text = field->text().trimmed();
                                m_server.Reply(client,
                                               QLatin1Char('"') +
                                                   text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                                   QLatin1Char('"'));
                            });
        // Refused with -221 while any activity runs. The size check comes before trimming, so
        // surrounding spaces count toward maxLength.
        m_server.AddCommand(
            QLatin1String(header), Arguments::Taken,
            [this, field](Client client, const QString& arguments, const QString& line) {
                const ActivityKind busy = m_ctx.activity.Current();
                if (busy != ActivityKind::None) {
                    m_server.QueueError(client, -221, ActivityConflictText(busy), line);
                    return;
                }
                QString text = arguments;
                // Requires at least two characters, so a lone quote is not taken as both an
                // opening and a closing quote. For example, "AB""C" becomes AB"C.
                if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
                    text = text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                if (text.size() > field->maxLength()) {
                    m_server.QueueError(client, -223, QStringLiteral("Too much data"), line);
                    return;
                }
                field->setText(text.trimmed());
            });
    };
    identityField("PROGram:TEST:SERial", test.runPanel().EditTestSerialNo);
    identityField("PROGram:TEST:OPERator", test.runPanel().EditTestOperator);
    m_server.AddCommand(QStringLiteral("PROGram:WAIT?"), Arguments::None,
                        [this](Client client, const QString&, const QString&) { wait(client); });

    // Each completion marks DONE only when the current run is of that kind.
    connect(&list.run(), &ListRun::completed, this, [this] { completed(ActivityKind::ListRun); });
    connect(&list.download(), &ListDownload::completed, this,
            [this] { completed(ActivityKind::ListDownload); });
    connect(&sweep, &VoltageSweep::completed, this, [this] { completed(ActivityKind::VoltageSweep); });
    // A test run's outcome becomes "PASS," or "FAIL," followed by the run's date and time; the
    // second flag is ignored.
    connect(&test.sequencer(), &TestSequencer::runFinished, this,
            [this](bool passed, bool, const QString& dateTime) {
                if (m_run && m_run->kind == ActivityKind::TestRun)
                    m_run->outcome = (passed ? QStringLiteral("PASS,") : QStringLiteral("FAIL,")) + dateTime;
            });
    connect(&m_ctx.activity, &SupplyActivity::changed, this, &AutomationCommands::activityChanged);
    connect(&m_ctx.activity, &SupplyActivity::ended, this, &AutomationCommands::activityEnded);
    connect(&m_server, &AutomationServer::clientGone, this, &AutomationCommands::clientGone);
}

// Each page message goes to the client as -200, and m_toldDuringStart records that the client has
// been told something.
void AutomationCommands::attend(AutomationServer::Client client, const QString& command) {
    m_ctx.script.Begin([this, client, command](const QString& text) {
        m_toldDuringStart = true;
        m_server.QueueError(client, -200, QStringLiteral("Execution error; ") + text, command);
    });
}

// The order matters. The refusal check and prepare come before anything changes state. Hold and
// attend come before the click, so page messages and the client's later lines follow this start.
// m_starting is set only around the click, so only an activity that begins inside it is taken as
// this run.
void AutomationCommands::start(AutomationServer::Client client, const QString& command, ActivityKind kind,
                               const std::function<void()>& click, const std::function<bool()>& prepare) {
    const ScriptRefusal refusal = m_ctx.activity.RefuseScriptCommand(false);
    if (refusal.code != 0) {
        m_server.QueueError(client, refusal.code, refusal.text, command);
        return;
    }
    if (!prepare())
        return;
    // Cleared first, so an outcome found after the click belongs to this start, not to an earlier
    // one.
    m_lastOutcome.erase(client);
    // The start may wait on the supply (a download asks for its area first): the client's later
    // lines wait for it.
    m_server.Hold(client);
    attend(client, command);
    m_starting = Run{client, kind};
    m_toldDuringStart = false;
    click();
    m_starting.reset();
    if (!m_run || m_run->client != client) {
        // Not started, or over already: what the page had to say has gone to the script.
        if (!m_run)
            m_ctx.script.End();
        // A run that began and ended inside the click has already stored its outcome through
        // activityEnded, so no error is added for it.
        if (!m_lastOutcome.count(client) && !m_toldDuringStart)
            m_server.QueueError(client, -200, QStringLiteral("Execution error; not started"), command);
    }
    // Matches the Hold above; a start leaves the client unheld when it returns.
    m_server.Release(client);
}

// With no activity of these kinds, the command succeeds silently. A run with client 0 (the
// window's, or one whose client left) is refused with -221. Any other script's run can be stopped,
// not only the caller's own.
void AutomationCommands::stop(AutomationServer::Client client, const QString& command,
                              const QList<ActivityKind>& kinds, const std::function<void()>& click) {
    const ActivityKind busy = m_ctx.activity.Current();
    if (!kinds.contains(busy))
        return; // nothing of those kinds runs: stopping it is done
    if (!m_run || m_run->client == 0) {
        // The window's run is the operator's to stop.
        m_server.QueueError(client, -221, ActivityConflictText(busy) + QStringLiteral(" from the window"),
                            command);
        return;
    }
    click();
}

// For the caller's own run in progress, no reply is sent now; activityEnded replies and releases
// later. Otherwise the reply is the client's last outcome, or NONE.
void AutomationCommands::wait(AutomationServer::Client client) {
    if (m_run && m_run->client == client) {
        m_run->waited = true;
        m_server.Hold(client);
        return;
    }
    const auto last = m_lastOutcome.find(client);
    m_server.Reply(client, last != m_lastOutcome.end() ? last->second : QStringLiteral("NONE"));
}

void AutomationCommands::completed(ActivityKind kind) {
    if (m_run && m_run->kind == kind)
        m_run->outcome = QStringLiteral("DONE");
}

// Adopts the pending start only when the new activity is of its kind and no run is already
// tracked.
void AutomationCommands::activityChanged(ActivityKind current) {
    if (m_starting && current == m_starting->kind && !m_run) {
        m_run = m_starting;
        m_run->token = m_ctx.activity.CurrentToken();
    }
}

// The token match ignores the end of any activity other than the tracked run. An outcome that no
// completion set stays "STOPPED".
void AutomationCommands::activityEnded(SupplyActivity::Token token) {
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
    // The page may still have a word about the run's end (a verdict not saved): it goes to the
    // script too, then the screen has the pages' messages again.
    QTimer::singleShot(0, this, [this] {
        if (!m_run && !m_starting)
            m_ctx.script.End();
    });
}

// The client's stored outcomes are dropped. Its running run passes to the operator as client 0, so
// script Stop commands are refused from then on.
void AutomationCommands::clientGone(AutomationServer::Client client) {
    m_lastOutcome.erase(client);
    if (m_run && m_run->client == client) {
        // The run goes on; the operator sees it and its messages from now on.
        m_run->client = 0;
        m_ctx.script.End();
    }
}

} // namespace qs
