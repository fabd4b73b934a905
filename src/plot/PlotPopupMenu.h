#pragma once

#include "settings/UiLanguage.h"

#include <QMenu>

class QAction;

namespace qs {

class StripChart;

// The main plot's context menu: resume tracking, auto scale, the two axis modes (the check mark
// on the mode of this plot), zoom in and out, clear, and showing the plot window. Every command
// acts on its own plot only.
class PlotPopupMenu : public QMenu {
    Q_OBJECT
public:
    PlotPopupMenu(StripChart* plot, QWidget* parent = nullptr);

    QAction* PopupMenuPlotPowerResume;
    QAction* PopupMenuPlotPowerZoomToFit;
    QAction* PopupMenuPlotPowerScrollMode;
    QAction* PopupMenuPlotPowerZoomMode;
    QAction* PopupMenuPlotPowerZoomIn;
    QAction* PopupMenuPlotPowerZoomOut;
    QAction* PopupMenuPlotPowerClearData;
    QAction* PopupMenuPlotPowerDisplayPlot;

    void ChangeLanguage(UiLanguage language);

signals:
    // "Display Plot": show the plot window.
    void displayPlotRequested();

private:
    QAction* item(const char* name);
    StripChart* m_plot;
};

} // namespace qs
