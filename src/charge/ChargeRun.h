#pragma once

#include "charge/ChargeSettings.h"
#include "charge/ChargeSummary.h"
#include "link/SupplyActivity.h"
#include "results/ResultRecorder.h"
#include "services/EnergyCounter.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class QTimer;

namespace qs {

inline constexpr ActivityDescriptor ChargeActivity{
    "CHARGE", "charge", {"充电", "a charge is going on"}, false};

class Services;

// How far a charge has come, for the window and scripts.
struct ChargeProgress {
    double seconds = 0;
    double ampereHours = 0;
    double wattHours = 0;
    double amperes = 0;
    bool amperesKnown = false;
    // The enabled end condition nearest to ending the charge, and how near (0 … 1).
    ChargeEnd closest = ChargeEnd::None;
    double closestFraction = 0;
};

// A constant-current, constant-voltage charge: sets voltage and current, switches the output
// on, integrates its own charge and energy from the counters' samples and ends, output off, on
// whichever enabled end condition comes first. A supply that stops answering ends it as failed;
// the output is switched off as soon as the line answers again. Windows, scripts and the station
// start it alike; it says why it refuses and shows nothing itself.
class ChargeRun : public QObject {
    Q_OBJECT
public:
    explicit ChargeRun(Services& services, QObject* parent = nullptr);
    ~ChargeRun() override;

    ChargeRefusal Start(const ChargeSettings& settings);
    // Ends the charge as stopped (a user, a script); never another activity.
    void Stop(const QString& reason = QString());
    // A trip switched the output off: kept in the summary of the charge that runs (call before
    // SupplyActivity::RequestStop).
    void NoteTrip(const QString& text);

    bool isRunning() const;
    // The activity's token while it runs (for the panel lock and the gauge).
    SupplyActivity::Token token() const { return m_token; }
    // The supply's limits a start is checked against (0: unbounded).
    double cvMax() const;
    double ccMax() const;
    ChargeProgress progress() const { return m_progress; }
    const ChargeSettings& settings() const { return m_settings; }
    const std::optional<ChargeSummary>& lastSummary() const { return m_last; }
    // How the last summary was kept, and why it was not.
    ResultRecorder::Outcome lastOutcome() const { return m_outcome; }
    QString lastRecordError() const { return m_recordError; }
    // The output-off that waits for the supply to answer again.
    bool outputOffPending() const { return m_outputOffPending; }

    // How long readings may stay away before the charge counts the supply as silent (tests).
    void SetSilenceLimitSeconds(double seconds) { m_silenceLimit = seconds; }

signals:
    void started();
    void progressChanged(const qs::ChargeProgress& progress);
    // The charge ended: told while it still holds the supply, before it is recorded.
    void finished(const qs::ChargeSummary& summary);
    // The summary was kept (or not: lastRecordError()).
    void recorded(qs::ResultRecorder::Outcome outcome);

private:
    void onSample(qint64 ms, double volts, double amperes, bool outputOn);
    void onCommChanged();
    void onStopRequested(SupplyActivity::Token token, const QString& reason);
    void judge();
    void finish(ChargeEnd end, const QString& detail);
    void switchOutputOff();
    void updateProgress();

    Services& m_services;
    QTimer* m_tick;
    ChargeSettings m_settings;
    SupplyActivity::Token m_token = 0;
    EnergyCounter m_energy;
    QElapsedTimer m_clock;
    QDateTime m_start;
    // Samples since the start: the first may answer a query sent before the set point.
    int m_samples = 0;
    qint64 m_belowSinceMs = -1;
    qint64 m_lastSampleMs = -1;
    bool m_dvmReached = false;
    double m_lastAmperes = 0;
    bool m_amperesKnown = false;
    double m_silenceLimit = 5;
    QString m_trip;
    ChargeProgress m_progress;
    std::optional<ChargeSummary> m_last;
    ResultRecorder::Outcome m_outcome = ResultRecorder::Outcome::Stored;
    QString m_recordError;
    bool m_outputOffPending = false;
    bool m_ending = false;
};

} // namespace qs

Q_DECLARE_METATYPE(qs::ChargeProgress)
Q_DECLARE_METATYPE(qs::ChargeSummary)
