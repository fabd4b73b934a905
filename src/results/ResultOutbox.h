#pragma once

// Runs the shared result store could not take yet: a SQLite file in the program's data folder,
// kept until the server has them. Runs leave it in the order they came, each whole.

#include "results/ChargeRecords.h"
#include "results/SharedResultStore.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

class ResultOutbox {
public:
    // The outbox file is `dataFolder`/ResultOutbox.db, made on first use.
    explicit ResultOutbox(const QString& dataFolder);
    ~ResultOutbox();

    QString path() const;
    // The whole run in one transaction.
    bool Append(const StoredRun& run);
    // The run ids waiting, oldest first (0 when there is no outbox file).
    QStringList WaitingRuns();
    bool Take(const QString& runId, StoredRun* run);
    bool Remove(const QString& runId);
    // Charges wait beside the runs, in a table of their own (charge_outbox).
    bool AppendCharge(const ChargeRecord& record);
    // The charges waiting, oldest first.
    QVector<ChargeRecord> WaitingCharges();
    bool RemoveCharge(const QString& runId);
    QString lastError() const { return m_lastError; }

private:
    ResultOutbox(const ResultOutbox&) = delete;
    ResultOutbox& operator=(const ResultOutbox&) = delete;

    bool open(bool make);
    bool openCharges(bool make);
    bool fail(const QString& what);

    QString m_dataFolder;
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_lastError;
};

} // namespace qs
