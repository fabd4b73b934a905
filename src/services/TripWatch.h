#pragma once

#include "settings/TripRules.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

class QTimer;

namespace qs {

class AutomationServer;
class InstrumentLink;
class MeasurementRecorder;
class SupplyActivity;
class SupplyCounters;
struct SupplyReadings;

// A rule that switched the output off: what it watched, what it saw and when.
struct TripEvent {
    int rule = 0; // 1 … TripRules::Count
    TripQuantity quantity = TripQuantity::Current;
    TripDirection direction = TripDirection::Above;
    double threshold = 0;
    int holdMs = 0;
    double value = 0;
    QDateTime utc;
    // "Trip: rule 2, I above 1.5 A for 100 ms (1.62 A)", in English as scripts and the
    // recorder's file read it.
    QString text;
};

// Judges the readings against the enabled trip rules. A condition that holds for a rule's hold
// time switches the output off at once, ahead of the polls, asks the running activity to stop,
// and holds the output off until the user switches it on or the trip is acknowledged. The trip
// is kept until acknowledged, written into the recorder's file and put into every script's
// error queue. A reading that is not known neither trips nor ends a hold.
class TripWatch : public QObject {
    Q_OBJECT
public:
    // How often the rules are judged while no reading comes (silence, a hold running out).
    static constexpr int CheckIntervalMs = 50;
    // The SCPI error scripts get: device-specific.
    static constexpr int TripErrorCode = -300;

    TripWatch(InstrumentLink& link, SupplyCounters& counters, SupplyActivity& activity,
              MeasurementRecorder& recorder, AutomationServer& server, QObject* parent = nullptr);
    ~TripWatch() override;

    // Takes new rules; holds that were running start again.
    void SetRules(const TripRules& rules);
    const TripRules& rules() const { return m_rules; }

    // The trip not yet acknowledged.
    const std::optional<TripEvent>& Trip() const { return m_trip; }
    // The user (or a script) has seen the trip: it is forgotten and the output may be switched
    // on again.
    void Acknowledge();

    // A rule's value in `readings`; nothing while it is not known.
    static std::optional<double> Value(TripQuantity quantity, const SupplyReadings& readings);
    // Which measurements came after the last trip: one from before says nothing of the output
    // switched on again.
    struct Fresh {
        bool volts = false;
        bool amperes = false;
        bool dvm = false;
    };
    // "1.62 A": a value as a trip's text shows it, without the locale.
    static QString ValueText(TripQuantity quantity, double value);

signals:
    void tripped(const qs::TripEvent& event);
    void acknowledged();

private:
    void judge();
    void trip(int index, double value);
    void onAnswer();

    InstrumentLink& m_link;
    SupplyCounters& m_counters;
    SupplyActivity& m_activity;
    MeasurementRecorder& m_recorder;
    AutomationServer& m_server;
    TripRules m_rules;
    QElapsedTimer m_clock;
    QTimer* m_check;
    // Per rule: since when its condition holds; -1 while it does not.
    std::array<qint64, TripRules::Count> m_since{};
    std::optional<TripEvent> m_trip;
    Fresh m_fresh;
    // A silence trip's "OUTP 0" may not have reached a supply that does not listen: it goes
    // again with the first answer.
    bool m_offAgainOnAnswer = false;
    // The last question to the supply went unanswered.
    bool m_unanswered = false;
};

} // namespace qs
