/*
 * Fills the trip-rule panel from a TripWatch with two parts: a one-line list of the enabled rules,
 * cut to the panel's width with the full list as its tooltip, and the pending trip with its
 * Acknowledge button. The constructor lays out the named widgets and subscribes to the watch's
 * tripped and acknowledged signals, and both redraw the trip line through showTrip. Rule edits go
 * through TripRulesForm and the services, after which showRules rebuilds the summary. Resizes,
 * font changes and showing the summary re-elide it through the event filter. The static text
 * builders need no panel.
 */
#include "panel/TripPanel.h"

#include "panel/FrontPanelContext.h"
#include "panel/TripRulesForm.h"
#include "services/Services.h"
#include "services/TripWatch.h"
#include "settings/IniFile.h"
#include "settings/SharedTexts.h"
#include "settings/SystemPara.h"
#include "widgets/NamedWidget.h"
#include "widgets/PanelFiller.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace qs {

namespace {

// Returned by Captions(); these objectNames must match the ones the constructor looks up.
const NamedText PanelCaptions[] = {
    {"LabelTrips", {"跳闸规则", "Trip rules"}},
    {"ButtonTripRules", {"规则…", "Rules…"}},
    {"ButtonTripAcknowledge", {"确认", "Acknowledge"}},
};

const NamedText PanelAccessibleNames[] = {
    {"PanelTripMain", {"跳闸规则", "Trip rules"}},
    {"LabelTripSummary", {"启用的跳闸规则", "Enabled trip rules"}},
    {"LabelTripState", {"跳闸", "Trip"}},
};

const BilingualText NoRulesText = {"未启用跳闸规则", "No trip rule enabled"};
const BilingualText NoTripText = {"未跳闸", "No trip"};
// %1 is the rule number, %2 the RuleSummary text and %3 the measured value; TripShortFormat leaves
// out the summary.
const BilingualText TripFormat = {"跳闸：规则 %1，%2（%3）", "Trip: rule %1, %2 (%3)"};
const BilingualText TripShortFormat = {"跳闸：规则 %1（%2）", "Trip: rule %1 (%2)"};

// The panel's share of the window height, for text sizes that match the rest of the window.

} // namespace

TripPanel::TripPanel(FrontPanelContext& context, QFrame* panel)
    : QObject(panel), m_context(context), m_trips(context.services.trips()), m_panel(panel) {
    auto* title = named<QLabel>(panel, "LabelTrips");
    title->setProperty("panelTitle", true);
    m_summary = named<QLabel>(panel, "LabelTripSummary");
    m_summary->setProperty("statusLabel", true);
    // One line, cut to the panel; the whole list is its hint.
    m_summary->setMinimumWidth(1);
    // The Ignored horizontal policy and a 1-pixel minimum keep a long rule list from widening the
    // grid; fitSummary then elides the text to whatever width the grid leaves.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_summary->installEventFilter(this);
    m_trip = named<QLabel>(panel, "LabelTripState");
    m_trip->setWordWrap(true);
    m_trip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The theme's warning colour while a trip waits; "No trip" is shown disabled.
    m_trip->setProperty("panelWarning", true);
    m_acknowledge = named<QPushButton>(panel, "ButtonTripAcknowledge");
    m_rules = named<QPushButton>(panel, "ButtonTripRules");
    // Neither button turns into a default button that Enter would press.
    for (QPushButton* button : {m_acknowledge, m_rules})
        button->setAutoDefault(false);

    // Three rows: the title with Rules…, the summary across both columns, then the trip line with
    // Acknowledge. Column 0 and the summary's row take the spare space.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(title, 0, 0);
    grid->addWidget(m_rules, 0, 1, Qt::AlignRight);
    grid->addWidget(m_summary, 1, 0, 1, 2);
    grid->addWidget(m_trip, 2, 0);
    grid->addWidget(m_acknowledge, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    connect(m_acknowledge, &QPushButton::clicked, this, &TripPanel::ButtonTripAcknowledgeClick);
    connect(m_rules, &QPushButton::clicked, this, &TripPanel::ButtonTripRulesClick);
    // Both signals redraw from TripWatch::Trip() rather than from any signal argument.
    connect(&m_trips, &TripWatch::tripped, this, &TripPanel::showTrip);
    connect(&m_trips, &TripWatch::acknowledged, this, &TripPanel::showTrip);
    panel->installEventFilter(this);
    // Draws the first state in the default language; ChangeLanguage redraws both parts later.
    showRules();
    showTrip();
}

void TripPanel::ReadSettings(const QString& fileName) {
    Q_UNUSED(fileName);
    // The services took the section in; the panel shows what they judge by.
    showRules();
}

// Writes the services' copy of the trip rules, not anything the panel holds; the result is whether
// the file was saved.
bool TripPanel::WriteSettings(const QString& fileName) {
    IniFile ini(fileName);
    m_context.services.settings().Trips.Write(ini);
    return ini.save();
}

void TripPanel::ChangeLanguage(UiLanguage language) {
    m_language = language;
    showRules();
    showTrip();
}

NamedTexts TripPanel::Captions() const {
    return PanelCaptions;
}

NamedTexts TripPanel::AccessibleNames() const {
    return PanelAccessibleNames;
}

void TripPanel::ButtonTripAcknowledgeClick() {
    m_trips.Acknowledge();
}

void TripPanel::ButtonTripRulesClick() {
    // The form edits a copy of the watch's rules, so a cancelled form changes nothing.
    TripRulesForm form(m_trips.rules(), m_language, m_context.window);
    if (form.exec() != QDialog::Accepted)
        return;
    // A false result is reported as a failed file save. Either way, the summary is then redrawn
    // from what the watch holds.
    if (!m_context.services.SetTripRules(form.rules()))
        QMessageBox::critical(m_context.window, BoxTitle(), FileSaveFailedText(m_language), QMessageBox::Ok);
    showRules();
}

QString TripPanel::RuleSummary(const TripRule& rule) {
    // Any direction other than Above is shown as "<".
    QString text =
        QStringLiteral("%1 %2 %3 %4")
            .arg(TripRules::QuantityWord(rule.Quantity),
                 rule.Direction == TripDirection::Above ? QStringLiteral(">") : QStringLiteral("<"),
                 TripRules::NumberText(rule.Threshold), TripRules::Unit(rule.Quantity));
    // The hold only appears when it is positive; with a HoldMs of 0 the text ends at the unit.
    if (rule.HoldMs > 0)
        text += QStringLiteral(", %1 ms").arg(rule.HoldMs);
    return text;
}

QString TripPanel::TripText(const TripEvent& event, UiLanguage language) {
    // Rebuilds a rule from the fields the event carries, not from the current rules. Enabled is
    // set only to fill the struct for RuleSummary.
    const TripRule rule{true, event.quantity, event.direction, event.threshold, event.holdMs};
    // The first arg fills %1 with the rule number. The second call fills %2 and %3, the lowest
    // markers left, with the summary and the value.
    return TripFormat.in(language)
        .arg(event.rule)
        .arg(RuleSummary(rule), TripWatch::ValueText(event.quantity, event.value));
}

QString TripPanel::TripShortText(const TripEvent& event, UiLanguage language) {
    return TripShortFormat.in(language)
        .arg(event.rule)
        .arg(TripWatch::ValueText(event.quantity, event.value));
}

void TripPanel::showRules() {
    QStringList lines;
    const TripRules& rules = m_trips.rules();
    // Rules are numbered from 1 and disabled ones are skipped, so with only rules 1 and 3 enabled
    // the line reads "1: …; 3: …".
    for (int i = 0; i < TripRules::Count; ++i)
        if (rules.Rules[i].Enabled)
            lines << QStringLiteral("%1: %2").arg(i + 1).arg(RuleSummary(rules.Rules[i]));
    m_summaryText = lines.isEmpty() ? NoRulesText.in(m_language) : lines.join(QStringLiteral("; "));
    // There is no tooltip when nothing is enabled; otherwise the tooltip lists one rule per line.
    m_summary->setToolTip(lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')));
    fitSummary();
}

void TripPanel::fitSummary() {
    // A hidden page has not been laid out: its width says nothing yet.
    const int width = m_summary->contentsRect().width();
    // Otherwise the full text stays until the Show or Resize filter calls this again with a real
    // width.
    m_summary->setText(m_summary->isVisible() && width > 0
                           ? m_summary->fontMetrics().elidedText(m_summaryText, Qt::ElideRight, width)
                           : m_summaryText);
}

void TripPanel::showTrip() {
    // Everything below depends on whether Trip() holds a value.
    const auto& trip = m_trips.Trip();
    m_trip->setText(trip ? TripText(*trip, m_language) : NoTripText.in(m_language));
    m_trip->setEnabled(trip.has_value());
    // The tooltip joins the trip's UTC time in ISO form and the trip's own text.
    m_trip->setToolTip(trip ? trip->utc.toString(Qt::ISODate) + QLatin1Char(' ') + trip->text : QString());
    m_acknowledge->setEnabled(trip.has_value());
    QFont font = m_trip->font();
    // The text is bold only while a trip waits.
    font.setBold(trip.has_value());
    m_trip->setFont(font);
}

bool TripPanel::eventFilter(QObject* watched, QEvent* event) {
    // A panel resize rescales the page's texts by the height field of the first panel record.
    if (watched == m_panel && event->type() == QEvent::Resize)
        SizePageTexts(m_panel, Panels().constFirst().height);
    if (watched == m_summary && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                                 event->type() == QEvent::Show))
        fitSummary();
    // No event is consumed; the watched widgets still handle each one.
    return false;
}

} // namespace qs
