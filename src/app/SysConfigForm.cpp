#include "app/SysConfigForm.h"

#include "link/PortDiscovery.h"
#include "link/ReplyParse.h"
#include "settings/NumberText.h"
#include "settings/SharedTexts.h"
#include "settings/SystemPara.h"
#include "widgets/NamedControls.h"
#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"
#include "widgets/SkinnedDialog.h"
#include "widgets/UpdatesFrozen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qs {

namespace {

constexpr NamedText Texts[] = {
    {"LabelVoltage", {"电压", "Voltage"}},
    {"LabelVoltage1", {"方向键", "Key-Arrow"}},
    {"LabelCurrent1", {"方向键", "Key-Arrow"}},
    {"LabelVoltage2", {"翻页键", "Key-Page"}},
    {"LabelCurrent2", {"翻页键", "Key-Page"}},
    {"LabelVoltage3", {"鼠标滚动", "Mouse-Wheel"}},
    {"LabelCurrent3", {"鼠标滚动", "Mouse-Wheel"}},
    {"LabelVoltage4", {"最大电压", "Max Volt."}},
    {"LabelCurrent", {"电流", "Current"}},
    {"LabelCurrent4", {"最大电流", "Max Curr."}},
    {"LabelComm", {"通信端口", "Comm Set"}},
    {"LabelComm1", {"波特率", "BaudRate"}},
    {"LabelComm2", {"端口", "CommPort"}},
    {"LabelComm3", {"校验位", "Parity"}},
    {"LabelLanguage", {"语言设置", "Language"}},
    {"RadioLanguageOptionSet1", {"自动设置", "Auto Detect"}},
    {"RadioLanguageOptionSet2", {"手动设置", "Manual  Set"}},
    {"RadioLanguageOptionChinese", {"中文", "Chinese"}},
    {"RadioLanguageOptionEnglish", {"英文", "English"}},
    {"LabelCurve", {"曲线", "Curve"}},
    {"LabelCurve1", {"跟踪速度", "TrackRate"}},
    {"CheckRadioBoxAllowTrackDVMCurve", {"跟踪DVM曲线", "Track DVM Curve"}},
    {"ButtonOk", {"确定", "OK"}},
    {"ButtonCancel", {"取消", "Cancel"}},
};

// The fields and lists carry no text of their own: their label and unit name them.
constexpr NamedText AccessibleNames[] = {
    {"ComboBoxCommPort", {"端口", "CommPort"}},
    {"ComboBoxCommBaud", {"波特率", "BaudRate"}},
    {"ComboBoxCommParity", {"校验位", "Parity"}},
    {"iAnalogCurveTrackRate", {"跟踪速度 (S)", "TrackRate (S)"}},
    {"iAnalogCV_DirectKey", {"电压 方向键 (V)", "Voltage Key-Arrow (V)"}},
    {"iAnalogCV_PageUpDown", {"电压 翻页键 (V)", "Voltage Key-Page (V)"}},
    {"iAnalogCV_MouseScroll", {"电压 鼠标滚动 (V)", "Voltage Mouse-Wheel (V)"}},
    {"iAnalogCV_MAX", {"最大电压 (V)", "Max Volt. (V)"}},
    {"iAnalogCC_DirectKey", {"电流 方向键 (A)", "Current Key-Arrow (A)"}},
    {"iAnalogCC_PageUpDown", {"电流 翻页键 (A)", "Current Key-Page (A)"}},
    {"iAnalogCC_MouseScroll", {"电流 鼠标滚动 (A)", "Current Mouse-Wheel (A)"}},
    {"iAnalogCC_MAX", {"最大电流 (A)", "Max Curr. (A)"}},
};

constexpr BilingualText CaptionText = {"系统配置", "System Config"};
constexpr BilingualText TrackHint = {"显示/隐藏 曲线", "Show/hide the curve"};
constexpr BilingualText BaudNotNumberText = {"波特率必须是整数。", "The baud rate must be a whole number."};

const char* const BaudRates[] = {"4800", "9600", "19200", "38400"};
const char* const Parities[] = {"None", "Odd", "Even"};

constexpr int FieldWidth = 150;
constexpr int EnumComPortsDelayMs = 10;
constexpr double StepMax = 10;
constexpr int StepDecimals = 4;
constexpr int TrackRateDecimals = 2;

// A framed group whose first row is its caption label.
QGridLayout* group(QVBoxLayout* column, QWidget* parent, const char* captionName) {
    auto* frame = new QFrame(parent);
    frame->setProperty("group", true);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 8, 12, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto* caption = named<QLabel>(frame, captionName);
    caption->setProperty("caption", true);
    grid->addWidget(caption, 0, 0, 1, 2);
    column->addWidget(frame);
    return grid;
}

void addRow(QGridLayout* grid, QLabel* label, QWidget* field) {
    const int row = grid->rowCount();
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

// A whole number in decimal, blanks around it allowed.
bool baudFromText(const QString& text, qint32* baud) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (ok)
        *baud = value;
    return ok;
}

} // namespace

SysConfigForm::SysConfigForm(SystemSettings& settings, UiLanguage language, QWidget* parent,
                             PortLister listPorts)
    : SkinnedDialog(parent, QStringLiteral("TSysConfigForm")), m_settings(settings),
      m_listPorts(listPorts ? std::move(listPorts) : PortLister(&EnumComPorts)) {
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QVBoxLayout* column : {left, right})
        column->setSpacing(10);

    QGridLayout* comm = group(left, this, "LabelComm");
    m_port = named<QComboBox>(this, "ComboBoxCommPort");
    m_port->setEditable(true);
    // The list is sorted by discovery; what the user types stays text only.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_port->setMinimumContentsLength(14);
    m_baud = named<QComboBox>(this, "ComboBoxCommBaud");
    m_baud->setEditable(true);
    m_baud->setInsertPolicy(QComboBox::NoInsert);
    for (const char* rate : BaudRates)
        m_baud->addItem(QLatin1String(rate));
    m_parity = named<QComboBox>(this, "ComboBoxCommParity");
    for (const char* parity : Parities)
        m_parity->addItem(QLatin1String(parity));
    addRow(comm, named<QLabel>(this, "LabelComm2"), m_port);
    addRow(comm, named<QLabel>(this, "LabelComm1"), m_baud);
    addRow(comm, named<QLabel>(this, "LabelComm3"), m_parity);

    QGridLayout* languageGroup = group(left, this, "LabelLanguage");
    auto* modes = new QWidget(this);
    auto* modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    m_autoLanguage = named<QRadioButton>(modes, "RadioLanguageOptionSet1");
    m_manualLanguage = named<QRadioButton>(modes, "RadioLanguageOptionSet2");
    modesLayout->addWidget(m_autoLanguage);
    modesLayout->addWidget(m_manualLanguage);
    modesLayout->addStretch();
    // A panel of their own, so the two pairs are separate choices.
    auto* manual = named<QWidget>(this, "PanelLanguageOption2");
    auto* manualLayout = new QHBoxLayout(manual);
    manualLayout->setContentsMargins(0, 0, 0, 0);
    m_chinese = named<QRadioButton>(manual, "RadioLanguageOptionChinese");
    m_english = named<QRadioButton>(manual, "RadioLanguageOptionEnglish");
    manualLayout->addWidget(m_chinese);
    manualLayout->addWidget(m_english);
    manualLayout->addStretch();
    languageGroup->addWidget(modes, 1, 0, 1, 2);
    languageGroup->addWidget(manual, 2, 0, 1, 2);

    QGridLayout* curve = group(left, this, "LabelCurve");
    m_trackDvm = named<QCheckBox>(this, "CheckRadioBoxAllowTrackDVMCurve");
    curve->addWidget(m_trackDvm, 1, 0, 1, 2);
    m_trackRate = addField("iAnalogCurveTrackRate", "S", TrackRateDecimals);
    addRow(curve, named<QLabel>(this, "LabelCurve1"), m_trackRate);
    left->addStretch();

    QGridLayout* voltage = group(right, this, "LabelVoltage");
    m_cvDirectKey = addField("iAnalogCV_DirectKey", "V", StepDecimals);
    m_cvPageUpDown = addField("iAnalogCV_PageUpDown", "V", StepDecimals);
    m_cvMouseScroll = addField("iAnalogCV_MouseScroll", "V", StepDecimals);
    m_cvMax = addField("iAnalogCV_MAX", "V", StepDecimals);
    addRow(voltage, named<QLabel>(this, "LabelVoltage1"), m_cvDirectKey);
    addRow(voltage, named<QLabel>(this, "LabelVoltage2"), m_cvPageUpDown);
    addRow(voltage, named<QLabel>(this, "LabelVoltage3"), m_cvMouseScroll);
    addRow(voltage, named<QLabel>(this, "LabelVoltage4"), m_cvMax);

    QGridLayout* current = group(right, this, "LabelCurrent");
    m_ccDirectKey = addField("iAnalogCC_DirectKey", "A", StepDecimals);
    m_ccPageUpDown = addField("iAnalogCC_PageUpDown", "A", StepDecimals);
    m_ccMouseScroll = addField("iAnalogCC_MouseScroll", "A", StepDecimals);
    m_ccMax = addField("iAnalogCC_MAX", "A", StepDecimals);
    // The current limit is the supply's; it is shown, never edited here.
    m_ccMax->setEnabled(false);
    addRow(current, named<QLabel>(this, "LabelCurrent1"), m_ccDirectKey);
    addRow(current, named<QLabel>(this, "LabelCurrent2"), m_ccPageUpDown);
    addRow(current, named<QLabel>(this, "LabelCurrent3"), m_ccMouseScroll);
    addRow(current, named<QLabel>(this, "LabelCurrent4"), m_ccMax);
    right->addStretch();

    for (NumericField* step :
         {m_cvDirectKey, m_cvPageUpDown, m_cvMouseScroll, m_ccDirectKey, m_ccPageUpDown, m_ccMouseScroll})
        step->setRange(0, StepMax);
    m_trackRate->setRange(0.02, 86400);

    m_enumTimer = new QTimer(this);
    m_enumTimer->setObjectName(QStringLiteral("TimerEnumComPorts"));
    m_enumTimer->setSingleShot(true);
    m_enumTimer->setInterval(EnumComPortsDelayMs);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    columns->addLayout(left);
    columns->addLayout(right);

    connect(m_enumTimer, &QTimer::timeout, this, &SysConfigForm::TimerEnumComPortsTimer);
    connect(m_autoLanguage, &QRadioButton::toggled, this, &SysConfigForm::RadioLanguageOptionSet1Click);
    connect(m_manualLanguage, &QRadioButton::toggled, this, &SysConfigForm::RadioLanguageOptionSet2Click);
    setBody(columns, QMargins(16, 16, 16, 16), 14, QStringLiteral(R"(
QFrame[group="true"] { border: 1px solid #3b4653; border-radius: 4px; }
QLabel[caption="true"] { color: #e6ebf0; font-weight: bold; }
QRadioButton, QCheckBox { color: #c9d3dc; }
QRadioButton:disabled, QCheckBox:disabled { color: #6b7682; }
)"));

    FormCreate(language);
}

NumericField* SysConfigForm::addField(const char* name, const char* unit, int decimals) {
    NumericField* field = CentredNumericField(this, QLatin1String(name), QLatin1String(unit), decimals);
    field->setMinimumWidth(FieldWidth);
    return field;
}

QString SysConfigForm::Caption(UiLanguage language) {
    return CaptionText.in(language);
}

void SysConfigForm::FormCreate(UiLanguage language) {
    const SystemParaRecord& para = m_settings.Para;
    m_port->setEditText(para.CommPort);
    m_baud->setEditText(QString::number(para.CommBaud));
    m_parity->setCurrentIndex(para.CommParity < m_parity->count() ? para.CommParity : 0);
    m_autoLanguage->setChecked(para.AutoDetectLanguage);
    m_manualLanguage->setChecked(!para.AutoDetectLanguage);
    (para.ManualLanguage == 0 ? m_chinese : m_english)->setChecked(true);
    m_trackDvm->setChecked(para.AllowTrackDVMCurve);
    m_trackRate->setValue(para.CurveTrackRate);
    // Limits first, so that the values shown are brought into them.
    m_cvMax->setMaximum(para.ModelVoltageMax);
    m_ccMax->setMaximum(para.ModelCurrentMax);
    m_cvDirectKey->setValue(para.CV_DirectKey);
    m_cvPageUpDown->setValue(para.CV_PageUpDown);
    m_cvMouseScroll->setValue(para.CV_MouseScroll);
    m_cvMax->setValue(para.CV_MAX);
    m_ccDirectKey->setValue(para.CC_DirectKey);
    m_ccPageUpDown->setValue(para.CC_PageUpDown);
    m_ccMouseScroll->setValue(para.CC_MouseScroll);
    m_ccMax->setValue(para.CC_MAX);
    m_enumTimer->start();
    RadioLanguageOptionSet1Click();
    ChangeLanguage(language);
}

void SysConfigForm::ChangeLanguage(UiLanguage language) {
    m_language = language;
    const UpdatesFrozen frozen(this);
    ApplyCaptions(this, Texts, language);
    ApplyAccessibleNames(this, AccessibleNames, language);
    m_trackDvm->setToolTip(TrackHint.in(language));
}

void SysConfigForm::TimerEnumComPortsTimer() {
    m_enumTimer->stop();
    const QString typed = m_port->currentText();
    QStringList entries;
    try {
        entries = m_listPorts();
    } catch (...) {
        // Discovery is a convenience: the user can still type a port.
    }
    // Adding items would show the first one in the edit field; the text there is the user's.
    m_port->addItems(entries);
    m_port->setEditText(typed);
    if (m_port->findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    m_port->setEditText(ExtractField(typed, QLatin1Char('('), 0).trimmed());
}

void SysConfigForm::RadioLanguageOptionSet1Click() {
    const bool manual = !m_autoLanguage->isChecked();
    m_chinese->setEnabled(manual);
    m_english->setEnabled(manual);
}

void SysConfigForm::RadioLanguageOptionSet2Click() {
    RadioLanguageOptionSet1Click();
}

void SysConfigForm::ButtonOkClick() {
    // A number still being typed counts, as if the field had been left first.
    for (NumericField* field : findChildren<NumericField*>())
        field->interpretText();
    // The whole form is checked before anything is taken from it.
    qint32 baud = 0;
    if (!baudFromText(m_baud->currentText(), &baud)) {
        QMessageBox::critical(this, BoxTitle(), BaudNotNumberText.in(m_language), QMessageBox::Ok);
        m_baud->setFocus();
        m_baud->lineEdit()->selectAll();
        return;
    }

    SystemParaRecord& para = m_settings.Para;
    const SystemParaRecord previous = para;
    para.CommPort = m_port->currentText().left(255);
    para.CommBaud = baud < 1200 ? 1200 : baud;
    para.CommParity = quint8(m_parity->currentIndex());
    para.AutoDetectLanguage = m_autoLanguage->isChecked();
    para.ManualLanguage = m_chinese->isChecked() ? 0 : 1;
    para.AllowTrackDVMCurve = m_trackDvm->isChecked();
    para.CurveTrackRate = RoundHalfToEven(m_trackRate->value(), TrackRateDecimals);
    para.CV_DirectKey = RoundHalfToEven(m_cvDirectKey->value(), StepDecimals);
    para.CV_PageUpDown = RoundHalfToEven(m_cvPageUpDown->value(), StepDecimals);
    para.CV_MouseScroll = RoundHalfToEven(m_cvMouseScroll->value(), StepDecimals);
    para.CC_DirectKey = RoundHalfToEven(m_ccDirectKey->value(), StepDecimals);
    para.CC_PageUpDown = RoundHalfToEven(m_ccPageUpDown->value(), StepDecimals);
    para.CC_MouseScroll = RoundHalfToEven(m_ccMouseScroll->value(), StepDecimals);
    const bool cvMaxChanged = qAbs(previous.CV_MAX - m_cvMax->value()) >= 0.0001;
    para.CV_MAX = RoundHalfToEven(m_cvMax->value(), StepDecimals);
    if (!m_settings.WriteSystemPara()) {
        // The record keeps matching the file; the entries stay in the dialog for another try.
        para = previous;
        QMessageBox::critical(this, BoxTitle(), FileSaveFailedText(m_language), QMessageBox::Ok);
        return;
    }
    m_cvMaxChanged = cvMaxChanged;
    accept();
}

} // namespace qs
