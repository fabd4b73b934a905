#include "list/ProgramPara.h"

#include "settings/IniSection.h"

namespace qs {

namespace {
const QString Section = QStringLiteral("ProgramPara");
constexpr const char* GridKeys[4] = {"GrdFileNumStr", "GrdV", "GrdC", "GrdW"};

// Every key of the section, in the file's order: the grid keys after the others.
template <typename Keys, typename Record> void programParaKeys(Keys& keys, Record& r) {
    keys.integer("ListAreaIndex", r.ListAreaIndex);
    keys.integer("EditFileNumIndex", r.EditFileNumIndex);
    BatchInputKeys(keys, r.batch);
    keys.integer("RunListModeIndex", r.RunListModeIndex);
    keys.integer("RunFileNumIndex", r.RunFileNumIndex);
    keys.integer("RunFileStepCountIndex", r.RunFileStepCountIndex);
    for (int row = 1; row <= ListArea::TotalSteps; ++row) {
        for (int column = 0; column < 4; ++column)
            keys.cell(QLatin1String(GridKeys[column]) + QString::number(row), r.rows[row - 1][column]);
    }
}
} // namespace

ProgramParaRecord ReadProgramParaRecord(const IniFile& ini, const DecimalSeparators& separators) {
    // Every key defaults to the record's own initial value.
    ProgramParaRecord r;
    IniSectionReader reader(ini, Section, separators);
    programParaKeys(reader, r);
    return r;
}

void WriteProgramParaRecord(IniFile& ini, const ProgramParaRecord& r, const QString& systemSeparator) {
    IniSectionWriter writer(ini, Section, systemSeparator);
    programParaKeys(writer, r);
}

} // namespace qs
