/*
 * Ties the main strip chart's context menu and double click to a single enlarged plot window. The
 * window is created on first use and then kept. CreateDisplayPlotForm sets it up from the settings
 * and points the live feed at its plot; ShowDisplayPlotForm creates it if needed and shows it
 * modally. ChangeLanguage and close reach the form only once it exists.
 */
#include "app/PlotWindows.h"

#include "app/ErrorHandler.h"
#include "link/InstrumentLink.h"
#include "link/PlotGapSuppressed.h"
#include "plot/DisplayPlotForm.h"
#include "plot/LivePlotFeed.h"
#include "plot/PlotPopupMenu.h"
#include "plot/StripChart.h"
#include "services/Services.h"

namespace qs {

PlotWindows::PlotWindows(Services& services, StripChart* plot, LivePlotFeed& feed, QWidget* window,
                         std::function<UiLanguage()> language, QObject* parent)
    : QObject(parent), m_services(services), m_feed(feed), m_window(window), m_language(std::move(language)),
      m_popup(new PlotPopupMenu(plot, window)) {
    // With this policy the plot emits customContextMenuRequested in its own coordinates, which the
    // popup needs mapped to global ones.
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot, &QWidget::customContextMenuRequested, this,
            [this, plot](const QPoint& at) { m_popup->popup(plot->mapToGlobal(at)); });
    connect(m_popup, &PlotPopupMenu::displayPlotRequested, this, &PlotWindows::ShowDisplayPlotForm);
    connect(plot, &QCustomPlot::mouseDoubleClick, this, &PlotWindows::ShowDisplayPlotForm);
}

void PlotWindows::CreateDisplayPlotForm() {
    // Repeated calls keep the first form, so the feed is attached once.
    if (m_plotForm)
        return;
    SystemSettings& settings = m_services.settings();
    m_plotForm = new DisplayPlotForm(m_window);
    m_plotForm->setProgramFolder(settings.DataFolder);
    m_plotForm->setDecimalSeparator(settings.Separators.SystemDecimalSeparator);
    CommLink& comm = m_services.link().comm();
    // Each call makes a new PlotGapSuppressed on the link, which is captured by reference.
    m_plotForm->setDialogGuard([&comm] { return std::make_shared<PlotGapSuppressed>(comm); });
    m_plotForm->setErrorReporter([](const QString& text) { MyErrorProc(text); });
    // Read from the settings on each call, so later changes to the setting take effect.
    m_plotForm->setDvmTracked([&settings] { return settings.Para.AllowTrackDVMCurve; });
    m_plotForm->ChangeLanguage(m_language(), settings.Para.AllowTrackDVMCurve);
    // The feed gets the enlarged plot before SetDisplayPlotPara sets it up.
    m_feed.setEnlargedPlot(m_plotForm->plot());
    m_feed.SetDisplayPlotPara();
}

void PlotWindows::ShowDisplayPlotForm() {
    CreateDisplayPlotForm();
    m_plotForm->showModal();
}

void PlotWindows::ChangeLanguage(UiLanguage language, bool dvmShown) {
    m_popup->ChangeLanguage(language);
    if (m_plotForm)
        m_plotForm->ChangeLanguage(language, dvmShown);
}

void PlotWindows::close() {
    if (m_plotForm)
        m_plotForm->close();
}

} // namespace qs
