/*
 * Builds the CC-CV charge panel and keeps its fields, switches and the ChargeSettings in
 * m_settings in step. Any edit copies every field into m_settings through takeFields, and
 * showSettings writes m_settings back into the fields with m_showing set so the fields' own change
 * signals copy nothing back. Start hands m_settings to a ChargeRun. The run's signals then lock
 * the panel and the power plot under the run's token, drive the output indicator and progress
 * gauge, and refresh the progress text. updateControls keeps every setting disabled while a charge
 * runs.
 */
#include "charge/ChargePanel.h"

#include "charge/ChargeScripts.h"
#include "panel/CountersPanel.h"
#include "panel/FrontPanelContext.h"
#include "panel/PanelLock.h"
#include "panel/QuickSetPanel.h"
#include "plot/StripChart.h"
#include "settings/SystemPara.h"
#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"
#include "widgets/PanelFiller.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace qs {

namespace {

// Captions keyed by object name, in the form the window's caption tables take.
const NamedText PanelCaptions[] = {
    {"LabelCharge", {"恒流恒压充电", "CC-CV charge"}},
    {"LabelChargeSet", {"设定", "Set"}},
    {"CheckChargeTaper", {"截止电流", "Taper"}},
    {"CheckChargeTime", {"时间", "Time"}},
    {"CheckChargeAh", {"电量", "Charge"}},
    {"CheckChargeDvm", {"DVM", "DVM"}},
    {"ButtonChargeStart", {"开始", "Start"}},
    {"ButtonChargeStop", {"停止", "Stop"}},
    {"ButtonChargeExport", {"导出", "Export"}},
};

const NamedText PanelAccessibleNames[] = {
    {"PanelChargeMain", {"充电", "Charge"}},
    {"EditChargeVoltage", {"充电电压（伏）", "Charge voltage (volts)"}},
    {"EditChargeCurrent", {"充电电流（安）", "Charge current (amperes)"}},
    {"EditChargeTaperCurrent", {"截止电流（安）", "Taper current (amperes)"}},
    {"EditChargeTaperHold", {"截止电流保持时间（秒）", "Taper hold time (seconds)"}},
    {"EditChargeTime", {"最长时间（秒）", "Longest time (seconds)"}},
    {"EditChargeAh", {"最大电量（安时）", "Largest charge (ampere-hours)"}},
    {"EditChargeDvm", {"DVM结束电压（伏）", "DVM end voltage (volts)"}},
    {"LabelChargeProgress", {"充电进度", "Charge progress"}},
};

const BilingualText IdleText = {"未充电", "No charge running"};
// The placeholders are duration, ampere-hours, watt-hours, current, the name of the nearest end
// condition, and that condition's percentage.
const BilingualText ProgressText = {"%1  %2 Ah  %3 Wh\n%4  最接近：%5 %6%",
                                    "%1  %2 Ah  %3 Wh\n%4  nearest: %5 %6%"};
const BilingualText EndedText = {"结束：%1（%2 Ah，%3）", "Ended: %1 (%2 Ah, %3)"};
// Indexed by int(p.closest) in showProgress; the empty entries print no condition name.
const BilingualText ConditionNames[] = {
    {"", ""}, {"截止电流", "taper"}, {"时间", "time"}, {"电量", "charge"}, {"DVM", "DVM"}, {"", ""}, {"", ""},
};
const BilingualText ExportTitle = {"导出充电结果", "Export the charge"};
const BilingualText ExportFailedText = {"无法写入文件：%1", "The file could not be written: %1"};

// The panel's share of the window height, for text sizes that match the counters above.

NumericField* field(QWidget* parent, const char* name, const char* unit, int decimals, double max) {
    // Every field starts at 0..max; LimitsChanged later narrows the voltage and current ranges to
    // the supply's limits.
    NumericField* f = CentredNumericField(parent, QLatin1String(name), QLatin1String(unit), decimals);
    f->setRange(0, max);
    // The panel is narrow: the number needs the arrows' room; keys and the wheel still step.
    f->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return f;
}

} // namespace

ChargePanel::ChargePanel(FrontPanelContext& context, QFrame* panel)
    : QObject(panel), m_context(context), m_panel(panel), m_run(new ChargeRun(context.services, this)) {
    auto* title = named<QLabel>(panel, "LabelCharge");
    title->setProperty("panelTitle", true);
    m_volts = field(panel, "EditChargeVoltage", "V", 3, 1000);
    m_amperes = field(panel, "EditChargeCurrent", "A", 3, 1000);
    m_taperOn = named<QCheckBox>(panel, "CheckChargeTaper");
    m_taperAmperes = field(panel, "EditChargeTaperCurrent", "A", 3, 1000);
    m_taperHold = field(panel, "EditChargeTaperHold", "s", 0, 1e6);
    m_timeOn = named<QCheckBox>(panel, "CheckChargeTime");
    m_time = field(panel, "EditChargeTime", "s", 0, 1e8);
    m_chargeOn = named<QCheckBox>(panel, "CheckChargeAh");
    m_ampereHours = field(panel, "EditChargeAh", "Ah", 3, 1e6);
    m_dvmOn = named<QCheckBox>(panel, "CheckChargeDvm");
    m_dvm = field(panel, "EditChargeDvm", "V", 3, 1000);
    m_start = named<QPushButton>(panel, "ButtonChargeStart");
    m_stop = named<QPushButton>(panel, "ButtonChargeStop");
    m_export = named<QPushButton>(panel, "ButtonChargeExport");
    // Enter on a focused button starts nothing and overwrites nothing: a click or Space does.
    for (QPushButton* button : {m_start, m_stop, m_export})
        button->setAutoDefault(false);
    m_progress = named<QLabel>(panel, "LabelChargeProgress");
    m_progress->setWordWrap(true);
    m_progress->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Rows: 0 title, 1 set voltage and current, 2 taper current and hold time, 3 time, 4 charge, 5
    // DVM, 6 buttons, 7 progress, which takes the spare height.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(4);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(named<QLabel>(panel, "LabelChargeSet"), 1, 0);
    grid->addWidget(m_volts, 1, 1);
    grid->addWidget(m_amperes, 1, 2);
    grid->addWidget(m_taperOn, 2, 0);
    grid->addWidget(m_taperAmperes, 2, 1);
    grid->addWidget(m_taperHold, 2, 2);
    grid->addWidget(m_timeOn, 3, 0);
    grid->addWidget(m_time, 3, 1);
    grid->addWidget(m_chargeOn, 4, 0);
    grid->addWidget(m_ampereHours, 4, 1);
    grid->addWidget(m_dvmOn, 5, 0);
    grid->addWidget(m_dvm, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* button : {m_start, m_stop, m_export})
        buttons->addWidget(button);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->addWidget(m_progress, 7, 0, 1, 3);
    grid->setRowStretch(7, 1);
    // The switches' captions keep their room; the fields share the rest.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    for (NumericField* f : {m_volts, m_amperes, m_taperAmperes, m_taperHold, m_time, m_ampereHours, m_dvm})
        f->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    for (NumericField* f : {m_volts, m_amperes, m_taperAmperes, m_taperHold, m_time, m_ampereHours, m_dvm})
        connect(f, &NumericField::valueChanged, this, [this] { takeFields(); });
    for (QCheckBox* check : {m_taperOn, m_timeOn, m_chargeOn, m_dvmOn})
        connect(check, &QCheckBox::toggled, this, [this] { takeFields(); });
    connect(m_start, &QPushButton::clicked, this, &ChargePanel::ButtonChargeStartClick);
    connect(m_stop, &QPushButton::clicked, this, &ChargePanel::ButtonChargeStopClick);
    connect(m_export, &QPushButton::clicked, this, &ChargePanel::ButtonChargeExportClick);

    connect(m_run, &ChargeRun::started, this, [this] {
        // Scripts' charges lock the window too: the supply is the charge's.
        m_context.lock.Lock(m_run->token(),
                            QList<QWidget*>{m_panel, m_context.quickSet.controls().iPlotPower});
        // The output indicator is turned on and the set voltage and current shown as soon as the
        // run reports it has started.
        m_context.quickSet.SetImageControlState(m_context.quickSet.controls().ImageOutputState, true);
        m_context.quickSet.SetInphaseVoltageCurrent(m_run->settings().volts, m_run->settings().amperes);
        updateControls();
    });
    connect(m_run, &ChargeRun::progressChanged, this, [this] { showProgress(); });
    connect(m_run, &ChargeRun::finished, this, [this] {
        // The gauge is cleared with the token it was set with. The output indicator stays on while
        // the run reports an output-off still pending.
        m_context.lock.SetGaugeProgressPara(m_run->token(), false, 0);
        if (!m_run->outputOffPending())
            m_context.quickSet.SetImageControlState(m_context.quickSet.controls().ImageOutputState, false);
    });
    // A recorded summary changes both the text and whether Export is enabled.
    connect(m_run, &ChargeRun::recorded, this, [this] {
        showProgress();
        updateControls();
    });
    // Start follows the supply's idle state, so a change of activity elsewhere must refresh the
    // buttons.
    connect(&m_context.activity, &SupplyActivity::changed, this, [this] { updateControls(); });
    // Resizes of the panel reach eventFilter, which rescales the panel's texts.
    panel->installEventFilter(this);
    showSettings();
    updateControls();
    showProgress();
}

void ChargePanel::ReadSettings(const QString& fileName) {
    // Fields are refreshed after reading because Read fills m_settings directly.
    m_settings.Read(fileName, m_context.settings.Separators);
    showSettings();
}

bool ChargePanel::WriteSettings(const QString& fileName) {
    // Copies the fields first so the file holds exactly what the panel shows.
    takeFields();
    return m_settings.Write(fileName, m_context.settings.Separators);
}

void ChargePanel::ChangeLanguage(UiLanguage language) {
    m_language = language;
    showProgress();
}

void ChargePanel::LimitsChanged(double cvMax, double ccMax) {
    // setRange can clamp a value and emit valueChanged; the guard stops those echoes, and the
    // single takeFields afterwards copies the clamped values. A limit of 0 or less falls back to
    // 1000, so cvMax 0 gives 0..1000 V.
    m_showing = true;
    const double volts = cvMax > 0 ? cvMax : 1000;
    const double amperes = ccMax > 0 ? ccMax : 1000;
    m_volts->setRange(0, volts);
    m_amperes->setRange(0, amperes);
    m_taperAmperes->setRange(0, amperes);
    m_showing = false;
    takeFields();
}

NamedTexts ChargePanel::Captions() const {
    return PanelCaptions;
}

NamedTexts ChargePanel::AccessibleNames() const {
    return PanelAccessibleNames;
}

QList<QWidget*> ChargePanel::LockableControls() const {
    return {m_panel};
}

void ChargePanel::AddScriptCommands(ScriptRuns& runs) {
    // Scripts change m_settings directly; the callback shows their values in the fields.
    AddChargeScriptCommands(runs, *m_run, m_settings, [this] { showSettings(); });
}

void ChargePanel::takeFields() {
    // Set while showSettings or LimitsChanged writes the fields.
    if (m_showing)
        return;
    m_settings.volts = m_volts->value();
    m_settings.amperes = m_amperes->value();
    m_settings.taperOn = m_taperOn->isChecked();
    m_settings.taperAmperes = m_taperAmperes->value();
    m_settings.taperHoldSeconds = m_taperHold->value();
    m_settings.timeOn = m_timeOn->isChecked();
    m_settings.maxSeconds = m_time->value();
    m_settings.chargeOn = m_chargeOn->isChecked();
    m_settings.maxAmpereHours = m_ampereHours->value();
    m_settings.dvmOn = m_dvmOn->isChecked();
    m_settings.dvmVolts = m_dvm->value();
    updateControls();
}

void ChargePanel::showSettings() {
    // Without the guard, setting the voltage would fire takeFields, which would copy the still-old
    // current and other fields into m_settings and lose the values about to be shown.
    m_showing = true;
    m_volts->setValue(m_settings.volts);
    m_amperes->setValue(m_settings.amperes);
    m_taperOn->setChecked(m_settings.taperOn);
    m_taperAmperes->setValue(m_settings.taperAmperes);
    m_taperHold->setValue(m_settings.taperHoldSeconds);
    m_timeOn->setChecked(m_settings.timeOn);
    m_time->setValue(m_settings.maxSeconds);
    m_chargeOn->setChecked(m_settings.chargeOn);
    m_ampereHours->setValue(m_settings.maxAmpereHours);
    m_dvmOn->setChecked(m_settings.dvmOn);
    m_dvm->setValue(m_settings.dvmVolts);
    m_showing = false;
    updateControls();
}

void ChargePanel::updateControls() {
    const bool running = m_run->isRunning();
    // The charge keeps what it started with: the fields wait for the next one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_volts, m_amperes, m_taperOn, m_timeOn, m_chargeOn, m_dvmOn})
        w->setEnabled(!running);
    // A switch's own fields are enabled only when it is checked and no charge runs.
    m_taperAmperes->setEnabled(!running && m_taperOn->isChecked());
    m_taperHold->setEnabled(!running && m_taperOn->isChecked());
    m_time->setEnabled(!running && m_timeOn->isChecked());
    m_ampereHours->setEnabled(!running && m_chargeOn->isChecked());
    m_dvm->setEnabled(!running && m_dvmOn->isChecked());
    // Start depends only on the supply being idle; ChargeRun::Start reports any other reason it
    // refuses.
    m_start->setEnabled(m_context.activity.IsIdle());
    m_stop->setEnabled(running);
    // Export needs a finished summary and no charge in progress.
    m_export->setEnabled(!running && m_run->lastSummary().has_value());
}

void ChargePanel::showProgress() {
    const ChargeProgress p = m_run->progress();
    if (m_run->isRunning()) {
        // A current not yet known prints "— A" rather than a number.
        const QString amperes =
            p.amperesKnown ? QStringLiteral("%1 A").arg(p.amperes, 0, 'f', 3) : QStringLiteral("— A");
        m_progress->setText(ProgressText.in(m_language)
                                .arg(CountersPanel::DurationText(p.seconds))
                                .arg(p.ampereHours, 0, 'f', 4)
                                .arg(p.wattHours, 0, 'f', 3)
                                .arg(amperes, ConditionNames[int(p.closest)].in(m_language))
                                .arg(int(std::lround(p.closestFraction * 100))));
        // The gauge follows the same fraction as the text.
        m_context.lock.SetGaugeProgressPara(m_run->token(), true, p.closestFraction);
        return;
    }
    const auto& last = m_run->lastSummary();
    // With no run and no earlier summary, the panel shows the idle text.
    if (!last) {
        m_progress->setText(IdleText.in(m_language));
        return;
    }
    QString text = EndedText.in(m_language)
                       .arg(ChargeEndText(last->endReason, m_language))
                       .arg(last->ampereHours, 0, 'f', 4)
                       .arg(CountersPanel::DurationText(last->seconds));
    // Trip, detail and the last record error each add a line only when they are not empty.
    for (const QString& more : {last->trip, last->detail, m_run->lastRecordError()})
        if (!more.isEmpty())
            text += QLatin1Char('\n') + more;
    m_progress->setText(text);
}

void ChargePanel::ButtonChargeStartClick() {
    takeFields();
    const ChargeRefusal refusal = m_run->Start(m_settings);
    // A supply that does not answer has been told by the link already.
    if (refusal == ChargeRefusal::None || refusal == ChargeRefusal::NotConnected)
        return;
    QMessageBox::warning(m_context.window, QStringLiteral("QS500"),
                         ChargeRefusalText(refusal, m_run->cvMax(), m_run->ccMax(), m_language),
                         QMessageBox::Ok);
}

void ChargePanel::ButtonChargeStopClick() {
    // The stop is tagged "user" as its reason.
    m_run->Stop(QStringLiteral("user"));
}

void ChargePanel::ButtonChargeExportClick() {
    const auto& last = m_run->lastSummary();
    if (!last)
        return;
    const QString suggested =
        QStringLiteral("charge-%1.json").arg(last->start.toUTC().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    // The dialog asks before it replaces a file.
    const QString path = QFileDialog::getSaveFileName(m_context.window, ExportTitle.in(m_language), suggested,
                                                      QStringLiteral("JSON (*.json)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    // error is filled by SaveChargeSummaryJson when the write fails and shown in the box.
    if (!SaveChargeSummaryJson(path, *last, &error))
        QMessageBox::critical(m_context.window, QStringLiteral("QS500"),
                              ExportFailedText.in(m_language).arg(error), QMessageBox::Ok);
}

bool ChargePanel::eventFilter(QObject* watched, QEvent* event) {
    // Texts are sized against the first panel's height. Returning false lets the resize reach the
    // panel as usual.
    if (watched == m_panel && event->type() == QEvent::Resize)
        SizePageTexts(m_panel, Panels().constFirst().height);
    return false;
}

} // namespace qs
