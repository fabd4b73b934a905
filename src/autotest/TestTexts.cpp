#include "autotest/TestTexts.h"

#include "autotest/TestSteps.h"
#include "settings/SharedTexts.h"

namespace qs {

QString TestMessageText(TestMessage message, UiLanguage language) {
    switch (message) {
    case TestMessage::SaveFailed:
        return FileSaveFailedText(language);
    case TestMessage::Passed:
        return BilingualText{"测试通过！", "Pass the test!"}.in(language);
    case TestMessage::SerialMissing:
        return BilingualText{"请先输入被测件的序列号。", "Enter the unit's serial number first."}.in(
            language);
    case TestMessage::Failed:
        break;
    }
    return BilingualText{"测试失败！", "Fail the test!"}.in(language);
}

BilingualText TestGridHeader(int column) {
    static const BilingualText headers[TestColumnCount] = {
        {"步骤", "Step"},         {"设置电压", "Volt. Set"},  {"设置电流", "Curr. Set"},
        {"测量项", "Meas. Item"}, {"实际值", "Actual Value"}, {"最大值", "Max Value"},
        {"最小值", "Min Value"},  {"延时(S)", "Delay(S)"},    {"通过", "Pass"},
    };
    return column >= 0 && column < TestColumnCount ? headers[column] : BilingualText{"", ""};
}

QVector<int> TestGridWidths(UiLanguage language) {
    if (language == ChineseLanguage)
        return {30, 56, 56, 50, 56, 56, 56, 53, 53};
    return {30, 56, 56, 65, 73, 60, 60, 53, 53};
}

BilingualText TestAddRowText() {
    return {"增加行(&X)", "Add Row(&X)"};
}

BilingualText TestInsertRowText() {
    return {"插入行(&Y)", "Insert Row(&Y)"};
}

BilingualText TestDeleteRowText() {
    return {"删除行(&Z)", "Delete Row(&Z)"};
}

BilingualText SaveSchemeTitle() {
    return {"自动测试方案另存为", "Save Auto Test Scheme As"};
}

BilingualText OpenSchemeTitle() {
    return {"打开自动测试方案文件", "Open Auto Test Scheme File"};
}

QString SchemeFileFilter() {
    return QStringLiteral("Param files (*.Gng)");
}

QString SchemeNotOpenedText(UiLanguage language) {
    return BilingualText{"方案文件未打开：%1。\n%2\n测试表保持不变；请在结束后重新打开。",
                         "The scheme file was not opened: %1.\n%2\nThe test table was left as it was; "
                         "open the file again when it has ended."}
        .in(language);
}

namespace {

const NamedText Captions[] = {
    {"ButtonTestRun", {"运行", "Run"}},
    {"ButtonTestStop", {"停止", "Stop"}},
    {"LabelTestEditStepFrom", {"起始步骤", "Begin Step"}},
    {"LabelTestEditStepTo", {"截止步骤", "End Step"}},
    {"CheckRadioBoxTestSetV", {"设置电压", "Volt. set"}},
    {"CheckRadioBoxTestSetC", {"设置电流", "Curr. set"}},
    {"CheckRadioBoxTestDelay", {"延时", "Delay"}},
    {"ButtonTestBatchSet", {"设置", "Set"}},
    {"ButtonTestBatchClear", {"清除", "Clear"}},
    {"LabelTestStepTotal", {"测试步骤总数", "Total Steps"}},
    {"CheckRadioBoxTestType", {"测量项", "Meas. Item"}},
    {"CheckBoxTestStopAtFirstFail", {"首次不合格即停止", "Stop at the first failure"}},
    {"CheckRadioBoxTestMAX", {"最大值", "Max Value"}},
    {"CheckRadioBoxTestMIN", {"最小值", "Min Value"}},
    {"LabelTestDBName", {"保存的数据库名称", "Database Filename"}},
    {"ButtonTestStep", {"单步", "Step"}},
    {"ButtonTestClearRealValue", {"清除实测", "Clear Result"}},
    {"ButtonTestOpenTestTable", {"打开方案", "Open Scheme"}},
    {"ButtonTestSaveTestTable", {"保存方案", "Save Scheme"}},
    {"ButtonTestReportManage", {"报表操作", "Show Report"}},
    {"LabelTestSetVTo", {" ～", " ~"}},
    {"LabelTestSetCTo", {" ～", " ~"}},
    {"LabelTestMAXTo", {" ～", " ~"}},
    {"LabelTestMINTo", {" ～", " ~"}},
    {"LabelTestSerialNo", {"序列号", "Serial No."}},
    {"LabelTestOperator", {"操作员", "Operator"}},
    {"CheckBoxTestSerialRequired", {"必须输入序列号", "Serial number required"}},
};

const NamedText AccessibleNames[] = {
    {"PanelTestSetMain", {"测试表", "Test table"}},
    {"AdvStringGridTest", {"测试步骤表", "Test steps"}},
    {"bsComboBoxTestGrdEditStepType", {"测量项", "Measured item"}},
    {"bsComboBoxTestStepTotal", {"测试步骤总数", "Total steps"}},
    {"bsComboBoxTestStepFrom", {"起始步骤", "Begin step"}},
    {"bsComboBoxTestStepTo", {"截止步骤", "End step"}},
    {"iAnalogTestSetVFrom", {"起始电压", "Voltage from"}},
    {"iAnalogTestSetVTo", {"截止电压", "Voltage to"}},
    {"iAnalogTestSetCFrom", {"起始电流", "Current from"}},
    {"iAnalogTestSetCTo", {"截止电流", "Current to"}},
    {"bsComboBoxTestStepType", {"批量测量项", "Batch measured item"}},
    {"iAnalogTestMAXFrom", {"起始最大值", "Maximum from"}},
    {"iAnalogTestMAXTo", {"截止最大值", "Maximum to"}},
    {"iAnalogTestMINFrom", {"起始最小值", "Minimum from"}},
    {"iAnalogTestMINTo", {"截止最小值", "Minimum to"}},
    {"iAnalogTestDelay", {"步骤延时", "Step delay"}},
    {"EditTestDBName", {"保存的数据库名称", "Database filename"}},
    {"PanelTestRunMain", {"测试运行", "Test run"}},
    {"EditTestSerialNo", {"序列号", "Serial No."}},
    {"EditTestOperator", {"操作员", "Operator"}},
};

BilingualText verdictWord(bool passed) {
    return passed ? BilingualText{"合格", "PASS"} : BilingualText{"不合格", "FAIL"};
}

} // namespace

BilingualText MeasuredItemHint(int index) {
    switch (index) {
    case 1:
        return {"C：输出电流 (A)", "C: output current (A)"};
    case 2:
        return {"P：功率 = 电压 × 电流 (W)", "P: power = voltage × current (W)"};
    case 3:
        return {"D：DVM输入电压 (V)", "D: DVM input (V)"};
    default:
        return {"V：输出电压 (V)", "V: output voltage (V)"};
    }
}

NamedTexts TestPageCaptions() {
    return Captions;
}

NamedTexts TestPageAccessibleNames() {
    return AccessibleNames;
}

QString VerdictBannerText(bool passed, UiLanguage language) {
    return (passed ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 ")) +
           verdictWord(passed).in(language);
}

QString VerdictAccessibleName(bool passed, UiLanguage language) {
    return BilingualText{"判定：%1", "Verdict: %1"}.in(language).arg(verdictWord(passed).in(language));
}

} // namespace qs
