/*
 * Holds the bilingual texts of the main window and of the recorder settings dialog. Tables keyed
 * by objectName pair a Chinese text with an English one, and the single-text functions return one
 * format string in the requested language. Each table is a function-local static, built once on
 * first call and returned by reference, so the reference stays valid for the rest of the program.
 * Callers fill the %1 and %2 placeholders with QString::arg; only RegulationModeText fills its
 * own.
 */
#include "app/MainFormTexts.h"

namespace qs {

// Keys are the objectNames that MainWidgets gives the controls. One table serves both languages,
// because each entry carries both texts.
const QVector<NamedText>& MainFormCaptions() {
    // A function-local static is initialised once, even with concurrent first calls, so repeated
    // lookups cost nothing after the first.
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
        {"LabelSelectPage4", {"能量", "Energy"}},
        // The words on the four picture buttons at the top, beside their pictures.
        {"ImageButtonSystemConfig", {"系统配置", "Config"}},
        {"ImageButtonSystemSave", {"保存配置", "Save"}},
        {"ImageButtonSystemOpen", {"打开配置", "Open"}},
        {"ImageButtonSystemHelp", {"帮助", "Help"}},
    };
    return texts;
}

// Some names also appear in the caption table with a different English text. For example,
// ImageButtonSystemConfig is "Config" on the button but "System configuration" for assistive
// tools.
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
        {"PanelProgramRunGuage", {"进度", "Progress"}},
    };
    return names;
}

QString GaugeRunningText(UiLanguage language) {
    // %p is QProgressBar's placeholder, which the bar replaces with its current percentage.
    // MainWidgets starts the gauge on the English form of this text.
    return BilingualText{"运行中  %p%", "Running  %p%"}.in(language);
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
    // The newlines put the file or folder and the reason on lines of their own below the sentence.
    return BilingualText{"无法写入测量记录文件，记录已停止。\n%1\n%2",
                         "The measurement recording cannot be written and has stopped.\n%1\n%2"}
        .in(language);
}

// Keyed by the recorder dialog's control names, in the same way as the main window's table.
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

// Only the two controls that show no text of their own are named here.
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

QString RegulationModeText(const QString& mode, UiLanguage language) {
    // An empty mode yields an empty string rather than a lone suffix, so a label set from it shows
    // nothing.
    if (mode.isEmpty())
        return QString();
    // The language is chosen first and the mode filled in afterwards, so the mode text is the same
    // in both languages. For example, "CV" gives "CV (inferred)" in English.
    return BilingualText{"%1（推断）", "%1 (inferred)"}.in(language).arg(mode);
}

QString ConfigurationNotOpenedText(UiLanguage language) {
    // The text has two newlines, so the file named by %2 stands on its own line between the two
    // sentences.
    return BilingualText{"配置文件未打开：%1。\n%2\n设置保持不变；请在结束后重新打开。",
                         "The configuration file was not opened: %1.\n%2\nThe settings were left as they "
                         "were; open the file again when it has ended."}
        .in(language);
}

} // namespace qs
