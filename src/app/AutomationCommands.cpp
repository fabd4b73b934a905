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
    // The run file as a script names it: one of the numbers the run panel offers.
    auto chooseListFile = [this, &list](const QString& command, const QString& arguments) {
        return [this, &list, command, arguments](Client client) {
            if (arguments.isEmpty())
                return true;
            QComboBox* files = list.runPanel().bsComboBoxProgramRunFileNum;
            bool number = false;
            arguments.toInt(&number);
            const int index = number ? files->findText(QString::number(arguments.toInt())) : -1;
            if (index < 0) {
                m_server.QueueError(client, number ? -222 : -104,
                                    number ? QStringLiteral("Data out of range")
                                           : QStringLiteral("Data type error"),
                                    command);
                return false;
            }
            files->setCurrentIndex(index);
            return true;
        };
    };
    server.AddCommand(
        QStringLiteral("PROGram:LIST:RUN"), [=, &list](Client client, const QString& arguments) {
            const QString command = QStringLiteral("PROG:LIST:RUN ") + arguments;
            start(
                client, command, ActivityKind::ListRun, [&list] { list.run().ButtonProgramRunClick(); },
                chooseListFile(command, arguments));
        });
    server.AddCommand(QStringLiteral("PROGram:LIST:DOWNload"),
                      [=, &list](Client client, const QString& arguments) {
                          const QString command = QStringLiteral("PROG:LIST:DOWN ") + arguments;
                          start(
                              client, command, ActivityKind::ListDownload,
                              [&list] { list.download().ButtonProgramDownloadFileClick(); },
                              chooseListFile(command, arguments));
                      });
    server.AddCommand(QStringLiteral("PROGram:LIST:STOP"), [this, &list](Client client,
                                                                         const QString& arguments) {
        const QString command = QStringLiteral("PROG:LIST:STOP");
        if (noArguments(client, command, arguments))
            stop(client, command, ActivityKind::ListRun, [&list] { list.run().ButtonProgramStopClick(); });
    });
    server.AddCommand(QStringLiteral("PROGram:SWEep:RUN"), [this, &sweep](Client client,
                                                                          const QString& arguments) {
        const QString command = QStringLiteral("PROG:SWE:RUN");
        if (noArguments(client, command, arguments))
            start(client, command, ActivityKind::VoltageSweep, [&sweep] { sweep.ButtonVoltageRunClick(); });
    });
    server.AddCommand(QStringLiteral("PROGram:SWEep:STOP"), [this, &sweep](Client client,
                                                                           const QString& arguments) {
        const QString command = QStringLiteral("PROG:SWE:STOP");
        if (noArguments(client, command, arguments))
            stop(client, command, ActivityKind::VoltageSweep, [&sweep] { sweep.ButtonVoltageStopClick(); });
    });
    server.AddCommand(QStringLiteral("PROGram:TEST:RUN"), [this, &test](Client client,
                                                                        const QString& arguments) {
        const QString command = QStringLiteral("PROG:TEST:RUN");
        if (noArguments(client, command, arguments))
            start(client, command, ActivityKind::TestRun, [&test] { test.sequencer().ButtonTestRunClick(); });
    });
    server.AddCommand(QStringLiteral("PROGram:TEST:STOP"), [this, &test](Client client,
                                                                         const QString& arguments) {
        const QString command = QStringLiteral("PROG:TEST:STOP");
        if (noArguments(client, command, arguments))
            stop(client, command, ActivityKind::TestRun, [&test] { test.sequencer().ButtonTestStopClick(); });
    });
    // The unit under test and who tests it, as the page's fields hold them: a script tags its runs
    // as a scanner and an operator would.
    auto identityField = [this](const char* header, QLineEdit* field) {
        m_server.AddCommand(QLatin1String(header) + QLatin1Char('?'),
                            [this, field, header](Client client, const QString& arguments) {
                                if (noArguments(client, QLatin1String(header) + QLatin1Char('?'), arguments))
                                    m_server.Reply(client, QLatin1Char('"') +
                                                               field->text().trimmed().replace(
                                                                   QLatin1Char('"'), QStringLiteral("\"\"")) +
                                                               QLatin1Char('"'));
                            });
        m_server.AddCommand(
            QLatin1String(header), [this, field, header](Client client, const QString& arguments) {
                const QString command = QLatin1String(header) + QLatin1Char(' ') + arguments;
                const ActivityKind busy = m_ctx.activity.Current();
                if (busy != ActivityKind::None) {
                    m_server.QueueError(client, -221, ActivityConflictText(busy), command);
                    return;
                }
                QString text = arguments;
                if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
                    text = text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                if (text.size() > field->maxLength()) {
                    m_server.QueueError(client, -223, QStringLiteral("Too much data"), command);
                    return;
                }
                field->setText(text.trimmed());
            });
    };
    identityField("PROGram:TEST:SERial", test.runPanel().EditTestSerialNo);
    identityField("PROGram:TEST:OPERator", test.runPanel().EditTestOperator);
    server.AddCommand(QStringLiteral("PROGram:WAIT?"),
                      [this](Client client, const QString& arguments) { wait(client, arguments); });

    connect(&list.run(), &ListRun::completed, this, [this] { completed(ActivityKind::ListRun); });
    connect(&list.download(), &ListDownload::completed, this,
            [this] { completed(ActivityKind::ListDownload); });
    connect(&sweep, &VoltageSweep::completed, this, [this] { completed(ActivityKind::VoltageSweep); });
    connect(&test.sequencer(), &TestSequencer::runFinished, this,
            [this](bool passed, bool, const QString& dateTime) {
                if (m_run && m_run->kind == ActivityKind::TestRun)
                    m_run->outcome = (passed ? QStringLiteral("PASS,") : QStringLiteral("FAIL,")) + dateTime;
            });
    connect(&m_ctx.activity, &SupplyActivity::changed, this, &AutomationCommands::activityChanged);
    connect(&m_ctx.activity, &SupplyActivity::ended, this, &AutomationCommands::activityEnded);
    connect(&m_server, &AutomationServer::clientGone, this, &AutomationCommands::clientGone);
}

bool AutomationCommands::noArguments(AutomationServer::Client client, const QString& command,
                                     const QString& arguments) {
    if (arguments.isEmpty())
        return true;
    m_server.QueueError(client, -108, QStringLiteral("Parameter not allowed"),
                        command + QLatin1Char(' ') + arguments);
    return false;
}

void AutomationCommands::attend(AutomationServer::Client client, const QString& command) {
    m_ctx.script.Begin([this, client, command](const QString& text) {
        m_toldDuringStart = true;
        m_server.QueueError(client, -200, QStringLiteral("Execution error; ") + text, command);
    });
}

void AutomationCommands::start(AutomationServer::Client client, const QString& command, ActivityKind kind,
                               const std::function<void()>& click,
                               const std::function<bool(AutomationServer::Client)>& prepare) {
    const ActivityKind busy = m_ctx.activity.Current();
    if (busy != ActivityKind::None) {
        m_server.QueueError(client, -221, ActivityConflictText(busy), command);
        return;
    }
    const CommLink& comm = m_ctx.link.comm();
    if (!comm.IsPortOpen() || !comm.CommOnline()) {
        m_server.QueueError(client, -240, QStringLiteral("Hardware error; supply not connected"), command);
        return;
    }
    if (prepare && !prepare(client))
        return;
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
        if (!m_lastOutcome.count(client) && !m_toldDuringStart)
            m_server.QueueError(client, -200, QStringLiteral("Execution error; not started"), command);
    }
    m_server.Release(client);
}

void AutomationCommands::stop(AutomationServer::Client client, const QString& command, ActivityKind kind,
                              const std::function<void()>& click) {
    const ActivityKind busy = m_ctx.activity.Current();
    if (busy != kind)
        return; // nothing of that kind runs: stopping it is done
    if (!m_run || m_run->client == 0) {
        // The window's run is the operator's to stop.
        m_server.QueueError(client, -221, ActivityConflictText(busy) + QStringLiteral(" from the window"),
                            command);
        return;
    }
    click();
}

void AutomationCommands::wait(AutomationServer::Client client, const QString& arguments) {
    if (!noArguments(client, QStringLiteral("PROG:WAIT?"), arguments))
        return;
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

void AutomationCommands::activityChanged(ActivityKind current) {
    if (m_starting && current == m_starting->kind && !m_run) {
        m_run = m_starting;
        m_run->token = m_ctx.activity.CurrentToken();
    }
}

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

void AutomationCommands::clientGone(AutomationServer::Client client) {
    m_lastOutcome.erase(client);
    if (m_run && m_run->client == client) {
        // The run goes on; the operator sees it and its messages from now on.
        m_run->client = 0;
        m_ctx.script.End();
    }
}

} // namespace qs
