#pragma once

#include "settings/NumberText.h"
#include "settings/UiLanguage.h"

#include <QString>

namespace qs {

// What a constant-current, constant-voltage charge sets and when it ends: whichever enabled end
// condition is met first. Section `Charge` of the settings file and of configuration files.
struct ChargeSettings {
    double volts = 4.2;
    double amperes = 1.0;
    // The current stayed below taperAmperes for taperHoldSeconds.
    bool taperOn = true;
    double taperAmperes = 0.1;
    double taperHoldSeconds = 30;
    bool timeOn = true;
    double maxSeconds = 4 * 3600;
    bool chargeOn = false;
    double maxAmpereHours = 1.0;
    // The DVM input (the cell's own terminals) reached dvmVolts.
    bool dvmOn = false;
    double dvmVolts = 4.2;
    // The result file (DB/<name>.mdb) the summary goes into, beside the test records.
    QString dbName = QStringLiteral("ZeVO");

    bool anyEndCondition() const { return taperOn || timeOn || chargeOn || dvmOn; }
    bool operator==(const ChargeSettings& other) const;
    bool operator!=(const ChargeSettings& other) const { return !(*this == other); }

    // A missing or broken entry keeps its default.
    void Read(const QString& fileName, const DecimalSeparators& separators);
    bool Write(const QString& fileName, const DecimalSeparators& separators) const;
};

// Why a charge did not start.
enum class ChargeRefusal {
    None,
    NoEndCondition,
    VoltageOutOfRange, // not above 0 or above CV_MAX
    CurrentOutOfRange, // not above 0 or above CC_MAX
    TaperOutOfRange,   // taper current not between 0 and the set current, or a negative hold
    TimeOutOfRange,
    ChargeOutOfRange,
    DvmOutOfRange,
    Busy,          // another activity holds the supply
    NotConnected,  // the supply does not answer
    OutputHeldOff, // a trip holds the output off until it is acknowledged
};

// Checks the values against the supply's limits (0: unbounded); None when they will do.
ChargeRefusal CheckChargeSettings(const ChargeSettings& settings, double cvMax, double ccMax);
// The refusal for the user (both languages) or a script (English).
QString ChargeRefusalText(ChargeRefusal refusal, double cvMax, double ccMax, UiLanguage language);

} // namespace qs
