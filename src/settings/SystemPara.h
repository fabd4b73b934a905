#pragma once

#include "settings/AutomationSettings.h"
#include "settings/NumberText.h"
#include "settings/ProgramFolders.h"
#include "settings/RecorderSettings.h"
#include "settings/ResultStoreSettings.h"
#include "settings/TripRules.h"

#include <QString>

namespace qs {

struct SystemParaRecord {
    QString CommPort;
    qint32 CommBaud = 0;
    quint8 CommParity = 0;
    bool AutoDetectLanguage = false;
    qint32 ManualLanguage = 0;
    bool AllowTrackDVMCurve = false;
    double CurveTrackRate = 0;
    double ModelVoltageMax = 0;
    double ModelCurrentMax = 0;
    double CV_DirectKey = 0;
    double CV_PageUpDown = 0;
    double CV_MouseScroll = 0;
    double CV_MAX = 0;
    double CC_DirectKey = 0;
    double CC_PageUpDown = 0;
    double CC_MouseScroll = 0;
    double CC_MAX = 0;
    double VoltSweepStart = 0;
    double VoltSweepStop = 0;
    double VoltSweepStep = 0;
    double VoltSweepDelay = 0;
};

class IniFile;

// A number key under the file's separator rules; a missing key reads `defaultValue`.
double ReadSettingsNumber(const IniFile& ini, const QString& section, const QString& key, double defaultValue,
                          const DecimalSeparators& separators);

// Owns the settings file's location, the system parameters and the decimal separators.
// Other sections are read and written by their own owners through IniFile and these separators.
class SystemSettings {
public:
    // Everything in the folder of `configFilePath`.
    explicit SystemSettings(QString configFilePath = QString());
    explicit SystemSettings(const ProgramFolders& folders);

    QString ConfigFilePath;
    // DB/, schemes, plot and configuration files; the template and help pages.
    QString DataFolder;
    QString InstallFolder;
    SystemParaRecord Para;
    // Where the tester's results go (section ResultStore).
    ResultStoreSettings ResultStore;
    // The scripts' socket (section Automation).
    AutomationSettings Automation;
    // The measurement recorder (section Recorder).
    RecorderSettings Recorder;
    // The software trip rules (section TripRules).
    TripRules Trips;
    DecimalSeparators Separators;

    // `systemSeparator` empty: ask the system locale.
    void ReadSysDecimalPara(const QString& systemSeparator = QString());
    bool WriteSysDecimalPara() const;
    void ReadSystemPara();
    bool WriteSystemPara() const;
    void ReadResultStorePara();
    bool WriteResultStorePara() const;
    void ReadAutomationPara();
    bool WriteAutomationPara() const;
    void ReadRecorderPara();
    bool WriteRecorderPara() const;
    void ReadTripRulesPara();
    bool WriteTripRulesPara() const;

    // A port for this run only (the command line's --port): it replaces CommPort when the
    // settings are read, and the stored CommPort is written back in its place.
    void SetPortOverride(const QString& port) { m_portOverride = port; }
    QString PortOverride() const { return m_portOverride; }

    QString formatNumber(double value) const {
        return FormatGeneralNumber(value, Separators.SystemDecimalSeparator);
    }

private:
    QString m_portOverride;
    QString m_storedCommPort;
};

} // namespace qs
