/*
 * Helpers for batch edits over table rows: interpolation between two end values, the order rows
 * are visited in, and turning time and number cells into milliseconds and text.
 */
#include "settings/BatchFill.h"

#include <climits>
#include <cmath>

namespace qs {

double InterpolateStep(double fromValue, double toValue, int row, int from, int to) {
    const int d = to - from;
    if (d == 0)
        return fromValue;
    const long double v1 = fromValue;
    const long double v2 = toValue;
    // The arithmetic is done in long double with the division last. For example, from 5 to 10 over
    // rows 2..6, row 3 gets 5 + 5·1/4 = 6.25. Reversed ranges work because d and row - from share
    // a sign.
    return static_cast<double>(v1 + (v2 - v1) * static_cast<long double>(row - from) / d);
}

QVector<int> RowsBetween(int from, int to) {
    QVector<int> rows;
    const int direction = to >= from ? 1 : -1;
    for (int row = from;; row += direction) {
        rows.append(row);
        if (row == to)
            break;
    }
    return rows;
}

long long WholeMilliseconds(double seconds) {
    // The tiny allowance only undoes binary rounding (1.001 s is 1000.9999... ms as a double).
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms))
        return ms > 0 ? INT_MAX : 0;
    const double whole = std::trunc(ms + (ms >= 0 ? 1e-6 : -1e-6));
    if (whole > INT_MAX)
        return INT_MAX;
    return static_cast<long long>(whole);
}

QString FormatCellNumber(double value, int decimals, const QString& separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != QLatin1String("."))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

} // namespace qs
