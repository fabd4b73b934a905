/*
 * Runs the test table against the supply, either one step at a time (StartStep, which waits inside
 * the call) or as a whole run driven by a timer (StartRun, then onRunTick). Each start begins an
 * activity and keeps its token; every later step asks MayGoOn or IsCurrent with that token, so a
 * Stop or a trip ends the work at the next check. For each step the set point is sent and the
 * watch is armed, and after the settle time the row is judged from the decoder's values, but only
 * if they are fresh. Verdicts go into a private copy of the table and to the view, and the records
 * are then marked and written through ResultRecorder. A store problem the user must resolve is
 * emitted afterwards.
 */
#include "autotest/TestSequencer.h"

#include "autotest/MeasurementWatch.h"
#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/PlotGapSuppressed.h"
#include "link/PollingCycle.h"
#include "link/TimerUtil.h"
#include "results/ResultRecorder.h"

#include <QDateTime>
#include <QTimer>

namespace qs {

namespace {
// The first tick of a run sets step 1 once more, this long after the start.
constexpr int RunStartDelayMs = 500;
} // namespace

TestSequencer::TestSequencer(InstrumentLink& link, SupplyActivity& activity, ResultRecorder& recorder,
                             const DecimalSeparators& separators, const ResultStoreSettings& store,
                             QObject* parent)
    : QObject(parent), m_link(link), m_activity(activity), m_recorder(recorder), m_separators(separators),
      m_store(store), m_watch(new MeasurementWatch(link.comm(), link.decoder(), this)),
      m_tick(new QTimer(this)) {
    m_tick->setObjectName(QStringLiteral("TimerTest"));
    // A precise timer, so the settle times between steps are kept closely.
    m_tick->setTimerType(Qt::PreciseTimer);
    connect(m_tick, &QTimer::timeout, this, &TestSequencer::onRunTick);
    // A trip ends a run or a step as Stop would; a step's wait then finds its token gone.
    connect(&m_activity, &SupplyActivity::stopRequested, this, [this](SupplyActivity::Token token) {
        if (token == m_token)
            StopRun();
    });
}

TestSequencer::~TestSequencer() = default;

void TestSequencer::setView(TestRunView* view) {
    // A null view falls back to the member view that shows nothing, so m_view can be called
    // without any check.
    m_view = view ? view : &m_noView;
}

bool TestSequencer::tickPending() const {
    return m_tick->isActive();
}

int TestSequencer::settleTimeMs(double seconds) const {
    return TestSettleTimeMs(seconds,
                            TimingTable(TimingRow::TestStepExtraDelay, m_link.decoder().TimingClass));
}

void TestSequencer::sendStep(const TestStepValues& step) {
    m_view->showSetPoint(step.volts, step.amperes);
    // Arming before sending means only readings that arrive after this set point count as fresh.
    m_watch->Arm();
    m_link.commands().SendPowerSetVoltageCurrent(step.volts, step.amperes, 0);
    // A DVM step asks the polling cycle, when one is attached, to read the DVM next.
    if (m_polling && MeasuredItemOf(step.item) == MeasuredItem::Dvm)
        m_polling->ReadDvmNext();
}

bool TestSequencer::judgeRow(int row) {
    const TestStepValues step = m_table.step(row);
    const ReplyDecoder& decoder = m_link.decoder();
    // Without a fresh reading the step fails and its actual cell is left empty, whatever value the
    // decoder still holds from before.
    bool fresh = false;
    double value = 0;
    switch (MeasuredItemOf(step.item)) {
    case MeasuredItem::Voltage:
        fresh = m_watch->HasFreshVoltage();
        value = decoder.MeasuredVoltage;
        break;
    case MeasuredItem::Current:
        fresh = m_watch->HasFreshCurrent();
        value = decoder.MeasuredCurrent;
        break;
    case MeasuredItem::Power:
        // Both halves after the set point, or the product mixes two states of the load.
        fresh = m_watch->HasFreshVoltage() && m_watch->HasFreshCurrent();
        value = decoder.MeasuredVoltage * decoder.MeasuredCurrent;
        break;
    case MeasuredItem::Dvm:
        fresh = m_watch->HasFreshDvm();
        value = decoder.MeasuredDvm;
        break;
    }
    // PassesWindow gets the step's max and min.
    const bool pass = fresh && PassesWindow(value, step.max, step.min);
    const QString actual =
        fresh ? FormatCellNumber(value, TestCellDecimals(TestColActual), m_separators.SystemDecimalSeparator)
              : QString();
    const QString verdict = pass ? PassText() : FailText();
    m_table.setResult(row, actual, verdict);
    m_view->showResult(row, actual, verdict);
    return pass;
}

bool TestSequencer::record(const QVector<TestRecord>& records) {
    m_lastRecords = records;
    // Held for the whole Record call.
    const PlotGapSuppressed quiet(m_link.comm());
    // A run waiting in the outbox for the shared store is safe: it is not a failure. A server
    // that cannot be reached is the status line's matter; one that refuses needs the user.
    const ResultRecorder::Outcome outcome = m_recorder.Record(m_databaseName, records);
    const StoreProblem problem = m_recorder.lastProblem();
    // Waiting with HostUnreachable is not told; Waiting with any other problem is told later by
    // tellStoreProblem. Failed returns false and logs a warning.
    m_storeProblemToTell = outcome == ResultRecorder::Outcome::Waiting && problem != StoreProblem::None &&
                           problem != StoreProblem::HostUnreachable;
    const bool written = outcome != ResultRecorder::Outcome::Failed;
    if (!written)
        qWarning("Test results not recorded: %s", qPrintable(m_recorder.lastError()));
    return written;
}

void TestSequencer::endActivity() {
    // Ends the activity only while it is still current, so a step or run that a Stop already ended
    // is not ended twice.
    if (m_activity.IsCurrent(m_token))
        m_activity.End(m_token);
}

void TestSequencer::markRecords(QVector<TestRecord>& records, bool passed) const {
    // Every record of the call gets the same digest, station, identity and run verdict.
    const QString digest = m_table.digest();
    const QString station = m_store.stationName();
    for (TestRecord& r : records) {
        r.SerialNo = m_identity.SerialNo;
        r.Operator = m_identity.Operator;
        r.Station = station;
        r.SchemeName = m_identity.SchemeName;
        r.TableDigest = digest;
        r.RunVerdict = passed ? PassText() : FailText();
    }
}

TestRefusal TestSequencer::refusal(const TestTable& table, const RunIdentity& identity) const {
    // The checks run in this order: serial, busy, empty table, link. A required but blank serial
    // is reported even when the supply is busy.
    if (identity.SerialRequired && identity.SerialNo.trimmed().isEmpty())
        return TestRefusal::SerialMissing;
    if (!m_activity.IsIdle())
        return TestRefusal::Busy;
    if (table.isEmpty())
        return TestRefusal::NoSteps;
    if (m_link.comm().MessageDlgCommFailed())
        return TestRefusal::NotConnected;
    return TestRefusal::None;
}

TestRefusal TestSequencer::StartStep(const TestTable& table, int row, const RunIdentity& identity,
                                     const QString& databaseName) {
    if (const TestRefusal refused = refusal(table, identity); refused != TestRefusal::None)
        return refused;
    // Begin can still fail after refusal passed; a null token then reads as Busy.
    m_token = m_activity.Begin(&TestStepActivity);
    if (!m_token)
        return TestRefusal::Busy;
    // The checks after each wait use this step's own token.
    const SupplyActivity::Token token = m_token;
    m_table = table;
    // Works on a copy with results cleared; the caller's table is left unchanged.
    m_table.clearResults();
    m_identity = identity;
    m_databaseName = databaseName;
    m_view->lockWindow(token);
    const int steps = m_table.stepCount();
    // A row outside the table is clamped: 0 becomes 1, and 12 in a 10-step table becomes 10.
    row = qBound(1, row, steps);
    const TestStepValues step = m_table.step(row);
    const int settle = settleTimeMs(step.seconds);
    sendStep(step);
    m_link.comm().PumpWait(settle);
    // A Stop or a trip during the wait leaves MayGoOn false; the step then ends with nothing
    // judged or recorded.
    if (!m_activity.MayGoOn(token)) {
        endActivity();
        return TestRefusal::None;
    }
    const QString separator = m_separators.SystemDecimalSeparator;
    QVector<TestRecord> records;
    bool pass = false;
    // One record per attempt. The loop ends on a pass or once attempt exceeds step.retries, so
    // retries 2 allows at most 3 attempts.
    for (int attempt = 1;; ++attempt) {
        pass = judgeRow(row);
        TestRecord r;
        r.DateTimeStr = TestDateTimeText(QDateTime::currentDateTime());
        r.SetVoltage = FormatCellNumber(step.volts, 4, separator);
        r.SetCurrent = FormatCellNumber(step.amperes, 4, separator);
        r.TestOption = step.item;
        r.RealValue = m_table.actual(row);
        r.MaxValue = FormatCellNumber(step.max, 4, separator);
        r.MinValue = FormatCellNumber(step.min, 4, separator);
        // The time the step settled, not the table's delay.
        r.Delay = FormatCellNumber(settle / 1000.0, 3, separator);
        r.Pass = m_table.verdict(row);
        r.Attempt = QString::number(attempt);
        records << r;
        if (pass || attempt > step.retries)
            break;
        // Re-armed so the next attempt needs a new reading; the set point is not sent again.
        m_watch->Arm();
        m_link.comm().PumpWait(settle);
        if (!m_activity.MayGoOn(token)) {
            endActivity();
            return TestRefusal::None;
        }
    }
    markRecords(records, pass);
    m_passed = pass;
    const bool written = record(records);
    if (written)
        m_view->showRow(row < steps ? row + 1 : 1, row < steps ? row : 1);
    // Emitted while the activity is still held; the activity ends only after the store problem is
    // told.
    emit stepFinished(pass, written);
    tellStoreProblem();
    endActivity();
    return TestRefusal::None;
}

void TestSequencer::tellStoreProblem() {
    // Told at most once for each recording.
    if (!m_storeProblemToTell)
        return;
    m_storeProblemToTell = false;
    emit storeProblem(m_recorder.lastProblem(), m_recorder.lastError());
}

TestRefusal TestSequencer::StartRun(const TestTable& table, const RunIdentity& identity,
                                    const QString& databaseName) {
    if (const TestRefusal refused = refusal(table, identity); refused != TestRefusal::None)
        return refused;
    m_token = m_activity.Begin(&TestRunActivity);
    if (!m_token)
        return TestRefusal::Busy;
    m_table = table;
    m_table.clearResults();
    m_identity = identity;
    m_databaseName = databaseName;
    m_lastRecords.clear();
    // One list per step, holding the actual values of attempts that failed and were tried again.
    m_earlierActuals = QVector<QStringList>(m_table.stepCount());
    m_view->showRow(1, 1);
    m_nextRow = 1;
    m_view->lockWindow(m_token);
    m_view->showRunning(true);
    m_view->setGauge(m_token, true, 0);
    m_passed = true;
    // Step 1 is sent at once; the first tick, with m_nextRow at 1, judges nothing.
    sendStep(m_table.step(1));
    ResetTimer(m_tick, true, RunStartDelayMs);
    return TestRefusal::None;
}

void TestSequencer::onRunTick() {
    // Once the run has been stopped, the timer stops and nothing is judged or recorded.
    if (!m_activity.MayGoOn(m_token)) {
        m_tick->stop();
        return;
    }
    const int k = m_nextRow;
    const int steps = m_table.stepCount();
    // Past the last row, only the last step is still left to judge.
    if (k > steps) {
        finishRun();
        return;
    }
    // The previous step is judged before the next is sent. false means either a retry was
    // scheduled, and the next tick returns here with the same k, or the run already ended at a
    // failure.
    if (k > 1 && !judgeJudgedStep(k - 1))
        return;
    // The judged step stays in sight above the new one.
    m_view->showRow(k, k == 1 ? 1 : k - 1);
    const TestStepValues step = m_table.step(k);
    sendStep(step);
    // For example, step 3 of 10 shows 0.3.
    m_view->setGauge(m_token, true, double(k) / steps);
    m_nextRow = k + 1;
    // The tick after this settle time judges the step just sent.
    ResetTimer(m_tick, true, static_cast<unsigned>(settleTimeMs(step.seconds)));
}

void TestSequencer::finishRun() {
    m_tick->stop();
    const int steps = m_table.stepCount();
    m_view->setGauge(m_token, true, 1.0);
    // When the last step is retried, the timer restarts and the next tick comes back here, since
    // m_nextRow is still past the last row.
    if (judgeJudgedStep(steps))
        recordRun();
}

// Returns true when the run goes on: the step passed, or it failed with no retries left and the
// run does not stop at the first fail.
bool TestSequencer::judgeJudgedStep(int row) {
    if (judgeRow(row))
        return true;
    const TestStepValues step = m_table.step(row);
    // The list size counts the retries used. With retries 2, the first two failures are stored and
    // retried, and the third failure is final.
    if (m_earlierActuals[row - 1].size() < step.retries) {
        // Tried again on a fresh measurement after the step's settle time; the set point stays.
        m_earlierActuals[row - 1] << m_table.actual(row);
        m_watch->Arm();
        ResetTimer(m_tick, true, static_cast<unsigned>(settleTimeMs(step.seconds)));
        return false;
    }
    // Any final failure fails the whole run.
    m_passed = false;
    if (m_table.stopAtFirstFail()) {
        endAtFailure(row + 1);
        return false;
    }
    return true;
}

void TestSequencer::endAtFailure(int firstNotRun) {
    m_tick->stop();
    // When the last row failed, firstNotRun is past the table and no row is marked.
    for (int row = firstNotRun; row <= m_table.stepCount(); ++row) {
        m_table.setResult(row, QString(), NotRunText());
        m_view->showResult(row, QString(), NotRunText());
    }
    // A unit that failed is not left powered while someone takes it off the bench.
    m_link.commands().SendPowerSetOutputState(false, 0);
    m_view->setGauge(m_token, true, 1.0);
    recordRun();
}

void TestSequencer::recordRun() {
    QVector<TestRecord> records = runRecords();
    // runRecords builds the records and markRecords then stamps the run's identity and overall
    // verdict on every one of them.
    markRecords(records, m_passed);
    const bool written = record(records);
    // The results stay in the table whatever happened to the records.
    const SupplyActivity::Token token = m_token;
    m_view->showRunning(false);
    m_view->setGauge(token, false, 0);
    // Told while the run still holds the supply: whoever waits for its end knows the verdict then.
    emit runFinished(m_passed, written, records.isEmpty() ? QString() : records.first().DateTimeStr);
    tellStoreProblem();
    endActivity();
    // The verdict is shown only after the activity has ended.
    m_view->showVerdict(m_passed);
}

QVector<TestRecord> TestSequencer::runRecords() const {
    const int steps = m_table.stepCount();
    // One timestamp is shared by all records of the run.
    const QString dateTime = TestDateTimeText(QDateTime::currentDateTime());
    const QString separator = m_separators.SystemDecimalSeparator;
    QVector<TestRecord> records;
    records.reserve(steps);
    for (int row = 1; row <= steps; ++row) {
        const TestStepValues step = m_table.step(row);
        TestRecord r;
        r.DateTimeStr = dateTime;
        r.SetVoltage = FormatCellNumber(step.volts, TestCellDecimals(TestColVolt), separator);
        r.SetCurrent = FormatCellNumber(step.amperes, TestCellDecimals(TestColCurr), separator);
        r.TestOption = step.item;
        // A step without a measurement keeps its empty actual value.
        r.RealValue = m_table.actual(row);
        r.MaxValue = FormatCellNumber(step.max, TestCellDecimals(TestColMax), separator);
        r.MinValue = FormatCellNumber(step.min, TestCellDecimals(TestColMin), separator);
        r.Delay = FormatCellNumber(step.seconds, TestCellDecimals(TestColDelay), separator);
        r.Pass = m_table.verdict(row);
        // value() gives an empty list for a row outside the vector.
        const QStringList& earlier = m_earlierActuals.value(row - 1);
        // Each failed earlier attempt becomes its own FAIL record, numbered from 1, ahead of the
        // final one. For example, two retries and then a pass give attempts 1 and 2 as FAIL and 3
        // as the pass.
        for (int n = 0; n < earlier.size(); ++n) {
            TestRecord failed = r;
            failed.RealValue = earlier[n];
            failed.Pass = FailText();
            failed.Attempt = QString::number(n + 1);
            records.append(failed);
        }
        // Rows that were not run keep their attempt unset.
        if (r.Pass != NotRunText())
            r.Attempt = QString::number(earlier.size() + 1);
        records.append(r);
    }
    return records;
}

void TestSequencer::StopRun() {
    // Stops this run only; a stray Stop leaves another activity alone.
    if (!m_activity.IsCurrent(m_token))
        return;
    // Ends without judging or recording anything and without runFinished; the last set point is
    // left as sent.
    m_tick->stop();
    m_view->showRunning(false);
    m_view->setGauge(m_token, false, 0);
    endActivity();
}

} // namespace qs
