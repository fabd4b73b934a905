#pragma once

#include "charge/ChargeSettings.h"
#include "results/ChargeRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace qs {

// What ended a charge.
enum class ChargeEnd { None, Taper, Time, Charge, Dvm, Stopped, Failed };

// "Taper", "Time", "Charge", "Dvm", "Stopped", "Failed" (stored, exported); "" for None.
QString ChargeEndName(ChargeEnd end);
// The same for scripts: "TAPER", "TIME", ...
QString ChargeEndWord(ChargeEnd end);
// What the window says of it.
QString ChargeEndText(ChargeEnd end, UiLanguage language);

// One charge as it ended.
struct ChargeSummary {
    QDateTime start; // UTC
    QDateTime end;   // UTC
    double ampereHours = 0;
    double wattHours = 0;
    double seconds = 0;
    ChargeEnd endReason = ChargeEnd::None;
    // Why it failed (the supply stopped answering) or who stopped it.
    QString detail;
    // The trip that stopped it, as the trip watcher told it.
    QString trip;
    ChargeSettings settings;

    // Ended by one of its own end conditions.
    bool completed() const;
    ChargeRecord ToRecord() const;
    QJsonObject ToJson() const;
    // The JSON on one line, for scripts.
    QByteArray ToJsonLine() const;
};

// "2026-12-13T16:20:00Z".
QString ChargeTimeText(const QDateTime& at);
// Writes the summary as an indented JSON object to `path`, whole or not at all.
bool SaveChargeSummaryJson(const QString& path, const ChargeSummary& summary, QString* error);

} // namespace qs
