/*
 * Keeps the main window's status-bar labels in step with the services. The constructor wires each
 * service's signal either straight to a label or to a show method, and most show methods read the
 * current state back from the services rather than from the signal. The system label has three
 * layers, and showSystemStatus picks among them: a trip not yet acknowledged, then a notice for
 * ten seconds, then the last status text from the startup service. A single-shot timer ends a
 * notice; a newer notice restarts its ten seconds. ChangeLanguage redraws every label it owns in
 * the new language.
 */
#include "app/StatusLine.h"

#include "app/MainFormTexts.h"
#include "app/MainWidgets.h"
#include "link/AutomationServer.h"
#include "link/CommLink.h"
#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/LinkTexts.h"
#include "panel/TripPanel.h"
#include "results/MeasurementRecorder.h"
#include "results/ResultRecorder.h"
#include "services/Services.h"
#include "services/SupplyCounters.h"
#include "services/TripWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

namespace qs {

namespace {
// How long the line shows a notice.
constexpr int NoticeShownMs = 10000;
} // namespace

// The system label starts empty and stays so until the startup service first reports a status.
StatusLine::StatusLine(Services& services, MainWidgets& widgets, QObject* parent)
    : QObject(parent), m_services(services), m_w(widgets), m_noticeShown(new QTimer(this)) {
    m_w.LabelStatusBarSystem->clear();
    m_noticeShown->setSingleShot(true);
    m_noticeShown->setInterval(NoticeShownMs);
    // When a notice's time is up it is dropped, and the label goes back to a trip or the stored
    // status.
    connect(m_noticeShown, &QTimer::timeout, this, [this] {
        m_notice.clear();
        showSystemStatus();
    });
    InstrumentLink& link = services.link();
    // The link and model texts go straight to their labels, so ChangeLanguage does not redraw
    // them.
    connect(&link.comm(), &CommLink::statusCommChanged, m_w.LabelStatusBarComm, &QLabel::setText);
    connect(&link, &InstrumentLink::statusModelChanged, m_w.LabelStatusBarModel, &QLabel::setText);
    connect(&services.startup(), &ConnectionStartup::statusSystemChanged, this, &StatusLine::setSystemStatus);
    connect(&services.results(), &ResultRecorder::waitingChanged, this, &StatusLine::showResultsWaiting);
    connect(&services.automation(), &AutomationServer::clientsChanged, this, &StatusLine::showRemoteClients);
    connect(&services.automation(), &AutomationServer::commandRefused, this, &StatusLine::showRefusedCommand);
    connect(&services.measurements(), &MeasurementRecorder::fileChanged, this, &StatusLine::showRecording);
    connect(&services.counters(), &SupplyCounters::readingsChanged, this, &StatusLine::showRegulationMode);
    // A trip stays on the line until it is acknowledged, over any notice.
    connect(&services.trips(), &TripWatch::tripped, this, &StatusLine::showSystemStatus);
    connect(&services.trips(), &TripWatch::acknowledged, this, &StatusLine::showSystemStatus);
}

// readingsChanged fires with every reading, so the text is compared first and set only when the
// mode's wording changes.
void StatusLine::showRegulationMode() {
    const QString text =
        RegulationModeText(SupplyCounters::ModeText(m_services.counters().mode()), m_language);
    if (m_w.LabelRegulationMode->text() != text)
        m_w.LabelRegulationMode->setText(text);
}

void StatusLine::ChangeLanguage(UiLanguage language) {
    m_language = language;
    // Only the normal state is translated; any other text on the line stays as it is.
    if (m_systemStatusText == SystemWorkingText(ChineseLanguage) ||
        m_systemStatusText == SystemWorkingText(EnglishLanguage))
        m_systemStatusText = SystemWorkingText(language);
    // Each show method reads its state again, so the labels come out in the new language even
    // though no service signal fired.
    showSystemStatus();
    showResultsWaiting();
    showRemoteClients();
    showRecording();
    showRegulationMode();
}

void StatusLine::setSystemStatus(const QString& text) {
    m_systemStatusText = text;
    showSystemStatus();
}

// Precedence is trip, then notice, then status; in the notice branch the tooltip is left alone
// because showNotice sets it.
void StatusLine::showSystemStatus() {
    if (const auto& trip = m_services.trips().Trip()) {
        m_w.LabelStatusBarSystem->setText(TripPanel::TripShortText(*trip, m_language));
        m_w.LabelStatusBarSystem->setToolTip(trip->utc.toString(Qt::ISODate) + QLatin1Char(' ') +
                                             TripPanel::TripText(*trip, m_language));
    } else if (m_notice.isEmpty()) {
        m_w.LabelStatusBarSystem->setText(m_systemStatusText);
        m_w.LabelStatusBarSystem->setToolTip(QString());
    } else {
        m_w.LabelStatusBarSystem->setText(m_notice);
    }
}

void StatusLine::showRefusedCommand(const QString& command, const QString& error) {
    // A refusal without a command text puts the error itself in the %1 place.
    showNotice(RefusedCommandText(m_language).arg(command.isEmpty() ? error : command), error);
}

void StatusLine::showNotice(const QString& text, const QString& detail) {
    m_notice = text;
    showSystemStatus();
    // While a trip is shown its time and text stay in the tooltip; the notice's detail goes there
    // only when the notice is what shows.
    if (!m_services.trips().Trip())
        m_w.LabelStatusBarSystem->setToolTip(detail);
    // start on a running single-shot timer restarts it, so each new notice gets the full ten
    // seconds.
    m_noticeShown->start();
}

void StatusLine::showResultsWaiting() {
    const int runs = m_services.results().WaitingRuns();
    // The label is hidden at zero runs and appears again as soon as one waits.
    m_w.LabelStatusBarResults->setVisible(runs > 0);
    m_w.LabelStatusBarResults->setText(ResultsWaitingText(m_language).arg(runs));
}

void StatusLine::showRemoteClients() {
    const int clients = m_services.automation().ClientCount();
    m_w.LabelStatusBarRemote->setVisible(clients > 0);
    m_w.LabelStatusBarRemote->setText(RemoteClientsText(m_language).arg(clients));
}

void StatusLine::showRecording() {
    const MeasurementRecorder& recorder = m_services.measurements();
    const bool recording = recorder.IsRecording();
    m_w.LabelStatusBarRecording->setVisible(recording);
    if (!recording)
        return;
    // Size in binary units with one decimal: 1023 gives "1023 B", 1536 gives "1.5 KB", 3145728
    // gives "3.0 MB".
    const qint64 bytes = recorder.FileSize();
    QString size;
    if (bytes < 1024)
        size = QStringLiteral("%1 B").arg(bytes);
    else if (bytes < 1024 * 1024)
        size = QStringLiteral("%1 KB").arg(QString::number(bytes / 1024.0, 'f', 1));
    else
        size = QStringLiteral("%1 MB").arg(QString::number(bytes / (1024.0 * 1024.0), 'f', 1));
    const QString path = recorder.FilePath();
    m_w.LabelStatusBarRecording->setText(
        RecordingStatusText(m_language).arg(QFileInfo(path).fileName(), size));
    // The label shows only the file name; the tooltip holds the full path in the platform's
    // separators.
    m_w.LabelStatusBarRecording->setToolTip(QDir::toNativeSeparators(path));
}

} // namespace qs
