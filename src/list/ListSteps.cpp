/*
 * Holds the arithmetic of the LIST table. It maps between area modes, files and the 200 global
 * rows, reformats cell text, and sets floors on time values. It also builds the cell updates for
 * batch set and batch clear, and judges the supply's reply about the area.
 */
#include "list/ListSteps.h"

namespace qs {

namespace ListArea {

// For example, mode 3 gives 1 << 3 = 8 files, and mode 7 or -1 gives 1 file.
int FileCount(int mode) {
    return 1 << ((mode >= 0 && mode < ModeCount) ? mode : 0);
}

// The result is exact for every valid mode: 200, 100, 50 or 25 steps per file.
int StepsPerFile(int mode) {
    return TotalSteps / FileCount(mode);
}

// Dividing by 201 keeps row 200 inside the last file. With 8 files, row 25 gives 200 / 201 = 0,
// which is file 1. Row 26 gives 208 / 201 = 1, which is file 2. Row 200 gives 1600 / 201 = 7,
// which is file 8.
int FileNumberOfRow(int fileCount, int row) {
    return fileCount * row / (TotalSteps + 1) + 1;
}

// With 8 files, index 1 starts at 200 / 8 + 1 = 26.
int FirstRowOfFile(int fileIndex, int fileCount) {
    return fileIndex * TotalSteps / fileCount + 1;
}

// With 8 files, index 1 ends at (200 + 200) / 8 = 50, one row before index 2 starts at 51.
int LastRowOfFile(int fileIndex, int fileCount) {
    return (fileIndex * TotalSteps + TotalSteps) / fileCount;
}

} // namespace ListArea

ListStepValues ParseListStep(const QString& volts, const QString& amperes, const QString& seconds,
                             const DecimalSeparators& separators) {
    return {ParseDisplayNumber(volts, separators), ParseDisplayNumber(amperes, separators),
            ParseDisplayNumber(seconds, separators)};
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

// A cell in a value column is parsed with the display separators and rewritten with the configured
// decimals and the system decimal separator. The step and file columns keep the text as typed.
QString EditedCellText(int column, const QString& text, const DecimalSeparators& separators) {
    const int decimals = CellDecimals(column);
    if (decimals < 0)
        return text;
    return FormatCellNumber(ParseDisplayNumber(text, separators), decimals,
                            separators.SystemDecimalSeparator);
}

// For file rows 26 to 50, row 30 gives 5 / 25 = 0.2 and row 50 gives 1.0.
double StepFraction(int row, int firstRow, int lastRow) {
    return double(row - firstRow + 1) / double(lastRow - firstRow + 1);
}

int DownloadWidthMs(double seconds) {
    const long long ms = WholeMilliseconds(seconds);
    return ms < 1 ? 1 : static_cast<int>(ms);
}

// The floor of 50 ms applies only to rows played from the PC. A download keeps values down to 1
// ms.
int RunHoldMs(double seconds) {
    const long long ms = WholeMilliseconds(seconds);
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

// For each row, every ticked quantity adds one update. Volts and amperes are interpolated between
// From and To by the row's position in from..to, while the delay is the same on every row.
QVector<CellUpdate> BatchSetCells(int from, int to, const BatchSetInput& input, const QString& separator) {
    QVector<CellUpdate> cells;
    for (int row : RowsBetween(from, to)) {
        if (input.setVoltage)
            cells.append({row, ListColVolt,
                          FormatCellNumber(InterpolateStep(input.voltsFrom, input.voltsTo, row, from, to),
                                           CellDecimals(ListColVolt), separator)});
        if (input.setCurrent)
            cells.append({row, ListColCurr,
                          FormatCellNumber(InterpolateStep(input.ampsFrom, input.ampsTo, row, from, to),
                                           CellDecimals(ListColCurr), separator)});
        if (input.setDelay)
            cells.append(
                {row, ListColDelay, FormatCellNumber(input.seconds, CellDecimals(ListColDelay), separator)});
    }
    return cells;
}

// Only the volt, current and delay cells are blanked, three per row. The step and file columns
// stay as they are.
QVector<CellUpdate> BatchClearCells(int from, int to) {
    QVector<CellUpdate> cells;
    for (int row : RowsBetween(from, to)) {
        for (int column : {ListColVolt, ListColCurr, ListColDelay})
            cells.append({row, column, QString()});
    }
    return cells;
}

// A reply equal to the requested file count means the area was set. Any other positive count means
// the supply took a different area. Zero or a negative value means no usable reply.
AreaSetResult JudgeAreaSetting(int listAreaReply, int fileCount) {
    if (listAreaReply == fileCount)
        return AreaSetResult::Done;
    if (listAreaReply > 0)
        return AreaSetResult::SettingError;
    return AreaSetResult::NoAnswer;
}

// After the last row of the range, the next row wraps to the first.
int NextSingleStepRow(int row, int firstRow, int lastRow) {
    return row < lastRow ? row + 1 : firstRow;
}

} // namespace qs
