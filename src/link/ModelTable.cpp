/*
 * Maps a reported model code to its voltage and current maxima and an optional display name, with
 * defaults for codes not in the table. It also derives a timing class, 0 or 1, from the
 * identification text, and looks up pace values in milliseconds for each TimingRow. In
 * TimingTable, class 1 selects the fast column and any other class the standard one.
 */
#include "link/ModelTable.h"

#include <iterator>

namespace qs {

namespace {

// displayName null means the model keeps the name it reported.
struct ModelRow {
    const char* code;
    const char* displayName;
    double voltageMax;
    double currentMax;
};

const ModelRow kModels[] = {
    {"QS501", nullptr, 31.0, 5.1},     {"QS502", nullptr, 76.0, 2.1},    {"QS503", nullptr, 151.0, 1.1},
    {"QS504", nullptr, 6.1, 60.1},     {"QS505", nullptr, 31.0, 20.1},   {"QS506", nullptr, 76.0, 8.1},
    {"QS507", nullptr, 16.0, 60.1},    {"QS508", nullptr, 31.0, 35.1},   {"QS509", nullptr, 76.0, 15.1},
    {"QS510", nullptr, 100.0, 11.1},   {"QS511", nullptr, 33.1, 3.1},    {"QS512", nullptr, 30.3, 1.01},
    {"QS513", nullptr, 241.0, 1.01},   {"QS514", "QS513A", 202.0, 3.03}, {"QS515", "QS513B", 202.0, 0.202},
    {"QS516", "QS513C", 505.0, 0.202}, {"QS517", "QS511A", 3.0, 3.1},    {"QS518", "QS501B", 50.5, 3.03},
    {"QS519", "QS502B", 70.7, 3.03},   {"QS520", "QS505B", 15.15, 20.1}, {"QS521", "QS508B", 31.0, 101.0},
    {"QS522", "QS509B", 76.0, 35.35},  {"QS523", nullptr, 303.0, 3.03},  {"QS524", nullptr, 30.3, 20.1},
};

// Upper case of ASCII letters only, as the supply's texts are ASCII.
QString asciiUpper(const QString& text) {
    // Only a to z are shifted, by 32; other characters stay, e.g. "qs501é" becomes "QS501é".
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return result;
}

// One row per TimingRow in enum order; column 0 standard, column 1 fast.
const int kTiming[][2] = {
    {100, 10},   // KnobSetPollDelay
    {20, 10},    // PollInterval
    {300, 50},   // PollIntervalLong
    {300, 50},   // SweepRunPollDelay
    {1000, 200}, // SweepStopFastPollDelay
    {300, 50},   // SweepStopPollDelay
    {600, 200},  // ListAreaReplyWait
    {500, 200},  // TestStepExtraDelay
    {1000, 300}, // ListDownloadInterval
    {500, 300},  // CommTimeOutInterval
    {1000, 600}, // CommStateInterval
};

} // namespace

ModelLimits LookupModelLimits(const QString& modelCode) {
    const QString code = asciiUpper(modelCode);
    for (const ModelRow& row : kModels) {
        // Whole-text match only: "QS501X" matches nothing and gets the defaults of ModelLimits,
        // with known false.
        if (code == QLatin1String(row.code)) {
            ModelLimits limits;
            limits.voltageMax = row.voltageMax;
            limits.currentMax = row.currentMax;
            limits.known = true;
            if (row.displayName)
                limits.displayName = QLatin1String(row.displayName);
            return limits;
        }
    }
    return ModelLimits{};
}

int TimingClassForIdentification(const QString& identification) {
    // Class 1 by default, then two cases lower it to 0. The first, case-sensitive, is the maker's
    // full name with ",V6.00". The second is no maker name at all, in any case; an empty
    // identification therefore gives 0.
    int timingClass = 1;
    if (identification.contains(QLatin1String("ZARNEX ELECTRONIC CO.LTD.")) &&
        identification.contains(QLatin1String(",V6.00")))
        timingClass = 0;
    if (!asciiUpper(identification).contains(QLatin1String("ZARNEX")))
        timingClass = 0;
    return timingClass;
}

int TimingTable(TimingRow row, int timingClass) {
    const int index = static_cast<int>(row);
    // Keeps the table and the enum the same length at compile time.
    static_assert(std::size(kTiming) == static_cast<size_t>(TimingRow::CommStateInterval) + 1);
    // Any class but 1 reads column 0, e.g. class 5 gets the standard value.
    return kTiming[index][timingClass == 1 ? 1 : 0];
}

} // namespace qs
