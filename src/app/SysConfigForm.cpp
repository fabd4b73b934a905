/*
 * Builds the system settings dialog with three tabs: the serial link, language, curve and step
 * sizes; where test results go; and the local script listener. The constructor lays out the pages
 * and wires the controls, then FormCreate fills every field from the SystemSettings it was given
 * and ChangeLanguage puts in the texts. Widgets carry object names, and the caption and
 * accessible-name tables are matched to them by those names. Nothing goes back into the settings
 * until ButtonOkClick, which first checks the baud rate and the store port, then updates the
 * records and writes the three settings files, putting the records back if a write fails.
 */
#include "app/SysConfigForm.h"

#include "link/PortCheck.h"
#include "link/PortDiscovery.h"
#include "link/ReplyParse.h"
#include "results/SharedResultStore.h"
#include "settings/AutomationSettings.h"
#include "settings/NumberText.h"
#include "settings/SharedTexts.h"
#include "settings/SystemPara.h"
#include "widgets/NamedControls.h"
#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"
#include "widgets/SkinnedDialog.h"
#include "widgets/UpdatesFrozen.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>

namespace qs {

namespace {

// Each entry pairs an object name with its Chinese and English text; ChangeLanguage hands the
// table to ApplyCaptions, and Captions returns it.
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
    {"RadioLanguageOptionSet2", {"手动设置", "Manual Set"}},
    {"RadioLanguageOptionChinese", {"中文", "Chinese"}},
    {"RadioLanguageOptionEnglish", {"英文", "English"}},
    {"LabelCurve", {"曲线", "Curve"}},
    {"LabelCurve1", {"跟踪速度", "TrackRate"}},
    {"CheckRadioBoxAllowTrackDVMCurve", {"跟踪DVM曲线", "Track DVM Curve"}},
    {"LabelResultStore", {"测试结果保存到", "Results go to"}},
    {"RadioResultStoreLocal", {"本机文件", "Local files"}},
    {"RadioResultStorePostgreSql", {"PostgreSQL 服务器", "PostgreSQL server"}},
    {"LabelResultStoreServer", {"服务器", "Server"}},
    {"LabelResultStoreHost", {"主机", "Host"}},
    {"LabelResultStorePort", {"端口", "Port"}},
    {"LabelResultStoreDatabase", {"数据库", "Database"}},
    {"LabelResultStoreUser", {"用户名", "User"}},
    {"LabelResultStoreStation", {"工位名", "Station"}},
    {"LabelResultStoreSslMode", {"SSL 模式", "SSL mode"}},
    {"LabelResultStorePassword",
     {"密码不保存在这里：取自 ~/.pgpass 或环境变量 PGPASSWORD。",
      "The password is not kept here: it comes from ~/.pgpass or PGPASSWORD."}},
    {"ButtonTestConnection", {"测试连接", "Test connection"}},
    {"ButtonCheckPort", {"检查端口", "Check port"}},
    {"LabelAutomation", {"脚本接口", "Script access"}},
    {"CheckBoxAutomationEnabled", {"接受本机脚本的命令", "Accept commands from scripts on this computer"}},
    {"LabelAutomationListeners", {"监听", "Listening on"}},
    {"LabelAutomationTcpPort", {"TCP 端口（仅 127.0.0.1）", "TCP port (127.0.0.1 only)"}},
    {"CheckBoxAutomationUnixSocket", {"同时使用 Unix 套接字", "Also on the Unix socket"}},
    {"ButtonOk", {"确定", "OK"}},
    {"ButtonCancel", {"取消", "Cancel"}},
};

// The fields and lists carry no text of their own: their label and unit name them.
constexpr NamedText ControlNames[] = {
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
    {"EditResultStoreHost", {"主机", "Host"}},
    {"EditResultStorePort", {"端口", "Port"}},
    {"EditResultStoreDatabase", {"数据库", "Database"}},
    {"EditResultStoreUser", {"用户名", "User"}},
    {"EditResultStoreStation", {"工位名", "Station"}},
    {"ComboBoxResultStoreSslMode", {"SSL 模式", "SSL mode"}},
    {"LabelTestConnection", {"连接测试结果", "Connection test result"}},
    {"SpinEditAutomationTcpPort", {"TCP 端口", "TCP port"}},
    {"LabelAutomationSocketPath", {"Unix 套接字路径", "Unix socket path"}},
};

// Tab titles are set by index in ChangeLanguage, so their order must follow the addTab order in
// the constructor.
constexpr BilingualText SystemPageText = {"系统", "System"};
constexpr BilingualText ResultStorePageText = {"结果数据库", "Result store"};
constexpr BilingualText AutomationPageText = {"脚本", "Scripts"};
// %1: the port in the field, so the line can be copied as it stands.
constexpr BilingualText AutomationHelpText = {
    "脚本用 PyVISA 以 TCPIP::127.0.0.1::%1::SOCKET 连接；每条命令和每个应答占一行，以 \"\\n\" 结尾。"
    "命令见帮助页 (F1)。",
    "Scripts connect with PyVISA as TCPIP::127.0.0.1::%1::SOCKET; every command and every reply is one "
    "line ending in \"\\n\". The help page (F1) lists the commands."};
// The text shown for the SSL list's first entry; ChangeLanguage sets it as that item's text while
// the item's data stays as built.
constexpr BilingualText SslDefaultText = {"libpq 默认", "libpq default"};
constexpr BilingualText HostHint = {"空：libpq 的默认主机 (PGHOST 或本机)",
                                    "Empty: libpq's default host (PGHOST or this machine)"};
constexpr BilingualText ConnectingText = {"正在连接…", "Connecting…"};
constexpr BilingualText ConnectedText = {"已连接；结果表已就绪。", "Connected; the results table is ready."};
// Used both by the connection test and by OK when the store port cannot be read.
constexpr BilingualText PortNotNumberText = {"端口必须是 1 到 65535 之间的整数。",
                                             "The port must be a whole number from 1 to 65535."};

constexpr BilingualText CaptionText = {"系统配置", "System Config"};
constexpr BilingualText CheckPortCaption = {"检查端口", "Check port"};
constexpr BilingualText PortCheckResultName = {"端口检查结果", "Port check result"};
constexpr BilingualText CopyCommandText = {"复制安装命令", "Copy the command"};
constexpr BilingualText CloseText = {"关闭", "Close"};
constexpr BilingualText TrackHint = {"显示/隐藏 曲线", "Show/hide the curve"};
constexpr BilingualText BaudNotNumberText = {"波特率必须是整数。", "The baud rate must be a whole number."};

// Only suggestions: the baud box is editable, any whole number can be typed, and OK raises
// anything below 1200 to 1200.
const char* const BaudRates[] = {"4800", "9600", "19200", "38400"};
// By index, as the settings keep the choice.
constexpr BilingualText Parities[] = {{"无校验", "None"}, {"奇校验", "Odd"}, {"偶校验", "Even"}};
// libpq's own words; the first entry (empty) leaves the choice to libpq.
const char* const SslModes[] = {"", "disable", "prefer", "require", "verify-ca", "verify-full"};

// Minimum width of the numeric fields and the script port; the store's line edits get twice this,
// 300 pixels.
constexpr int FieldWidth = 150;
// Port discovery starts from the event loop 10 ms after FormCreate starts the timer, not inside
// construction.
constexpr int EnumComPortsDelayMs = 10;
// Ports below this need root; a script's port has no business there.
constexpr int AutomationPortMin = 1024;
constexpr int AutomationPortMax = 65535;
// Upper bound of the six step fields; the lower bound is 0.
constexpr double StepMax = 10;
// Also the places RoundHalfToEven keeps when OK stores the values.
constexpr int StepDecimals = 4;
constexpr int TrackRateDecimals = 2;

// A framed group whose first row is its caption label.
QGridLayout* group(QVBoxLayout* column, QWidget* parent, const char* captionName, QFrame** made = nullptr) {
    auto* frame = new QFrame(parent);
    // Only callers that later enable or disable the whole group ask for the frame.
    if (made)
        *made = frame;
    // The "group" and "caption" properties mark the frame and its title so a style sheet can
    // select them.
    frame->setProperty("group", true);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 8, 12, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto* caption = named<QLabel>(frame, captionName);
    caption->setProperty("caption", true);
    // The caption fills row 0 across both columns, so the first addRow on a new group lands on row
    // 1.
    grid->addWidget(caption, 0, 0, 1, 2);
    column->addWidget(frame);
    return grid;
}

// Appends at the grid's current row count, label in column 0 and field in column 1; the buddy
// makes the label's shortcut focus the field.
void addRow(QGridLayout* grid, QLabel* label, QWidget* field) {
    const int row = grid->rowCount();
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

// A whole number in decimal, blanks around it allowed.
bool baudFromText(const QString& text, qint32* baud) {
    // " 9600 " gives 9600; "9600a" or an empty text fails and leaves *baud as it was.
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (ok)
        *baud = value;
    return ok;
}

// "5432" passes; "0", "70000", "abc" or an empty text fail and leave *port untouched.
bool portFromText(const QString& text, int* port) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < 1 || value > 65535)
        return false;
    *port = value;
    return true;
}

} // namespace

// A caller may pass its own port lister; an empty one means EnumComPorts is used.
SysConfigForm::SysConfigForm(SystemSettings& settings, UiLanguage language, QWidget* parent,
                             PortLister listPorts)
    : SkinnedDialog(parent, QStringLiteral("TSysConfigForm")), m_settings(settings),
      m_listPorts(listPorts ? std::move(listPorts) : PortLister(&EnumComPorts)) {
    m_pages = named<QTabWidget>(this, "PageControlSysConfig");
    m_pages->addTab(createSystemPage(), QString());
    // Kept so OK can bring this tab forward when the store port is wrong.
    m_resultStorePage = createResultStorePage();
    m_pages->addTab(m_resultStorePage, QString());
    m_pages->addTab(createAutomationPage(), QString());

    // Built here but started only in FormCreate, once the fields hold the stored values.
    m_enumTimer = new QTimer(this);
    m_enumTimer->setObjectName(QStringLiteral("TimerEnumComPorts"));
    m_enumTimer->setSingleShot(true);
    m_enumTimer->setInterval(EnumComPortsDelayMs);

    auto* body = new QVBoxLayout;
    body->addWidget(m_pages);

    connect(m_enumTimer, &QTimer::timeout, this, &SysConfigForm::TimerEnumComPortsTimer);
    // Switching the language mode toggles both radios, one on and one off; both handlers end in
    // the same enable logic.
    connect(m_autoLanguage, &QRadioButton::toggled, this, &SysConfigForm::RadioLanguageOptionSet1Click);
    connect(m_manualLanguage, &QRadioButton::toggled, this, &SysConfigForm::RadioLanguageOptionSet2Click);
    connect(m_storeShared, &QRadioButton::toggled, this, &SysConfigForm::RadioResultStoreKindClick);
    connect(m_testConnection, &QPushButton::clicked, this, &SysConfigForm::ButtonTestConnectionClick);
    connect(m_checkPort, &QPushButton::clicked, this, &SysConfigForm::ButtonCheckPortClick);
    connect(m_automationEnabled, &QCheckBox::toggled, this, &SysConfigForm::CheckBoxAutomationEnabledClick);
    // The help line repeats the port, so it is rewritten with each change of the spin box.
    connect(m_automationPort, qOverload<int>(&QSpinBox::valueChanged), this,
            &SysConfigForm::showAutomationHelp);
    // A result shown is about the values it was tested with.
    for (QLineEdit* edit : {m_storeHost, m_storePort, m_storeDatabase, m_storeUser})
        connect(edit, &QLineEdit::textEdited, m_testResult, &QLabel::clear);
    // textEdited and activated fire only on the user's own input, so FormCreate filling the fields
    // does not clear the result.
    connect(m_storeSslMode, &QComboBox::activated, m_testResult, &QLabel::clear);
    setBody(body, QMargins(16, 16, 16, 16), 14);

    // Runs last because it uses every widget and the timer made above.
    FormCreate(language);
}

// Left column: link, language and curve groups; right column: the voltage and current steps with
// their maximums.
QWidget* SysConfigForm::createSystemPage() {
    auto* page = named<QWidget>(this, "TabSheetSystem");
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QVBoxLayout* column : {left, right})
        column->setSpacing(10);

    QGridLayout* comm = group(left, page, "LabelComm");
    m_port = named<QComboBox>(page, "ComboBoxCommPort");
    m_port->setEditable(true);
    // The list is sorted by discovery; what the user types stays text only.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    // The list keeps room for at least 14 characters, whatever entries discovery adds.
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_port->setMinimumContentsLength(14);
    m_baud = named<QComboBox>(page, "ComboBoxCommBaud");
    m_baud->setEditable(true);
    m_baud->setInsertPolicy(QComboBox::NoInsert);
    for (const char* rate : BaudRates)
        m_baud->addItem(QLatin1String(rate));
    m_parity = named<QComboBox>(page, "ComboBoxCommParity");
    // Items start with no text; ChangeLanguage names them, and the index is the value the settings
    // keep.
    for (int item = 0; item < int(std::size(Parities)); ++item)
        m_parity->addItem(QString());
    addRow(comm, named<QLabel>(page, "LabelComm2"), m_port);
    addRow(comm, named<QLabel>(page, "LabelComm1"), m_baud);
    addRow(comm, named<QLabel>(page, "LabelComm3"), m_parity);
    m_checkPort = named<QPushButton>(page, "ButtonCheckPort");
    m_checkPort->setAutoDefault(false);
    // The check button sits under the fields, in column 1 of the next free row.
    comm->addWidget(m_checkPort, comm->rowCount(), 1, Qt::AlignLeft);

    QGridLayout* languageGroup = group(left, page, "LabelLanguage");
    auto* modes = new QWidget(page);
    auto* modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    m_autoLanguage = named<QRadioButton>(modes, "RadioLanguageOptionSet1");
    m_manualLanguage = named<QRadioButton>(modes, "RadioLanguageOptionSet2");
    modesLayout->addWidget(m_autoLanguage);
    modesLayout->addWidget(m_manualLanguage);
    modesLayout->addStretch();
    // A panel of their own, so the two pairs are separate choices.
    auto* manual = named<QWidget>(page, "PanelLanguageOption2");
    auto* manualLayout = new QHBoxLayout(manual);
    manualLayout->setContentsMargins(0, 0, 0, 0);
    m_chinese = named<QRadioButton>(manual, "RadioLanguageOptionChinese");
    m_english = named<QRadioButton>(manual, "RadioLanguageOptionEnglish");
    manualLayout->addWidget(m_chinese);
    manualLayout->addWidget(m_english);
    manualLayout->addStretch();
    languageGroup->addWidget(modes, 1, 0, 1, 2);
    languageGroup->addWidget(manual, 2, 0, 1, 2);

    QGridLayout* curve = group(left, page, "LabelCurve");
    m_trackDvm = named<QCheckBox>(page, "CheckRadioBoxAllowTrackDVMCurve");
    curve->addWidget(m_trackDvm, 1, 0, 1, 2);
    // The curve's tracking period in seconds, with two decimals.
    m_trackRate = addField(page, "iAnalogCurveTrackRate", "S", TrackRateDecimals);
    addRow(curve, named<QLabel>(page, "LabelCurve1"), m_trackRate);
    left->addStretch();

    QGridLayout* voltage = group(right, page, "LabelVoltage");
    m_cvDirectKey = addField(page, "iAnalogCV_DirectKey", "V", StepDecimals);
    m_cvPageUpDown = addField(page, "iAnalogCV_PageUpDown", "V", StepDecimals);
    m_cvMouseScroll = addField(page, "iAnalogCV_MouseScroll", "V", StepDecimals);
    // m_cvMax and m_ccMax get no range here; FormCreate sets their maximum from the model's
    // limits.
    m_cvMax = addField(page, "iAnalogCV_MAX", "V", StepDecimals);
    addRow(voltage, named<QLabel>(page, "LabelVoltage1"), m_cvDirectKey);
    addRow(voltage, named<QLabel>(page, "LabelVoltage2"), m_cvPageUpDown);
    addRow(voltage, named<QLabel>(page, "LabelVoltage3"), m_cvMouseScroll);
    addRow(voltage, named<QLabel>(page, "LabelVoltage4"), m_cvMax);

    QGridLayout* current = group(right, page, "LabelCurrent");
    m_ccDirectKey = addField(page, "iAnalogCC_DirectKey", "A", StepDecimals);
    m_ccPageUpDown = addField(page, "iAnalogCC_PageUpDown", "A", StepDecimals);
    m_ccMouseScroll = addField(page, "iAnalogCC_MouseScroll", "A", StepDecimals);
    m_ccMax = addField(page, "iAnalogCC_MAX", "A", StepDecimals);
    // The current limit is the supply's; it is shown, never edited here.
    m_ccMax->setEnabled(false);
    addRow(current, named<QLabel>(page, "LabelCurrent1"), m_ccDirectKey);
    addRow(current, named<QLabel>(page, "LabelCurrent2"), m_ccPageUpDown);
    addRow(current, named<QLabel>(page, "LabelCurrent3"), m_ccMouseScroll);
    addRow(current, named<QLabel>(page, "LabelCurrent4"), m_ccMax);
    right->addStretch();

    for (NumericField* step :
         {m_cvDirectKey, m_cvPageUpDown, m_cvMouseScroll, m_ccDirectKey, m_ccPageUpDown, m_ccMouseScroll})
        step->setRange(0, StepMax);
    // From 0.02 s up to 86400 s.
    m_trackRate->setRange(0.02, 86400);

    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(0, 12, 0, 0);
    columns->setSpacing(12);
    columns->addLayout(left);
    columns->addLayout(right);
    return page;
}

QWidget* SysConfigForm::createResultStorePage() {
    auto* page = named<QWidget>(this, "TabSheetResultStore");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(10);

    QGridLayout* kind = group(column, page, "LabelResultStore");
    m_storeLocal = named<QRadioButton>(page, "RadioResultStoreLocal");
    m_storeShared = named<QRadioButton>(page, "RadioResultStorePostgreSql");
    kind->addWidget(m_storeLocal, 1, 0);
    kind->addWidget(m_storeShared, 1, 1);
    // The empty third column takes the spare width, keeping both radios at the left.
    kind->setColumnStretch(2, 1);

    QFrame* serverFrame = nullptr;
    QGridLayout* server = group(column, page, "LabelResultStoreServer", &serverFrame);
    serverFrame->setObjectName(QStringLiteral("PanelResultStoreServer"));
    const auto edit = [page](const char* name) {
        auto* field = named<QLineEdit>(page, QLatin1String(name));
        // Twice the numeric field width, 300 pixels, for host names and database names.
        field->setMinimumWidth(2 * FieldWidth);
        return field;
    };
    m_storeHost = edit("EditResultStoreHost");
    m_storePort = edit("EditResultStorePort");
    m_storeDatabase = edit("EditResultStoreDatabase");
    m_storeUser = edit("EditResultStoreUser");
    m_storeStation = edit("EditResultStoreStation");
    // The machine's name shows only as a hint; an empty station field is stored empty after
    // trimming.
    m_storeStation->setPlaceholderText(QSysInfo::machineHostName());
    m_storeSslMode = named<QComboBox>(page, "ComboBoxResultStoreSslMode");
    for (const char* mode : SslModes)
        m_storeSslMode->addItem(QLatin1String(mode), QLatin1String(mode));
    addRow(server, named<QLabel>(page, "LabelResultStoreHost"), m_storeHost);
    addRow(server, named<QLabel>(page, "LabelResultStorePort"), m_storePort);
    addRow(server, named<QLabel>(page, "LabelResultStoreDatabase"), m_storeDatabase);
    addRow(server, named<QLabel>(page, "LabelResultStoreUser"), m_storeUser);
    addRow(server, named<QLabel>(page, "LabelResultStoreStation"), m_storeStation);
    addRow(server, named<QLabel>(page, "LabelResultStoreSslMode"), m_storeSslMode);
    auto* password = named<QLabel>(page, "LabelResultStorePassword");
    // The password note spans both columns below the fields.
    server->addWidget(password, server->rowCount(), 0, 1, 2);

    m_testConnection = named<QPushButton>(page, "ButtonTestConnection");
    m_testConnection->setMinimumHeight(26);
    m_testResult = named<QLabel>(page, "LabelTestConnection");
    m_testResult->setWordWrap(true);
    // A fixed room for the longest message: the dialog keeps its size when one appears, and
    // keeps it from page to page (a height that follows the width would change it).
    m_testResult->setFixedHeight(3 * m_testResult->fontMetrics().lineSpacing());
    // Ignored horizontally, so a long message wraps inside the row instead of widening the dialog.
    m_testResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_testResult->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int row = server->rowCount();
    // The button stays at the top of the three-line result cell.
    server->addWidget(m_testConnection, row, 0, Qt::AlignTop);
    server->addWidget(m_testResult, row, 1);
    column->addStretch();

    // RadioResultStoreKindClick enables this frame only when the shared store is chosen.
    m_serverFrame = serverFrame;
    return page;
}

QWidget* SysConfigForm::createAutomationPage() {
    auto* page = named<QWidget>(this, "TabSheetAutomation");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(10);

    QGridLayout* access = group(column, page, "LabelAutomation");
    m_automationEnabled = named<QCheckBox>(page, "CheckBoxAutomationEnabled");
    access->addWidget(m_automationEnabled, 1, 0, 1, 2);
    m_automationHelp = named<QLabel>(page, "LabelAutomationHelp");
    m_automationHelp->setWordWrap(true);
    // Selectable, so the connection line can be copied from the label.
    m_automationHelp->setTextInteractionFlags(Qt::TextSelectableByMouse);
    access->addWidget(m_automationHelp, 2, 0, 1, 2);

    QFrame* listenersFrame = nullptr;
    QGridLayout* listeners = group(column, page, "LabelAutomationListeners", &listenersFrame);
    listenersFrame->setObjectName(QStringLiteral("PanelAutomationListeners"));
    m_automationPort = named<QSpinBox>(page, "SpinEditAutomationTcpPort");
    // 1024 to 65535; FormCreate may lower the minimum for a port already stored below it.
    m_automationPort->setRange(AutomationPortMin, AutomationPortMax);
    m_automationPort->setMinimumWidth(FieldWidth);
    addRow(listeners, named<QLabel>(page, "LabelAutomationTcpPort"), m_automationPort);
    listeners->setColumnStretch(2, 1);
    m_automationUnixSocket = named<QCheckBox>(page, "CheckBoxAutomationUnixSocket");
    // The checkbox and the path below it span all three columns, the stretch column included.
    listeners->addWidget(m_automationUnixSocket, listeners->rowCount(), 0, 1, 3);
    auto* socketPath = named<QLabel>(page, "LabelAutomationSocketPath");
    // The path is shown as AutomationSettings gives it and cannot be edited here.
    socketPath->setText(AutomationSettings::UnixSocketPath());
    socketPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    listeners->addWidget(socketPath, listeners->rowCount(), 0, 1, 3);
    column->addStretch();

    m_listenersFrame = listenersFrame;
    return page;
}

NumericField* SysConfigForm::addField(QWidget* parent, const char* name, const char* unit, int decimals) {
    NumericField* field = CentredNumericField(parent, QLatin1String(name), QLatin1String(unit), decimals);
    field->setMinimumWidth(FieldWidth);
    return field;
}

// The constexpr arrays convert to NamedTexts on return.
NamedTexts SysConfigForm::Captions() {
    return Texts;
}

NamedTexts SysConfigForm::AccessibleNames() {
    return ControlNames;
}

QString SysConfigForm::Caption(UiLanguage language) {
    return CaptionText.in(language);
}

// Loads every field from the stored records, then sets the enable states and texts that depend on
// them.
void SysConfigForm::FormCreate(UiLanguage language) {
    const SystemParaRecord& para = m_settings.Para;
    m_port->setEditText(para.CommPort);
    m_baud->setEditText(QString::number(para.CommBaud));
    // A stored parity past the list falls back to index 0: a stored 5 with three items shows the
    // first one.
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

    const ResultStoreSettings& store = m_settings.ResultStore;
    (store.isShared() ? m_storeShared : m_storeLocal)->setChecked(true);
    m_storeHost->setText(store.Host);
    // The numeric port is shown as text, so the user can type freely and OK checks it.
    m_storePort->setText(QString::number(store.Port));
    m_storeDatabase->setText(store.Database);
    m_storeUser->setText(store.User);
    m_storeStation->setText(store.Station);
    // The stored mode is looked up by item data, since item 0's text is translated.
    int sslMode = m_storeSslMode->findData(store.SslMode);
    if (sslMode < 0) {
        // A mode written by hand that the list lacks stays the choice: OK must not lose it.
        m_storeSslMode->addItem(store.SslMode, store.SslMode);
        sslMode = m_storeSslMode->count() - 1;
    }
    m_storeSslMode->setCurrentIndex(sslMode);

    const AutomationSettings& automation = m_settings.Automation;
    m_automationEnabled->setChecked(automation.Enabled);
    // A lower port written by hand is shown as it is, so OK does not move the scripts' port.
    m_automationPort->setMinimum(qMin(AutomationPortMin, automation.TcpPort));
    m_automationPort->setValue(automation.TcpPort);
    m_automationUnixSocket->setChecked(automation.UnixSocket);

    // Port discovery fills the list 10 ms later, from the event loop.
    m_enumTimer->start();
    // setChecked emits toggled only when the state changes, so the enable states are set here
    // directly for the loaded values.
    RadioLanguageOptionSet1Click();
    RadioResultStoreKindClick();
    CheckBoxAutomationEnabledClick();
    // Last, so the parity items and the SSL list's first entry get their text after the lists are
    // complete.
    ChangeLanguage(language);
}

void SysConfigForm::ChangeLanguage(UiLanguage language) {
    m_language = language;
    const UpdatesFrozen frozen(this);
    ApplyCaptions(this, Texts, language);
    ApplyAccessibleNames(this, ControlNames, language);
    m_trackDvm->setToolTip(TrackHint.in(language));
    // Indices 0 to 2 follow the order the pages were added in the constructor.
    m_pages->setTabText(0, SystemPageText.in(language));
    m_pages->setTabText(1, ResultStorePageText.in(language));
    m_pages->setTabText(2, AutomationPageText.in(language));
    showAutomationHelp();
    for (int item = 0; item < int(std::size(Parities)); ++item)
        m_parity->setItemText(item, Parities[item].in(language));
    m_storeSslMode->setItemText(0, SslDefaultText.in(language));
    m_storeHost->setPlaceholderText(HostHint.in(language));
    // A result told in the old language goes; the button tells it again.
    m_testResult->clear();
}

void SysConfigForm::TimerEnumComPortsTimer() {
    // Single-shot already; stopping makes sure the list is built only once per start.
    m_enumTimer->stop();
    // Saved before addItems, because adding entries to an empty list puts the first one in the
    // edit field.
    const QString typed = m_port->currentText();
    QStringList entries;
    // A lister that throws leaves the list empty and the typed text untouched.
    try {
        entries = m_listPorts();
    } catch (...) {
        // Discovery is a convenience: the user can still type a port.
    }
    // Adding items would show the first one in the edit field; the text there is the user's.
    m_port->addItems(entries);
    m_port->setEditText(typed);
    // A text that matches an entry exactly, case included, stays as it is.
    if (m_port->findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    // Otherwise only field 0 of the text split at '(' is kept, trimmed, as PortInForm reads it.
    m_port->setEditText(ExtractField(typed, QLatin1Char('('), 0).trimmed());
}

// The port as the form holds it, with anything from the first '(' on dropped and the rest trimmed.
QString SysConfigForm::PortInForm() const {
    return ExtractField(m_port->currentText(), QLatin1Char('('), 0).trimmed();
}

void SysConfigForm::ButtonCheckPortClick() {
    // CheckPort runs before any window appears; the dialog only shows its result.
    const PortCheckResult result = CheckPort(PortInForm(), m_language);
    // Window-modal and opened, not run: the configuration stays as it is behind it.
    auto* dialog = named<QDialog>(this, "PortCheckForm");
    // The dialog deletes itself when closed, so repeated checks leave nothing behind.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(CheckPortCaption.in(m_language));
    auto* layout = new QVBoxLayout(dialog);
    auto* memo = named<QPlainTextEdit>(dialog, "MemoPortCheck");
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setPlainText(result.text());
    memo->setAccessibleName(PortCheckResultName.in(m_language));
    // Sized for about 72 average characters by 14 lines of text.
    memo->setMinimumSize(fontMetrics().averageCharWidth() * 72, fontMetrics().height() * 14);
    layout->addWidget(memo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The copy button appears only when the check produced an install command.
    if (!result.installCommand.isEmpty()) {
        auto* copy = named<QPushButton>(dialog, "ButtonCopyUdevCommand");
        copy->setText(CopyCommandText.in(m_language));
        copy->setAutoDefault(false);
        // The command is copied into the lambda, so the button keeps it after result goes out of
        // scope.
        const QString command = result.installCommand;
        // The button is the connection's context, so the connection ends with the dialog.
        connect(copy, &QPushButton::clicked, copy, [command] { QGuiApplication::clipboard()->setText(command); });
        buttons->addWidget(copy);
    }
    auto* close = named<QPushButton>(dialog, "ButtonClosePortCheck");
    close->setText(CloseText.in(m_language));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

// The Chinese and English radios can be chosen only in manual mode.
void SysConfigForm::RadioLanguageOptionSet1Click() {
    const bool manual = !m_autoLanguage->isChecked();
    m_chinese->setEnabled(manual);
    m_english->setEnabled(manual);
}

// Same enable logic as the other mode radio.
void SysConfigForm::RadioLanguageOptionSet2Click() {
    RadioLanguageOptionSet1Click();
}

void SysConfigForm::RadioResultStoreKindClick() {
    // Server fields are usable only for the shared store; their values stay in the form either
    // way.
    m_serverFrame->setEnabled(m_storeShared->isChecked());
}

void SysConfigForm::CheckBoxAutomationEnabledClick() {
    m_listenersFrame->setEnabled(m_automationEnabled->isChecked());
}

void SysConfigForm::showAutomationHelp() {
    m_automationHelp->setText(AutomationHelpText.in(m_language).arg(m_automationPort->value()));
}

// Starts from the stored settings, so any field the form does not show keeps its stored value.
AutomationSettings SysConfigForm::automationFromForm() const {
    AutomationSettings automation = m_settings.Automation;
    automation.Enabled = m_automationEnabled->isChecked();
    automation.TcpPort = m_automationPort->value();
    automation.UnixSocket = m_automationUnixSocket->isChecked();
    return automation;
}

// The kind is set first because it decides whether a bad port is fatal. Local with "abc" keeps the
// stored port and returns true; the shared store with "abc" returns false with only the kind
// changed.
bool SysConfigForm::resultStoreFromForm(ResultStoreSettings* store) const {
    store->kind =
        m_storeShared->isChecked() ? ResultStoreSettings::Kind::PostgreSql : ResultStoreSettings::Kind::Local;
    int port = 0;
    if (portFromText(m_storePort->text(), &port))
        store->Port = port;
    else if (store->isShared())
        return false;
    // Local files need no server: a stray port text there keeps the stored port.
    store->Host = m_storeHost->text().trimmed();
    store->Database = m_storeDatabase->text().trimmed();
    store->User = m_storeUser->text().trimmed();
    store->Station = m_storeStation->text().trimmed();
    // The item's data, not its text, so item 0 stores its own data rather than the translated
    // label.
    store->SslMode = m_storeSslMode->currentData().toString();
    return true;
}

void SysConfigForm::ButtonTestConnectionClick() {
    ResultStoreSettings settings = m_settings.ResultStore;
    // Forced to the shared kind, so a bad port fails the test even when local files are selected.
    settings.kind = ResultStoreSettings::Kind::PostgreSql;
    bool failed = true;
    QString told;
    if (!resultStoreFromForm(&settings)) {
        told = PortNotNumberText.in(m_language);
    } else {
        m_testResult->setText(ConnectingText.in(m_language));
        // Painted at once, because Open blocks without running the event loop.
        m_testResult->repaint();
        // Open waits for the server (at most its connect timeout) without pumping messages.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The store lives only in this method; it is destroyed when the test ends.
        SharedResultStore store(settings);
        failed = !store.Open();
        QApplication::restoreOverrideCursor();
        told = failed ? StoreProblemText(store.problem(), store.lastError(), m_language)
                      : ConnectedText.in(m_language);
    }
    m_testResult->setProperty("failed", failed);
    // Unpolish and polish make the style re-read the "failed" property, so a property-based style
    // follows the new outcome.
    m_testResult->style()->unpolish(m_testResult);
    m_testResult->style()->polish(m_testResult);
    m_testResult->setText(told);
}

void SysConfigForm::ButtonOkClick() {
    // A number still being typed counts, as if the field had been left first.
    for (NumericField* field : findChildren<NumericField*>())
        field->interpretText();
    m_automationPort->interpretText();
    // The whole form is checked before anything is taken from it.
    qint32 baud = 0;
    if (!baudFromText(m_baud->currentText(), &baud)) {
        QMessageBox::critical(this, BoxTitle(), BaudNotNumberText.in(m_language), QMessageBox::Ok);
        m_baud->setFocus();
        m_baud->lineEdit()->selectAll();
        return;
    }
    ResultStoreSettings store = m_settings.ResultStore;
    if (!resultStoreFromForm(&store)) {
        // Brings the store tab forward, so the field put in focus is visible.
        m_pages->setCurrentWidget(m_resultStorePage);
        QMessageBox::critical(this, BoxTitle(), PortNotNumberText.in(m_language), QMessageBox::Ok);
        m_storePort->setFocus();
        m_storePort->selectAll();
        return;
    }

    SystemParaRecord& para = m_settings.Para;
    const SystemParaRecord previous = para;
    // At most 255 characters of the port text are kept.
    para.CommPort = m_port->currentText().left(255);
    // A typed 300 is stored as 1200; 9600 stays 9600.
    para.CommBaud = baud < 1200 ? 1200 : baud;
    para.CommParity = quint8(m_parity->currentIndex());
    para.AutoDetectLanguage = m_autoLanguage->isChecked();
    para.ManualLanguage = m_chinese->isChecked() ? 0 : 1;
    para.AllowTrackDVMCurve = m_trackDvm->isChecked();
    // Rounded half to even to the field's decimals: two for the track rate, four for the steps.
    para.CurveTrackRate = RoundHalfToEven(m_trackRate->value(), TrackRateDecimals);
    para.CV_DirectKey = RoundHalfToEven(m_cvDirectKey->value(), StepDecimals);
    para.CV_PageUpDown = RoundHalfToEven(m_cvPageUpDown->value(), StepDecimals);
    para.CV_MouseScroll = RoundHalfToEven(m_cvMouseScroll->value(), StepDecimals);
    para.CC_DirectKey = RoundHalfToEven(m_ccDirectKey->value(), StepDecimals);
    para.CC_PageUpDown = RoundHalfToEven(m_ccPageUpDown->value(), StepDecimals);
    para.CC_MouseScroll = RoundHalfToEven(m_ccMouseScroll->value(), StepDecimals);
    // Compared before rounding: 30.0 stored and 30.00005 typed differ by 0.00005, which counts as
    // unchanged.
    const bool cvMaxChanged = qAbs(previous.CV_MAX - m_cvMax->value()) >= 0.0001;
    // CC_MAX is not taken from the form, since its field is disabled.
    para.CV_MAX = RoundHalfToEven(m_cvMax->value(), StepDecimals);
    const ResultStoreSettings previousStore = m_settings.ResultStore;
    const AutomationSettings previousAutomation = m_settings.Automation;
    m_settings.ResultStore = store;
    m_settings.Automation = automationFromForm();
    // Each file is written only if the one before it succeeded: system, then result store, then
    // automation.
    const bool systemWritten = m_settings.WriteSystemPara();
    const bool storeWritten = systemWritten && m_settings.WriteResultStorePara();
    if (!storeWritten || !m_settings.WriteAutomationPara()) {
        // The records keep matching the file; the entries stay in the dialog for another try.
        para = previous;
        m_settings.ResultStore = previousStore;
        m_settings.Automation = previousAutomation;
        // Files already written are written again from the restored records, so they match what
        // was there before.
        if (systemWritten)
            m_settings.WriteSystemPara();
        if (storeWritten)
            m_settings.WriteResultStorePara();
        QMessageBox::critical(this, BoxTitle(), FileSaveFailedText(m_language), QMessageBox::Ok);
        return;
    }
    // Set only after all three writes succeed, just before the dialog is accepted.
    m_cvMaxChanged = cvMaxChanged;
    accept();
}

} // namespace qs
