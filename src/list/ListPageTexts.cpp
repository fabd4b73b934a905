// The LIST page's captions and accessible names, applied by the main window with the frame's.
#include "list/ListPage.h"

namespace qs {

namespace {

// Each entry pairs a widget's object name with its caption, Chinese first and English second. Both
// "to" labels of the voltage and current ranges share the same tilde text.
const NamedText PageCaptions[] = {
    {"ButtonProgramRun", {"运行", "Run"}},
    {"ButtonProgramStop", {"停止", "Stop"}},
    {"LabelProgramListMode", {"区域划分模式", "Area Mode"}},
    {"LabelProgramEditFileNum", {"编辑文件号", "Edit File No."}},
    {"LabelProgramEditStepFrom", {"起始步骤", "Begin Step"}},
    {"LabelProgramEditStepTo", {"截止步骤", "End Step"}},
    {"CheckRadioBoxProgramSetV", {"设置电压", "Volt. set"}},
    {"CheckRadioBoxProgramSetC", {"设置电流", "Curr. set"}},
    {"CheckRadioBoxProgramDelay", {"延时", "Delay"}},
    {"ButtonProgramBatchSet", {"设置", "Set"}},
    {"ButtonProgramBatchClear", {"清除", "Clear"}},
    {"LabelProgramRunTimes", {"工作模式", "Work Mode"}},
    {"RadioButtonProgramRunOption1", {"单步", "Step"}},
    {"RadioButtonProgramRunOption2", {"连续", "Continuous"}},
    {"RadioButtonProgramRunOption3", {"循环", "Loop"}},
    {"LabelProgramRunFileNum", {"操作文件号", "Operate File No."}},
    {"LabelProgramRunFileStepCount", {"文件步数", "File Steps"}},
    {"ButtonProgramSetAreaMode", {"设置区域模式", "Set Area Mode"}},
    {"ButtonProgramDownloadFile", {"下载文件到电源", "Download File"}},
    {"LabelProgramSetVTo", {" ～", " ~"}},
    {"LabelProgramSetCTo", {" ～", " ~"}},
};

// Names read by assistive technology. They cover the panels, the grid, the combo boxes and the
// analog inputs, which have no caption of their own; the run panel's buttons and radio buttons are
// named by their captions alone.
const NamedText PageAccessibleNames[] = {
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
};

} // namespace

// Returns the file-level table. It does not depend on the page's state, so every page object gives
// the same texts.
NamedTexts ListPage::Captions() const {
    return PageCaptions;
}

// Applied with the captions, so the accessible names follow the same language switch.
NamedTexts ListPage::AccessibleNames() const {
    return PageAccessibleNames;
}

} // namespace qs
