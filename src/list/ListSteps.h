#pragma once

#include "settings/BatchFill.h"
#include "settings/NumberText.h"

#include <QString>
#include <QVector>

namespace qs {

// The supply's LIST memory: 200 steps split into 1, 2, 4 or 8 files (area mode 0..3). Rows of
// the LIST table are the global step numbers 1..200.
namespace ListArea {

constexpr int TotalSteps = 200;
constexpr int ModeCount = 4;

// F = 2^mode; a mode outside 0..3 counts as 0.
int FileCount(int mode);
// S = 200 / F.
int StepsPerFile(int mode);
// File number (1..F) of global row r (1..200).
int FileNumberOfRow(int fileCount, int row);
// First and last global row of the file with 0-based index `fileIndex`.
int FirstRowOfFile(int fileIndex, int fileCount);
int LastRowOfFile(int fileIndex, int fileCount);

} // namespace ListArea

// Columns of the LIST table.
enum ListColumn { ListColStep = 0, ListColFile = 1, ListColVolt = 2, ListColCurr = 3, ListColDelay = 4 };
constexpr int ListColumnCount = 5;

// What one row plays or downloads: cells that are not numbers read as 0.
struct ListStepValues {
    double volts = 0;
    double amperes = 0;
    double seconds = 0;
};
ListStepValues ParseListStep(const QString& volts, const QString& amperes, const QString& seconds,
                             const DecimalSeparators& separators);

// Decimals a cell of `column` holds: 4 for volts and amperes, 3 for the time; -1 for text.
int CellDecimals(int column);
// The text a cell holds after the user edited it: value columns are reformatted, others kept.
QString EditedCellText(int column, const QString& text, const DecimalSeparators& separators);

// Step width sent to the supply: whole milliseconds, at least 1.
int DownloadWidthMs(double seconds);
// Hold time of a row played from the PC: whole milliseconds, at least 50.
int RunHoldMs(double seconds);

// LIST:MODE word of run option 1 (step), 2 (continuous) or 3 (loop); anything else is "STEP".
QString RunModeWord(int runOption);

// Batch editing of rows `from`..`to` (either direction, both included).
struct BatchSetInput {
    bool setVoltage = false;
    bool setCurrent = false;
    bool setDelay = false;
    double voltsFrom = 0;
    double voltsTo = 0;
    double ampsFrom = 0;
    double ampsTo = 0;
    double seconds = 0;
};
QVector<CellUpdate> BatchSetCells(int from, int to, const BatchSetInput& input, const QString& separator);
QVector<CellUpdate> BatchClearCells(int from, int to);

// The verdict on "LIST:AREA?" after the area was set to `fileCount` files.
enum class AreaSetResult { Done, SettingError, NoAnswer };
AreaSetResult JudgeAreaSetting(int listAreaReply, int fileCount);

// Share of a download or run done once row `row` of firstRow..lastRow has gone out.
double StepFraction(int row, int firstRow, int lastRow);

// Single step: the row that becomes current after row `row` was played.
int NextSingleStepRow(int row, int firstRow, int lastRow);

} // namespace qs
