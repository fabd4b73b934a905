/*
 * Follows the link's replies to keep the latest voltage, current and DVM readings, and feeds each
 * voltage-current pair to an EnergyCounter. A timed-out or invalid measurement, or a reply that
 * ends an outage, marks a gap; the gap clears the known flags so that no sample spans it. Each
 * sample marks the counts dirty and arms a single-shot timer that writes them to an INI section,
 * which paces the writes to one per interval. Reset and Flush write at once, and Close writes with
 * a clean-end mark. Restore reads that section back and reports whether the last writer was still
 * running.
 */
#include "services/SupplyCounters.h"

#include "link/InstrumentLink.h"
#include "link/ReplyParse.h"
#include "results/OutageBreak.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
const QString kSection = QStringLiteral("Counters");
const QString kAmpereHours = QStringLiteral("AmpereHours");
const QString kWattHours = QStringLiteral("WattHours");
const QString kOnSeconds = QStringLiteral("OnSeconds");
const QString kUncountedSeconds = QStringLiteral("UncountedSeconds");
const QString kWritten = QStringLiteral("Written");
const QString kRunning = QStringLiteral("Running");
// The default pacing between two file writes; SetWriteIntervalMs can change it.
constexpr int kWriteIntervalMs = 1000;

bool isMeasurement(quint8 replyType) {
    return replyType == ReplyMeasVoltage || replyType == ReplyMeasCurrent || replyType == ReplyMeasDvm;
}

QString numberText(double value) {
    // Seventeen significant digits let any double survive the text round-trip unchanged.
    return QString::number(value, 'g', 17);
}

// A kept count that is not a finite, non-negative number is taken as none.
double keptNumber(const IniFile& ini, const QString& key) {
    bool ok = false;
    const double value = ini.readRawString(kSection, key, QString()).trimmed().toDouble(&ok);
    // A missing key, text that is not a number, or "-3" all read as 0.
    return ok && std::isfinite(value) && value >= 0 ? value : 0;
}
} // namespace

SupplyCounters::SupplyCounters(InstrumentLink& link, const QString& stateFile, QObject* parent)
    : QObject(parent), m_link(link), m_stateFile(stateFile) {
    // Sample times and the silence measure both count from this start.
    m_clock.start();
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(kWriteIntervalMs);
    // A paced write marks the program as still running.
    connect(m_writeTimer, &QTimer::timeout, this, [this] {
        if (m_dirty)
            write(true);
    });

    CommLink& comm = link.comm();
    ReplyDecoder& decoder = link.decoder();
    // A reply that ends an outage counts as a gap, so no sample bridges the outage.
    connect(&comm, &CommLink::replyCompleting, this, [this, &comm] {
        if (ReplyEndsOutage(comm.CommOnline(), comm.SuppressPlotGap(), comm.ExpectedReplyType()))
            markGap();
    });
    connect(&comm, &CommLink::replyLine, this,
            [this](quint8 type, const QByteArray& reply, quint32) { onReplyLine(type, reply); });
    connect(&comm, &CommLink::transactionEnded, this, &SupplyCounters::onTransactionEnded);
    connect(&decoder, &ReplyDecoder::measuredVoltageRead, this, [this](double volts) { onVoltage(volts); });
    connect(&decoder, &ReplyDecoder::measuredCurrentRead, this,
            [this](double amperes) { onCurrent(amperes); });
    connect(&decoder, &ReplyDecoder::measuredDvmRead, this, [this](double volts) { onDvm(volts); });
}

SupplyCounters::~SupplyCounters() = default;

QString SupplyCounters::RestoredText(UiLanguage language) const {
    const EnergyCounter::Totals& kept = totals();
    return BilingualText{"计数已恢复：%1 Ah，%2 Wh（%3 保存）", "Counters restored: %1 Ah, %2 Wh (kept %3)"}
        .in(language)
        .arg(QString::number(kept.ampereHours, 'f', 4), QString::number(kept.wattHours, 'f', 4),
             m_restoredFrom.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Returns false without touching the counts when the file or its section is missing. Missing keys
// inside the section give 0. The crash flag reads the Running key, which paced writes set to 1 and
// Close sets to 0.
bool SupplyCounters::Restore() {
    m_restoredAfterCrash = false;
    if (m_stateFile.isEmpty() || !QFileInfo(m_stateFile).isFile())
        return false;
    const IniFile ini(m_stateFile);
    if (!ini.hasSection(kSection))
        return false;
    EnergyCounter::Totals totals;
    totals.ampereHours = keptNumber(ini, kAmpereHours);
    totals.wattHours = keptNumber(ini, kWattHours);
    totals.onSeconds = keptNumber(ini, kOnSeconds);
    totals.uncountedSeconds = keptNumber(ini, kUncountedSeconds);
    m_counter.Restore(totals);
    m_restoredFrom = QDateTime::fromString(ini.readRawString(kSection, kWritten, QString()), Qt::ISODate);
    m_restoredAfterCrash = ini.readRawString(kSection, kRunning, QString()).trimmed() == QLatin1String("1");
    emit totalsReset();
    emit readingsChanged();
    return m_restoredAfterCrash;
}

SupplyReadings SupplyCounters::readings() const {
    SupplyReadings r;
    r.volts = m_volts;
    r.amperes = m_amperes;
    r.watts = m_volts * m_amperes;
    r.dvmVolts = m_dvm;
    r.voltsKnown = m_voltsKnown;
    r.amperesKnown = m_amperesKnown;
    r.dvmKnown = m_dvmKnown;
    r.outputOn = m_link.decoder().OutputState != 0;
    r.totals = m_counter.totals();
    // With the last answer at 2500 ms and the clock at 4000 ms, this gives 1.5 seconds.
    r.silenceSeconds = m_lastAnswerMs < 0 ? 0 : (m_clock.elapsed() - m_lastAnswerMs) / 1000.0;
    r.mode = mode();
    return r;
}

// The mode is Unknown when the output is off, when either reading is unknown, or when a set point
// is NaN. The voltage is checked first: a set point of 12 V gives a tolerance of max(0.01, 0.06) =
// 0.06, so 11.94 V or more counts as CV. Otherwise, 1 A gives max(0.002, 0.01) = 0.01, so 0.99 A
// or more counts as CC.
RegulationMode SupplyCounters::mode() const {
    const double setVolts = m_link.commands().SentVoltage();
    const double setAmperes = m_link.commands().SentCurrent();
    if (m_link.decoder().OutputState == 0 || !m_voltsKnown || !m_amperesKnown || std::isnan(setVolts) ||
        std::isnan(setAmperes))
        return RegulationMode::Unknown;
    // Within the read-out's resolution of a set point, the supply regulates to it.
    const double voltTolerance = std::max(0.01, std::fabs(setVolts) * 0.005);
    const double currentTolerance = std::max(0.002, std::fabs(setAmperes) * 0.01);
    if (m_volts >= setVolts - voltTolerance)
        return RegulationMode::ConstantVoltage;
    if (m_amperes >= setAmperes - currentTolerance)
        return RegulationMode::ConstantCurrent;
    return RegulationMode::Unknown;
}

QString SupplyCounters::ModeText(RegulationMode mode) {
    switch (mode) {
    case RegulationMode::ConstantVoltage:
        return QStringLiteral("CV");
    case RegulationMode::ConstantCurrent:
        return QStringLiteral("CC");
    case RegulationMode::Unknown:
        break;
    }
    return QString();
}

void SupplyCounters::Reset() {
    m_counter.Reset();
    m_restoredAfterCrash = false;
    emit totalsReset();
    emit readingsChanged();
    // The file is written at once and marked as running.
    write(true);
}

void SupplyCounters::Close() {
    // Stopping the timer first keeps a later paced write from overwriting the clean-end mark.
    m_writeTimer->stop();
    write(false);
}

bool SupplyCounters::Flush() {
    return write(true);
}

void SupplyCounters::SetWriteIntervalMs(int ms) {
    // A negative interval is clamped to 0.
    m_writeTimer->setInterval(std::max(0, ms));
}

void SupplyCounters::onVoltage(double volts) {
    m_volts = volts;
    m_voltsKnown = true;
    emit readingsChanged();
}

void SupplyCounters::onCurrent(double amperes) {
    m_amperes = amperes;
    m_amperesKnown = true;
    // A sample needs a voltage of the same stretch of answers.
    if (m_voltsKnown) {
        const qint64 ms = m_clock.elapsed();
        const bool on = m_link.decoder().OutputState != 0;
        // The sample carries the output state at the moment the current arrives.
        m_counter.AddSample(ms, m_volts, amperes, on);
        emit sampleTaken(ms, m_volts, amperes, on);
        scheduleWrite();
    }
    emit readingsChanged();
}

void SupplyCounters::onDvm(double volts) {
    m_dvm = volts;
    m_dvmKnown = true;
    emit readingsChanged();
}

void SupplyCounters::onReplyLine(quint8 replyType, const QByteArray& reply) {
    m_lastAnswerMs = m_clock.elapsed();
    // Any reply updates the silence clock. A measurement reply that fails the validity check
    // breaks the sample stream.
    if (isMeasurement(replyType) && !CheckRevDataValidValue(reply, int(reply.size()) - 1))
        markGap();
}

void SupplyCounters::onTransactionEnded(quint8 replyType, bool replied) {
    if (!replied && isMeasurement(replyType))
        markGap();
}

// Signals go out only when a reading was known, so a run of timeouts emits one gap; the counter is
// told every time.
void SupplyCounters::markGap() {
    // What was measured before says nothing about the supply after.
    const bool wasKnown = m_voltsKnown || m_amperesKnown;
    m_voltsKnown = m_amperesKnown = m_dvmKnown = false;
    m_counter.MarkGap();
    if (wasKnown) {
        emit gap();
        emit readingsChanged();
    }
}

// A running timer is not restarted, so a steady stream of samples still gets written once per
// interval instead of being postponed again and again.
void SupplyCounters::scheduleWrite() {
    m_dirty = true;
    if (!m_writeTimer->isActive())
        m_writeTimer->start();
}

bool SupplyCounters::write(bool running) {
    // Dirty is cleared even when the write fails; the next sample arms the timer again.
    m_dirty = false;
    if (m_stateFile.isEmpty())
        return true;
    const QFileInfo info(m_stateFile);
    // A missing folder is created before the file is saved.
    if (!info.dir().exists())
        QDir().mkpath(info.absolutePath());
    IniFile ini(m_stateFile);
    const EnergyCounter::Totals& totals = m_counter.totals();
    ini.writeString(kSection, kAmpereHours, numberText(totals.ampereHours));
    ini.writeString(kSection, kWattHours, numberText(totals.wattHours));
    ini.writeString(kSection, kOnSeconds, numberText(totals.onSeconds));
    ini.writeString(kSection, kUncountedSeconds, numberText(totals.uncountedSeconds));
    ini.writeString(kSection, kWritten, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    ini.writeString(kSection, kRunning, running ? QStringLiteral("1") : QStringLiteral("0"));
    if (ini.save()) {
        // A success clears the remembered path, so a later failure is reported again.
        m_failedPath.clear();
        return true;
    }
    // Told once per failing path, not once a second.
    if (m_failedPath != m_stateFile) {
        m_failedPath = m_stateFile;
        emit writeFailed(m_stateFile, QStringLiteral("cannot be written"));
    }
    return false;
}

} // namespace qs
