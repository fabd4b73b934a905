#pragma once

#include "link/SupplyActivity.h"

#include <QString>

namespace qs {

// Who and what a run is for.
struct RunIdentity {
    QString SerialNo;
    QString Operator;
    // The scheme file's name the table came from or went to ("" when none).
    QString SchemeName;
    // A run without a serial number is refused.
    bool SerialRequired = false;
};

// Why the test sequencer did not start a step or a run.
enum class TestRefusal {
    None,
    SerialMissing, // a serial number is required and there is none
    Busy,          // another activity holds the supply
    NotConnected,  // the supply does not answer (the link has told why)
    NoSteps,
};

// What a window shows of a step or run while it goes on. Every call has an empty default: a
// station without a screen shows nothing.
class TestRunView {
public:
    virtual ~TestRunView() = default;
    // Makes `row` the current step and `topRow` the top visible one.
    virtual void showRow(int /*row*/, int /*topRow*/) {}
    // The actual value and the verdict of step `row`, as judged.
    virtual void showResult(int /*row*/, const QString& /*actual*/, const QString& /*verdict*/) {}
    // Locks the window for the activity `token`; its end unlocks it.
    virtual void lockWindow(SupplyActivity::Token /*token*/) {}
    virtual void setGauge(SupplyActivity::Token /*token*/, bool /*visible*/, double /*fraction*/) {}
    // The set point being sent.
    virtual void showSetPoint(double /*volts*/, double /*amperes*/) {}
    // Stop instead of Run while an automatic run goes on.
    virtual void showRunning(bool /*running*/) {}
    // The verdict of the whole run, shown until the next run starts.
    virtual void showVerdict(bool /*passed*/) {}
};

} // namespace qs
