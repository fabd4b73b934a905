// The test page's script commands: PROG:TEST:RUN and PROG:TEST:STOP, the unit and operator
// a script's runs are recorded for (PROG:TEST:SER, PROG:TEST:OPER, each with its query), the
// scheme (PROG:TEST:SCH "file" opens one, refused while locked; PROG:TEST:SCH? names it) and
// PROG:TEST:LOCK? (1 while the table and scheme are locked).
#include "autotest/TestPage.h"
#include "autotest/TestSequencer.h"
#include "panel/FrontPanelContext.h"
#include "services/ScriptRuns.h"

namespace qs {

namespace {
// Sent with every message told to the client of a script's run.
const QString RunCommand = QStringLiteral("PROG:TEST:RUN");

// Turns a refusal from the sequencer into a script error number and text; None falls through to
// the empty ScriptError at the end, and Busy and NoSteps share the same text.
ScriptError refusalError(TestRefusal refusal) {
    switch (refusal) {
    case TestRefusal::None:
        break;
    case TestRefusal::SerialMissing:
        return {-200, QStringLiteral("Execution error; ") +
                          TestMessageText(TestMessage::SerialMissing, EnglishLanguage)};
    case TestRefusal::NotConnected:
        return {-240, SupplyNotConnectedText()};
    case TestRefusal::Busy:
    case TestRefusal::NoSteps:
        return {-200, QStringLiteral("Execution error; not started")};
    }
    return {};
}

// Doubles any inner quote, e.g. a"b becomes "a""b".
QString quoted(QString text) {
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Reverses quoted only when the text both starts and ends with a quote; a bare name, or a lone
// quote character, is returned as it stands.
QString unquoted(QString text) {
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return text;
}
} // namespace

void TestPage::AddScriptCommands(ScriptRuns& runs) {
    // The table, identity and database name are taken from the page each time the command arrives.
    runs.AddOperation("PROGram:TEST:RUN", &TestRunActivity, [this](ScriptRuns::Client, const QString&) {
        return refusalError(m_sequencer->StartRun(table(), runIdentity(), databaseName()));
    });
    // Stops only a run started as TestRunActivity.
    runs.AddStop("PROGram:TEST:STOP", {&TestRunActivity}, [this] { m_sequencer->StopRun(); });
    // runs is captured by reference, so it must outlive this connection. The client's reply is
    // "PASS," or "FAIL," followed by the run's date and time, which is empty when the run produced
    // no records.
    connect(m_sequencer, &TestSequencer::runFinished, this,
            [&runs](bool passed, bool recorded, const QString& dateTime) {
                runs.Finished(&TestRunActivity,
                              (passed ? QStringLiteral("PASS,") : QStringLiteral("FAIL,")) + dateTime);
                // A run that could not be recorded still finishes; the failure goes to the client
                // as an added English message.
                if (!recorded)
                    runs.TellRunClient(&TestRunActivity,
                                       TestMessageText(TestMessage::SaveFailed, EnglishLanguage), RunCommand);
            });
    connect(m_sequencer, &TestSequencer::storeProblem, this,
            [&runs](StoreProblem problem, const QString& detail) {
                runs.TellRunClient(&TestRunActivity, StoreProblemText(problem, detail, EnglishLanguage),
                                   RunCommand);
            });

    // The unit under test and who tests it, as the page holds them: a script tags its runs as a
    // scanner and an operator would.
    AutomationServer& server = runs.server();
    using Client = ScriptRuns::Client;
    // Registers a query and a setter for one header; serial picks the serial number rather than
    // the operator for both.
    auto identity = [this, &server](const char* header, bool serial) {
        server.AddCommand(QLatin1String(header) + QLatin1Char('?'), AutomationServer::Arguments::None,
                          [this, &server, serial](Client client, const QString&, const QString&) {
                              const RunIdentity who = runIdentity();
                              server.Reply(client, quoted(serial ? who.SerialNo : who.Operator));
                          });
        server.AddCommand(
            QLatin1String(header), AutomationServer::Arguments::Taken,
            [this, &server, serial](Client client, const QString& arguments, const QString& line) {
                // A change is refused (-221) while any activity holds the supply, so a going run's
                // records keep the identity they started with.
                const ActivityKind busy = m_ctx.activity.Current();
                if (busy != NoActivity) {
                    server.QueueError(client, -221, ActivityConflictText(busy), line);
                    return;
                }
                const QString text = unquoted(arguments);
                // A false return from the setter is reported as -223.
                if (!(serial ? SetSerialNo(text) : SetOperator(text)))
                    server.QueueError(client, -223, QStringLiteral("Too much data"), line);
            });
    };
    identity("PROGram:TEST:SERial", true);
    identity("PROGram:TEST:OPERator", false);

    server.AddCommand(QStringLiteral("PROGram:TEST:LOCK?"), AutomationServer::Arguments::None,
                      [this, &server](Client client, const QString&, const QString&) {
                          // "1" while the scheme is locked, otherwise "0".
                          server.Reply(client, isSchemeLocked() ? QStringLiteral("1") : QStringLiteral("0"));
                      });
    server.AddCommand(QStringLiteral("PROGram:TEST:SCHeme?"), AutomationServer::Arguments::None,
                      [this, &server](Client client, const QString&, const QString&) {
                          // When no scheme is named, the reply is a pair of empty quotes.
                          server.Reply(client, quoted(runIdentity().SchemeName));
                      });
    server.AddCommand(
        QStringLiteral("PROGram:TEST:SCHeme"), AutomationServer::Arguments::Taken,
        [this, &server](Client client, const QString& arguments, const QString& line) {
            // The password is the only way past the lock; -203 is SCPI's "protected".
            if (isSchemeLocked()) {
                // The lock is checked before the activity, so a locked scheme answers -203 even
                // while the supply is busy.
                server.QueueError(client, -203, QStringLiteral("Command protected; test scheme locked"),
                                  line);
                return;
            }
            const ActivityKind busy = m_ctx.activity.Current();
            if (busy != NoActivity) {
                server.QueueError(client, -221, ActivityConflictText(busy), line);
                return;
            }
            QString why;
            // Trimmed before unquoting, so spaces around a quoted name do not stop the quotes from
            // being removed; OpenScheme's reason is added to the error text.
            if (!OpenScheme(unquoted(arguments.trimmed()), &why))
                server.QueueError(client, -256, QStringLiteral("File name not found; ") + why, line);
        });
}

} // namespace qs
