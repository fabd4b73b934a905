#include "list/ListSteps.h"

#include <climits>
#include <cmath>

namespace qs {

namespace ListArea {

int FileCount(int mode) {
    return 1 << ((mode >= 0 && mode < ModeCount) ? mode : 0);
}

int StepsPerFile(int mode) {
    return TotalSteps / FileCount(mode);
}

int FileNumberOfRow(int fileCount, int row) {
    return fileCount * row / (TotalSteps + 1) + 1;
}

int FirstRowOfFile(int fileIndex, int fileCount) {
    return fileIndex * TotalSteps / fileCount + 1;
}

int LastRowOfFile(int fileIndex, int fileCount) {
    return (fileIndex * TotalSteps + TotalSteps) / fileCount;
}

} // namespace ListArea

ListStepValues ParseListStep(const QString& volts, const QString& amperes, const QString& seconds,
                             const DecimalSeparators& separators) {
    return {ParseDisplayNumber(volts, separators), ParseDisplayNumber(amperes, separators),
            ParseDisplayNumber(seconds, separators)};
}

QString FormatCellNumber(double value, int decimals, const QString& separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != QLatin1String("."))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

int CellDecimals(int column) {
    switch (column) {
    case ListColVolt:
    case ListColCurr:
        return 4;
    case ListColDelay:
        return 3;
    default:
        return -1;
    }
}

QString EditedCellText(int column, const QString& text, const DecimalSeparators& separators) {
    const int decimals = CellDecimals(column);
    if (decimals < 0)
        return text;
    return FormatCellNumber(ParseDisplayNumber(text, separators), decimals,
                            separators.SystemDecimalSeparator);
}

double StepFraction(int row, int firstRow, int lastRow) {
    return double(row - firstRow + 1) / double(lastRow - firstRow + 1);
}

namespace {
// Whole milliseconds of a time in seconds. A cell holds at most three decimals, so the tiny
// allowance only undoes binary rounding (1.001 s is 1000.9999... ms as a double).
long long wholeMilliseconds(double seconds) {
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms))
        return ms > 0 ? INT_MAX : 0;
    const double whole = std::trunc(ms + (ms >= 0 ? 1e-6 : -1e-6));
    if (whole > INT_MAX)
        return INT_MAX;
    return static_cast<long long>(whole);
}
} // namespace

int DownloadWidthMs(double seconds) {
    const long long ms = wholeMilliseconds(seconds);
    return ms < 1 ? 1 : static_cast<int>(ms);
}

int RunHoldMs(double seconds) {
    const long long ms = wholeMilliseconds(seconds);
    return ms < 50 ? 50 : static_cast<int>(ms);
}

QString RunModeWord(int runOption) {
    switch (runOption) {
    case 2:
        return QStringLiteral("CONT");
    case 3:
        return QStringLiteral("LOOP");
    default:
        return QStringLiteral("STEP");
    }
}

namespace {

// Linear in the step number: row `from` gets the From value and row `to` the To value.
double interpolateStep(double fromValue, double toValue, int row, int from, int to) {
    const int d = to - from;
    if (d == 0)
        return fromValue;
    const long double v1 = fromValue;
    const long double v2 = toValue;
    return static_cast<double>(v1 + (v2 - v1) * static_cast<long double>(row - from) / d);
}

// Rows `from` to `to`, both included, in either direction.
QVector<int> rowsBetween(int from, int to) {
    QVector<int> rows;
    const int direction = to >= from ? 1 : -1;
    for (int row = from;; row += direction) {
        rows.append(row);
        if (row == to)
            break;
    }
    return rows;
}

} // namespace

QVector<CellUpdate> BatchSetCells(int from, int to, const BatchSetInput& input, const QString& separator) {
    QVector<CellUpdate> cells;
    for (int row : rowsBetween(from, to)) {
        if (input.setVoltage)
            cells.append({row, ListColVolt,
                          FormatCellNumber(interpolateStep(input.voltsFrom, input.voltsTo, row, from, to),
                                           CellDecimals(ListColVolt), separator)});
        if (input.setCurrent)
            cells.append({row, ListColCurr,
                          FormatCellNumber(interpolateStep(input.ampsFrom, input.ampsTo, row, from, to),
                                           CellDecimals(ListColCurr), separator)});
        if (input.setDelay)
            cells.append(
                {row, ListColDelay, FormatCellNumber(input.seconds, CellDecimals(ListColDelay), separator)});
    }
    return cells;
}

QVector<CellUpdate> BatchClearCells(int from, int to) {
    QVector<CellUpdate> cells;
    for (int row : rowsBetween(from, to)) {
        for (int column : {ListColVolt, ListColCurr, ListColDelay})
            cells.append({row, column, QString()});
    }
    return cells;
}

AreaSetResult JudgeAreaSetting(int listAreaReply, int fileCount) {
    if (listAreaReply == fileCount)
        return AreaSetResult::Done;
    if (listAreaReply > 0)
        return AreaSetResult::SettingError;
    return AreaSetResult::NoAnswer;
}

int NextSingleStepRow(int row, int firstRow, int lastRow) {
    return row < lastRow ? row + 1 : firstRow;
}

} // namespace qs
