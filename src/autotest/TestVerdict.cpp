/*
 * Gives the pass or fail word and builds one line per failed step of a judged table, taking each
 * step's limits from TestTable and its unit from MeasuredItemUnit.
 */
#include "autotest/TestVerdict.h"

#include "autotest/TestTable.h"
#include "settings/BatchFill.h"

#include <QtGlobal>

namespace qs {

BilingualText VerdictWord(bool passed) {
    return passed ? BilingualText{"合格", "PASS"} : BilingualText{"不合格", "FAIL"};
}

QStringList FailedStepLines(const TestTable& table, const QString& separator, UiLanguage language) {
    QStringList lines;
    for (int row = 1; row <= table.stepCount(); ++row) {
        // Only rows whose verdict equals FailText are listed; passed rows and rows with no verdict
        // are skipped.
        if (table.verdict(row) != FailText())
            continue;
        const TestStepValues step = table.step(row);
        const QString unit = MeasuredItemUnit(step.item);
        auto number = [&](double value) { return FormatCellNumber(value, 4, separator); };
        // An empty actual prints "no reading" without a unit.
        const QString actual = table.actual(row).isEmpty()
                                   ? BilingualText{"无读数", "no reading"}.in(language)
                                   : table.actual(row) + QLatin1Char(' ') + unit;
        lines << BilingualText{"步骤 %1：%2（%3 … %4）", "step %1: %2 (%3 … %4)"}.in(language).arg(row).arg(
            actual, number(qMin(step.min, step.max)),
            number(qMax(step.min, step.max)) + QLatin1Char(' ') + unit);
    }
    return lines;
}

} // namespace qs
