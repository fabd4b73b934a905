#include "station/StationListHost.h"

#include <QtGlobal>

namespace qs {

namespace {
constexpr int ContinuousOption = 2;
constexpr int LoopOption = 3;
} // namespace

StationListHost::StationListHost(const ProgramParaRecord& table, const DecimalSeparators& separators,
                                 int fileNumber)
    : m_table(table), m_separators(separators), m_fileNumber(fileNumber) {}

int StationListHost::fileCount() const {
    return ListArea::FileCount(m_table.ListAreaIndex);
}

ListRunSelection StationListHost::runSelection() const {
    ListRunSelection s;
    s.fileCount = fileCount();
    s.runFileIndex = m_fileNumber - 1;
    s.runFileNumber = m_fileNumber;
    // The run panel offers 2..S steps; what it stored is cut to what a file of the area holds.
    s.stepCount = qBound(2, m_table.RunFileStepCountIndex + 2, ListArea::StepsPerFile(m_table.ListAreaIndex));
    s.runOption = m_table.RunListModeIndex == 2 ? LoopOption : ContinuousOption;
    return s;
}

ListStepValues StationListHost::stepValues(int row) const {
    if (row < 1 || row > m_table.rows.size())
        return {};
    const ProgramParaRecord::RowTexts& cells = m_table.rows[row - 1];
    // Columns 1..4: file number, volts, amperes, width.
    return ParseListStep(cells[1], cells[2], cells[3], m_separators);
}

} // namespace qs
