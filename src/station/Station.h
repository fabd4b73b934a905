#pragma once

#include "autotest/TestRunView.h"
#include "autotest/TestTable.h"
#include "charge/ChargeSettings.h"
#include "services/CommandLine.h"

#include <QObject>
#include <QString>

#include <memory>

class QTimer;

namespace qs {

class ChargeRun;
class ListRun;
class Services;
class StationListHost;
class TestSequencer;

// The station without a screen: serves (connects, polls, serves scripts, records, keeps results)
// or runs one test scheme for one unit, one LIST file or one charge, then hands the supply back and
// says how it went. Exit status of a run: 0 pass (a charge ended by its end condition), 1 fail (a
// charge stopped), 2 could not run (a charge failed).
class Station : public QObject {
    Q_OBJECT
public:
    static constexpr int Passed = 0;
    static constexpr int Failed = 1;
    static constexpr int CouldNotRun = 2;

    Station(Services& services, const CommandLine& line, QObject* parent = nullptr);
    ~Station() override;

    // Checks what the run needs, then brings the link up; finished() follows.
    void Start();
    // SIGTERM: stops the run (nothing of it is recorded) and hands the supply back.
    void Terminate();

signals:
    void finished(int exitCode);

private:
    bool prepareTest();
    bool prepareList();
    bool prepareCharge();
    void startCharge();
    void chargeRecorded();
    void onConnected();
    void startTest();
    void testFinished(bool passed, bool recorded);
    void startList();
    // The link went down under a run: it cannot be finished.
    void watchLink();
    // Ends with exit 2 and `reason` on stderr.
    void fail(const QString& reason);
    void finish(int exitCode);
    bool writeRunFiles(QString* error) const;
    void printRun(bool passed) const;

    Services& m_services;
    CommandLine m_line;
    TestSequencer* m_sequencer = nullptr;
    ListRun* m_listRun = nullptr;
    ChargeRun* m_chargeRun = nullptr;
    ChargeSettings m_charge;
    std::unique_ptr<StationListHost> m_listHost;
    TestTable m_table;
    RunIdentity m_identity;
    QString m_database;
    QTimer* m_answerDeadline;
    QTimer* m_linkWatch;
    bool m_started = false;
    bool m_ending = false;
};

} // namespace qs
