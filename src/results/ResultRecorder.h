#pragma once

// Where the tester's runs are recorded: the local result file of the chosen name, or the store
// the stations of a line share. A run the shared store cannot take now waits in the outbox and
// is sent, in order and once, as soon as the server answers again; it is never lost.

#include "results/ResultDatabase.h"
#include "results/SharedResultStore.h"
#include "settings/ResultStoreSettings.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace qs {

class ResultOutbox;

class ResultRecorder : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Stored,  // in the local file, or on the server
        Waiting, // in the outbox, for the server
        Failed,  // nowhere: the caller tells the user and keeps the results on screen
    };

    // `store` is read at each recording, so a changed configuration applies at once.
    ResultRecorder(const ResultStoreSettings& store, const QString& dataFolder, const QString& templateFolder,
                   QObject* parent = nullptr);
    ~ResultRecorder() override;

    // One run (or one step) in one piece.
    Outcome Record(const QString& testDbName, const QVector<TestRecord>& records);
    // A charge's summary: into table ChargeRecords of the local result file `testDbName`, or to
    // the shared store, through the outbox when the server does not take it now.
    Outcome RecordCharge(const QString& testDbName, ChargeRecord record);
    // Sends what waits in the outbox, oldest first, until the server refuses; the number left.
    int ForwardOutbox();
    // Runs and charges waiting for the server.
    int WaitingRuns() const { return m_waiting; }
    QString lastError() const { return m_lastError; }
    StoreProblem lastProblem() const { return m_problem; }
    // Whether the outbox is due to be sent again; how often it is tried (for tests and benches).
    bool RetryScheduled() const { return m_retry.isActive(); }
    void SetRetryIntervalMs(int ms) { m_retry.setInterval(ms); }
    // Asking an unreachable server waits for its connect timeout: the retries hold back while
    // this says no (the supply is busy with a run whose timing must not slip).
    void setRetryAllowed(std::function<bool()> allowed) { m_retryAllowed = std::move(allowed); }

signals:
    // The number of runs waiting for the server changed.
    void waitingChanged(int runs);

private:
    SharedResultStore& sharedStore();
    // Into the local file `testDbName` with `local`, or to the server with `send`, kept in the
    // outbox with `keep` while the server does not take it.
    Outcome store(const QString& testDbName, const std::function<bool()>& local,
                  const std::function<bool(SharedResultStore&)>& send, const std::function<bool()>& keep);
    void setWaiting(int runs);
    int waitingInOutbox();
    // Sends the charges that wait; false when the server refused one.
    bool forwardCharges();

    const ResultStoreSettings& m_store;
    ResultDatabase m_database;
    std::unique_ptr<ResultOutbox> m_outbox;
    std::unique_ptr<SharedResultStore> m_shared;
    ResultStoreSettings m_sharedSettings; // what m_shared was made with
    QTimer m_retry;
    std::function<bool()> m_retryAllowed;
    int m_failedRetries = 0;
    int m_waiting = 0;
    QString m_lastError;
    StoreProblem m_problem = StoreProblem::None;
};

} // namespace qs
