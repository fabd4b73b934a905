#pragma once

#include <QString>

namespace qs {

struct ModelLimits {
    double voltageMax = 31.0;
    double currentMax = 5.1;
    QString displayName; // empty: the model keeps the name it reported
    bool known = false;
};

// Limits of a model code (compared upper-cased, whole text); unknown codes get 31 V / 5.1 A.
ModelLimits LookupModelLimits(const QString& modelCode);

// Fast class (1) for supplies that name the maker, unless they report the old firmware text.
int TimingClassForIdentification(const QString& identification);

// The rows of the pace table; each row has a standard and a fast value in milliseconds.
enum class TimingRow {
    KnobSetPollDelay,
    PollInterval,
    PollIntervalLong,
    SweepRunPollDelay,
    SweepStopFastPollDelay,
    SweepStopPollDelay,
    ListAreaReplyWait,
    TestStepExtraDelay,
    ListDownloadInterval,
    CommTimeOutInterval,
    CommStateInterval,
};

int TimingTable(TimingRow row, int timingClass);

} // namespace qs
