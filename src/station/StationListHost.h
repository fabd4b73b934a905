#pragma once

#include "list/ListPageHost.h"
#include "list/ProgramPara.h"

namespace qs {

// The LIST table as the settings file keeps it, played without a window: the run selection is
// file `fileNumber` of the stored area, continuous (or looping, when the settings say so).
class StationListHost : public ListPageHost {
public:
    StationListHost(const ProgramParaRecord& table, const DecimalSeparators& separators, int fileNumber);

    // How many files the stored area mode holds.
    int fileCount() const;

    ListRunSelection runSelection() const override;
    ListStepValues stepValues(int row) const override;
    int currentRow() const override { return m_row; }
    void showRow(int row) override { m_row = row; }
    void lockWindow(SupplyActivity::Token, ActivityKind) override {}
    void setGauge(SupplyActivity::Token, ActivityKind, bool, double) override {}
    void showSetPoint(double, double) override {}

private:
    ProgramParaRecord m_table;
    DecimalSeparators m_separators;
    int m_fileNumber;
    int m_row = 0;
};

} // namespace qs
