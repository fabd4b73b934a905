#pragma once

#include "autotest/TestSteps.h"
#include "results/ResultDatabase.h"
#include "settings/NumberText.h"

#include <QString>
#include <QVector>

#include <array>

namespace qs {

class IniFile;

// The test page as stored in section TestPara of the settings file or of a scheme file.
struct TestParaRecord {
    int TestStepTotalIndex = 0;
    BatchInputsRecord batch;
    bool CheckTestType = true;
    int TestTypeIndex = 0;
    bool CheckMAX = true;
    double MAXFrom = 1;
    double MAXTo = 1;
    bool CheckMIN = true;
    double MINFrom = 0;
    double MINTo = 0;
    QString TestDBName = DefaultTestDBName();
    // Columns 1, 2, 3, 5, 6, 7 of the step rows, as the cells hold them; the results are never
    // stored. One entry per step, TestStepTotalIndex + 1 of them.
    using RowTexts = std::array<QString, 6>;
    QVector<RowTexts> rows;
    // A run ends at its first failed step; after the grid keys, so older files read as before.
    bool StopAtFirstFail = false;
    // Retries of each step (0..5), one per row; keys GrdRetry_<step> after the grid keys.
    QVector<int> retries;
};

// The table columns a row of the record holds, in its order.
constexpr int TestParaColumns[6] = {TestColVolt, TestColCurr, TestColItem,
                                    TestColMax,  TestColMin,  TestColDelay};

// Who tests, and with what, as the program's settings file keeps them in section TestPara. A
// scheme file carries the table only: opening one must not change the operator.
struct TestBenchRecord {
    QString Operator;
    bool SerialRequired = false;
    // The file name (no folder) of the scheme last opened or saved.
    QString SchemeName;
    // After a run: the large verdict over the window (TestVerdictScreen), and the message box
    // with the verdict (TestVerdictBox), which a scanner bench turns off.
    bool VerdictScreen = false;
    bool VerdictBox = true;
};

TestBenchRecord ReadTestBenchRecord(const IniFile& ini);
void WriteTestBenchRecord(IniFile& ini, const TestBenchRecord& record);

// Missing keys take the defaults above; cell texts get the current decimal separator. The step
// total is kept within 1..200.
TestParaRecord ReadTestParaRecord(const IniFile& ini, const DecimalSeparators& separators);
// Writes every key in the file's order (the grid keys last); the caller saves the file once.
void WriteTestParaRecord(IniFile& ini, const TestParaRecord& record, const QString& systemSeparator);

} // namespace qs
