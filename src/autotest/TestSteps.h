#pragma once

#include "results/RecordValues.h"
#include "settings/BatchFill.h"
#include "settings/NumberText.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// Columns of the test table.
enum TestColumn {
    TestColStep = 0,
    TestColVolt = 1,
    TestColCurr = 2,
    TestColItem = 3,
    TestColActual = 4,
    TestColMax = 5,
    TestColMin = 6,
    TestColDelay = 7,
    TestColPass = 8,
};
constexpr int TestColumnCount = 9;
constexpr int MaxTestSteps = 200;

// Whether the user may type into a cell of `column` (the measured item has its drop-down; the
// results are the sequencer's).
bool IsTypedTestColumn(int column);
// Decimals a cell of `column` holds: 4 for values, 3 for the delay; -1 for text.
int TestCellDecimals(int column);
// The text a cell holds after the user edited it: value columns are reformatted, others kept.
QString EditedTestCellText(int column, const QString& text, const DecimalSeparators& separators);

// What the sequencer reads of one row: cells that are not numbers read as 0.
struct TestStepValues {
    double volts = 0;
    double amperes = 0;
    double max = 0;
    double min = 0;
    double seconds = 0;
    QString item;
    // How often a failed judgement is tried again (0..5); not part of the table's digest.
    int retries = 0;
};
constexpr int MaxTestRetries = 5;
// `cells`: the row's texts, column 0 first.
TestStepValues ParseTestStep(const QStringList& cells, const DecimalSeparators& separators);

// SHA-256 (lower-case hex) of the table a unit was judged against, the same in every locale: each
// row's V, C, item, max, min and delay as "."-numbers with 4/4/-/4/4/3 decimals, the item in upper
// case, cells joined by "," and rows by "\n". `rows`: each row's texts, column 0 first.
QString TestTableDigest(const QVector<QStringList>& rows, const DecimalSeparators& separators);
QString TestStepsDigest(const QVector<TestStepValues>& steps);

// Time between setting a step and reading its measurement: the step's delay in whole
// milliseconds, at least 100, plus the supply's extra settle time.
int TestSettleTimeMs(double seconds, int extraDelayMs);
// Pass when `value` lies between the bounds, both included, given in either order.
bool PassesWindow(double value, double bound1, double bound2);

// Batch editing of rows `from`..`to` (either direction, both included).
struct TestBatchInput {
    bool setVoltage = false;
    bool setCurrent = false;
    bool setItem = false;
    bool setMax = false;
    bool setMin = false;
    bool setDelay = false;
    double voltsFrom = 0;
    double voltsTo = 0;
    double ampsFrom = 0;
    double ampsTo = 0;
    double maxFrom = 0;
    double maxTo = 0;
    double minFrom = 0;
    double minTo = 0;
    double seconds = 0;
    QString item;
};
QVector<CellUpdate> TestBatchSetCells(int from, int to, const TestBatchInput& input,
                                      const QString& separator);
// Columns 1..8 of the rows emptied.
QVector<CellUpdate> TestBatchClearCells(int from, int to);

} // namespace qs
