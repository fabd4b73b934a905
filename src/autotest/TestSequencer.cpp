#include "autotest/TestSequencer.h"

#include "autotest/MeasurementWatch.h"
#include "autotest/TestPageHost.h"
#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/PlotGapSuppressed.h"
#include "link/TimerUtil.h"

#include <QDateTime>
#include <QTimer>

namespace qs {

namespace {
// The first tick of a run sets step 1 once more, this long after Run.
constexpr int RunStartDelayMs = 500;
} // namespace

TestSequencer::TestSequencer(InstrumentLink& link, SupplyActivity& activity, TestPageHost& host,
                             const DecimalSeparators& separators, const ResultStoreSettings& store,
                             const QString& dataFolder, const QString& templateFolder, QObject* parent)
    : QObject(parent), m_link(link), m_activity(activity), m_host(host), m_separators(separators),
      m_store(store), m_recorder(new ResultRecorder(store, dataFolder, templateFolder, this)),
      m_watch(new MeasurementWatch(link.comm(), link.decoder(), this)), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("TimerTest"));
    m_recorder->setRetryAllowed([&activity] { return activity.IsIdle(); });
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TestSequencer::TimerTestTimer);
}

TestSequencer::~TestSequencer() = default;

int TestSequencer::settleTimeMs(double seconds) const {
    return TestSettleTimeMs(seconds,
                            TimingTable(TimingRow::TestStepExtraDelay, m_link.decoder().TimingClass));
}

void TestSequencer::sendStep(const TestStepValues& step) {
    m_host.showSetPoint(step.volts, step.amperes);
    m_watch->Arm();
    m_link.commands().SendPowerSetVoltageCurrent(step.volts, step.amperes, 0);
}

bool TestSequencer::judgeRow(int row, const TestStepValues& step) {
    const bool current = MeasuresCurrent(step.item);
    const bool fresh = current ? m_watch->HasFreshCurrent() : m_watch->HasFreshVoltage();
    const ReplyDecoder& decoder = m_link.decoder();
    const double value = current ? decoder.MeasuredCurrent : decoder.MeasuredVoltage;
    const bool pass = fresh && PassesWindow(value, step.max, step.min);
    const QString actual =
        fresh ? FormatCellNumber(value, TestCellDecimals(TestColActual), m_separators.SystemDecimalSeparator)
              : QString();
    m_host.showResult(row, actual, pass ? PassText() : FailText());
    if (row >= 1 && row <= m_actual.size())
        m_actual[row - 1] = actual;
    return pass;
}

bool TestSequencer::record(const QVector<TestRecord>& records) {
    const PlotGapSuppressed quiet(m_link.comm());
    // A run waiting in the outbox for the shared store is safe: it is not a failure. A server
    // that cannot be reached is the status line's matter; one that refuses needs the user.
    const ResultRecorder::Outcome outcome = m_recorder->Record(m_host.databaseName(), records);
    const StoreProblem problem = m_recorder->lastProblem();
    m_storeProblemToTell = outcome == ResultRecorder::Outcome::Waiting && problem != StoreProblem::None &&
                           problem != StoreProblem::HostUnreachable;
    const bool written = outcome != ResultRecorder::Outcome::Failed;
    if (!written)
        qWarning("Test results not recorded: %s", qPrintable(m_recorder->lastError()));
    return written;
}

void TestSequencer::endActivity() {
    if (m_activity.IsCurrent(m_token))
        m_activity.End(m_token);
}

void TestSequencer::markRecords(QVector<TestRecord>& records, bool passed) const {
    QVector<QStringList> rows;
    for (int row = 1; row <= m_host.stepCount(); ++row)
        rows << m_host.rowTexts(row);
    const QString digest = TestTableDigest(rows, m_separators);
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

void TestSequencer::ButtonTestStepClick() {
    if (!m_host.readyToStart())
        return;
    if (!m_activity.IsIdle() || m_link.comm().MessageDlgCommFailed())
        return;
    m_token = m_activity.Begin(ActivityKind::TestStep);
    if (!m_token)
        return;
    const SupplyActivity::Token token = m_token;
    m_identity = m_host.runIdentity();
    m_host.lockWindow(token);
    const int steps = m_host.stepCount();
    const int row = qBound(1, m_host.currentRow(), steps);
    const TestStepValues step = ParseTestStep(m_host.rowTexts(row), m_separators);
    const int settle = settleTimeMs(step.seconds);
    m_actual = QVector<QString>(steps);
    sendStep(step);
    m_link.comm().PumpWait(settle);
    if (!m_activity.MayGoOn(token)) {
        endActivity();
        return;
    }
    const bool pass = judgeRow(row, step);
    const QString separator = m_separators.SystemDecimalSeparator;
    TestRecord r;
    r.DateTimeStr = TestDateTimeText(QDateTime::currentDateTime());
    r.SetVoltage = FormatCellNumber(step.volts, 4, separator);
    r.SetCurrent = FormatCellNumber(step.amperes, 4, separator);
    r.TestOption = step.item;
    r.RealValue = m_actual.value(row - 1);
    r.MaxValue = FormatCellNumber(step.max, 4, separator);
    r.MinValue = FormatCellNumber(step.min, 4, separator);
    // The time the step settled, not the table's delay.
    r.Delay = FormatCellNumber(settle / 1000.0, 3, separator);
    r.Pass = pass ? PassText() : FailText();
    QVector<TestRecord> records{r};
    markRecords(records, pass);
    if (record(records)) {
        if (row < steps)
            m_host.showRow(row + 1, row);
        else
            m_host.showRow(1, 1);
    } else {
        m_host.tell(TestMessage::SaveFailed);
    }
    endActivity();
    tellStoreProblem();
}

void TestSequencer::tellStoreProblem() {
    if (!m_storeProblemToTell)
        return;
    m_storeProblemToTell = false;
    m_host.tellStoreProblem(m_recorder->lastProblem(), m_recorder->lastError());
}

void TestSequencer::ButtonTestRunClick() {
    if (!m_host.readyToStart())
        return;
    if (!m_activity.IsIdle() || m_link.comm().MessageDlgCommFailed())
        return;
    m_token = m_activity.Begin(ActivityKind::TestRun);
    if (!m_token)
        return;
    m_identity = m_host.runIdentity();
    m_host.showRow(1, 1);
    TestCurrentRow = 1;
    m_host.lockWindow(m_token);
    m_host.showRunning(true);
    m_host.setGauge(m_token, true, 0);
    TestRunPassed = true;
    m_actual = QVector<QString>(m_host.stepCount());
    sendStep(ParseTestStep(m_host.rowTexts(1), m_separators));
    ResetTimer(m_timer, true, RunStartDelayMs);
}

void TestSequencer::TimerTestTimer() {
    if (!m_activity.MayGoOn(m_token)) {
        m_timer->stop();
        return;
    }
    const int k = TestCurrentRow;
    const int steps = m_host.stepCount();
    if (k > steps) {
        finishRun();
        return;
    }
    if (k > 1 && !judgeRow(k - 1, ParseTestStep(m_host.rowTexts(k - 1), m_separators)))
        TestRunPassed = false;
    // The judged step stays in sight above the new one.
    m_host.showRow(k, k == 1 ? 1 : k - 1);
    const TestStepValues step = ParseTestStep(m_host.rowTexts(k), m_separators);
    sendStep(step);
    m_host.setGauge(m_token, true, double(k) / steps);
    TestCurrentRow = k + 1;
    ResetTimer(m_timer, true, static_cast<unsigned>(settleTimeMs(step.seconds)));
}

void TestSequencer::finishRun() {
    m_timer->stop();
    const int steps = m_host.stepCount();
    m_host.setGauge(m_token, true, 1.0);
    if (!judgeRow(steps, ParseTestStep(m_host.rowTexts(steps), m_separators)))
        TestRunPassed = false;
    QVector<TestRecord> records = runRecords();
    markRecords(records, TestRunPassed);
    const bool written = record(records);
    // The results stay in the table whatever happened to the records.
    const SupplyActivity::Token token = m_token;
    m_host.showRunning(false);
    m_host.setGauge(token, false, 0);
    emit runFinished(TestRunPassed, written, records.isEmpty() ? QString() : records.first().DateTimeStr);
    endActivity();
    m_host.showVerdict(TestRunPassed);
    if (!written)
        m_host.tell(TestMessage::SaveFailed);
    else
        m_host.tell(TestRunPassed ? TestMessage::Passed : TestMessage::Failed);
    tellStoreProblem();
}

QVector<TestRecord> TestSequencer::runRecords() const {
    const int steps = m_host.stepCount();
    const QString dateTime = TestDateTimeText(QDateTime::currentDateTime());
    QVector<TestRecord> records;
    records.reserve(steps);
    for (int row = 1; row <= steps; ++row) {
        const QStringList cells = m_host.rowTexts(row);
        auto value = [&](int column) {
            return FormatCellNumber(ParseDisplayNumber(cells.value(column), m_separators),
                                    TestCellDecimals(column), m_separators.SystemDecimalSeparator);
        };
        TestRecord r;
        r.DateTimeStr = dateTime;
        r.SetVoltage = value(TestColVolt);
        r.SetCurrent = value(TestColCurr);
        r.TestOption = cells.value(TestColItem);
        // A step without a measurement keeps its empty actual value.
        r.RealValue = m_actual.value(row - 1);
        r.MaxValue = value(TestColMax);
        r.MinValue = value(TestColMin);
        r.Delay = value(TestColDelay);
        r.Pass = cells.value(TestColPass);
        records.append(r);
    }
    return records;
}

void TestSequencer::ButtonTestStopClick() {
    // Stops this run only; a stray Stop leaves another activity alone.
    if (!m_activity.IsCurrent(m_token))
        return;
    m_timer->stop();
    m_host.showRunning(false);
    m_host.setGauge(m_token, false, 0);
    endActivity();
}

} // namespace qs
