#pragma once

#include "settings/UiLanguage.h"

#include <QObject>

#include <functional>

class QWidget;

namespace qs {

class DisplayPlotForm;
class LivePlotFeed;
class PlotPopupMenu;
class Services;
class StripChart;

// The main plot's popup menu and the enlarged plot window it (or a double click) opens.
class PlotWindows : public QObject {
    Q_OBJECT
public:
    PlotWindows(Services& services, StripChart* plot, LivePlotFeed& feed, QWidget* window,
                std::function<UiLanguage()> language, QObject* parent = nullptr);

    // Creates the enlarged plot window with the main window as its owner (program entry).
    void CreateDisplayPlotForm();
    // Shows the enlarged plot window modally.
    void ShowDisplayPlotForm();
    DisplayPlotForm* plotForm() const { return m_plotForm; }
    PlotPopupMenu* plotPopup() const { return m_popup; }

    void ChangeLanguage(UiLanguage language, bool dvmShown);
    void close();

private:
    Services& m_services;
    LivePlotFeed& m_feed;
    QWidget* m_window;
    std::function<UiLanguage()> m_language;
    PlotPopupMenu* m_popup;
    DisplayPlotForm* m_plotForm = nullptr;
};

} // namespace qs
