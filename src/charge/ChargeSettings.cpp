/*
 * Keeps the charge settings in the "Charge" section of an ini file, checks them before a start,
 * and words the reasons a start is refused in either language. Read parses each number with the
 * given decimal separators and falls back to the built-in default, key by key, on text that does
 * not parse or is not finite; it checks no ranges. CheckChargeSettings enforces the ranges,
 * reporting one refusal at a time in a fixed order, and ChargeRefusalText formats the supply
 * limits it names with '.'.
 */
#include "charge/ChargeSettings.h"

#include "settings/IniFile.h"

#include <cmath>
#include <limits>

namespace qs {

namespace {

const QString Section = QStringLiteral("Charge");

// No number beyond a year of charging or a megaampere-hour is meant.
constexpr double MaxSeconds = 366.0 * 24 * 3600;
constexpr double MaxAmpereHours = 1e6;

// Open below and closed above: within(0, 0, 30) is false and within(30, 0, 30) is true, so zero is
// refused and the limit itself allowed; NaN and infinities fail.
bool within(double value, double low, double high) {
    return std::isfinite(value) && value > low && value <= high;
}

double limit(double max) {
    // A supply limit of 0 or less means unbounded, so any finite positive value passes.
    return max > 0 ? max : std::numeric_limits<double>::max();
}

} // namespace

// Every field counts, dbName included, and doubles are compared exactly.
bool ChargeSettings::operator==(const ChargeSettings& o) const {
    return volts == o.volts && amperes == o.amperes && taperOn == o.taperOn &&
           taperAmperes == o.taperAmperes && taperHoldSeconds == o.taperHoldSeconds && timeOn == o.timeOn &&
           maxSeconds == o.maxSeconds && chargeOn == o.chargeOn && maxAmpereHours == o.maxAmpereHours &&
           dvmOn == o.dvmOn && dvmVolts == o.dvmVolts && dbName == o.dbName;
}

void ChargeSettings::Read(const QString& fileName, const DecimalSeparators& separators) {
    const IniFile ini(fileName);
    // A default-constructed instance supplies the fallback for each key that is missing or
    // unreadable.
    const ChargeSettings defaults;
    auto number = [&](const char* key, double fallback) {
        const QString text = ini.readRawString(Section, QLatin1String(key), QString());
        double value = 0;
        if (!TextToNumber(ConvertSettingsSeparator(text, separators), separators.SystemDecimalSeparator,
                          &value) ||
            !std::isfinite(value))
            return fallback;
        // An out-of-range value is read in as it stands; it is refused only when a start checks
        // it.
        return value;
    };
    auto flag = [&](const char* key, bool fallback) {
        // Any nonzero integer reads as on.
        return ini.readInteger(Section, QLatin1String(key), fallback ? 1 : 0) != 0;
    };
    volts = number("Voltage", defaults.volts);
    amperes = number("Current", defaults.amperes);
    taperOn = flag("TaperOn", defaults.taperOn);
    taperAmperes = number("TaperCurrent", defaults.taperAmperes);
    taperHoldSeconds = number("TaperHold", defaults.taperHoldSeconds);
    timeOn = flag("TimeOn", defaults.timeOn);
    maxSeconds = number("Time", defaults.maxSeconds);
    chargeOn = flag("AhOn", defaults.chargeOn);
    maxAmpereHours = number("Ah", defaults.maxAmpereHours);
    dvmOn = flag("DvmOn", defaults.dvmOn);
    dvmVolts = number("Dvm", defaults.dvmVolts);
    const QString name = ini.readRawString(Section, QStringLiteral("DBName"), defaults.dbName).trimmed();
    // A blank or whitespace-only DBName falls back to the default name.
    dbName = name.isEmpty() ? defaults.dbName : name;
}

bool ChargeSettings::Write(const QString& fileName, const DecimalSeparators& separators) const {
    IniFile ini(fileName);
    auto number = [&](const char* key, double value) {
        ini.writeString(Section, QLatin1String(key),
                        FormatGeneralNumber(value, separators.SystemDecimalSeparator));
    };
    auto flag = [&](const char* key, bool on) { ini.writeInteger(Section, QLatin1String(key), on ? 1 : 0); };
    number("Voltage", volts);
    number("Current", amperes);
    flag("TaperOn", taperOn);
    number("TaperCurrent", taperAmperes);
    number("TaperHold", taperHoldSeconds);
    flag("TimeOn", timeOn);
    number("Time", maxSeconds);
    flag("AhOn", chargeOn);
    number("Ah", maxAmpereHours);
    flag("DvmOn", dvmOn);
    number("Dvm", dvmVolts);
    ini.writeString(Section, QStringLiteral("DBName"), dbName);
    // Values are written as they are, in range or not; the result says whether the file could be
    // saved.
    return ini.save();
}

ChargeRefusal CheckChargeSettings(const ChargeSettings& s, double cvMax, double ccMax) {
    // The checks run in this order and return the first failure, so a setting with no end
    // condition is refused before its voltage is looked at.
    if (!s.anyEndCondition())
        return ChargeRefusal::NoEndCondition;
    if (!within(s.volts, 0, limit(cvMax)))
        return ChargeRefusal::VoltageOutOfRange;
    if (!within(s.amperes, 0, limit(ccMax)))
        return ChargeRefusal::CurrentOutOfRange;
    if (s.taperOn &&
        (!within(s.taperAmperes, 0, s.amperes) || s.taperAmperes >= s.amperes ||
         !std::isfinite(s.taperHoldSeconds) || s.taperHoldSeconds < 0 || s.taperHoldSeconds > MaxSeconds))
        return ChargeRefusal::TaperOutOfRange;
    if (s.timeOn && !within(s.maxSeconds, 0, MaxSeconds))
        return ChargeRefusal::TimeOutOfRange;
    if (s.chargeOn && !within(s.maxAmpereHours, 0, MaxAmpereHours))
        return ChargeRefusal::ChargeOutOfRange;
    if (s.dvmOn && !within(s.dvmVolts, 0, 1e4))
        return ChargeRefusal::DvmOutOfRange;
    return ChargeRefusal::None;
}

QString ChargeRefusalText(ChargeRefusal refusal, double cvMax, double ccMax, UiLanguage language) {
    // The limits in the messages are written with '.', whichever language is chosen.
    const QString dot = QStringLiteral(".");
    switch (refusal) {
    case ChargeRefusal::None:
        return QString();
    case ChargeRefusal::NoEndCondition:
        return BilingualText{
            "请至少选择一个结束条件（截止电流、时间、电量或DVM电压）。",
            "Choose at least one end condition (taper current, time, charge or DVM voltage)."}
            .in(language);
    case ChargeRefusal::VoltageOutOfRange:
        return BilingualText{"充电电压须大于0且不超过 %1 V。",
                             "The charge voltage must be above 0 and at most %1 V."}
            .in(language)
            .arg(FormatGeneralNumber(cvMax, dot));
    case ChargeRefusal::CurrentOutOfRange:
        return BilingualText{"充电电流须大于0且不超过 %1 A。",
                             "The charge current must be above 0 and at most %1 A."}
            .in(language)
            .arg(FormatGeneralNumber(ccMax, dot));
    case ChargeRefusal::TaperOutOfRange:
        return BilingualText{"截止电流须大于0且小于充电电流，保持时间不能为负。",
                             "The taper current must be above 0 and below the charge current, its hold time "
                             "not negative."}
            .in(language);
    case ChargeRefusal::TimeOutOfRange:
        return BilingualText{"最长时间须大于0。", "The longest time must be above 0."}.in(language);
    case ChargeRefusal::ChargeOutOfRange:
        return BilingualText{"最大电量须大于0。", "The largest charge must be above 0 Ah."}.in(language);
    case ChargeRefusal::DvmOutOfRange:
        return BilingualText{"DVM电压须大于0。", "The DVM voltage must be above 0."}.in(language);
    case ChargeRefusal::Busy:
        return BilingualText{"电源正忙，充电未开始。", "The supply is busy: the charge did not start."}.in(
            language);
    case ChargeRefusal::NotConnected:
        return BilingualText{"电源没有应答，充电未开始。",
                             "The supply does not answer: the charge did not start."}
            .in(language);
    case ChargeRefusal::OutputHeldOff:
        return BilingualText{"跳闸后输出保持关闭：请先确认跳闸。",
                             "A trip holds the output off: acknowledge it first."}
            .in(language);
    }
    // Reached only for a value outside the enumerators listed above.
    return QString();
}

} // namespace qs
