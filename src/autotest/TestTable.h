#pragma once

#include "autotest/TestSteps.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

struct TestParaRecord;

// The steps a run judges and what it found for each. The page's grid is one view of it; a
// station without a screen has none. Rows are 1..n.
class TestTable {
public:
    TestTable() = default;
    explicit TestTable(QVector<TestStepValues> steps);
    // From cell texts, each row's texts from column 0 (as the grid shows them).
    static TestTable FromCells(const QVector<QStringList>& rows, const DecimalSeparators& separators);
    // From the rows a settings or scheme file stores.
    static TestTable FromRecord(const TestParaRecord& record, const DecimalSeparators& separators);

    int stepCount() const { return int(m_steps.size()); }
    bool isEmpty() const { return m_steps.isEmpty(); }
    // Rows outside 1..n read as an empty step.
    TestStepValues step(int row) const;
    QString actual(int row) const;
    QString verdict(int row) const;
    void setResult(int row, const QString& actual, const QString& verdict);
    void clearResults();
    // Whether a run ends at its first failed step.
    bool stopAtFirstFail() const { return m_stopAtFirstFail; }
    void setStopAtFirstFail(bool stop) { m_stopAtFirstFail = stop; }
    // Retries of each step, row 1 first; rows without one keep 0.
    void setRetries(const QVector<int>& retries);
    // What every record names as the table the unit was judged against.
    QString digest() const;

private:
    struct Result {
        QString actual;
        QString verdict;
    };
    QVector<TestStepValues> m_steps;
    QVector<Result> m_results;
    bool m_stopAtFirstFail = false;
};

} // namespace qs
