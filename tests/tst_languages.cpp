// Every window's texts in both languages, as the user sees them: the main window switched from
// the other language (both ways), the plot window it updates, and the dialogs it opens.
#include "app/AboutForm.h"
#include "app/SysConfigForm.h"
#include "autotest/QueryAutoTestForm.h"
#include "panel/SetHotKeyForm.h"
#include "panel/TripRulesForm.h"
#include "panelkeysrig.h"
#include "plot/DisplayPlotForm.h"
#include "plot/StripChart.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <map>
#include <utility>

using namespace qs;

namespace {

// What one window shows, by target: an objectName, or an objectName with "#caption", "#hint",
// "#item:N", "#tab:N", "#header:N", "#width:N", "#channel:N", "#axis:N", "#legend:N" or "#title".
using WindowTexts = QHash<QString, QString>;

// Menus pop up as windows of their own but belong to the window of the widget they serve.
bool shownIn(const QObject* object, const QWidget* window) {
    // Climbs from the object through its parents to the first window that is not a menu and says
    // whether that is `window`. A menu's own window is passed over, so an action in the main
    // window's popup menu counts for the main window.
    for (; object; object = object->parent()) {
        auto* widget = qobject_cast<const QWidget*>(object);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
            return widget == window;
    }
    // An object with no window ancestor is shown in none.
    return false;
}

void put(WindowTexts& texts, const QString& target, const QString& text) {
    // A name used twice with two texts cannot be checked by its name.
    auto it = texts.find(target);
    // The first text for a target is kept, and a repeat of the same text changes nothing. A
    // different text replaces the entry with a marker that none of the expected texts equals, so
    // that row fails. Once marked, the entry stays marked, since any later text differs from the
    // marker too.
    if (it == texts.end())
        texts.insert(target, text);
    else if (*it != text)
        *it = QStringLiteral("<%1 named twice>").arg(target);
}

// Records a chart's words under the chart's name: one entry per channel title, the time axis label
// and each value axis label, the plot title and the legend captions. For the chart named
// iPlotPower, the first value axis lands under "iPlotPower#axis:0".
void putPlot(WindowTexts& texts, const QString& name, StripChart* plot) {
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch)
        put(texts, name + QStringLiteral("#channel:%1").arg(ch), plot->channelTitle(ch));
    put(texts, name + QStringLiteral("#axis:time"), plot->timeAxis()->label());
    for (int axis = 0; axis < StripChart::ValueAxisCount; ++axis)
        put(texts, name + QStringLiteral("#axis:%1").arg(axis), plot->valueAxis(axis)->label());
    put(texts, name + QStringLiteral("#title"), plot->plotTitle());
    // The statistics legend's captions head its first row.
    for (int column = 0; column < plot->legend->columnCount(); ++column) {
        // Only cells of the legend's first row that are QCustomPlot text elements count; a column
        // holding anything else, or nothing, gives no entry.
        if (auto* caption = qobject_cast<QCPTextElement*>(plot->legend->element(0, column)))
            put(texts, name + QStringLiteral("#legend:%1").arg(column), caption->text());
    }
}

// Reads every named object under the window, at any depth, into one table. The window's own title
// is stored under "#caption" with no name before it.
WindowTexts textsOf(QWidget* window) {
    WindowTexts texts;
    texts.insert(QStringLiteral("#caption"), window->windowTitle());
    for (QObject* object : window->findChildren<QObject*>()) {
        const QString name = object->objectName();
        // Unnamed objects cannot be addressed by a row. Objects that belong to another window,
        // such as a child dialog, are left to that window's reading.
        if (name.isEmpty() || !shownIn(object, window))
            continue;
        // The checks below are not exclusive: a button with a tooltip gives both its name and its
        // "#hint", and any two kinds that write the plain name meet in put(), which marks a clash.
        if (auto* action = qobject_cast<QAction*>(object))
            put(texts, name, action->text());
        if (auto* label = qobject_cast<QLabel*>(object))
            put(texts, name, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            put(texts, name, button->text());
        // A tooltip is recorded only when set, so a row expecting a hint fails with "no …#hint"
        // when the hint is empty.
        if (auto* widget = qobject_cast<QWidget*>(object); widget && !widget->toolTip().isEmpty())
            put(texts, name + QStringLiteral("#hint"), widget->toolTip());
        if (auto* gauge = qobject_cast<QProgressBar*>(object))
            put(texts, name + QStringLiteral("#format"), gauge->format());
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            for (int item = 0; item < combo->count(); ++item)
                put(texts, name + QStringLiteral("#item:%1").arg(item), combo->itemText(item));
        }
        if (auto* pages = qobject_cast<QTabWidget*>(object)) {
            for (int page = 0; page < pages->count(); ++page)
                put(texts, name + QStringLiteral("#tab:%1").arg(page), pages->tabText(page));
        }
        // A table view without a model gives nothing. For each column, the header text and the
        // present column width are recorded, the width as a decimal number in text, so a width row
        // compares strings such as "56".
        if (auto* grid = qobject_cast<QTableView*>(object); grid && grid->model()) {
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                put(texts, name + QStringLiteral("#header:%1").arg(column),
                    grid->model()->headerData(column, Qt::Horizontal).toString());
                put(texts, name + QStringLiteral("#width:%1").arg(column),
                    QString::number(grid->columnWidth(column)));
            }
        }
        // Charts are read by putPlot under their own name.
        if (auto* plot = qobject_cast<StripChart*>(object))
            putPlot(texts, name, plot);
    }
    return texts;
}

// The suffix tells the second reading of the main and plot windows, taken with the DVM trace
// switched off, from the first.
const QString DvmHidden = QStringLiteral(", DVM hidden");

// Opens a dialog of type T from the main window as the user does (a click or a press of `mouse`
// on `control`) and keeps what it shows under its objectName.
template <typename T>
void readDialog(MainForm& form, const char* control, Qt::MouseButton mouse,
                QHash<QString, WindowTexts>& shown) {
    // A missing control returns without a reading; texts() then fails the dialog's rows with "did
    // not open".
    auto* button = form.findChild<QAbstractButton*>(QLatin1String(control));
    if (!button)
        return;
    // DriveModal gets the action that opens the dialog and a callback given the dialog. The
    // callback files the texts under the dialog's objectName, which the rows use as the window
    // name.
    DriveModal<T>(
        [&] {
            // A left click goes through click(); any other button is pressed with QTest, which is
            // how the hot-key and help controls are opened here.
            if (mouse == Qt::LeftButton)
                button->click();
            else
                QTest::mousePress(button, mouse);
        },
        [&](T* dialog) { shown.insert(dialog->objectName(), textsOf(dialog)); });
}

} // namespace

// The texts rows check each target in both languages; the qtOwnTexts rows check the buttons Qt
// itself draws.
class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void qtOwnTexts_data();
    void qtOwnTexts();

private:
    // Every window of one language, read once and kept for all rows.
    const QHash<QString, WindowTexts>& windows(UiLanguage language);
    // Readings per language, keyed by the language as an int. They are filled on first use by
    // windows() and kept for every later row, so each language's rig is built only once.
    std::map<int, QHash<QString, WindowTexts>> m_windows;
};

// The main window comes up in the other language and is switched; the plot window, made at
// start-up as the program does, follows it; each dialog is opened from it as the user opens it.
const QHash<QString, WindowTexts>& TestLanguages::windows(UiLanguage language) {
    // A language already read is returned from the cache.
    auto found = m_windows.find(language);
    if (found != m_windows.end())
        return found->second;
    // The entry is created before reading; std::map keeps this reference valid while the other
    // language is added later.
    QHash<QString, WindowTexts>& shown = m_windows[language];
    // The rig starts in the other language, so what is read is the result of a switch, not of
    // start-up in the target language.
    const UiLanguage other = language == ChineseLanguage ? EnglishLanguage : ChineseLanguage;
    // The ini callback turns the DVM trace on, so the first reading holds the DVM channel and
    // titles.
    FormRig rig(other, {}, FormRig::NoSupply, [](IniFile& ini) {
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("AllowTrackDVMCurve"),
                        QStringLiteral("1"));
    });
    MainForm& form = *rig.form;
    // The plot window is made before the switch, so its texts must come from the switch updating
    // it.
    form.CreateDisplayPlotForm();
    form.ChangeLanguage(language);
    // The main and plot windows are filed under their objectNames, which are the names the rows
    // give, such as "TMainForm" and "TDisplayPlotForm".
    shown.insert(form.objectName(), textsOf(&form));
    shown.insert(form.plotForm()->objectName(), textsOf(form.plotForm()));

    // Each dialog opens after the switch, from its control on the main window; the hot-key editor
    // and the About window open on a right press.
    readDialog<SysConfigForm>(form, "ImageButtonSystemConfig", Qt::LeftButton, shown);
    readDialog<SetHotKeyForm>(form, "ButtonHotKey1", Qt::RightButton, shown);
    readDialog<QueryAutoTestForm>(form, "ButtonTestReportManage", Qt::LeftButton, shown);
    readDialog<AboutForm>(form, "ImageButtonSystemHelp", Qt::RightButton, shown);
    readDialog<TripRulesForm>(form, "ButtonTripRules", Qt::LeftButton, shown);

    // Only the DVM switch changed: the switch applies the titles without the DVM trace.
    form.settings().Para.AllowTrackDVMCurve = false;
    form.ChangeLanguage(language);
    shown.insert(form.objectName() + DvmHidden, textsOf(&form));
    shown.insert(form.plotForm()->objectName() + DvmHidden, textsOf(form.plotForm()));
    return shown;
}

namespace {
// The row name joins window and target, such as "TMainForm LabelKnobVoltage". Window and target
// are read as Latin-1, and both texts as UTF-8.
void row(const char* window, const char* target, const char* english, const char* chinese) {
    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(window), QLatin1String(target))))
        << QString::fromLatin1(window) << QString::fromLatin1(target) << QString::fromUtf8(english)
        << QString::fromUtf8(chinese);
}

// These chart rows are shared by the main and plot windows. The time, current and power axes are
// checked against the normal reading, while the first value axis and the title are checked in both
// readings, with DVM shown and with it hidden.
void plotRows(const char* window, const char* dvmHidden) {
    row(window, "iPlotPower#axis:time", "Time(S)", "时间(S)");
    row(window, "iPlotPower#axis:0", "Voltage/DVM Value (V)", "电压/DVM 值 (V)");
    row(dvmHidden, "iPlotPower#axis:0", "Voltage Value (V)", "电压值 (V)");
    row(window, "iPlotPower#axis:1", "Current Value (A)", "电流值 (A)");
    row(window, "iPlotPower#axis:2", "Power Value (W)", "功率值 (W)");
    row(window, "iPlotPower#title", "Voltage/Current/Power/DVM", "电压/电流/功率/DVM");
    row(dvmHidden, "iPlotPower#title", "Voltage/Current/Power", "电压/电流/功率");
}
} // namespace

// Each row names a window, a target in WindowTexts form, and the text expected in English and in
// Chinese.
void TestLanguages::texts_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    // The main window (its caption is the product name in both languages).
    row("TMainForm", "#caption", "QS500", "QS500");
    // Popup menu actions are found through shownIn, which passes over the menu's own window.
    row("TMainForm", "PopupMenuAdvStringGridProgramSaveToXLS", "Save To Excel(&S)", "导出到Excel(&S)");
    row("TMainForm", "PopupMenuAdvStringGridTestAdd", "Add Row(&X)", "增加行(&X)");
    row("TMainForm", "PopupMenuAdvStringGridTestInsert", "Insert Row(&Y)", "插入行(&Y)");
    row("TMainForm", "PopupMenuAdvStringGridTestDelete", "Delete Row(&Z)", "删除行(&Z)");
    row("TMainForm", "LabelKnobVoltage", "VOLTAGE", "电压");
    row("TMainForm", "LabelKnobCurrent", "CURRENT", "电流");
    row("TMainForm", "LabelVoltageRealValue", "Actual Value", "实际值");
    row("TMainForm", "LabelCurrentRealValue", "Actual Value", "实际值");
    row("TMainForm", "LabelVoltageSetValue", "Setting Value", "设置值");
    row("TMainForm", "LabelCurrentSetValue", "Setting Value", "设置值");
    // Both notices carry the same text, one per knob.
    row("TMainForm", "LabelVoltageNotice",
        "Use the mouse wheel, arrow keys or Page Up/Down to change the setting value",
        "注意：你可以通过鼠标滚动及方向键或翻页键来设置值");
    row("TMainForm", "LabelCurrentNotice",
        "Use the mouse wheel, arrow keys or Page Up/Down to change the setting value",
        "注意：你可以通过鼠标滚动及方向键或翻页键来设置值");
    row("TMainForm", "LabelRemoteStateON", "PC Control", "PC 控制");
    row("TMainForm", "LabelRemoteStateOFF", "Panel Control", "面板控制");
    row("TMainForm", "LabelOutputStateON", "Output ON", "输出打开");
    row("TMainForm", "LabelOutputStateOFF", "Output OFF", "输出关闭");
    row("TMainForm", "LabelSenseStateON", "Remote Meas. ON", "远程量测");
    row("TMainForm", "LabelSenseStateOFF", "Remote Meas. OFF", "本地量测");
    // The leading blank belongs to the expected text; every comparison is exact.
    row("TMainForm", "LabelPCControlNotice", " All control options must be on PC control mode",
        " 所有控制必须在PC控制模式下进行");
    row("TMainForm", "LabelPowerRealValue", "Power Value", "功率值");
    row("TMainForm", "LabelSelectPage1", "QuickSet", "快速设置");
    row("TMainForm", "LabelSelectPage2", "Program", "程序");
    row("TMainForm", "LabelSelectPage3", "AutoTest", "自动测试");
    row("TMainForm", "LabelHotKey", "HotKey", "热键");
    row("TMainForm", "LabelVoltageSweep", "Voltage Sweep", "电压扫描");
    row("TMainForm", "bsLabelVoltageSweepStart", "Begin Value", "开始值");
    row("TMainForm", "bsLabelVoltageSweepStop", "End Value", "停止值");
    row("TMainForm", "bsLabelVoltageSweepStep", "Step Value", "电压步进");
    row("TMainForm", "bsLabelVoltageSweepDelay", "Delay", "延时");
    row("TMainForm", "ButtonVoltageRun", "Run", "运行");
    row("TMainForm", "ButtonProgramRun", "Run", "运行");
    row("TMainForm", "ButtonTestRun", "Run", "运行");
    row("TMainForm", "ButtonVoltagePause", "Pause", "暂停");
    row("TMainForm", "ButtonVoltageStop", "Stop", "停止");
    row("TMainForm", "ButtonProgramStop", "Stop", "停止");
    row("TMainForm", "ButtonTestStop", "Stop", "停止");
    row("TMainForm", "bsLabelVoltageSweepStepCount", "All Steps", "所有步骤");
    row("TMainForm", "bsLabelVoltageSweepStepNow", "Current Step", "当前步骤");
    row("TMainForm", "bsLabelVoltageSweepVoltageStepNow", "Current Voltage", "当前电压");
    row("TMainForm", "LabelCustomSetValue", "Set Value", "设置值");
    row("TMainForm", "RadioButtonCustomSetValueVoltage", "Set Voltage", "设置电压");
    row("TMainForm", "RadioButtonCustomSetValueCurrent", "Set Current", "设置电流");
    // This is the keypad's cancel key; tst_keypad relies on its English "ESC".
    row("TMainForm", "ButtonCustomSetValue4", "ESC", "取消");
    row("TMainForm", "ButtonCustomSetValueAffirm", "Enter", "设置");
    row("TMainForm", "LabelProgramListMode", "Area Mode", "区域划分模式");
    row("TMainForm", "LabelProgramEditFileNum", "Edit File No.", "编辑文件号");
    row("TMainForm", "LabelProgramEditStepFrom", "Begin Step", "起始步骤");
    row("TMainForm", "LabelTestEditStepFrom", "Begin Step", "起始步骤");
    row("TMainForm", "LabelProgramEditStepTo", "End Step", "截止步骤");
    row("TMainForm", "LabelTestEditStepTo", "End Step", "截止步骤");
    row("TMainForm", "CheckRadioBoxProgramSetV", "Volt. set", "设置电压");
    row("TMainForm", "CheckRadioBoxTestSetV", "Volt. set", "设置电压");
    row("TMainForm", "CheckRadioBoxProgramSetC", "Curr. set", "设置电流");
    row("TMainForm", "CheckRadioBoxTestSetC", "Curr. set", "设置电流");
    row("TMainForm", "CheckRadioBoxProgramDelay", "Delay", "延时");
    row("TMainForm", "CheckRadioBoxTestDelay", "Delay", "延时");
    row("TMainForm", "ButtonProgramBatchSet", "Set", "设置");
    row("TMainForm", "ButtonTestBatchSet", "Set", "设置");
    row("TMainForm", "ButtonProgramBatchClear", "Clear", "清除");
    row("TMainForm", "ButtonTestBatchClear", "Clear", "清除");
    row("TMainForm", "LabelProgramRunTimes", "Work Mode", "工作模式");
    row("TMainForm", "RadioButtonProgramRunOption1", "Step", "单步");
    row("TMainForm", "RadioButtonProgramRunOption2", "Continuous", "连续");
    row("TMainForm", "RadioButtonProgramRunOption3", "Loop", "循环");
    row("TMainForm", "LabelProgramRunFileNum", "Operate File No.", "操作文件号");
    row("TMainForm", "LabelProgramRunFileStepCount", "File Steps", "文件步数");
    row("TMainForm", "ButtonProgramSetAreaMode", "Set Area Mode", "设置区域模式");
    row("TMainForm", "ButtonProgramDownloadFile", "Download File", "下载文件到电源");
    // Combo box items are read by index, from 0.
    row("TMainForm", "bsComboBoxProgramListArea#item:0", "1 * 200", "1 × 200");
    row("TMainForm", "bsComboBoxProgramListArea#item:1", "2 * 100", "2 × 100");
    row("TMainForm", "bsComboBoxProgramListArea#item:2", "4 *  50", "4 ×  50");
    row("TMainForm", "bsComboBoxProgramListArea#item:3", "8 *  25", "8 ×  25");
    row("TMainForm", "LabelTestStepTotal", "Total Steps", "测试步骤总数");
    row("TMainForm", "CheckRadioBoxTestType", "Meas. Item", "测量项");
    row("TMainForm", "CheckRadioBoxTestMAX", "Max Value", "最大值");
    row("TMainForm", "CheckRadioBoxTestMIN", "Min Value", "最小值");
    row("TMainForm", "LabelTestDBName", "Database Filename", "保存的数据库名称");
    row("TMainForm", "ButtonTestStep", "Step", "单步");
    row("TMainForm", "ButtonTestClearRealValue", "Clear Result", "清除实测");
    row("TMainForm", "ButtonTestOpenTestTable", "Open Scheme", "打开方案");
    row("TMainForm", "ButtonTestSaveTestTable", "Save Scheme", "保存方案");
    row("TMainForm", "ButtonTestReportManage", "Show Report", "报表操作");
    row("TMainForm", "LabelTestSerialNo", "Serial No.", "序列号");
    row("TMainForm", "LabelTestOperator", "Operator", "操作员");
    row("TMainForm", "CheckBoxTestSerialRequired", "Serial number required", "必须输入序列号");
    // The range signs keep their leading blank in both languages.
    row("TMainForm", "LabelProgramSetVTo", " ~", " ～");
    row("TMainForm", "LabelProgramSetCTo", " ~", " ～");
    row("TMainForm", "LabelTestSetVTo", " ~", " ～");
    row("TMainForm", "LabelTestSetCTo", " ~", " ～");
    row("TMainForm", "LabelTestMAXTo", " ~", " ～");
    row("TMainForm", "LabelTestMINTo", " ~", " ～");
    // The words the four picture buttons carry beside their pictures, and their hints.
    row("TMainForm", "ImageButtonSystemConfig", "Config", "系统配置");
    row("TMainForm", "ImageButtonSystemSave", "Save", "保存配置");
    row("TMainForm", "ImageButtonSystemOpen", "Open", "打开配置");
    row("TMainForm", "ImageButtonSystemHelp", "Help", "帮助");
    row("TMainForm", "ImageButtonSystemConfig#hint", "System configuration", "系统配置");
    // Grid headers are addressed by column index, from 0.
    row("TMainForm", "AdvStringGridProgram#header:0", "Step", "步骤");
    row("TMainForm", "AdvStringGridProgram#header:1", "File No.", "列表文件号");
    row("TMainForm", "AdvStringGridProgram#header:2", "Volt.(V)", "电压(V)");
    row("TMainForm", "AdvStringGridProgram#header:3", "Curr.(A)", "电流(A)");
    row("TMainForm", "AdvStringGridProgram#header:4", "Delay(S)", "延时(S)");
    row("TMainForm", "AdvStringGridTest#header:0", "Step", "步骤");
    row("TMainForm", "AdvStringGridTest#header:1", "Volt. Set", "设置电压");
    row("TMainForm", "AdvStringGridTest#header:2", "Curr. Set", "设置电流");
    row("TMainForm", "AdvStringGridTest#header:3", "Meas. Item", "测量项");
    row("TMainForm", "AdvStringGridTest#header:4", "Actual Value", "实际值");
    row("TMainForm", "AdvStringGridTest#header:5", "Max Value", "最大值");
    row("TMainForm", "AdvStringGridTest#header:6", "Min Value", "最小值");
    row("TMainForm", "AdvStringGridTest#header:7", "Delay(S)", "延时(S)");
    row("TMainForm", "AdvStringGridTest#header:8", "Pass", "通过");
    // The test grid's column widths, as set: its page is not shown, so nothing stretched them.
    const char* const englishWidths[] = {"30", "56", "56", "65", "73", "60", "60", "53", "53"};
    const char* const chineseWidths[] = {"30", "56", "56", "50", "56", "56", "56", "53", "53"};
    // One row per column, named "AdvStringGridTest#width:0" to "AdvStringGridTest#width:8".
    for (int column = 0; column < 9; ++column)
        row("TMainForm", qPrintable(QStringLiteral("AdvStringGridTest#width:%1").arg(column)),
            englishWidths[column], chineseWidths[column]);
    // The main plot and its popup menu.
    row("TMainForm", "iPlotPower#channel:0", "Voltage", "电压");
    row("TMainForm", "iPlotPower#channel:1", "Current", "电流");
    row("TMainForm", "iPlotPower#channel:2", "Power", "功率");
    row("TMainForm", "iPlotPower#channel:3", "DVM", "DVM");
    // The shared axis and title rows for the main chart, together with the DVM-hidden reading of
    // the main window.
    plotRows("TMainForm", "TMainForm, DVM hidden");
    row("TMainForm", "PopupMenuPlotPowerResume", "Resume Tracking(&R)", "自动跟踪(&R)");
    row("TMainForm", "PopupMenuPlotPowerZoomToFit", "Auto Scale(&S)", "自动刻度(&S)");
    row("TMainForm", "PopupMenuPlotPowerScrollMode", "Scroll Mode(&L)", "卷动模式(&L)");
    row("TMainForm", "PopupMenuPlotPowerZoomMode", "Zoom Mode(&Z)", "缩放模式(&Z)");
    row("TMainForm", "PopupMenuPlotPowerZoomIn", "Zoom In(&I)", "放大曲线(&I)");
    row("TMainForm", "PopupMenuPlotPowerZoomOut", "Zoom Out(&O)", "缩小曲线(&O)");
    row("TMainForm", "PopupMenuPlotPowerClearData", "Clear Data(&C)", "清除数据(&C)");
    row("TMainForm", "PopupMenuPlotPowerDisplayPlot", "Display Plot(&P)", "放大图表(&P)");

    // The plot window.
    row("TDisplayPlotForm", "#caption", "Plot", "图表");
    row("TDisplayPlotForm", "iPlotPower#channel:0", "Voltage(V)", "电压(V)");
    row("TDisplayPlotForm", "iPlotPower#channel:1", "Current(A)", "电流(A)");
    row("TDisplayPlotForm", "iPlotPower#channel:2", "Power(W)", "功率(W)");
    row("TDisplayPlotForm", "iPlotPower#channel:3", "DVM(V)", "DVM(V)");
    // The legend's header cells keep their leading blanks in the expected text.
    row("TDisplayPlotForm", "iPlotPower#legend:0", "Title", "标题");
    row("TDisplayPlotForm", "iPlotPower#legend:1", "          Value", "          测量值");
    row("TDisplayPlotForm", "iPlotPower#legend:2", "          Max", "          最大值");
    row("TDisplayPlotForm", "iPlotPower#legend:3", "          Min", "          最小值");
    row("TDisplayPlotForm", "iPlotPower#legend:4", "          Mean", "          平均值");
    // Each marker and mode tool appears twice, plain and "ON", with the same hint.
    row("TDisplayPlotForm", "ImageCursorY#hint", "Vertical Marker", "纵轴标记");
    row("TDisplayPlotForm", "ImageCursorYON#hint", "Vertical Marker", "纵轴标记");
    row("TDisplayPlotForm", "ImageCursorX#hint", "Horizontal Marker", "横轴标记");
    row("TDisplayPlotForm", "ImageCursorXON#hint", "Horizontal Marker", "横轴标记");
    row("TDisplayPlotForm", "ImageCursorXY#hint", "XY Value Marker", "XY值标记");
    row("TDisplayPlotForm", "ImageCursorXYON#hint", "XY Value Marker", "XY值标记");
    row("TDisplayPlotForm", "ImageipamScroll#hint", "Scroll Axis Mode", "卷动坐标模式");
    row("TDisplayPlotForm", "ImageipamScrollON#hint", "Scroll Axis Mode", "卷动坐标模式");
    row("TDisplayPlotForm", "ImageipamZoom#hint", "Zoom Axis Mode", "缩放坐标模式");
    row("TDisplayPlotForm", "ImageipamZoomON#hint", "Zoom Axis Mode", "缩放坐标模式");
    row("TDisplayPlotForm", "ImageZoomIn#hint", "Zoom In", "放大");
    row("TDisplayPlotForm", "ImageZoomOut#hint", "Zoom Out", "缩小");
    row("TDisplayPlotForm", "ImageZoomBox#hint", "Zoom the selected area", "缩放范围");
    row("TDisplayPlotForm", "ImageZoomBoxON#hint", "Zoom the selected area", "缩放范围");
    row("TDisplayPlotForm", "ImageZoomToFit#hint", "Auto Scale", "自动刻度");
    row("TDisplayPlotForm", "ImageResume#hint", "Resume Tracking", "自动跟踪");
    row("TDisplayPlotForm", "ImageClear#hint", "Clear all data", "清除所有数据");
    row("TDisplayPlotForm", "ImagePrint#hint", "Print Plot", "打印图表");
    row("TDisplayPlotForm", "ImageSaveBMP#hint", "Save plot as a bmp format file", "保存图表为BMP图像");
    row("TDisplayPlotForm", "ImageOpen#hint", "Load plot from file", "从文件装载图表");
    row("TDisplayPlotForm", "ImageSave#hint", "Save plot to file", "保存图表到文件");
    row("TDisplayPlotForm", "ButtonCancel", "Cancel", "取消");
    // The shared chart rows for the plot window, with its DVM-hidden reading.
    plotRows("TDisplayPlotForm", "TDisplayPlotForm, DVM hidden");

    // The system configuration dialog.
    row("TSysConfigForm", "#caption", "System Config", "系统配置");
    row("TSysConfigForm", "LabelVoltage", "Voltage", "电压");
    row("TSysConfigForm", "LabelVoltage1", "Key-Arrow", "方向键");
    row("TSysConfigForm", "LabelCurrent1", "Key-Arrow", "方向键");
    row("TSysConfigForm", "LabelVoltage2", "Key-Page", "翻页键");
    row("TSysConfigForm", "LabelCurrent2", "Key-Page", "翻页键");
    row("TSysConfigForm", "LabelVoltage3", "Mouse-Wheel", "鼠标滚动");
    row("TSysConfigForm", "LabelCurrent3", "Mouse-Wheel", "鼠标滚动");
    row("TSysConfigForm", "LabelVoltage4", "Max Volt.", "最大电压");
    row("TSysConfigForm", "LabelCurrent", "Current", "电流");
    row("TSysConfigForm", "LabelCurrent4", "Max Curr.", "最大电流");
    row("TSysConfigForm", "LabelComm", "Comm Set", "通信端口");
    row("TSysConfigForm", "LabelComm1", "BaudRate", "波特率");
    row("TSysConfigForm", "LabelComm2", "CommPort", "端口");
    row("TSysConfigForm", "LabelComm3", "Parity", "校验位");
    // The parity items are read by index, in the order the combo box holds them.
    row("TSysConfigForm", "ComboBoxCommParity#item:0", "None", "无校验");
    row("TSysConfigForm", "ComboBoxCommParity#item:1", "Odd", "奇校验");
    row("TSysConfigForm", "ComboBoxCommParity#item:2", "Even", "偶校验");
    row("TSysConfigForm", "LabelLanguage", "Language", "语言设置");
    row("TSysConfigForm", "RadioLanguageOptionSet1", "Auto Detect", "自动设置");
    row("TSysConfigForm", "RadioLanguageOptionSet2", "Manual Set", "手动设置");
    row("TSysConfigForm", "RadioLanguageOptionChinese", "Chinese", "中文");
    row("TSysConfigForm", "RadioLanguageOptionEnglish", "English", "英文");
    row("TSysConfigForm", "LabelCurve", "Curve", "曲线");
    row("TSysConfigForm", "LabelCurve1", "TrackRate", "跟踪速度");
    row("TSysConfigForm", "CheckRadioBoxAllowTrackDVMCurve", "Track DVM Curve", "跟踪DVM曲线");
    // Tabs are read by index.
    row("TSysConfigForm", "PageControlSysConfig#tab:0", "System", "系统");
    row("TSysConfigForm", "PageControlSysConfig#tab:1", "Result store", "结果数据库");
    row("TSysConfigForm", "PageControlSysConfig#tab:2", "Scripts", "脚本");
    row("TSysConfigForm", "LabelAutomation", "Script access", "脚本接口");
    row("TSysConfigForm", "CheckBoxAutomationEnabled", "Accept commands from scripts on this computer",
        "接受本机脚本的命令");
    row("TSysConfigForm", "LabelAutomationListeners", "Listening on", "监听");
    row("TSysConfigForm", "LabelAutomationTcpPort", "TCP port (127.0.0.1 only)", "TCP 端口（仅 127.0.0.1）");
    row("TSysConfigForm", "CheckBoxAutomationUnixSocket", "Also on the Unix socket", "同时使用 Unix 套接字");
    // The C escapes give a quote, a backslash and an "n", so the expected text holds a literal
    // backslash-n between quotes, not a line break.
    row("TSysConfigForm", "LabelAutomationHelp",
        "Scripts connect with PyVISA as TCPIP::127.0.0.1::5025::SOCKET; every command and every reply is one "
        "line ending in \"\\n\". The help page (F1) lists the commands.",
        "脚本用 PyVISA 以 TCPIP::127.0.0.1::5025::SOCKET 连接；每条命令和每个应答占一行，以 \"\\n\" 结尾。"
        "命令见帮助页 (F1)。");
    row("TSysConfigForm", "ButtonOk", "OK", "确定");
    row("TSysConfigForm", "ButtonCancel", "Cancel", "取消");

    // The hot-key editor.
    row("TSetHotKeyForm", "#caption", "HotKey Setting", "设置热键");
    row("TSetHotKeyForm", "LabelVoltage", " Voltage", " 电压");
    row("TSetHotKeyForm", "LabelCurrent", " Current", " 电流");
    row("TSetHotKeyForm", "ButtonOk", "OK", "确定");
    row("TSetHotKeyForm", "ButtonCancel", "Cancel", "取消");

    // The query and report window.
    row("TQueryAutoTestForm", "#caption", "Query and Report", "查询打印");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:0", "No.", "序号");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:1", "DateTime", "日期");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:2", "Voltage Setting", "设置电压");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:3", "Current Setting", "设置电流");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:4", "Meas. Item", "测量项");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:5", "Actual Value", "实际值");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:6", "Max", "最大值");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:7", "Min", "最小值");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:8", "Delay(S)", "延时(S)");
    row("TQueryAutoTestForm", "AdvStringGrid1#header:9", "Pass", "通过");
    row("TQueryAutoTestForm", "bsSkinLabelSelectFile", " Select File", " 选择文件");
    row("TQueryAutoTestForm", "bsSkinLabelFromDate", " Begin Date", " 起始日期");
    row("TQueryAutoTestForm", "bsSkinLabelToDate", " End Date", " 截止日期");
    row("TQueryAutoTestForm", "ButtonDeleteFile", " Delete Table", " 删除表文件");
    row("TQueryAutoTestForm", "ButtonSaveToXLS", "Save To Excel", "导出到Excel");
    row("TQueryAutoTestForm", "ButtonSaveToDOC", "Save To Word", "导出到Word");
    row("TQueryAutoTestForm", "ButtonQuery", " Query", " 重新查询");
    row("TQueryAutoTestForm", "ButtonDelete", " Delete Record", " 删除记录");
    row("TQueryAutoTestForm", "ButtonPreview", " Preview", " 打印预览");
    row("TQueryAutoTestForm", "ButtonPrint", " Print", " 快速打印");
    // The eleventh header exists and is empty in both languages.
    row("TQueryAutoTestForm", "AdvStringGrid1#header:10", "", "");

    // The run gauge's usual text (a download names itself).
    row("TMainForm", "bsSkinGaugeProgramRun#format", "Running  %p%", "运行中  %p%");

    // The trip rules: the energy page's panel and its dialog.
    row("TMainForm", "LabelTripSummary", "No trip rule enabled", "未启用跳闸规则");
    row("TMainForm", "LabelTripState", "No trip", "未跳闸");
    // The dialog's objectName here has no leading "T", and the rows must match it exactly.
    row("TripRulesForm", "#caption", "Trip rules", "跳闸规则");
    // The item rows address one entry of each combo box by index.
    row("TripRulesForm", "ComboBoxTripRule8Quantity#item:7", "No answer (s)", "无应答 (s)");
    row("TripRulesForm", "ComboBoxTripRule1Direction#item:1", "Below", "低于");

    // The About window (its text has its own tests).
    row("TAboutForm", "#caption", "About QS500", "关于QS500");
}

// Each row checks English first, then Chinese. windows() builds a language's readings on first
// use, so the first row pays for both rigs.
void TestLanguages::texts() {
    QFETCH(QString, window);
    QFETCH(QString, target);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    for (const auto& [language, expected] :
         {std::pair{EnglishLanguage, english}, std::pair{ChineseLanguage, chinese}}) {
        const QString in =
            language == ChineseLanguage ? QStringLiteral("Chinese") : QStringLiteral("English");
        const QHash<QString, WindowTexts>& shown = windows(language);
        // Three checks, each naming the language that failed: the window was read, the target was
        // found, and the text matches exactly.
        QVERIFY2(shown.contains(window), qPrintable(QStringLiteral("%1: %2 did not open").arg(in, window)));
        const WindowTexts& texts = shown[window];
        QVERIFY2(texts.contains(target), qPrintable(QStringLiteral("%1: no %2").arg(in, target)));
        QVERIFY2(texts[target] == expected,
                 qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"").arg(in, texts[target], expected)));
    }
}

// Qt's own buttons follow the main window's language, also on a window that is already open.
void TestLanguages::qtOwnTexts_data() {
    // The language arguments are ints, cast to UiLanguage when used; a switchTo of -1 keeps the
    // start-up language.
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("switchTo"); // -1: no switch
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Chinese") << 0 << -1 << QString::fromUtf8("是") << QString::fromUtf8("取消");
    QTest::newRow("English") << 1 << -1 << "Yes"
                             << "Cancel";
    QTest::newRow("Chinese, switched to English") << 0 << 1 << "Yes"
                                                  << "Cancel";
    QTest::newRow("English, switched to Chinese")
        << 1 << 0 << QString::fromUtf8("是") << QString::fromUtf8("取消");
}

void TestLanguages::qtOwnTexts() {
    QFETCH(int, language);
    QFETCH(int, switchTo);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);
    // Each row gets a fresh rig, since the language at start-up is part of what is tested.
    FormRig rig(UiLanguage(language), {}, FormRig::NoSupply);
    QVERIFY(rig.ready);
    // This button box exists before the switch and stands for a window already open.
    QDialogButtonBox openBefore(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (switchTo >= 0)
        rig.form->ChangeLanguage(UiLanguage(switchTo));
    // The message box is made after any switch, parented to the main window.
    QMessageBox question(QMessageBox::Question, QStringLiteral("QS500"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No, rig.form.get());
    // The words without their mnemonic ("是(&Y)", "&Yes").
    const auto shown = [](QAbstractButton* button) {
        // For example, "是(&Y)" becomes "是" and "&Yes" becomes "Yes"; the parenthesised form comes
        // first in the alternation, so it is removed whole.
        return button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    };
    QCOMPARE(shown(question.button(QMessageBox::Yes)), yes);
    // A window already open is told of the change through its event queue.
    QTRY_COMPARE(shown(openBefore.button(QDialogButtonBox::Cancel)), cancel);
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
