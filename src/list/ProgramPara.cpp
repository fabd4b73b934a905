#include "list/ProgramPara.h"

#include "settings/IniFile.h"
#include "settings/SystemPara.h"

namespace qs {

namespace {
const QString Section = QStringLiteral("ProgramPara");
constexpr const char* GridKeys[4] = {"GrdFileNumStr", "GrdV", "GrdC", "GrdW"};

QString gridKey(int column, int row) {
    return QLatin1String(GridKeys[column]) + QString::number(row);
}
} // namespace

ProgramParaRecord ReadProgramParaRecord(const IniFile& ini, const DecimalSeparators& separators) {
    // Every key defaults to the record's own initial value.
    ProgramParaRecord r;
    auto integer = [&](const char* key, int& value) {
        value = ini.readInteger(Section, QLatin1String(key), value);
    };
    auto flag = [&](const char* key, bool& value) {
        value = ini.readInteger(Section, QLatin1String(key), value ? 1 : 0) != 0;
    };
    auto number = [&](const char* key, double& value) {
        value = ReadSettingsNumber(ini, Section, QLatin1String(key), value, separators);
    };
    integer("ListAreaIndex", r.ListAreaIndex);
    integer("EditFileNumIndex", r.EditFileNumIndex);
    integer("EditStepFromIndex", r.EditStepFromIndex);
    integer("EditStepToIndex", r.EditStepToIndex);
    flag("CheckSetV", r.CheckSetV);
    number("SetVFrom", r.SetVFrom);
    number("SetVTo", r.SetVTo);
    flag("CheckSetC", r.CheckSetC);
    number("SetCFrom", r.SetCFrom);
    number("SetCTo", r.SetCTo);
    flag("CheckDelay", r.CheckDelay);
    number("DelayTime", r.DelayTime);
    integer("RunListModeIndex", r.RunListModeIndex);
    integer("RunFileNumIndex", r.RunFileNumIndex);
    integer("RunFileStepCountIndex", r.RunFileStepCountIndex);
    for (int row = 1; row <= ListArea::TotalSteps; ++row) {
        for (int column = 0; column < 4; ++column)
            r.rows[row - 1][column] = ConvertSettingsSeparator(
                ini.readString(Section, gridKey(column, row), QString()), separators);
    }
    return r;
}

void WriteProgramParaRecord(IniFile& ini, const ProgramParaRecord& r, const QString& systemSeparator) {
    auto integer = [&](const char* key, int value) { ini.writeInteger(Section, QLatin1String(key), value); };
    auto number = [&](const char* key, double value) {
        ini.writeString(Section, QLatin1String(key), FormatGeneralNumber(value, systemSeparator));
    };
    integer("ListAreaIndex", r.ListAreaIndex);
    integer("EditFileNumIndex", r.EditFileNumIndex);
    integer("EditStepFromIndex", r.EditStepFromIndex);
    integer("EditStepToIndex", r.EditStepToIndex);
    integer("CheckSetV", r.CheckSetV ? 1 : 0);
    number("SetVFrom", r.SetVFrom);
    number("SetVTo", r.SetVTo);
    integer("CheckSetC", r.CheckSetC ? 1 : 0);
    number("SetCFrom", r.SetCFrom);
    number("SetCTo", r.SetCTo);
    integer("CheckDelay", r.CheckDelay ? 1 : 0);
    number("DelayTime", r.DelayTime);
    integer("RunListModeIndex", r.RunListModeIndex);
    integer("RunFileNumIndex", r.RunFileNumIndex);
    integer("RunFileStepCountIndex", r.RunFileStepCountIndex);
    for (int row = 1; row <= ListArea::TotalSteps; ++row) {
        for (int column = 0; column < 4; ++column)
            ini.writeString(Section, gridKey(column, row), r.rows.value(row - 1)[column]);
    }
}

} // namespace qs
