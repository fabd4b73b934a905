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

QString EditedCellText(int column, const QString& text, const DecimalSeparators& separators) {
    const QString& sep = separators.SystemDecimalSeparator;
    switch (column) {
    case ListColVolt:
    case ListColCurr:
        return FormatCellNumber(ParseDisplayNumber(text, separators), 4, sep);
    case ListColDelay:
        return FormatCellNumber(ParseDisplayNumber(text, separators), 3, sep);
    default:
        return text;
    }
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

double InterpolateStep(double fromValue, double toValue, int row, int from, int to) {
    const int d = to - from;
    if (d == 0)
        return fromValue;
    const long double v1 = fromValue;
    const long double v2 = toValue;
    return static_cast<double>(v1 + (v2 - v1) * static_cast<long double>(row - from) / d);
}

QVector<CellUpdate> BatchSetCells(int from, int to, const BatchSetInput& input, const QString& separator) {
    QVector<CellUpdate> cells;
    const int direction = to >= from ? 1 : -1;
    for (int row = from;; row += direction) {
        if (input.setVoltage)
            cells.append({row, ListColVolt,
                          FormatCellNumber(InterpolateStep(input.voltsFrom, input.voltsTo, row, from, to), 4,
                                           separator)});
        if (input.setCurrent)
            cells.append({row, ListColCurr,
                          FormatCellNumber(InterpolateStep(input.ampsFrom, input.ampsTo, row, from, to), 4,
                                           separator)});
        if (input.setDelay)
            cells.append({row, ListColDelay, FormatCellNumber(input.seconds, 3, separator)});
        if (row == to)
            break;
    }
    return cells;
}

QVector<CellUpdate> BatchClearCells(int from, int to) {
    QVector<CellUpdate> cells;
    const int direction = to >= from ? 1 : -1;
    for (int row = from;; row += direction) {
        for (int column : {ListColVolt, ListColCurr, ListColDelay})
            cells.append({row, column, QString()});
        if (row == to)
            break;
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
