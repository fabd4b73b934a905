/*
 * Records each run or charge either in the local result file or in the shared store, as the
 * settings say at that moment, and keeps what the server does not take in the outbox. store() is
 * the one path for both: in local mode it opens the named file, writes and closes it; in shared
 * mode it first forwards the outbox and sends the new item only when nothing waits, otherwise the
 * item is appended to the outbox. A timer calls ForwardOutbox while anything waits, with a longer
 * interval after each refusal. setWaiting keeps the timer and waitingChanged in step with the
 * count, and the SharedResultStore is made on first use and remade when the settings change.
 */
#include "results/ResultRecorder.h"

#include "results/ResultOutbox.h"

#include <algorithm>

namespace qs {

namespace {
// While runs wait, the server is asked again after this long, twice as long after each refusal
// up to the longest.
constexpr int RetryIntervalMs = 15000;
// Equal to 15000 << 4, so the shift limit of 4 in the timer and this cap agree: 15, 30, 60, 120,
// then 240 s.
constexpr int LongestRetryIntervalMs = 240000;
} // namespace

ResultRecorder::ResultRecorder(const ResultStoreSettings& store, const QString& dataFolder,
                               const QString& templateFolder, QObject* parent)
    : QObject(parent), m_store(store), m_database(dataFolder, templateFolder),
      m_outbox(std::make_unique<ResultOutbox>(dataFolder)) {
    m_retry.setObjectName(QStringLiteral("TimerResultOutbox"));
    m_retry.setInterval(RetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        // A tick skipped while retries are not allowed leaves the refusal count and the interval
        // as they were.
        if (m_retryAllowed && !m_retryAllowed())
            return;
        // m_waiting is read first because ForwardOutbox updates it through setWaiting.
        const int before = m_waiting;
        // Any progress, or an empty outbox, resets the backoff; otherwise it grows. For example, 3
        // refusals give 15000 << 3 = 120000 ms.
        if (ForwardOutbox() < before || m_waiting == 0)
            m_failedRetries = 0;
        else
            ++m_failedRetries;
        m_retry.setInterval(
            std::min(LongestRetryIntervalMs, RetryIntervalMs << std::min(m_failedRetries, 4)));
    });
    // Runs left from an earlier session count from the start; the first retry sends them.
    setWaiting(waitingInOutbox());
}

ResultRecorder::~ResultRecorder() = default;

SharedResultStore& ResultRecorder::sharedStore() {
    // The settings are compared on each use, so a changed configuration gets a fresh store object.
    if (!m_shared || m_sharedSettings != m_store) {
        m_shared = std::make_unique<SharedResultStore>(m_store);
        m_sharedSettings = m_store;
    }
    return *m_shared;
}

void ResultRecorder::setWaiting(int runs) {
    // The timer is started only when idle, because calling start() again would restart its
    // countdown on every store. waitingChanged is emitted only when the count differs.
    if (runs > 0 && !m_retry.isActive())
        m_retry.start();
    else if (runs == 0)
        m_retry.stop();
    if (runs == m_waiting)
        return;
    m_waiting = runs;
    emit waitingChanged(runs);
}

ResultRecorder::Outcome ResultRecorder::store(const QString& testDbName, const std::function<bool()>& local,
                                              const std::function<bool(SharedResultStore&)>& send,
                                              const std::function<bool()>& keep) {
    m_lastError.clear();
    m_problem = StoreProblem::None;
    if (!m_store.isShared()) {
        const bool written = m_database.OpenResultDatabase(testDbName) && local();
        m_database.Close();
        if (!written)
            m_lastError = m_database.lastError();
        return written ? Outcome::Stored : Outcome::Failed;
    }
    // Older runs go first: a new run never overtakes one that waits.
    if (ForwardOutbox() == 0) {
        SharedResultStore& store = sharedStore();
        if (send(store))
            return Outcome::Stored;
        m_problem = store.problem();
        m_lastError = store.lastError();
    }
    if (!keep()) {
        m_lastError = m_outbox->lastError();
        return Outcome::Failed;
    }
    // The count is read again from the outbox rather than increased by one, so it matches the
    // file.
    setWaiting(waitingInOutbox());
    return Outcome::Waiting;
}

ResultRecorder::Outcome ResultRecorder::Record(const QString& testDbName,
                                               const QVector<TestRecord>& records) {
    // The run id is made once, so the server and the outbox get the same id for the same run.
    const StoredRun run{NewRunId(), m_store.stationName(), testDbName, records};
    return store(
        testDbName, [&] { return m_database.AppendTestRecords(records); },
        [&](SharedResultStore& shared) { return shared.RecordRun(run); },
        [&] { return m_outbox->Append(run); });
}

int ResultRecorder::ForwardOutbox() {
    QStringList waiting = m_outbox->WaitingRuns();
    // Outside shared mode, waiting runs stay in the outbox and are still counted below.
    if (!waiting.isEmpty() && m_store.isShared()) {
        SharedResultStore& store = sharedStore();
        while (!waiting.isEmpty()) {
            StoredRun run;
            if (!m_outbox->Take(waiting.first(), &run))
                break;
            // Stored twice is harmless: the server keeps a run id once.
            if (!store.RecordRun(run)) {
                m_problem = store.problem();
                m_lastError = store.lastError();
                break;
            }
            if (!m_outbox->Remove(run.runId))
                break;
            waiting.removeFirst();
        }
    }
    // Charges go out only after every waiting run has been accepted.
    if (waiting.isEmpty() && m_store.isShared())
        forwardCharges();
    // Charges are counted again after forwarding, so the figure holds what is actually left.
    const int left = int(waiting.size() + m_outbox->WaitingCharges().size());
    setWaiting(left);
    return left;
}

int ResultRecorder::waitingInOutbox() {
    return int(m_outbox->WaitingRuns().size() + m_outbox->WaitingCharges().size());
}

bool ResultRecorder::forwardCharges() {
    const QVector<ChargeRecord> waiting = m_outbox->WaitingCharges();
    if (waiting.isEmpty())
        return true;
    SharedResultStore& store = sharedStore();
    for (const ChargeRecord& record : waiting) {
        // Stored twice is harmless: the server keeps a charge's id once.
        if (!store.RecordCharge(record)) {
            m_problem = store.problem();
            m_lastError = store.lastError();
            return false;
        }
        if (!m_outbox->RemoveCharge(record.runId))
            return false;
    }
    return true;
}

ResultRecorder::Outcome ResultRecorder::RecordCharge(const QString& testDbName, ChargeRecord record) {
    record.testDbName = testDbName;
    // The missing run id and station are filled in before store(), so a charge kept in the outbox
    // and later forwarded carries the same values.
    if (record.runId.isEmpty())
        record.runId = NewRunId();
    if (record.station.isEmpty())
        record.station = m_store.stationName();
    return store(
        testDbName, [&] { return m_database.AppendChargeRecord(record); },
        [&](SharedResultStore& shared) { return shared.RecordCharge(record); },
        [&] { return m_outbox->AppendCharge(record); });
}

} // namespace qs
