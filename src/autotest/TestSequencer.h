#pragma once

#include "autotest/TestPageHost.h"
#include "autotest/TestSteps.h"
#include "link/SupplyActivity.h"
#include "results/ResultDatabase.h"
#include "results/ResultRecorder.h"

#include <QObject>
#include <QVector>

class QTimer;

namespace qs {

class InstrumentLink;
class MeasurementWatch;
class TestPageHost;
struct DecimalSeparators;

// Executes the test table against the supply: a single step (set, settle, judge, record one
// record, move on) or an automatic run driven by TimerTest (each tick judges the step before
// and sets the next; the end records every step in one transaction and tells the verdict).
// Measurements come from the polling cycle, which keeps running; a step is judged only on a
// measurement that arrived after its set point went out.
class TestSequencer : public QObject {
    Q_OBJECT
public:
    // Results go where `store` says: the DB folder in `dataFolder` (new databases copied from the
    // template in `templateFolder`) or the shared store, with its outbox in `dataFolder`.
    TestSequencer(InstrumentLink& link, SupplyActivity& activity, TestPageHost& host,
                  const DecimalSeparators& separators, const ResultStoreSettings& store,
                  const QString& dataFolder, const QString& templateFolder, QObject* parent = nullptr);
    ~TestSequencer() override;

    QTimer* TimerTest() const { return m_timer; }
    ResultRecorder* recorder() const { return m_recorder; }
    bool isRunning() const { return m_activity.IsCurrent(m_token); }

    void ButtonTestStepClick();
    void ButtonTestRunClick();
    void TimerTestTimer();
    void ButtonTestStopClick();

    qint32 TestCurrentRow = 0;
    bool TestRunPassed = false;

signals:
    // An automatic run came to its end: the verdict, whether its records were written, and
    // their date-time.
    void runFinished(bool passed, bool recorded, const QString& dateTime);

private:
    // Settle time of a step with `seconds` of delay, for the supply's timing class.
    int settleTimeMs(double seconds) const;
    // Shows `step`'s set point and sends it; from now on its measurement is awaited.
    void sendStep(const TestStepValues& step);
    // Judges row `row` on the measurement that came in since its set point: writes the actual
    // value ("" when none came) and the verdict; true for "Pass".
    bool judgeRow(int row, const TestStepValues& step);
    // Writes `records` (all or none), the live plot marking no gap meanwhile; false when they
    // could not be written.
    bool record(const QVector<TestRecord>& records);
    // After the verdict: what the shared store refused, if the user must put it right.
    void tellStoreProblem();
    // The records of a run: every step under one time stamp, in table order.
    QVector<TestRecord> runRecords() const;
    // The unit, station, scheme, table and verdict every record of a run (or step) names.
    void markRecords(QVector<TestRecord>& records, bool passed) const;
    // The end of an automatic run: the last step judged, every step recorded, the verdict told.
    void finishRun();
    void endActivity();

    InstrumentLink& m_link;
    SupplyActivity& m_activity;
    TestPageHost& m_host;
    const DecimalSeparators& m_separators;
    const ResultStoreSettings& m_store;
    ResultRecorder* m_recorder;
    // Who and what the current run or step is for, as the page said when it started.
    RunIdentity m_identity;
    bool m_storeProblemToTell = false;
    MeasurementWatch* m_watch;
    QTimer* m_timer;
    SupplyActivity::Token m_token = 0;
    // The actual values the run judged, by row ("" for a step without a measurement).
    QVector<QString> m_actual;
};

} // namespace qs
