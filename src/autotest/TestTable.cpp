/*
 * Holds a run's steps and what it found for each, addressed by rows 1..n. It is built either from
 * grid cell texts or from a stored record, whose columns are first spread onto grid positions, and
 * then takes the record's stop-at-first-fail flag and per-step retries. Results always have one
 * slot per step: construction and clearResults size them to m_steps. setResult drops rows outside
 * 1..n, while the readers give empty values for them.
 */
#include "autotest/TestTable.h"

#include "autotest/TestPara.h"

namespace qs {

// m_steps is declared before m_results, so it is already filled when m_results is sized from it
// here.
TestTable::TestTable(QVector<TestStepValues> steps) : m_steps(std::move(steps)), m_results(m_steps.size()) {}

TestTable TestTable::FromCells(const QVector<QStringList>& rows, const DecimalSeparators& separators) {
    QVector<TestStepValues> steps;
    steps.reserve(rows.size());
    for (const QStringList& cells : rows)
        steps << ParseTestStep(cells, separators);
    return TestTable(std::move(steps));
}

TestTable TestTable::FromRecord(const TestParaRecord& record, const DecimalSeparators& separators) {
    QVector<QStringList> rows;
    rows.reserve(record.rows.size());
    for (const TestParaRecord::RowTexts& stored : record.rows) {
        QStringList cells(TestColumnCount);
        for (int i = 0; i < int(stored.size()); ++i)
            cells[TestParaColumns[i]] = stored[i];
        rows << cells;
    }
    TestTable table = FromCells(rows, separators);
    // These are set after parsing because FromCells builds steps from cell texts alone.
    table.setStopAtFirstFail(record.StopAtFirstFail);
    table.setRetries(record.retries);
    return table;
}

void TestTable::setRetries(const QVector<int>& retries) {
    for (int i = 0; i < m_steps.size(); ++i)
        m_steps[i].retries = qBound(0, retries.value(i), MaxTestRetries);
}

TestStepValues TestTable::step(int row) const {
    // Row 0 or n+1 maps outside the vector, and value() then returns a default-constructed step.
    return m_steps.value(row - 1);
}

QString TestTable::actual(int row) const {
    return m_results.value(row - 1).actual;
}

QString TestTable::verdict(int row) const {
    return m_results.value(row - 1).verdict;
}

void TestTable::setResult(int row, const QString& actual, const QString& verdict) {
    if (row < 1 || row > m_results.size())
        return;
    m_results[row - 1] = Result{actual, verdict};
}

void TestTable::clearResults() {
    m_results = QVector<Result>(m_steps.size());
}

QString TestTable::digest() const {
    return TestStepsDigest(m_steps);
}

} // namespace qs
