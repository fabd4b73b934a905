#pragma once

#include "settings/AutomationSettings.h"
#include "settings/SystemPara.h"
#include "settings/UiLanguage.h"

#include <QObject>
#include <QString>

#include <memory>

namespace qs {

class AutomationServer;
class ConnectionStartup;
class InstrumentLink;
class MeasurementRecorder;
class PollingCycle;
class ResultRecorder;
class SupplyActivity;
class SupplyCounters;
class SupplyPassThrough;
class TripWatch;
struct ProgramFolders;
struct ScriptError;

// The occasions on which stored settings are taken into the running program.
enum class SettingsReason {
    StartUp,             // everything, from the settings file
    ConfigurationDialog, // what the dialog stored: language, limits, scripts' socket, port
    ConfigurationFile,   // a file put over the settings file: all but port, language, separator
};

// What runs the supply whether or not a window shows it: the settings, the link with its
// polling and start-up, the one owner of the supply, the result storage, the measurement
// recorder and the scripts' socket with its pass-through to the supply. Built once, from main(),
// by the window program and the station alike; the pages and the station's runner use it.
class Services : public QObject {
    Q_OBJECT
public:
    // `folders`: where the settings file and the data live. `portOverride`: a port for this run
    // only, never written to the settings file.
    explicit Services(const ProgramFolders& folders, const QString& portOverride = QString(),
                      QObject* parent = nullptr);
    ~Services() override;

    SystemSettings& settings() { return m_settings; }
    InstrumentLink& link() { return *m_link; }
    PollingCycle& polling() { return *m_polling; }
    ConnectionStartup& startup() { return *m_startup; }
    SupplyActivity& activity() { return *m_activity; }
    MeasurementRecorder& measurements() { return *m_measurements; }
    ResultRecorder& results() { return *m_results; }
    AutomationServer& automation() { return *m_automation; }
    SupplyPassThrough& passThrough() { return *m_passThrough; }
    // Charge, energy and output-on time, kept in `counters.ini` beside the settings file and taken
    // over from there when the services are built.
    SupplyCounters& counters() { return *m_counters; }
    // The software trip rules at work: the output off when one holds.
    TripWatch& trips() { return *m_trips; }
    // New trip rules: kept in the settings file and judged from now on. False when the file
    // could not be written (the rules apply all the same).
    bool SetTripRules(const TripRules& rules);
    // A rule as scripts read and write it: "1,I,ABOVE,1.5,100".
    static QString TripRuleText(const TripRule& rule);
    // `arguments` of SYST:TRIP:RULE<n>; code 0 and `rule` set when they make a rule.
    static ScriptError ParseTripRule(const QString& arguments, TripRule* rule);

    // Reads what `reason` takes from the settings file into the records.
    void ReadSettings(SettingsReason reason);
    // Serves scripts as the settings say. Unless `always`, a socket serving the same settings is
    // kept, so its clients stay connected. False with automation().ErrorText() when it failed.
    bool ServeScripts(UiLanguage language, bool always);
    // Starts (a new file) or stops recording measurements; the settings keep the choice, so a
    // program that died records on. False (and not recording) when the file cannot be written.
    bool SetRecording(bool on);
    // Brings the link up in `delayMs`.
    void Connect(int delayMs);
    // The end of the program: the recording closed whole, the supply back to its front panel,
    // then scripts told.
    void Release();

signals:
    // The recording stopped because its file could not be written.
    void recordingFailed(const QString& path, const QString& reason);

private:
    void wire();
    void addCounterCommands();
    void addTripCommands();
    void addAnalyticsCommands();

    SystemSettings m_settings;
    std::unique_ptr<InstrumentLink> m_link;
    std::unique_ptr<PollingCycle> m_polling;
    std::unique_ptr<ConnectionStartup> m_startup;
    std::unique_ptr<SupplyActivity> m_activity;
    std::unique_ptr<MeasurementRecorder> m_measurements;
    std::unique_ptr<ResultRecorder> m_results;
    std::unique_ptr<AutomationServer> m_automation;
    std::unique_ptr<SupplyPassThrough> m_passThrough;
    std::unique_ptr<SupplyCounters> m_counters;
    std::unique_ptr<TripWatch> m_trips;
    // What the scripts' socket was last started with.
    AutomationSettings m_automationServed;
};

} // namespace qs
