/*
 * Supplies the test page's bilingual texts: run messages, grid headers and column widths, popup
 * and dialog captions, and the controls' captions and accessible names keyed by object name. It
 * also holds the verdict banner and screen texts and the lock's refusal and admission messages.
 * Most functions return a BilingualText so the caller picks the language. Others resolve the
 * language here, and several leave %1 or %2 placeholders for the caller to fill with arg().
 */
#include "autotest/TestTexts.h"

#include "autotest/TestSteps.h"
#include "autotest/TestVerdict.h"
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
    // Failed breaks out to the fail text after the switch, so every path returns a string,
    // including a value outside the enumerators.
    case TestMessage::Failed:
        break;
    }
    return BilingualText{"测试失败！", "Fail the test!"}.in(language);
}

BilingualText TestGridHeader(int column) {
    // One header per grid column in the grid's left-to-right order; the array length is
    // TestColumnCount.
    static const BilingualText headers[TestColumnCount] = {
        {"步骤", "Step"},         {"设置电压", "Volt. Set"},  {"设置电流", "Curr. Set"},
        {"测量项", "Meas. Item"}, {"实际值", "Actual Value"}, {"最大值", "Max Value"},
        {"最小值", "Min Value"},  {"延时(S)", "Delay(S)"},    {"通过", "Pass"},
    };
    // A column outside 0..TestColumnCount-1 gets an empty pair rather than reading past the array.
    return column >= 0 && column < TestColumnCount ? headers[column] : BilingualText{"", ""};
}

QVector<int> TestGridWidths(UiLanguage language) {
    // Nine widths, one per header. The Chinese set is narrower in the measured-item, actual, max
    // and min columns, whose English headers are longer.
    if (language == ChineseLanguage)
        return {30, 56, 56, 50, 56, 56, 56, 53, 53};
    return {30, 56, 56, 65, 73, 60, 60, 53, 53};
}

BilingualText TestAddRowText() {
    // In a Qt caption, & marks the following letter as the keyboard mnemonic, so these items
    // answer to X, Y and Z.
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
    // Scheme files are picked by the .Gng extension.
    return QStringLiteral("Param files (*.Gng)");
}

QString SchemeNotOpenedText(UiLanguage language) {
    // Both placeholders are left open here; the caller fills %1 and %2 after choosing the
    // language.
    return BilingualText{"方案文件未打开：%1。\n%2\n测试表保持不变；请在结束后重新打开。",
                         "The scheme file was not opened: %1.\n%2\nThe test table was left as it was; "
                         "open the file again when it has ended."}
        .in(language);
}

namespace {

// Each entry pairs a control's object name with its caption; the ' ～' and ' ~' entries are the
// range separators between From and To fields.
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
    {"LabelTestStepRetries", {"重试次数", "Retries"}},
    {"CheckBoxTestVerdictScreen", {"大字结果屏", "Verdict screen"}},
    {"CheckBoxTestVerdictBox", {"结果提示框", "Verdict box"}},
    {"ButtonTestLock", {"锁定", "Lock"}},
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

// Accessible names for controls whose caption alone would not say what they hold, such as the From
// and To fields of each batch range.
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
    {"SpinBoxTestStepRetries", {"当前步骤的重试次数", "Retries of the current step"}},
};

} // namespace

BilingualText MeasuredItemHint(int index) {
    // Index 0 and any index not listed fall to the default, so an unknown item is described as
    // voltage.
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
    // The check or cross goes before the word so the banner does not rely on colour alone.
    return (passed ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 ")) +
           VerdictWord(passed).in(language);
}

QString VerdictAccessibleName(bool passed, UiLanguage language) {
    // The template is resolved to one language before arg(), so the word and its frame never mix
    // languages.
    return BilingualText{"判定：%1", "Verdict: %1"}.in(language).arg(VerdictWord(passed).in(language));
}

BilingualText VerdictScreenHint() {
    return {"扫描下一件，或按回车键继续", "Scan the next unit, or press Enter to go on"};
}

BilingualText TestLockButtonText(bool locked) {
    // The button names the action it will take: a locked scheme shows Unlock.
    return locked ? BilingualText{"解锁", "Unlock"} : BilingualText{"锁定", "Lock"};
}

BilingualText LockedTableHint() {
    // %1 is left for the caller to fill with the digest.
    return {"已锁定的测试表摘要：%1", "Digest of the locked table: %1"};
}

QString SchemeLockedText(UiLanguage language) {
    return BilingualText{"测试方案已锁定：可以运行，但不能修改、打开或保存方案。",
                         "The test scheme is locked: it can run, but it cannot be edited, opened or saved."}
        .in(language);
}

QString LockRefusalText(LockRefusal refusal, const QString& keptIn, UiLanguage language) {
    switch (refusal) {
    // No refusal gives an empty string rather than a message.
    case LockRefusal::None:
        return QString();
    case LockRefusal::EmptyPassword:
        return BilingualText{"密码不能为空；方案未锁定。",
                             "The password must not be empty; the scheme was not locked."}
            .in(language);
    case LockRefusal::PasswordsDiffer:
        return BilingualText{"两次输入的密码不一致；方案未锁定。",
                             "The two passwords differ; the scheme was not locked."}
            .in(language);
    case LockRefusal::WrongPassword:
        return BilingualText{"密码错误；方案仍然锁定。", "Wrong password; the scheme stays locked."}.in(
            language);
    case LockRefusal::AlreadyLocked:
        // A lock attempt on an already locked scheme reuses the general locked-scheme message.
        return SchemeLockedText(language);
    case LockRefusal::NotLocked:
        return BilingualText{"方案没有锁定。", "The scheme is not locked."}.in(language);
    // NotSaved breaks to the final return, which also catches any unlisted value. It is the only
    // case that fills %1 with keptIn.
    case LockRefusal::NotSaved:
        break;
    }
    return BilingualText{"无法写入 %1；锁定状态未改变。",
                         "%1 cannot be written; the lock was left as it was."}
        .in(language)
        .arg(keptIn);
}

QString SchemeAdmissionText(SchemeAdmission admission, UiLanguage language) {
    // Only LockDoesNotMatch gets the "scheme is locked" wording. Every other admission value gets
    // the "locked table stays" text, and %1 is left open in both.
    if (admission == SchemeAdmission::LockDoesNotMatch)
        return BilingualText{"%1 中的测试表与其锁定记录不符，未被采用；方案已锁定。",
                             "The test table in %1 is not the one its lock was made for: it was not taken, "
                             "and the scheme is locked."}
            .in(language);
    return BilingualText{"%1 中的测试表不是锁定的测试表，未被采用；锁定的测试表保持不变。",
                         "The test table in %1 is not the locked one: it was not taken, and the locked table "
                         "stays."}
        .in(language);
}

} // namespace qs
