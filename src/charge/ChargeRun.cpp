#include "charge/ChargeRun.h"

#include "link/InstrumentLink.h"
#include "services/Services.h"
#include "services/SupplyCounters.h"
#include "services/TripWatch.h"
#include "settings/SystemPara.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// The time condition and the silence are judged this often even when no reading comes.
constexpr int TickMs = 250;
const BilingualText SilentText = {"电源停止应答", "the supply stopped answering"};

} // namespace

ChargeRun::ChargeRun(Services& services, QObject* parent)
    : QObject(parent), m_services(services), m_tick(new QTimer(this)) {
    qRegisterMetaType<ChargeProgress>();
    qRegisterMetaType<ChargeSummary>();
    m_tick->setObjectName(QStringLiteral("TimerCharge"));
    m_tick->setInterval(TickMs);
    connect(m_tick, &QTimer::timeout, this, &ChargeRun::judge);
    SupplyCounters& counters = services.counters();
    connect(&counters, &SupplyCounters::sampleTaken, this, &ChargeRun::onSample);
    connect(&counters, &SupplyCounters::gap, this, [this] {
        if (!isRunning())
            return;
        m_energy.MarkGap();
        // The current is not known across a gap: the hold starts again.
        m_belowSinceMs = -1;
    });
    connect(&services.link().decoder(), &ReplyDecoder::measuredDvmRead, this, [this](double volts) {
        // Only a reading asked for after the set point went out says what the charge did.
        if (isRunning() && m_samples >= 2 && m_settings.dvmOn && volts >= m_settings.dvmVolts)
            m_dvmReached = true;
        judge();
    });
    connect(&services.link().comm(), &CommLink::statusCommChanged, this, &ChargeRun::onCommChanged);
    connect(&services.activity(), &SupplyActivity::stopRequested, this, &ChargeRun::onStopRequested);
    // Told at once; the stop request that follows comes from the event loop.
    connect(&services.trips(), &TripWatch::tripped, this,
            [this](const TripEvent& event) { NoteTrip(event.text); });
}

ChargeRun::~ChargeRun() {
    // The window closes under a charge: the supply is handed back with the services.
    if (isRunning())
        m_services.activity().End(m_token);
}

bool ChargeRun::isRunning() const {
    return m_services.activity().IsCurrent(m_token);
}

double ChargeRun::cvMax() const {
    return m_services.settings().Para.CV_MAX;
}

double ChargeRun::ccMax() const {
    return m_services.settings().Para.CC_MAX;
}

ChargeRefusal ChargeRun::Start(const ChargeSettings& settings) {
    SupplyActivity& activity = m_services.activity();
    if (!activity.IsIdle())
        return ChargeRefusal::Busy;
    // A charge switches the output on: not while a trip holds it off.
    if (m_services.link().commands().OutputHeldOff())
        return ChargeRefusal::OutputHeldOff;
    const SystemParaRecord& para = m_services.settings().Para;
    const ChargeRefusal refusal = CheckChargeSettings(settings, para.CV_MAX, para.CC_MAX);
    if (refusal != ChargeRefusal::None)
        return refusal;
    InstrumentLink& link = m_services.link();
    if (link.comm().MessageDlgCommFailed())
        return ChargeRefusal::NotConnected;
    // The link's message may have let events in: another activity may have taken the supply.
    m_token = activity.Begin(&ChargeActivity);
    if (!m_token)
        return ChargeRefusal::Busy;

    m_settings = settings;
    m_energy.Reset();
    m_samples = 0;
    m_belowSinceMs = -1;
    m_lastSampleMs = -1;
    m_dvmReached = false;
    m_amperesKnown = false;
    m_trip.clear();
    m_outputOffPending = false;
    m_ending = false;
    m_start = QDateTime::currentDateTimeUtc();
    m_clock.start();

    link.commands().SendPowerSetVoltageCurrent(settings.volts, settings.amperes, 0);
    link.commands().SendPowerSetOutputState(true, 0);
    m_tick->start();
    emit started();
    updateProgress();
    return ChargeRefusal::None;
}

void ChargeRun::Stop(const QString& reason) {
    if (isRunning())
        finish(ChargeEnd::Stopped, reason);
}

void ChargeRun::NoteTrip(const QString& text) {
    if (isRunning())
        m_trip = text;
}

void ChargeRun::onStopRequested(SupplyActivity::Token token, const QString& reason) {
    if (token == m_token)
        Stop(reason);
}

void ChargeRun::onSample(qint64 ms, double volts, double amperes, bool outputOn) {
    if (!isRunning())
        return;
    m_energy.AddSample(ms, volts, amperes, outputOn);
    ++m_samples;
    m_lastAmperes = amperes;
    m_amperesKnown = true;
    m_lastSampleMs = ms;
    // The first sample may answer a query sent before the set point: it judges nothing.
    if (m_samples >= 2 && m_settings.taperOn) {
        if (outputOn && amperes < m_settings.taperAmperes) {
            if (m_belowSinceMs < 0)
                m_belowSinceMs = ms;
        } else {
            m_belowSinceMs = -1;
        }
    }
    judge();
}

void ChargeRun::onCommChanged() {
    if (m_outputOffPending && m_services.link().comm().CommOnline()) {
        // Sent from the event loop, not from inside the reply that brought the line back.
        QTimer::singleShot(0, this, [this] {
            if (m_outputOffPending && m_services.link().comm().CommOnline())
                switchOutputOff();
        });
    }
    judge();
}

void ChargeRun::judge() {
    if (!isRunning() || m_ending)
        return;
    if (!m_services.activity().MayGoOn(m_token)) {
        finish(ChargeEnd::Stopped, QString());
        return;
    }
    updateProgress();
    const ChargeSettings& s = m_settings;
    const SupplyReadings readings = m_services.counters().readings();
    if (readings.silenceSeconds >= m_silenceLimit) {
        finish(ChargeEnd::Failed, SilentText.in(EnglishLanguage));
        return;
    }
    if (s.timeOn && m_progress.seconds >= s.maxSeconds)
        finish(ChargeEnd::Time, QString());
    else if (s.chargeOn && m_progress.ampereHours >= s.maxAmpereHours)
        finish(ChargeEnd::Charge, QString());
    else if (s.taperOn && m_belowSinceMs >= 0 && m_lastSampleMs - m_belowSinceMs >= s.taperHoldSeconds * 1000)
        finish(ChargeEnd::Taper, QString());
    else if (s.dvmOn && m_dvmReached)
        finish(ChargeEnd::Dvm, QString());
}

void ChargeRun::updateProgress() {
    ChargeProgress p;
    p.seconds = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0;
    p.ampereHours = m_energy.totals().ampereHours;
    p.wattHours = m_energy.totals().wattHours;
    p.amperes = m_lastAmperes;
    p.amperesKnown = m_amperesKnown;
    const ChargeSettings& s = m_settings;
    auto consider = [&p](ChargeEnd end, double fraction) {
        if (!std::isfinite(fraction))
            return;
        fraction = std::clamp(fraction, 0.0, 1.0);
        if (p.closest == ChargeEnd::None || fraction > p.closestFraction) {
            p.closest = end;
            p.closestFraction = fraction;
        }
    };
    if (s.timeOn)
        consider(ChargeEnd::Time, p.seconds / s.maxSeconds);
    if (s.chargeOn)
        consider(ChargeEnd::Charge, p.ampereHours / s.maxAmpereHours);
    if (s.taperOn) {
        // Below the taper current the hold counts; above it, how far the current has come down.
        if (m_belowSinceMs >= 0)
            consider(ChargeEnd::Taper, s.taperHoldSeconds > 0
                                           ? (m_lastSampleMs - m_belowSinceMs) / (s.taperHoldSeconds * 1000)
                                           : 1.0);
        else if (m_amperesKnown && m_lastAmperes > 0)
            consider(ChargeEnd::Taper, 0.99 * s.taperAmperes / m_lastAmperes);
    }
    if (s.dvmOn) {
        const SupplyReadings readings = m_services.counters().readings();
        if (readings.dvmKnown)
            consider(ChargeEnd::Dvm, readings.dvmVolts / s.dvmVolts);
    }
    m_progress = p;
    emit progressChanged(p);
}

void ChargeRun::finish(ChargeEnd end, const QString& detail) {
    if (m_ending || !isRunning())
        return;
    m_ending = true;
    m_tick->stop();
    SupplyActivity& activity = m_services.activity();
    // A window that closes, or a token replaced: not another word to the supply.
    if (activity.MayGoOn(m_token)) {
        if (end == ChargeEnd::Failed && !m_services.link().comm().CommOnline())
            m_outputOffPending = true;
        else
            switchOutputOff();
    }
    updateProgress();

    ChargeSummary summary;
    summary.start = m_start;
    summary.end = QDateTime::currentDateTimeUtc();
    summary.ampereHours = m_progress.ampereHours;
    summary.wattHours = m_progress.wattHours;
    summary.seconds = m_progress.seconds;
    summary.endReason = end;
    summary.detail = detail;
    summary.trip = m_trip;
    summary.settings = m_settings;
    m_last = summary;
    emit finished(summary);
    activity.End(m_token);

    ResultRecorder& results = m_services.results();
    m_outcome = results.RecordCharge(m_settings.dbName, summary.ToRecord());
    m_recordError = m_outcome == ResultRecorder::Outcome::Failed ? results.lastError() : QString();
    m_ending = false;
    emit recorded(m_outcome);
}

void ChargeRun::switchOutputOff() {
    m_outputOffPending = false;
    // Ahead of the polls: the end condition was met now.
    m_services.link().commands().SendPowerOutputOffNow();
}

} // namespace qs
