#pragma once

#include "autotest/TestTexts.h"
#include "link/SupplyActivity.h"
#include "results/SharedResultStore.h"

#include <QStringList>

namespace qs {

// Who and what a run is for, as the page holds them.
struct RunIdentity {
    QString SerialNo;
    QString Operator;
    // The scheme file's name the table came from or went to ("" when none).
    QString SchemeName;
};

// What the test sequencer asks of the page that shows the test table. The page owns the
// widgets; the sequencer only sees rows, the current row and these few operations.
class TestPageHost {
public:
    virtual ~TestPageHost() = default;
    virtual int stepCount() const = 0;
    // The texts of step `row` (1..n), column 0 first.
    virtual QStringList rowTexts(int row) const = 0;
    // The table's current step (1..n); 1 when none is selected.
    virtual int currentRow() const = 0;
    // Makes `row` the current step and `topRow` the top visible one.
    virtual void showRow(int row, int topRow) = 0;
    // Writes the actual value and the verdict of step `row`.
    virtual void showResult(int row, const QString& actual, const QString& verdict) = 0;
    // The result database's name as the name field holds it.
    virtual QString databaseName() const = 0;
    // Locks the window for the activity `token`; its end unlocks it.
    virtual void lockWindow(SupplyActivity::Token token) = 0;
    virtual void setGauge(SupplyActivity::Token token, bool visible, double fraction) = 0;
    // The front panel shows the set point being sent.
    virtual void showSetPoint(double volts, double amperes) = 0;
    // Stop instead of Run while an automatic run goes on.
    virtual void showRunning(bool running) = 0;
    virtual RunIdentity runIdentity() const = 0;
    // Before Step or Run: false (the user told why) when the page's entries do not allow a start,
    // e.g. a serial number that is required but empty.
    virtual bool readyToStart() = 0;
    // The verdict of the whole run, shown until the next run starts.
    virtual void showVerdict(bool passed) = 0;
    // A modal message box.
    virtual void tell(TestMessage message) = 0;
    // The shared result store refused the run for a reason the user must put right (the run
    // waits on this computer meanwhile): a modal box with the problem in plain words.
    virtual void tellStoreProblem(StoreProblem problem, const QString& detail) = 0;
};

} // namespace qs
