#include "app/MainFormTexts.h"

namespace qs {

const QVector<NamedText>& MainFormCaptions() {
    static const QVector<NamedText> texts = {
        {"LabelVoltageRealValue", {"实际值", "Actual Value"}},
        {"LabelCurrentRealValue", {"实际值", "Actual Value"}},
        {"LabelVoltageSetValue", {"设置值", "Setting Value"}},
        {"LabelCurrentSetValue", {"设置值", "Setting Value"}},
        {"LabelVoltageNotice",
         {"注意：你可以通过鼠标滚动及方向键或翻页键来设置值",
          "Use the mouse wheel, arrow keys or Page Up/Down to change the setting value"}},
        {"LabelCurrentNotice",
         {"注意：你可以通过鼠标滚动及方向键或翻页键来设置值",
          "Use the mouse wheel, arrow keys or Page Up/Down to change the setting value"}},
        {"LabelRemoteStateON", {"PC 控制", "PC Control"}},
        {"LabelRemoteStateOFF", {"面板控制", "Panel Control"}},
        {"LabelOutputStateON", {"输出打开", "Output ON"}},
        {"LabelOutputStateOFF", {"输出关闭", "Output OFF"}},
        {"LabelSenseStateON", {"远程量测", "Remote Meas. ON"}},
        {"LabelSenseStateOFF", {"本地量测", "Remote Meas. OFF"}},
        {"LabelRecordState", {"记录", "Record"}},
        {"LabelPCControlNotice",
         {" 所有控制必须在PC控制模式下进行", " All control options must be on PC control mode"}},
        {"LabelPowerRealValue", {"功率值", "Power Value"}},
        {"LabelKnobVoltage", {"电压", "VOLTAGE"}},
        {"LabelKnobCurrent", {"电流", "CURRENT"}},
        {"LabelSelectPage1", {"快速设置", "QuickSet"}},
        {"LabelSelectPage2", {"程序", "Program"}},
        {"LabelSelectPage3", {"自动测试", "AutoTest"}},
        {"LabelHotKey", {"热键", "HotKey"}},
        {"LabelVoltageSweep", {"电压扫描", "Voltage Sweep"}},
        {"bsLabelVoltageSweepStart", {"开始值", "Begin Value"}},
        {"bsLabelVoltageSweepStop", {"停止值", "End Value"}},
        {"bsLabelVoltageSweepStep", {"电压步进", "Step Value"}},
        {"bsLabelVoltageSweepDelay", {"延时", "Delay"}},
        {"ButtonVoltageRun", {"运行", "Run"}},
        {"ButtonProgramRun", {"运行", "Run"}},
        {"ButtonTestRun", {"运行", "Run"}},
        {"ButtonVoltageStop", {"停止", "Stop"}},
        {"ButtonProgramStop", {"停止", "Stop"}},
        {"ButtonTestStop", {"停止", "Stop"}},
        {"bsLabelVoltageSweepStepCount", {"所有步骤", "All Steps"}},
        {"bsLabelVoltageSweepStepNow", {"当前步骤", "Current Step"}},
        {"bsLabelVoltageSweepVoltageStepNow", {"当前电压", "Current Voltage"}},
        {"LabelCustomSetValue", {"设置值", "Set Value"}},
        {"RadioButtonCustomSetValueVoltage", {"设置电压", "Set Voltage"}},
        {"RadioButtonCustomSetValueCurrent", {"设置电流", "Set Current"}},
        {"ButtonCustomSetValue4", {"取消", "ESC"}},
        {"ButtonCustomSetValueAffirm", {"设置", "Enter"}},
        {"LabelProgramListMode", {"区域划分模式", "Area Mode"}},
        {"LabelProgramEditFileNum", {"编辑文件号", "Edit File No."}},
        {"LabelProgramEditStepFrom", {"起始步骤", "Begin Step"}},
        {"LabelTestEditStepFrom", {"起始步骤", "Begin Step"}},
        {"LabelProgramEditStepTo", {"截止步骤", "End Step"}},
        {"LabelTestEditStepTo", {"截止步骤", "End Step"}},
        {"CheckRadioBoxProgramSetV", {"设置电压", "Volt. set"}},
        {"CheckRadioBoxTestSetV", {"设置电压", "Volt. set"}},
        {"CheckRadioBoxProgramSetC", {"设置电流", "Curr. set"}},
        {"CheckRadioBoxTestSetC", {"设置电流", "Curr. set"}},
        {"CheckRadioBoxProgramDelay", {"延时", "Delay"}},
        {"CheckRadioBoxTestDelay", {"延时", "Delay"}},
        {"ButtonProgramBatchSet", {"设置", "Set"}},
        {"ButtonTestBatchSet", {"设置", "Set"}},
        {"ButtonProgramBatchClear", {"清除", "Clear"}},
        {"ButtonTestBatchClear", {"清除", "Clear"}},
        {"LabelProgramRunTimes", {"工作模式", "Work Mode"}},
        {"RadioButtonProgramRunOption1", {"单步", "Step"}},
        {"RadioButtonProgramRunOption2", {"连续", "Continuous"}},
        {"RadioButtonProgramRunOption3", {"循环", "Loop"}},
        {"LabelProgramRunFileNum", {"操作文件号", "Operate File No."}},
        {"LabelProgramRunFileStepCount", {"文件步数", "File Steps"}},
        {"ButtonProgramSetAreaMode", {"设置区域模式", "Set Area Mode"}},
        {"ButtonProgramDownloadFile", {"下载文件到电源", "Download File"}},
        {"LabelTestStepTotal", {"测试步骤总数", "Total Steps"}},
        {"CheckRadioBoxTestType", {"测量项", "Meas. Item"}},
        {"CheckRadioBoxTestMAX", {"最大值", "Max Value"}},
        {"CheckRadioBoxTestMIN", {"最小值", "Min Value"}},
        {"LabelTestDBName", {"保存的数据库名称", "Database Filename"}},
        {"ButtonTestStep", {"单步", "Step"}},
        {"ButtonTestClearRealValue", {"清除实测", "Clear Result"}},
        {"ButtonTestOpenTestTable", {"打开方案", "Open Scheme"}},
        {"ButtonTestSaveTestTable", {"保存方案", "Save Scheme"}},
        {"ButtonTestReportManage", {"报表操作", "Show Report"}},
        {"LabelProgramSetVTo", {" ～", " ~"}},
        {"LabelProgramSetCTo", {" ～", " ~"}},
        {"LabelTestSetVTo", {" ～", " ~"}},
        {"LabelTestSetCTo", {" ～", " ~"}},
        {"LabelTestMAXTo", {" ～", " ~"}},
        {"LabelTestMINTo", {" ～", " ~"}},
        // The words on the four picture buttons at the top, beside their pictures.
        {"ImageButtonSystemConfig", {"系统配置", "Config"}},
        {"ImageButtonSystemSave", {"保存配置", "Save"}},
        {"ImageButtonSystemOpen", {"打开配置", "Open"}},
        {"ImageButtonSystemHelp", {"帮助", "Help"}},
    };
    return texts;
}

const QVector<NamedText>& MainFormAccessibleNames() {
    static const QVector<NamedText> names = {
        {"iPlotPower", {"电压电流功率曲线图", "Voltage, current and power plot"}},
        {"iKnobVoltage", {"电压设置旋钮", "Voltage setting knob"}},
        {"iKnobCurrent", {"电流设置旋钮", "Current setting knob"}},
        {"iAnalogVoltageRealValue", {"电压实际值", "Actual voltage"}},
        {"iAnalogVoltageSetValue", {"电压设置值", "Voltage setting"}},
        {"iAnalogCurrentRealValue", {"电流实际值", "Actual current"}},
        {"iAnalogCurrentSetValue", {"电流设置值", "Current setting"}},
        {"iAnalogPowerRealValue", {"功率值", "Power"}},
        {"iAnalogDVMVoltageValue", {"DVM 电压", "DVM voltage"}},
        {"ImageRemoteState", {"PC 控制开关", "PC control switch"}},
        {"ImageOutputState", {"输出开关", "Output switch"}},
        {"ImageSenseState", {"远程量测开关", "Remote sense switch"}},
        {"ImageRecordState",
         {"记录开关（右键：记录设置）", "Record switch (context menu: recorder settings)"}},
        {"iLedTX", {"发送指示灯", "Transmit indicator"}},
        {"iLedRX", {"接收指示灯", "Receive indicator"}},
        {"ImageButtonSystemConfig", {"系统配置", "System configuration"}},
        {"ImageButtonSystemSave", {"保存配置", "Save configuration"}},
        {"ImageButtonSystemOpen", {"打开配置", "Open configuration"}},
        {"ImageButtonSystemHelp", {"帮助", "Help"}},
        {"PanelHotKeyMain", {"热键", "Hot keys"}},
        {"PanelVoltageSweepMain", {"电压扫描", "Voltage sweep"}},
        {"iAnalogVoltageSweepStart", {"扫描开始电压", "Sweep begin voltage"}},
        {"iAnalogVoltageSweepStop", {"扫描停止电压", "Sweep end voltage"}},
        {"iAnalogVoltageSweepStep", {"扫描电压步进", "Sweep voltage step"}},
        {"iAnalogVoltageSweepDelay", {"扫描步进延时", "Sweep step time"}},
        {"iAnalogVoltageSweepStepNow", {"当前扫描电压", "Current sweep voltage"}},
        {"PanelCustomSetValueMain", {"数字键盘", "Numeric keypad"}},
        {"iAnalogCustomSetValue", {"键盘设置值", "Keypad set value"}},
        {"PanelProgramSetMain", {"列表编辑", "List editing"}},
        {"AdvStringGridProgram", {"列表步骤表", "List steps"}},
        {"bsComboBoxProgramListArea", {"区域划分模式", "Area mode"}},
        {"bsComboBoxProgramFileNum", {"编辑文件号", "Edit file number"}},
        {"bsComboBoxProgramStepFrom", {"起始步骤", "Begin step"}},
        {"bsComboBoxProgramStepTo", {"截止步骤", "End step"}},
        {"iAnalogProgramSetVFrom", {"起始电压", "Voltage from"}},
        {"iAnalogProgramSetVTo", {"截止电压", "Voltage to"}},
        {"iAnalogProgramSetCFrom", {"起始电流", "Current from"}},
        {"iAnalogProgramSetCTo", {"截止电流", "Current to"}},
        {"iAnalogProgramDelay", {"步骤延时", "Step time"}},
        {"PanelProgramRunMain", {"列表运行", "List run"}},
        {"PanelProgramRunOption", {"工作模式", "Work mode"}},
        {"bsComboBoxProgramRunFileNum", {"操作文件号", "Operate file number"}},
        {"bsComboBoxProgramRunFileStepCount", {"文件步数", "File steps"}},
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
        {"PanelProgramRunGuage", {"进度", "Progress"}},
    };
    return names;
}

QString ResultsWaitingText(UiLanguage language) {
    return BilingualText{"待上传结果：%1", "Results waiting: %1"}.in(language);
}

QString RemoteClientsText(UiLanguage language) {
    return BilingualText{"远程：%1", "Remote: %1"}.in(language);
}

QString RecordingStatusText(UiLanguage language) {
    return BilingualText{"记录中：%1（%2）", "Recording: %1 (%2)"}.in(language);
}

QString RecordingFailedText(UiLanguage language) {
    return BilingualText{"无法写入测量记录文件，记录已停止。\n%1\n%2",
                         "The measurement recording cannot be written and has stopped.\n%1\n%2"}
        .in(language);
}

const QVector<NamedText>& RecorderFormCaptions() {
    static const QVector<NamedText> texts = {
        {"LabelRecordFolder", {"记录文件夹", "Folder"}},
        {"ButtonRecordFolderBrowse", {"浏览...", "Browse..."}},
        {"LabelRecordRotateSize", {"文件达到此大小时换新文件", "New file at"}},
        {"ButtonRecordOK", {"确定", "OK"}},
        {"ButtonRecordCancel", {"取消", "Cancel"}},
    };
    return texts;
}

const QVector<NamedText>& RecorderFormAccessibleNames() {
    static const QVector<NamedText> names = {
        {"EditRecordFolder", {"记录文件夹", "Recording folder"}},
        {"SpinRecordRotateSize", {"换新文件的大小（MB）", "File size for a new file (MB)"}},
    };
    return names;
}

QString RecorderFormTitle(UiLanguage language) {
    return BilingualText{"测量记录设置", "Recorder Settings"}.in(language);
}

QString RecordFolderDialogTitle(UiLanguage language) {
    return BilingualText{"选择记录文件夹", "Choose the recording folder"}.in(language);
}

QString RefusedCommandText(UiLanguage language) {
    return BilingualText{"已拒绝：%1", "Refused: %1"}.in(language);
}

QString ConfigurationNotOpenedText(UiLanguage language) {
    return BilingualText{"配置文件未打开：%1。\n%2\n设置保持不变；请在结束后重新打开。",
                         "The configuration file was not opened: %1.\n%2\nThe settings were left as they "
                         "were; open the file again when it has ended."}
        .in(language);
}

} // namespace qs
