#pragma once

#include "services/EnergyCounter.h"
#include "settings/UiLanguage.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;

namespace qs {

class InstrumentLink;

// What the supply regulates to, as far as the set and measured values tell: it reports none.
enum class RegulationMode { Unknown, ConstantVoltage, ConstantCurrent };

// The latest measurements with the counters: what read-outs, trip rules and a charge judge.
struct SupplyReadings {
    double volts = 0;
    double amperes = 0;
    double watts = 0;
    double dvmVolts = 0;
    bool voltsKnown = false;
    bool amperesKnown = false;
    bool dvmKnown = false;
    bool outputOn = false;
    EnergyCounter::Totals totals;
    // Seconds since the supply last answered a measurement; 0 before the first answer.
    double silenceSeconds = 0;
    RegulationMode mode = RegulationMode::Unknown;
};

// The measurements as they arrive, counted into charge, energy and output-on time. A reply
// that timed out or came garbled is a gap; an outage is one too. The counts are kept in a file
// of their own (section `Counters`), written whole at most once a second, so a program that was
// killed starts again from them and says so.
class SupplyCounters : public QObject {
    Q_OBJECT
public:
    // `stateFile`: where the counts are kept (empty: nowhere).
    SupplyCounters(InstrumentLink& link, const QString& stateFile, QObject* parent = nullptr);
    ~SupplyCounters() override;

    // Takes the kept counts in. True when they were left by a program that did not end
    // cleanly; RestoredText() then says what was taken over.
    bool Restore();
    bool RestoredAfterCrash() const { return m_restoredAfterCrash; }
    // When the kept counts were last written (UTC), for the message.
    QDateTime RestoredFrom() const { return m_restoredFrom; }
    // "Counters restored: 1.2500 Ah, 5.0000 Wh (kept 2026-12-13 10:00:00)", local time.
    QString RestoredText(UiLanguage language) const;

    const EnergyCounter::Totals& totals() const { return m_counter.totals(); }
    SupplyReadings readings() const;
    RegulationMode mode() const;
    // Counts from zero; the file follows at once.
    void Reset();
    // Writes the counts now and marks the end as clean (the program closes).
    void Close();
    // The file now, whatever the pacing (tests, the end of a charge).
    bool Flush();
    QString StateFile() const { return m_stateFile; }

    // The milliseconds between two writes of the file (tests shorten it).
    void SetWriteIntervalMs(int ms);

    // Written "CV" / "CC" / "" as in the recorder and to scripts.
    static QString ModeText(RegulationMode mode);

signals:
    // A measurement was taken (or a gap noted): readings() holds the new state.
    void readingsChanged();
    // One sample of the integration, for whoever keeps counts of their own (a charge).
    void sampleTaken(qint64 ms, double volts, double amperes, bool outputOn);
    // The measurements broke off; the next sample starts a new period.
    void gap();
    // Reset, restored: the totals jumped.
    void totalsReset();
    // The file could not be written.
    void writeFailed(const QString& path, const QString& reason);

private:
    void onVoltage(double volts);
    void onCurrent(double amperes);
    void onDvm(double volts);
    void onTransactionEnded(quint8 replyType, bool replied);
    void onReplyLine(quint8 replyType, const QByteArray& reply);
    void markGap();
    void scheduleWrite();
    bool write(bool running);

    InstrumentLink& m_link;
    QString m_stateFile;
    EnergyCounter m_counter;
    QElapsedTimer m_clock;
    qint64 m_lastAnswerMs = -1;
    double m_volts = 0;
    double m_amperes = 0;
    double m_dvm = 0;
    bool m_voltsKnown = false;
    bool m_amperesKnown = false;
    bool m_dvmKnown = false;
    bool m_restoredAfterCrash = false;
    QDateTime m_restoredFrom;
    QTimer* m_writeTimer = nullptr;
    bool m_dirty = false;
    QString m_failedPath;
};

} // namespace qs
