#include "services/TripWatch.h"

#include "link/AutomationServer.h"
#include "link/InstrumentLink.h"
#include "link/SupplyActivity.h"
#include "results/MeasurementRecorder.h"
#include "services/SupplyCounters.h"

#include <QTimer>

namespace qs {

TripWatch::TripWatch(InstrumentLink& link, SupplyCounters& counters, SupplyActivity& activity,
                     MeasurementRecorder& recorder, AutomationServer& server, QObject* parent)
    : QObject(parent), m_link(link), m_counters(counters), m_activity(activity), m_recorder(recorder),
      m_server(server), m_check(new QTimer(this)) {
    m_clock.start();
    m_since.fill(-1);
    m_check->setInterval(CheckIntervalMs);
    connect(m_check, &QTimer::timeout, this, &TripWatch::judge);
    // Judged once the counters took the reading in (they were wired first), never before its
    // freshness is noted: a trip within the reading's dispatch must leave it stale.
    ReplyDecoder& decoder = m_link.decoder();
    connect(&decoder, &ReplyDecoder::measuredVoltageRead, this, [this] {
        m_fresh.volts = true;
        judge();
    });
    connect(&decoder, &ReplyDecoder::measuredCurrentRead, this, [this] {
        m_fresh.amperes = true;
        judge();
    });
    connect(&decoder, &ReplyDecoder::measuredDvmRead, this, [this] {
        m_fresh.dvm = true;
        judge();
    });
    connect(&m_link.comm(), &CommLink::replyLine, this, [this] { onAnswer(); });
    connect(&m_link.comm(), &CommLink::transactionEnded, this,
            [this](quint8, bool replied) { m_unanswered = !replied; });
}

TripWatch::~TripWatch() = default;

void TripWatch::SetRules(const TripRules& rules) {
    m_rules = rules;
    m_since.fill(-1);
    if (m_rules.EnabledCount() > 0)
        m_check->start();
    else
        m_check->stop();
}

void TripWatch::Acknowledge() {
    m_link.commands().SetOutputHeldOff(false);
    if (!m_trip)
        return;
    m_trip.reset();
    emit acknowledged();
}

std::optional<double> TripWatch::Value(TripQuantity quantity, const SupplyReadings& r) {
    switch (quantity) {
    case TripQuantity::Voltage:
        return r.voltsKnown ? std::optional<double>(r.volts) : std::nullopt;
    case TripQuantity::Current:
        return r.amperesKnown ? std::optional<double>(r.amperes) : std::nullopt;
    case TripQuantity::Power:
        return r.voltsKnown && r.amperesKnown ? std::optional<double>(r.watts) : std::nullopt;
    case TripQuantity::Dvm:
        return r.dvmKnown ? std::optional<double>(r.dvmVolts) : std::nullopt;
    case TripQuantity::AmpereHours:
        return r.totals.ampereHours;
    case TripQuantity::WattHours:
        return r.totals.wattHours;
    case TripQuantity::OnTime:
        return r.totals.onSeconds;
    case TripQuantity::Silence:
        return r.silenceSeconds;
    }
    return std::nullopt;
}

QString TripWatch::ValueText(TripQuantity quantity, double value) {
    return QString::number(value, 'g', 6) + QLatin1Char(' ') + TripRules::Unit(quantity);
}

void TripWatch::judge() {
    if (m_rules.EnabledCount() == 0)
        return;
    const SupplyReadings readings = m_counters.readings();
    const bool portOpen = m_link.comm().IsPortOpen();
    const qint64 now = m_clock.elapsed();
    const bool awaitingAnswer = m_unanswered || m_link.comm().ExpectedReplyType() != 0;
    for (int i = 0; i < TripRules::Count; ++i) {
        const TripRule& rule = m_rules.Rules[i];
        if (!rule.Enabled)
            continue;
        // An output that is off has nothing to switch off.
        if (!readings.outputOn || !portOpen) {
            m_since[i] = -1;
            continue;
        }
        std::optional<double> value = Value(rule.Quantity, readings);
        // Silence is the supply not answering what it was asked; a line nobody uses (polls held
        // back by a sweep, say) is not silent.
        if (rule.Quantity == TripQuantity::Silence && !awaitingAnswer)
            value = 0.0;
        const bool stale = (rule.Quantity == TripQuantity::Voltage && !m_fresh.volts) ||
                           (rule.Quantity == TripQuantity::Current && !m_fresh.amperes) ||
                           (rule.Quantity == TripQuantity::Power && !(m_fresh.volts && m_fresh.amperes)) ||
                           (rule.Quantity == TripQuantity::Dvm && !m_fresh.dvm);
        if (stale)
            continue;
        // NaN and inf say nothing about the supply: the hold neither starts nor ends on them.
        if (!value || !std::isfinite(*value))
            continue;
        const bool holds =
            rule.Direction == TripDirection::Above ? *value > rule.Threshold : *value < rule.Threshold;
        if (!holds) {
            m_since[i] = -1;
            continue;
        }
        if (m_since[i] < 0)
            m_since[i] = now;
        if (now - m_since[i] >= rule.HoldMs) {
            trip(i, *value);
            return;
        }
    }
}

void TripWatch::trip(int index, double value) {
    // The output first: everything else can wait, the load cannot.
    PowerCommands& commands = m_link.commands();
    commands.SendPowerOutputOffNow();
    commands.SetOutputHeldOff(true);
    ReplyDecoder& decoder = m_link.decoder();
    decoder.OutputState = 0;
    // The switch and the counters follow as if the state had been read back.
    emit decoder.outputStateRead(0);

    const TripRule& rule = m_rules.Rules[index];
    m_offAgainOnAnswer = rule.Quantity == TripQuantity::Silence;
    m_since.fill(-1);
    m_fresh = Fresh();
    TripEvent event;
    event.rule = index + 1;
    event.quantity = rule.Quantity;
    event.direction = rule.Direction;
    event.threshold = rule.Threshold;
    event.holdMs = rule.HoldMs;
    event.value = value;
    event.utc = QDateTime::currentDateTimeUtc();
    event.text = QStringLiteral("Trip: rule %1, %2 (%3)")
                     .arg(event.rule)
                     .arg(TripRules::RuleText(rule), ValueText(rule.Quantity, value));
    m_trip = event;
    m_recorder.AddEvent(event.text);
    m_server.QueueErrorToAll(TripErrorCode, QStringLiteral("Device-specific error; ") + event.text);
    // Not from inside the reply's dispatch: a Stop may wait for the supply to settle.
    const QString reason = event.text;
    QTimer::singleShot(0, this, [this, reason] { m_activity.RequestStop(reason); });
    emit tripped(event);
}

void TripWatch::onAnswer() {
    m_unanswered = false;
    if (!m_offAgainOnAnswer)
        return;
    m_offAgainOnAnswer = false;
    m_link.commands().SendPowerOutputOffNow();
}

} // namespace qs
