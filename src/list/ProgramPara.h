#pragma once

#include "list/ListSteps.h"
#include "settings/NumberText.h"

#include <QString>
#include <QVector>

#include <array>

namespace qs {

class IniFile;

// The LIST page as stored in section ProgramPara: selections, batch inputs and the 200 rows.
struct ProgramParaRecord {
    int ListAreaIndex = 0;
    int EditFileNumIndex = 0;
    BatchInputsRecord batch;
    // 0, 1, 2 select run option 1, 2, 3; other values leave the options alone.
    int RunListModeIndex = 0;
    int RunFileNumIndex = 0;
    int RunFileStepCountIndex = 199;
    // Columns 1..4 (file number, volts, amperes, width) of rows 1..200, as the cells hold them.
    using RowTexts = std::array<QString, 4>;
    QVector<RowTexts> rows = QVector<RowTexts>(ListArea::TotalSteps);
};

// Missing keys take the defaults above; cell texts get the current decimal separator.
ProgramParaRecord ReadProgramParaRecord(const IniFile& ini, const DecimalSeparators& separators);
// Writes every key (the grid keys after the others); the caller saves the file once.
void WriteProgramParaRecord(IniFile& ini, const ProgramParaRecord& record, const QString& systemSeparator);

} // namespace qs
