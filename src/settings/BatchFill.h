#pragma once

#include <QString>
#include <QVector>

namespace qs {

// Batch editing of a table's rows `from`..`to`, both included, in either direction.

// Linear in the step number: row `from` gets `fromValue` and row `to` gets `toValue`; nothing
// but the caller's formatting rounds. A range of one row gets `fromValue`.
double InterpolateStep(double fromValue, double toValue, int row, int from, int to);
// The rows from `from` to `to` in the order a batch visits them.
QVector<int> RowsBetween(int from, int to);

// One cell a batch operation writes.
struct CellUpdate {
    int row;
    int column;
    QString text;
};

// Whole milliseconds of a time cell in seconds (which holds at most three decimals), clamped
// to 0..INT_MAX.
long long WholeMilliseconds(double seconds);

// The batch inputs the LIST and test pages both store: the step range and the voltage, current
// and delay inputs, with their defaults.
struct BatchInputsRecord {
    int EditStepFromIndex = 0;
    int EditStepToIndex = 0;
    bool CheckSetV = true;
    double SetVFrom = 5;
    double SetVTo = 5;
    bool CheckSetC = true;
    double SetCFrom = 1;
    double SetCTo = 1;
    bool CheckDelay = true;
    double DelayTime = 1;
};

// Their keys in the settings file's order, on an IniSectionReader or IniSectionWriter.
template <typename Keys, typename Record> void BatchInputKeys(Keys& keys, Record& r) {
    keys.integer("EditStepFromIndex", r.EditStepFromIndex);
    keys.integer("EditStepToIndex", r.EditStepToIndex);
    keys.flag("CheckSetV", r.CheckSetV);
    keys.number("SetVFrom", r.SetVFrom);
    keys.number("SetVTo", r.SetVTo);
    keys.flag("CheckSetC", r.CheckSetC);
    keys.number("SetCFrom", r.SetCFrom);
    keys.number("SetCTo", r.SetCTo);
    keys.flag("CheckDelay", r.CheckDelay);
    keys.number("DelayTime", r.DelayTime);
}

// "%.4f" / "%.3f" with the system's decimal separator: the text a value cell of a table holds.
QString FormatCellNumber(double value, int decimals, const QString& separator);

} // namespace qs
