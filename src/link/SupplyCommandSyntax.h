#pragma once

#include <QList>
#include <QString>

namespace qs {

// What the window reads back or follows after a script's setting, so knobs, displays and
// switches show what the supply was told.
enum class SettingFollowUp {
    PresetVoltage,
    PresetCurrent,
    OutputState,
    SenseState,
    VoltageLimit,
    RemoteOn,
    RemoteOff
};

// Bounds of a script's values: the knobs' ranges and the model's voltage.
struct SupplyCommandLimits {
    double voltageMax = 0;
    double currentMax = 0;
    double protectionMax = 0;
};

// A script's line in the supply's own command set, checked and written anew as the program
// writes its own commands: only known headers, numbers in the protocol's format, ";" between
// commands with SCPI's header paths. Nothing else ever reaches the wire.
struct SupplyCommand {
    // 0 when the line is good; else an SCPI error code with its text.
    int errorCode = 0;
    QString errorText;
    // The line holds the supply's commands at all; false for a header it does not know.
    bool known = false;
    bool query = false;
    // For a query: "CURR? MAX" is the supply's limit, not its set point.
    bool currentLimitQuery = false;
    QString wireLine;
    QList<SettingFollowUp> followUps;
};

SupplyCommand ParseSupplyCommand(const QString& line, const SupplyCommandLimits& limits);

} // namespace qs
