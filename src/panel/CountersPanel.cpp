/*
 * Shows the supply's accumulated charge, energy and output-on time, the time left uncounted, and
 * an optional load resistance, all taken from the shared counters object. The constructor finds
 * the panel's child widgets by name, lays them out in a grid and redraws whenever the counters
 * report new readings, the resistance box is toggled or the language changes. Reset asks first and
 * then clears the counters themselves, so every view of them follows through the same
 * readingsChanged signal. The only stored setting is whether the resistance is shown, kept in its
 * own section of the given settings file.
 */
#include "panel/CountersPanel.h"

#include "panel/FrontPanelContext.h"
#include "services/Services.h"
#include "services/SupplyCounters.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "widgets/DestructiveQuestion.h"
#include "widgets/InstrumentColors.h"
#include "widgets/NamedWidget.h"
#include "widgets/PanelFiller.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace qs {

namespace {

const NamedText PanelCaptions[] = {
    {"LabelCounters", {"累计", "Counters"}},
    {"LabelCounterCharge", {"电荷", "Charge"}},
    {"LabelCounterEnergy", {"能量", "Energy"}},
    {"LabelCounterOnTime", {"输出时间", "Output on"}},
    {"CheckBoxCounterResistance", {"负载电阻", "Load resistance"}},
    {"ButtonCountersReset", {"清零", "Reset"}},
};

const NamedText PanelAccessibleNames[] = {
    {"PanelCountersMain", {"累计", "Counters"}},
    {"iAnalogCounterAmpereHours", {"电荷（安时）", "Charge (ampere-hours)"}},
    {"iAnalogCounterWattHours", {"能量（瓦时）", "Energy (watt-hours)"}},
};

const BilingualText ResetQuestionText = {"计数清零后无法恢复。现在清零吗？",
                                         "The counts cannot be brought back once reset. Reset them now?"};
const BilingualText UncountedText = {"未计入 %1（通讯中断）", "%1 not counted (no answer)"};
const BilingualText ResistanceUnknownText = {"—", "—"};

const QString kSection = QStringLiteral("CounterDisplay");
const QString kShowResistance = QStringLiteral("ShowResistance");

// The panel's share of the window height, for text sizes that match the rest of the window.

QLabel* unitLabel(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    return label;
}

} // namespace

CountersPanel::CountersPanel(FrontPanelContext& context, QFrame* panel)
    : QObject(panel), m_context(context), m_counters(context.services.counters()), m_panel(panel) {
    m_title = named<QLabel>(panel, "LabelCounters");
    m_title->setProperty("panelTitle", true);
    m_ampereHours = named<SevenSegmentDisplay>(panel, "iAnalogCounterAmpereHours");
    // Charge takes the current colour and energy the power colour; both show four decimals.
    m_ampereHours->setColor(InstrumentColor::Current);
    m_wattHours = named<SevenSegmentDisplay>(panel, "iAnalogCounterWattHours");
    m_wattHours->setColor(InstrumentColor::Power);
    for (SevenSegmentDisplay* display : {m_ampereHours, m_wattHours})
        display->setDecimals(4);
    m_onTime = named<QLabel>(panel, "LabelCounterOnTimeValue");
    m_uncounted = named<QLabel>(panel, "LabelCounterUncounted");
    m_showResistance = named<QCheckBox>(panel, "CheckBoxCounterResistance");
    m_resistance = named<QLabel>(panel, "LabelCounterResistanceValue");
    m_reset = named<QPushButton>(panel, "ButtonCountersReset");
    // Enter on a focused Reset would lose the counts: it takes a click or Space.
    m_reset->setAutoDefault(false);
    // The read-out values can be selected with the mouse, for copying into other programs.
    for (QLabel* value : {m_onTime, m_resistance})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Row 0 holds the title and Reset, rows 1 to 3 the three counts with their units, row 4 the
    // uncounted note across all three columns, and row 5 the resistance box with its value.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(m_title, 0, 0, 1, 2);
    grid->addWidget(m_reset, 0, 2, Qt::AlignRight);
    grid->addWidget(named<QLabel>(panel, "LabelCounterCharge"), 1, 0);
    grid->addWidget(m_ampereHours, 1, 1);
    grid->addWidget(unitLabel(panel, "Ah"), 1, 2);
    grid->addWidget(named<QLabel>(panel, "LabelCounterEnergy"), 2, 0);
    grid->addWidget(m_wattHours, 2, 1);
    grid->addWidget(unitLabel(panel, "Wh"), 2, 2);
    grid->addWidget(named<QLabel>(panel, "LabelCounterOnTime"), 3, 0);
    grid->addWidget(m_onTime, 3, 1);
    grid->addWidget(m_uncounted, 4, 0, 1, 3);
    grid->addWidget(m_showResistance, 5, 0, 1, 2);
    grid->addWidget(m_resistance, 5, 2);
    // Column 1 takes the spare width, and rows 1 and 2 take the spare height, so the two
    // seven-segment displays grow with the panel.
    grid->setColumnStretch(1, 1);
    for (int row = 1; row <= 2; ++row)
        grid->setRowStretch(row, 2);

    connect(m_reset, &QPushButton::clicked, this, &CountersPanel::ButtonCountersResetClick);
    connect(m_showResistance, &QCheckBox::toggled, this, [this] { showReadings(); });
    connect(&m_counters, &SupplyCounters::readingsChanged, this, &CountersPanel::showReadings);
    panel->installEventFilter(this);
    // Fills the values at once, before the counters send their first change.
    showReadings();
}

void CountersPanel::ReadSettings(const QString& fileName) {
    const IniFile ini(fileName);
    // Any non-zero stored value ticks the box, and a missing key leaves it clear; a change of
    // state emits toggled, which redraws the readings.
    m_showResistance->setChecked(ini.readInteger(kSection, kShowResistance, 0) != 0);
}

bool CountersPanel::WriteSettings(const QString& fileName) {
    IniFile ini(fileName);
    ini.writeInteger(kSection, kShowResistance, m_showResistance->isChecked() ? 1 : 0);
    // Returns what the save reports, so a file that cannot be written shows up as false.
    return ini.save();
}

void CountersPanel::ChangeLanguage(UiLanguage language) {
    m_language = language;
    // The uncounted note and the unknown-resistance mark are the only texts showReadings picks by
    // language, so a redraw is enough to switch them.
    showReadings();
}

NamedTexts CountersPanel::Captions() const {
    return PanelCaptions;
}

NamedTexts CountersPanel::AccessibleNames() const {
    return PanelAccessibleNames;
}

void CountersPanel::ButtonCountersResetClick() {
    // The question waits in its own loop; the counts it asks about are the ones reset.
    if (AskBeforeDestroying(m_context.window, QStringLiteral("QS500"), ResetQuestionText.in(m_language)))
        m_counters.Reset();
}

// Example: 90061.5 s keeps 90061 whole seconds, which is 25 hours, 1501 minutes (1 after the hour)
// and 1 second, giving "25:01:01". NaN, infinities and negative values show as "0:00:00".
QString CountersPanel::DurationText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const qint64 whole = qint64(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void CountersPanel::showReadings() {
    const SupplyReadings readings = m_counters.readings();
    m_ampereHours->display(readings.totals.ampereHours);
    m_wattHours->display(readings.totals.wattHours);
    m_onTime->setText(DurationText(readings.totals.onSeconds));
    const double uncounted = readings.totals.uncountedSeconds;
    // The note stays empty until at least one whole second has gone uncounted, so a short gap does
    // not make it flicker.
    m_uncounted->setText(uncounted >= 1 ? UncountedText.in(m_language).arg(DurationText(uncounted))
                                        : QString());
    // The label follows the box, but its text is updated either way, so ticking the box shows a
    // current value at once.
    m_resistance->setVisible(m_showResistance->isChecked());
    // A resistance only where a current flows that says something.
    if (readings.voltsKnown && readings.amperesKnown && readings.outputOn &&
        std::fabs(readings.amperes) >= 1e-3)
        m_resistance->setText(QStringLiteral("%1 Ω").arg(readings.volts / readings.amperes, 0, 'f', 3));
    else
        m_resistance->setText(ResistanceUnknownText.in(m_language));
}

bool CountersPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && event->type() == QEvent::Resize)
        SizePageTexts(m_panel, Panels().constFirst().height);
    return false;
}

} // namespace qs
