/*
 * Builds the supply-side objects in dependency order and wires them together. The settings record
 * feeds the link; the link's comm and decoder feed polling, start-up, the activity owner, the
 * recorders, the scripts' server and its pass-through, the counters and the trip watch. The
 * constructor connects their signals, adds script commands for counters, trip rules and line
 * analytics, and installs reset and self-test hooks on the automation server. Afterwards the
 * caller reads settings for a given occasion, (re)serves scripts, switches recording, and finally
 * calls Release(), which closes the scripts' socket last.
 */
#include "services/Services.h"

#include "link/AutomationServer.h"
#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "link/ScpiHeader.h"
#include "link/SupplyActivity.h"
#include "link/SupplyPassThrough.h"
#include "link/TimerUtil.h"
#include "results/MeasurementRecorder.h"
#include "results/ResultRecorder.h"
#include "services/LineFigures.h"
#include "services/ScriptRuns.h"
#include "services/SupplyCounters.h"
#include "services/TripWatch.h"
#include "settings/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <QFileInfo>
#include <QTimer>

namespace qs {

// Order matters here: each make_unique dereferences members built above it (polling and start-up
// take the link, the pass-through takes the automation server and activity, the trips take
// counters and measurements), so moving a line up would dereference an empty unique_ptr.
Services::Services(const ProgramFolders& folders, const QString& portOverride, QObject* parent)
    : QObject(parent), m_settings(folders) {
    m_settings.SetPortOverride(portOverride);
    m_link = std::make_unique<InstrumentLink>(m_settings.Para);
    m_polling = std::make_unique<PollingCycle>(*m_link, m_settings.Para);
    m_startup = std::make_unique<ConnectionStartup>(*m_link, *m_polling, m_settings);
    m_activity = std::make_unique<SupplyActivity>(m_link->comm());
    m_measurements = std::make_unique<MeasurementRecorder>();
    m_results = std::make_unique<ResultRecorder>(m_settings.ResultStore, m_settings.DataFolder,
                                                 m_settings.InstallFolder);
    // The outbox is sent between activities, never while one holds the supply.
    SupplyActivity* activity = m_activity.get();
    // The lambda keeps a raw pointer to the activity. The header declares m_activity before
    // m_results, so the results recorder and this lambda are destroyed first.
    m_results->setRetryAllowed([activity] { return activity->IsIdle(); });
    m_automation = std::make_unique<AutomationServer>(m_link->decoder(), *m_activity);
    m_passThrough =
        std::make_unique<SupplyPassThrough>(*m_automation, *m_link, *m_polling, *m_activity, m_settings.Para);
    // The counts file sits beside the settings file: a ConfigFilePath of cfg/settings.ini gives
    // cfg/counters.ini.
    const QString countersFile =
        QFileInfo(m_settings.ConfigFilePath).dir().filePath(QStringLiteral("counters.ini"));
    m_counters = std::make_unique<SupplyCounters>(*m_link, countersFile);
    // Restore runs before TripWatch is built, so the trip watch starts from the kept totals. Its
    // return value is dropped here and stays readable through RestoredAfterCrash().
    m_counters->Restore();
    m_trips = std::make_unique<TripWatch>(*m_link, *m_counters, *m_activity, *m_measurements, *m_automation);
    // wire() and the command registrations below need every member above to exist, and run once; a
    // second call would duplicate every connection.
    wire();
    addCounterCommands();
    addTripCommands();
    addAnalyticsCommands();
    // *RST switches the output off (the runs' owners stop the client's run), *TST? asks whether
    // the supply answers.
    InstrumentLink* link = m_link.get();
    // The handler ignores which client sent *RST and switches the output off at once.
    m_automation->AddResetHandler([link](AutomationServer::Client) { link->commands().SendPowerOutputOffNow(); });
    // *TST? reports only whether the link is online.
    m_automation->selfTest = [link] { return link->comm().CommOnline(); };
}

Services::~Services() = default;

void Services::wire() {
    // An activity's end never leaves the polling paused under its name.
    connect(m_activity.get(), &SupplyActivity::ended, m_polling.get(), &PollingCycle::Resume);
    // Keeps the last state the pass-through sent in the start-up's RemoteState.
    connect(m_passThrough.get(), &SupplyPassThrough::remoteStateSent, this,
            [this](bool on) { m_startup->RemoteState = on; });

    // The recorder takes every reply, whatever the plots keep.
    CommLink& comm = m_link->comm();
    ReplyDecoder& decoder = m_link->decoder();
    MeasurementRecorder* recorder = m_measurements.get();
    // On each completing reply the recorder decides on a break from the link's online state, its
    // plot-gap suppression and the reply type it expected.
    connect(&comm, &CommLink::replyCompleting, recorder, [recorder, &comm] {
        recorder->MarkBreak(comm.CommOnline(), comm.SuppressPlotGap(), comm.ExpectedReplyType());
    });
    // Each identification reply updates the model and identity the recorder writes.
    connect(&decoder, &ReplyDecoder::identified, recorder,
            [recorder, &decoder] { recorder->SetSupply(decoder.ModelName, decoder.Identification); });
    connect(&decoder, &ReplyDecoder::measuredVoltageRead, recorder, &MeasurementRecorder::AddVoltage);
    connect(&decoder, &ReplyDecoder::measuredCurrentRead, recorder, &MeasurementRecorder::AddCurrent);
    connect(&decoder, &ReplyDecoder::measuredDvmRead, recorder, &MeasurementRecorder::AddDvm);
    SupplyCounters* counters = m_counters.get();
    // The recorder pulls totals and the CV/CC text from the counters when it needs them; ModeText
    // gives an empty string while the mode is unknown.
    recorder->SetCountsSource([counters] {
        const EnergyCounter::Totals& totals = counters->totals();
        return MeasurementRecorder::Counts{totals.ampereHours, totals.wattHours, totals.onSeconds,
                                           SupplyCounters::ModeText(counters->mode())};
    });
    // Not from inside the reply's dispatch: whoever is told may wait on a box.
    connect(
        recorder, &MeasurementRecorder::failed, this,
        [this](const QString& path, const QString& reason) {
            // Stops recording, switches the setting off and writes it, so a restart does not
            // resume recording into the failing file; only then are listeners told.
            m_measurements->Stop();
            m_settings.Recorder.Recording = false;
            m_settings.WriteRecorderPara();
            emit recordingFailed(path, reason);
        },
        Qt::QueuedConnection);
}

// Adds three queries that reply with the live totals (ampere-hours, watt-hours, output-on seconds)
// and a reset command. SupplyCounters::Reset also writes the counts file at once.
void Services::addCounterCommands() {
    AutomationServer& server = *m_automation;
    SupplyCounters* counters = m_counters.get();
    // Registers a no-argument query whose reply is value() read at the moment of the query,
    // formatted by the recorder.
    auto answer = [&server](const char* pattern, std::function<double()> value) {
        server.AddCommand(QLatin1String(pattern), AutomationServer::Arguments::None,
                          [&server, value](AutomationServer::Client client, const QString&, const QString&) {
                              // Six decimals: a milliampere-hour counts in tests and scripts.
                              server.Reply(client, MeasurementRecorder::FormatValue(value()));
                          });
    };
    answer("FETCh:AH?", [counters] { return counters->totals().ampereHours; });
    answer("FETCh:WH?", [counters] { return counters->totals().wattHours; });
    answer("FETCh:TIME?", [counters] { return counters->totals().onSeconds; });
    server.AddCommand(
        QStringLiteral("PROGram:COUNT:RESET"), AutomationServer::Arguments::None,
        [counters](AutomationServer::Client, const QString&, const QString&) { counters->Reset(); });
}

// SYSTem:TRIP? replies with the active trip's text, or "0" when none is held; CLEar acknowledges
// it. Then, for each rule n from 1 to TripRules::Count, a query and a setter are registered, with
// n mapped to array index n - 1.
void Services::addTripCommands() {
    AutomationServer& server = *m_automation;
    TripWatch* trips = m_trips.get();
    server.AddCommand(QStringLiteral("SYSTem:TRIP?"), AutomationServer::Arguments::None,
                      [&server, trips](AutomationServer::Client client, const QString&, const QString&) {
                          const auto& trip = trips->Trip();
                          server.Reply(client, trip ? trip->text : QStringLiteral("0"));
                      });
    server.AddCommand(
        QStringLiteral("SYSTem:TRIP:CLEar"), AutomationServer::Arguments::None,
        [trips](AutomationServer::Client, const QString&, const QString&) { trips->Acknowledge(); });
    // One rule as "<0|1>,<quantity>,<Above|Below>,<threshold>,<hold ms>", written and read.
    for (int n = 1; n <= TripRules::Count; ++n) {
        server.AddCommand(
            QStringLiteral("SYSTem:TRIP:RULE%1?").arg(n), AutomationServer::Arguments::None,
            [&server, trips, n](AutomationServer::Client client, const QString&, const QString&) {
                server.Reply(client, TripRuleText(trips->rules().Rules[n - 1]));
            });
        server.AddCommand(QStringLiteral("SYSTem:TRIP:RULE%1").arg(n), AutomationServer::Arguments::Taken,
                          [this, &server, n](AutomationServer::Client client, const QString& arguments,
                                             const QString& line) {
                              TripRule rule;
                              // A parse error is queued with its own code and text, and the stored
                              // rules stay as they were.
                              if (const ScriptError error = ParseTripRule(arguments, &rule); error.code != 0)
                                  return server.QueueError(client, error.code, error.text, line);
                              // Copies the current rules and replaces only rule n, so setting
                              // RULE2 leaves every other rule unchanged.
                              TripRules rules = m_settings.Trips;
                              rules.Rules[n - 1] = rule;
                              // SetTripRules applies the rules before writing them, so a -250
                              // error means the rule is in force but not saved.
                              if (!SetTripRules(rules))
                                  server.QueueError(
                                      client, -250,
                                      QStringLiteral("Mass storage error; settings file not written"), line);
                          });
    }
}

// PROG:TEST:ANAL? "<begin>","<end>"[,"<name>"]: the line's first pass and final yields and its
// number of steps. Counted off the event loop; the client waits, held, for its answer.
void Services::addAnalyticsCommands() {
    // The analysis runs on a pool thread; the client is held until the reply is queued back to the
    // event loop.
    AutomationServer& server = *m_automation;
    server.AddCommand(
        QStringLiteral("PROGram:TEST:ANALyse?"), AutomationServer::Arguments::Taken,
        [this, &server](AutomationServer::Client client, const QString& arguments, const QString& line) {
            const QStringList parts = ScpiArguments(arguments);
            // The command takes two or three arguments: one argument gives -109, four give -108.
            if (parts.size() < 2 || parts.size() > 3)
                return server.QueueError(client, parts.size() < 2 ? -109 : -108,
                                         parts.size() < 2 ? QStringLiteral("Missing parameter")
                                                          : QStringLiteral("Parameter not allowed"),
                                         line);
            // value(2) returns an empty string when no name was given.
            const QString name = parts.value(2);
            LineSource source;
            QString error;
            if (!LineSourceFor(m_settings.ResultStore, m_settings.DataFolder, name, &source, &error))
                return server.QueueError(client, -224, QStringLiteral("Illegal parameter value; ") + error, line);
            const AnalyticsFilter filter = LineFilterFor(m_settings.ResultStore, parts[0], parts[1], name);
            // Once held, the client waits for its answer. The queued lambda releases it after
            // either outcome.
            server.Hold(client);
            // The QPointer becomes null if the server is destroyed while the analysis runs, and
            // the late answer is then dropped.
            QPointer<AutomationServer> answerer(&server);
            // The worker gets its own copies of source, filter and line and touches no Services
            // member.
            QThreadPool::globalInstance()->start([answerer, client, source, filter, line] {
                LineAnalysis analysis;
                QString why;
                const bool ok = LineAnalytics::Analyse(source, filter, &analysis, &why);
                const QString reply = ok ? LineFiguresReply(analysis) : QString();
                // Posting to the application object sends the reply or error back to the main
                // thread, where the server is used.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [answerer, client, ok, reply, why, line] {
                        if (!answerer)
                            return;
                        if (ok)
                            answerer->Reply(client, reply);
                        else
                            answerer->QueueError(client, -250, QStringLiteral("Mass storage error; ") + why, line);
                        answerer->Release(client);
                    },
                    Qt::QueuedConnection);
            });
        });
}

// The direction word is upper-cased; quantity and threshold use TripRules' own text forms, the
// same forms ParseTripRule reads.
QString Services::TripRuleText(const TripRule& rule) {
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(rule.Enabled ? 1 : 0)
        .arg(TripRules::QuantityWord(rule.Quantity), TripRules::DirectionWord(rule.Direction).toUpper(),
             TripRules::NumberText(rule.Threshold))
        .arg(rule.HoldMs);
}

// Checks run in a fixed order: the field count (-109 or -108), then an unknown enable word,
// quantity or direction (-224), then a threshold or hold that is not a number (-104), then a hold
// outside 0..MaxHoldMs (-222). For example, "1,I,ABOVE,x,100" gives -104 and "1,I,ABOVE,1.5,-5"
// gives -222; rule is written only when every check passes.
ScriptError Services::ParseTripRule(const QString& arguments, TripRule* rule) {
    const QStringList fields = arguments.split(QLatin1Char(','));
    if (fields.size() < 5)
        return {-109, QStringLiteral("Missing parameter")};
    if (fields.size() > 5)
        return {-108, QStringLiteral("Parameter not allowed")};
    const QString enabled = fields[0].trimmed();
    const auto quantity = TripRules::QuantityFromWord(fields[1]);
    const auto direction = TripRules::DirectionFromWord(fields[2]);
    const auto threshold = TripRules::NumberFromText(fields[3]);
    bool holdOk = false;
    // toInt rejects "100.5" and an empty field, and both end up as -104.
    const int hold = fields[4].trimmed().toInt(&holdOk);
    // The enable field accepts 1/0 or ON/OFF in any case.
    const bool on =
        enabled == QLatin1String("1") || enabled.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
    const bool off =
        enabled == QLatin1String("0") || enabled.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0;
    if ((!on && !off) || !quantity || !direction)
        return {-224, QStringLiteral("Illegal parameter value")};
    if (!threshold || !holdOk)
        return {-104, QStringLiteral("Data type error")};
    if (hold < 0 || hold > TripRules::MaxHoldMs)
        return {-222, QStringLiteral("Data out of range")};
    *rule = TripRule{on, *quantity, *direction, *threshold, hold};
    return {};
}

// Sets the record, applies the rules to the watch, then writes the file, so the rules take effect
// even when the write fails.
bool Services::SetTripRules(const TripRules& rules) {
    m_settings.Trips = rules;
    m_trips->SetRules(rules);
    return m_settings.WriteTripRulesPara();
}

// StartUp reads every group. ConfigurationDialog re-reads only the automation group, because the
// dialog already set the others. ConfigurationFile reads the system, result-store, trip,
// automation and recorder groups but keeps the current recording switch.
void Services::ReadSettings(SettingsReason reason) {
    const bool startUp = reason == SettingsReason::StartUp;
    const bool dialog = reason == SettingsReason::ConfigurationDialog;
    if (startUp)
        m_settings.ReadSysDecimalPara();
    // The dialog has stored its values in the records already.
    if (!dialog) {
        m_settings.ReadSystemPara();
        m_settings.ReadResultStorePara();
        m_settings.ReadTripRulesPara();
        // The trip watch gets the rules right after they are read.
        m_trips->SetRules(m_settings.Trips);
    }
    m_settings.ReadAutomationPara();
    if (startUp)
        m_settings.ReadRecorderPara();
    if (reason == SettingsReason::ConfigurationFile) {
        // The recorder takes the file's folder and size; recording goes on as the switch says.
        const bool recording = m_settings.Recorder.Recording;
        m_settings.ReadRecorderPara();
        m_settings.Recorder.Recording = recording;
        // Written back so the settings file holds the kept switch rather than the value from the
        // copied file.
        m_settings.WriteRecorderPara();
    }
}

// With unchanged settings and a listening socket this returns true without a restart. If
// automation is enabled but nothing listens, the server is started again.
bool Services::ServeScripts(UiLanguage language, bool always) {
    // A port that was taken may be free now: nothing listening that should is tried again.
    const bool nothingListens = m_settings.Automation.Enabled && !m_automation->IsListening();
    if (!always && m_settings.Automation == m_automationServed && !nothingListens)
        return true;
    // The settings are remembered before Start, so a failed start with the same settings is
    // retried later only through the nothingListens case.
    m_automationServed = m_settings.Automation;
    return m_automation->Start(m_settings.Automation, language);
}

// Returns whether the outcome matches the request: switching on and the start succeeding, or
// switching off. A failed start returns false and stores false.
bool Services::SetRecording(bool on) {
    bool recording = false;
    if (on) {
        const ReplyDecoder& decoder = m_link->decoder();
        m_measurements->SetSupply(decoder.ModelName, decoder.Identification);
        // Widening to qint64 before multiplying keeps sizes of 2048 MB and more from overflowing
        // int; for example, 50 MB gives 52428800 bytes.
        const qint64 rotateBytes = qint64(m_settings.Recorder.RotateSizeMB) * 1024 * 1024;
        recording =
            m_measurements->Start(m_settings.Recorder.EffectiveFolder(m_settings.DataFolder), rotateBytes);
    } else {
        m_measurements->Stop();
    }
    // Kept at once: after a crash the program records on.
    m_settings.Recorder.Recording = recording;
    m_settings.WriteRecorderPara();
    return recording == on;
}

void Services::Connect(int delayMs) {
    m_startup->ScheduleStart(delayMs);
}

// Order: the comm stops waiting, the recording closes, the counters are written with a clean-end
// mark (so the next Restore reports no crash), the instrument is released, and only then is the
// scripts' socket closed.
void Services::Release() {
    m_link->comm().SetStopWaiting();
    // The switch stays as it was for the next start; the file is closed whole.
    m_measurements->Stop();
    m_counters->Close();
    m_startup->ReleaseInstrument();
    // Scripts learn the program is gone only after the supply was handed back.
    m_automation->Close();
}

} // namespace qs
