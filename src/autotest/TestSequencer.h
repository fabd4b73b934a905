#pragma once

#include "autotest/TestRunView.h"
#include "autotest/TestTable.h"
#include "link/SupplyActivity.h"
#include "results/ResultDatabase.h"
#include "results/SharedResultStore.h"

#include <QObject>
#include <QVector>

class QTimer;

namespace qs {

inline constexpr ActivityDescriptor TestStepActivity{
    "TEST", "test step", {"单步测试正在进行", "a test step is going on"}, false};
inline constexpr ActivityDescriptor TestRunActivity{
    "TEST", "test run", {"自动测试正在进行", "a test run is going on"}, false};

class InstrumentLink;
class MeasurementWatch;
class PollingCycle;
class ResultRecorder;
class ResultStoreSettings;
struct DecimalSeparators;

// Executes a test table against the supply: a single step (set, settle, judge, record one
// record) or an automatic run driven by its tick (each tick judges the step before and sets the
// next; the end records every step in one transaction and tells the verdict). Measurements come
// from the polling cycle, which keeps running; a step is judged only on a measurement that
// arrived after its set point went out. Windows and scripts start and stop it alike; it says why
// it refuses and never shows a message of its own.
class TestSequencer : public QObject {
    Q_OBJECT
public:
    TestSequencer(InstrumentLink& link, SupplyActivity& activity, ResultRecorder& recorder,
                  const DecimalSeparators& separators, const ResultStoreSettings& store,
                  QObject* parent = nullptr);
    ~TestSequencer() override;

    // The cycle that polls the measurements, steered to the DVM for a step judged on it; without
    // one such a step waits for the DVM's own turn.
    void setPolling(PollingCycle* polling) { m_polling = polling; }
    // Where the steps and results are shown; none by default.
    void setView(TestRunView* view);
    bool isRunning() const { return m_activity.IsCurrent(m_token); }

    // Sets step `row` of `table`, waits its settle time, judges it and records it into
    // `databaseName`; returns when the step is over.
    TestRefusal StartStep(const TestTable& table, int row, const RunIdentity& identity,
                          const QString& databaseName);
    // Starts an automatic run of `table`; its end records every step into `databaseName`.
    TestRefusal StartRun(const TestTable& table, const RunIdentity& identity, const QString& databaseName);
    // Stops this sequencer's run; nothing is recorded. Another activity is left alone.
    void StopRun();

    // The table of the last step or run, with what was found.
    const TestTable& table() const { return m_table; }
    // The records the last run or step wrote (or tried to).
    const QVector<TestRecord>& lastRecords() const { return m_lastRecords; }
    bool lastRunPassed() const { return m_passed; }
    // Whether the run's tick is due (a run between two steps).
    bool tickPending() const;

signals:
    // An automatic run came to its end: the verdict, whether its records were written, and
    // their date-time.
    void runFinished(bool passed, bool recorded, const QString& dateTime);
    // A single step was judged and its record written (or not).
    void stepFinished(bool passed, bool recorded);
    // The shared result store refused records for a reason the user must put right; they wait
    // on this computer meanwhile. Like the two above, told while the step or run still holds
    // the supply.
    void storeProblem(StoreProblem problem, const QString& detail);

private:
    TestRefusal refusal(const TestTable& table, const RunIdentity& identity) const;
    void onRunTick();
    // Settle time of a step with `seconds` of delay, for the supply's timing class.
    int settleTimeMs(double seconds) const;
    // Shows `step`'s set point and sends it; from now on its measurement is awaited.
    void sendStep(const TestStepValues& step);
    // Judges step `row` on the measurement that came in since its set point: keeps the actual
    // value ("" when none came) and the verdict; true for "Pass".
    bool judgeRow(int row);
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
    // Judges the step of `row` a run has set: true to go on. A failure with retries left waits
    // for another try (false); the last failed try fails the run, and may end it (false).
    bool judgeJudgedStep(int row);
    // A run that stops at its failed step: the steps from `firstNotRun` on are marked not run,
    // the output goes off, and what there is gets recorded.
    void endAtFailure(int firstNotRun);
    // Records every step of the run and tells the verdict.
    void recordRun();
    void endActivity();

    InstrumentLink& m_link;
    SupplyActivity& m_activity;
    ResultRecorder& m_recorder;
    const DecimalSeparators& m_separators;
    const ResultStoreSettings& m_store;
    TestRunView m_noView;
    TestRunView* m_view = &m_noView;
    TestTable m_table;
    RunIdentity m_identity;
    QString m_databaseName;
    QVector<TestRecord> m_lastRecords;
    bool m_storeProblemToTell = false;
    MeasurementWatch* m_watch;
    PollingCycle* m_polling = nullptr;
    QTimer* m_tick;
    SupplyActivity::Token m_token = 0;
    // The next step the run's tick sets (1..n), n + 1 when the last one is being judged.
    int m_nextRow = 0;
    // Per row, the measurements of the failed tries before its last one.
    QVector<QStringList> m_earlierActuals;
    bool m_passed = false;
};

} // namespace qs
