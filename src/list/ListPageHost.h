#pragma once

#include "link/SupplyActivity.h"
#include "list/ListSteps.h"
#include "list/ListTexts.h"

namespace qs {

// The run panel's choices, read when a download or a run starts.
struct ListRunSelection {
    int fileCount = 1;     // F of the area mode
    int runFileIndex = 0;  // 0-based index of the run file
    int runFileNumber = 1; // the number shown for it
    int stepCount = 2;     // the number of steps shown
    int runOption = 0;     // 1 step, 2 continuous, 3 loop; 0 none selected
};

enum class ListAnswer { Yes, No, Other };

// What the LIST download and run ask of the page that shows them. The page owns the widgets;
// the sequencers only see rows, selections and these few operations.
class ListPageHost {
public:
    virtual ~ListPageHost() = default;
    virtual ListRunSelection runSelection() const = 0;
    virtual ListStepValues stepValues(int row) const = 0;
    // The grid's current row (1..200), 0 when there is none.
    virtual int currentRow() const = 0;
    // Makes `row` the grid's current row and its top visible row.
    virtual void showRow(int row) = 0;
    // Locks the window for the activity `token` (a download or a run, by its kind); its end
    // unlocks it.
    virtual void lockWindow(SupplyActivity::Token token, ActivityKind kind) = 0;
    // The gauge of the activity `token`; a download's says so, a run's is the usual one.
    virtual void setGauge(SupplyActivity::Token token, ActivityKind kind, bool visible, double fraction) = 0;
    // The front panel shows the set point being played (nothing is sent).
    virtual void showSetPoint(double volts, double amperes) = 0;
};

// Who answers a download's questions and hears what went wrong: the window's boxes for the
// window's buttons, the script for a script's command. Passed to each operation that asks.
class ListPrompts {
public:
    virtual ~ListPrompts() = default;
    // Each question clears or rewrites the supply's LIST memory on Yes.
    virtual ListAnswer ask(ListMessage question) = 0;
    virtual void tell(ListMessage error) = 0;
    // A download that was stopped left the supply's file `fileNumber` incomplete.
    virtual void tellDownloadStopped(int fileNumber) = 0;
};

// Why a LIST run or download did not start.
enum class ListRefusal {
    None,
    Busy,         // another activity holds the supply
    NotConnected, // the supply does not answer (the link has told why)
    Declined,     // a question was answered No, or the supply's answer was told through the prompts
};

} // namespace qs
