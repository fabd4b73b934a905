/*
 * Loads and stores the system parameters and hands the other sections to their own types. Each
 * Read method opens its own IniFile on ConfigFilePath. Each Write method opens the file, sets its
 * section and returns the result of save. ReadSysDecimalPara must run before ReadSystemPara or any
 * ReadSettingsNumber call that uses Separators, because the numbers are parsed under them.
 * CommPort keeps both the stored port and a per-run override, so the override is not written back
 * unless the user chooses a port.
 */
#include "settings/SystemPara.h"

#include "settings/IniFile.h"

#include <utility>

namespace qs {

namespace {

const QString Section = QStringLiteral("SystemPara");
const QString PreSysDecimalKey = QStringLiteral("PreSysDecimal");
constexpr double MinCurveTrackRate = 0.02;

bool lowByteFlag(int value) {
    // Only the low byte counts: 256 reads false and 257 reads true.
    return (value & 0xFF) != 0;
}

} // namespace

// Numbers are read as text and parsed under the file's separator rules. The default is written
// with the stored separator, as it would stand in the file, so that the conversion treats it alike.
double ReadSettingsNumber(const IniFile& ini, const QString& section, const QString& key, double defaultValue,
                          const DecimalSeparators& separators) {
    // With stored separator ",", a default of 0.02 becomes "0,02", which parses like a stored key.
    const QString defaultText = FormatGeneralNumber(defaultValue, separators.StoredDecimalSeparator);
    return ParseSettingsNumber(ini.readString(section, key, defaultText), separators);
}

SystemSettings::SystemSettings(QString configFilePath)
    : SystemSettings(configFilePath.isEmpty() ? ProgramFolders() : ProgramFolders::Beside(configFilePath)) {}

SystemSettings::SystemSettings(const ProgramFolders& folders)
    : ConfigFilePath(folders.ConfigFile), DataFolder(folders.DataFolder),
      InstallFolder(folders.InstallFolder) {}

void SystemSettings::ReadSysDecimalPara(const QString& systemSeparator) {
    const IniFile ini(ConfigFilePath);
    // A key present but empty also falls back to ".".
    Separators.StoredDecimalSeparator = ini.readString(Section, PreSysDecimalKey, QStringLiteral("."));
    if (Separators.StoredDecimalSeparator.isEmpty())
        Separators.StoredDecimalSeparator = QStringLiteral(".");
    Separators.SystemDecimalSeparator =
        systemSeparator.isEmpty() ? systemLocaleDecimalSeparator() : systemSeparator;
    if (Separators.SystemDecimalSeparator.isEmpty())
        Separators.SystemDecimalSeparator = QStringLiteral(".");
}

bool SystemSettings::WriteSysDecimalPara() const {
    IniFile ini(ConfigFilePath);
    // The system separator is stored as PreSysDecimal because formatNumber writes numbers with it;
    // the next run reads it as the stored separator.
    ini.writeString(Section, PreSysDecimalKey, Separators.SystemDecimalSeparator);
    return ini.save();
}

void SystemSettings::ReadResultStorePara() {
    ResultStore = ResultStoreSettings::Read(IniFile(ConfigFilePath));
}

void SystemSettings::ReadAutomationPara() {
    Automation = AutomationSettings::Read(IniFile(ConfigFilePath));
}

bool SystemSettings::WriteAutomationPara() const {
    IniFile ini(ConfigFilePath);
    Automation.Write(ini);
    return ini.save();
}

void SystemSettings::ReadRecorderPara() {
    Recorder = RecorderSettings::Read(IniFile(ConfigFilePath));
}

bool SystemSettings::WriteRecorderPara() const {
    IniFile ini(ConfigFilePath);
    Recorder.Write(ini);
    return ini.save();
}

void SystemSettings::ReadTripRulesPara() {
    Trips = TripRules::Read(IniFile(ConfigFilePath));
}

bool SystemSettings::WriteTripRulesPara() const {
    IniFile ini(ConfigFilePath);
    Trips.Write(ini);
    return ini.save();
}

bool SystemSettings::WriteResultStorePara() const {
    IniFile ini(ConfigFilePath);
    ResultStore.Write(ini);
    return ini.save();
}

void SystemSettings::ReadSystemPara() {
    const IniFile ini(ConfigFilePath);
    const DecimalSeparators& sep = Separators;
    // A port may be a device path, far longer than a short text read: keep the field's 255.
    Para.CommPort = ini.readRawString(Section, QStringLiteral("CommPort"), QStringLiteral("COM1")).left(255);
    // The file's own port is remembered before any override so that WriteSystemPara can restore
    // it.
    m_storedCommPort = Para.CommPort;
    if (!m_portOverride.isEmpty())
        Para.CommPort = m_portOverride.left(255);
    Para.CommBaud = ini.readInteger(Section, QStringLiteral("CommBaud"), 9600);
    // Only the low byte is kept: 258 becomes 2.
    Para.CommParity = quint8(ini.readInteger(Section, QStringLiteral("CommParity"), 0) & 0xFF);
    Para.AutoDetectLanguage = lowByteFlag(ini.readInteger(Section, QStringLiteral("AutoDetectLanguage"), 1));
    Para.ManualLanguage = ini.readInteger(Section, QStringLiteral("ManualLanguage"), 0);
    Para.AllowTrackDVMCurve = lowByteFlag(ini.readInteger(Section, QStringLiteral("AllowTrackDVMCurve"), 1));
    Para.CurveTrackRate = ReadSettingsNumber(ini, Section, QStringLiteral("CurveTrackRate"), 0.02, sep);
    // Only a lower bound applies. A value of 0, a negative value or an unreadable text, which
    // parses as 0, becomes 0.02.
    if (Para.CurveTrackRate < MinCurveTrackRate)
        Para.CurveTrackRate = MinCurveTrackRate;
    // These numbers are not range-checked. The default applies only to a missing key, and an
    // unreadable text reads as 0.
    Para.CV_DirectKey = ReadSettingsNumber(ini, Section, QStringLiteral("CV_DirectKey"), 0.01, sep);
    Para.CV_PageUpDown = ReadSettingsNumber(ini, Section, QStringLiteral("CV_PageUpDown"), 1, sep);
    Para.CV_MouseScroll = ReadSettingsNumber(ini, Section, QStringLiteral("CV_MouseScroll"), 0.01, sep);
    Para.CV_MAX = ReadSettingsNumber(ini, Section, QStringLiteral("CV_MAX"), 120, sep);
    Para.CC_DirectKey = ReadSettingsNumber(ini, Section, QStringLiteral("CC_DirectKey"), 0.01, sep);
    Para.CC_PageUpDown = ReadSettingsNumber(ini, Section, QStringLiteral("CC_PageUpDown"), 1, sep);
    Para.CC_MouseScroll = ReadSettingsNumber(ini, Section, QStringLiteral("CC_MouseScroll"), 0.01, sep);
    Para.CC_MAX = ReadSettingsNumber(ini, Section, QStringLiteral("CC_MAX"), 30, sep);
}

bool SystemSettings::WriteSystemPara() const {
    IniFile ini(ConfigFilePath);
    // Flags are written as "1" or "0", which lowByteFlag reads back.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The port given for this run stays out of the file, unless the user chose another since.
    const bool overridden = !m_portOverride.isEmpty() && Para.CommPort == m_portOverride.left(255);
    ini.writeString(Section, QStringLiteral("CommPort"), overridden ? m_storedCommPort : Para.CommPort);
    ini.writeInteger(Section, QStringLiteral("CommBaud"), Para.CommBaud);
    ini.writeInteger(Section, QStringLiteral("CommParity"), Para.CommParity);
    ini.writeString(Section, QStringLiteral("AutoDetectLanguage"), flag(Para.AutoDetectLanguage));
    ini.writeInteger(Section, QStringLiteral("ManualLanguage"), Para.ManualLanguage);
    ini.writeString(Section, QStringLiteral("AllowTrackDVMCurve"), flag(Para.AllowTrackDVMCurve));
    // These texts use the system separator, which matches the file's PreSysDecimal only once
    // WriteSysDecimalPara has stored it.
    ini.writeString(Section, QStringLiteral("CurveTrackRate"), formatNumber(Para.CurveTrackRate));
    ini.writeString(Section, QStringLiteral("CV_DirectKey"), formatNumber(Para.CV_DirectKey));
    ini.writeString(Section, QStringLiteral("CV_PageUpDown"), formatNumber(Para.CV_PageUpDown));
    ini.writeString(Section, QStringLiteral("CV_MouseScroll"), formatNumber(Para.CV_MouseScroll));
    ini.writeString(Section, QStringLiteral("CV_MAX"), formatNumber(Para.CV_MAX));
    ini.writeString(Section, QStringLiteral("CC_DirectKey"), formatNumber(Para.CC_DirectKey));
    ini.writeString(Section, QStringLiteral("CC_PageUpDown"), formatNumber(Para.CC_PageUpDown));
    ini.writeString(Section, QStringLiteral("CC_MouseScroll"), formatNumber(Para.CC_MouseScroll));
    ini.writeString(Section, QStringLiteral("CC_MAX"), formatNumber(Para.CC_MAX));
    return ini.save();
}

} // namespace qs
