/*
 * Converts test-table cell texts to and from numbers, builds a locale-independent digest of a
 * table's steps, works out settle times and pass windows, and produces the cell updates for batch
 * set and clear. TestTableDigest parses rows through ParseTestStep and then hashes them through
 * TestStepsDigest.
 */
#include "autotest/TestSteps.h"

#include <QCryptographicHash>

#include <algorithm>
#include <climits>

namespace qs {

// Step, item, actual and pass columns are excluded.
bool IsTypedTestColumn(int column) {
    switch (column) {
    case TestColVolt:
    case TestColCurr:
    case TestColMax:
    case TestColMin:
    case TestColDelay:
        return true;
    default:
        return false;
    }
}

// The actual column is not typed, yet it still formats with 4 decimals like the set and limit
// values.
int TestCellDecimals(int column) {
    switch (column) {
    case TestColVolt:
    case TestColCurr:
    case TestColActual:
    case TestColMax:
    case TestColMin:
        return 4;
    case TestColDelay:
        return 3;
    default:
        return -1;
    }
}

// Typed cells are read with the display separators and written back with the system decimal
// separator.
QString EditedTestCellText(int column, const QString& text, const DecimalSeparators& separators) {
    if (!IsTypedTestColumn(column))
        return text;
    return FormatCellNumber(ParseDisplayNumber(text, separators), TestCellDecimals(column),
                            separators.SystemDecimalSeparator);
}

TestStepValues ParseTestStep(const QStringList& cells, const DecimalSeparators& separators) {
    // cells.value returns an empty string past the list's end, so a short row does not go out of
    // range. The retries field is not read here and keeps its default of 0.
    auto number = [&](int column) { return ParseDisplayNumber(cells.value(column), separators); };
    TestStepValues step;
    step.volts = number(TestColVolt);
    step.amperes = number(TestColCurr);
    step.max = number(TestColMax);
    step.min = number(TestColMin);
    step.seconds = number(TestColDelay);
    step.item = cells.value(TestColItem);
    return step;
}

// Numbers use a fixed "." and fixed decimals, and the item goes through MeasuredItemText, so the
// same steps give the same hash whatever the locale or the item cell's spelling. The hex output is
// lower case.
QString TestStepsDigest(const QVector<TestStepValues>& steps) {
    QStringList lines;
    lines.reserve(steps.size());
    for (const TestStepValues& step : steps) {
        lines << QStringList{FormatCellNumber(step.volts, 4, QStringLiteral(".")),
                             FormatCellNumber(step.amperes, 4, QStringLiteral(".")),
                             // What the step is judged on, not how the cell spells it.
                             MeasuredItemText(step.item), FormatCellNumber(step.max, 4, QStringLiteral(".")),
                             FormatCellNumber(step.min, 4, QStringLiteral(".")),
                             FormatCellNumber(step.seconds, 3, QStringLiteral("."))}
                     .join(QLatin1Char(','));
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString TestTableDigest(const QVector<QStringList>& rows, const DecimalSeparators& separators) {
    QVector<TestStepValues> steps;
    steps.reserve(rows.size());
    for (const QStringList& cells : rows)
        steps << ParseTestStep(cells, separators);
    return TestStepsDigest(steps);
}

// For example, 0.05 s gives 50 ms, which is raised to 100; with 200 ms of extra delay the result
// is 300. The sum is formed in long long and clamped, so a long delay cannot overflow int.
int TestSettleTimeMs(double seconds, int extraDelayMs) {
    const long long ms = std::max<long long>(WholeMilliseconds(seconds), 100);
    return static_cast<int>(std::min<long long>(ms + extraDelayMs, INT_MAX));
}

// Reversed bounds work: 5 passes between 6 and 4. A NaN value fails, because both comparisons are
// false.
bool PassesWindow(double value, double bound1, double bound2) {
    return std::min(bound1, bound2) <= value && value <= std::max(bound1, bound2);
}

QVector<CellUpdate> TestBatchSetCells(int from, int to, const TestBatchInput& input,
                                      const QString& separator) {
    QVector<CellUpdate> cells;
    // Each row's value is interpolated between v1 and v2 from the row's place in the from..to
    // range. The delay passes the same value for both ends, so every row gets it.
    auto value = [&](int row, int column, double v1, double v2) {
        cells.append(
            {row, column,
             FormatCellNumber(InterpolateStep(v1, v2, row, from, to), TestCellDecimals(column), separator)});
    };
    // Updates come out row by row, in the order V, C, item, max, min, delay, and only for the
    // ticked columns.
    for (int row : RowsBetween(from, to)) {
        if (input.setVoltage)
            value(row, TestColVolt, input.voltsFrom, input.voltsTo);
        if (input.setCurrent)
            value(row, TestColCurr, input.ampsFrom, input.ampsTo);
        if (input.setItem)
            cells.append({row, TestColItem, input.item});
        if (input.setMax)
            value(row, TestColMax, input.maxFrom, input.maxTo);
        if (input.setMin)
            value(row, TestColMin, input.minFrom, input.minTo);
        if (input.setDelay)
            value(row, TestColDelay, input.seconds, input.seconds);
    }
    return cells;
}

// The column loop starts at TestColVolt (1), so each row's step number in column 0 is kept while
// columns 1 to 8 are emptied.
QVector<CellUpdate> TestBatchClearCells(int from, int to) {
    QVector<CellUpdate> cells;
    for (int row : RowsBetween(from, to)) {
        for (int column = TestColVolt; column < TestColumnCount; ++column)
            cells.append({row, column, QString()});
    }
    return cells;
}

} // namespace qs
