#include "list/ProgramPara.h"

#include "settings/IniFile.h"

namespace qs {

namespace {
const QString Section = QStringLiteral("ProgramPara");
constexpr const char* GridKeys[4] = {"GrdFileNumStr", "GrdV", "GrdC", "GrdW"};

QString gridKey(int column, int row) {
    return QLatin1String(GridKeys[column]) + QString::number(row);
}
} // namespace

ProgramParaRecord ReadProgramParaRecord(const IniFile& ini, const DecimalSeparators& separators) {
    ProgramParaRecord r;
    auto integer = [&](const char* key, int def) {
        return ini.readInteger(Section, QLatin1String(key), def);
    };
    auto number = [&](const char* key, const char* def) {
        return ParseSettingsNumber(ini.readString(Section, QLatin1String(key), QLatin1String(def)),
                                   separators);
    };
    r.ListAreaIndex = integer("ListAreaIndex", 0);
    r.EditFileNumIndex = integer("EditFileNumIndex", 0);
    r.EditStepFromIndex = integer("EditStepFromIndex", 0);
    r.EditStepToIndex = integer("EditStepToIndex", 0);
    r.CheckSetV = integer("CheckSetV", 1) != 0;
    r.SetVFrom = number("SetVFrom", "5");
    r.SetVTo = number("SetVTo", "5");
    r.CheckSetC = integer("CheckSetC", 1) != 0;
    r.SetCFrom = number("SetCFrom", "1");
    r.SetCTo = number("SetCTo", "1");
    r.CheckDelay = integer("CheckDelay", 1) != 0;
    r.DelayTime = number("DelayTime", "1");
    r.RunListModeIndex = integer("RunListModeIndex", 0);
    r.RunFileNumIndex = integer("RunFileNumIndex", 0);
    r.RunFileStepCountIndex = integer("RunFileStepCountIndex", 199);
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
