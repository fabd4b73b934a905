/*
 * Builds the plot's context menu from actions that start with empty text and carry an object name,
 * so ChangeLanguage can find each by that name and give it its caption from PlotPopupCaptions.
 * Until ChangeLanguage is first called, the items show no text. The constructor wires each action
 * to a slot of the plot it is given, or to this menu's own displayPlotRequested signal. The two
 * mode actions share an exclusive group, so only one check mark shows at a time.
 */
#include "plot/PlotPopupMenu.h"

#include "plot/PlotWindowTexts.h"
#include "plot/StripChart.h"

#include <QAction>
#include <QActionGroup>

namespace qs {

PlotPopupMenu::PlotPopupMenu(StripChart* plot, QWidget* parent) : QMenu(parent), m_plot(plot) {
    setObjectName(QStringLiteral("PopupMenuPlotPower"));
    PopupMenuPlotPowerResume = item("PopupMenuPlotPowerResume");
    PopupMenuPlotPowerZoomToFit = item("PopupMenuPlotPowerZoomToFit");
    addSeparator();
    PopupMenuPlotPowerScrollMode = item("PopupMenuPlotPowerScrollMode");
    PopupMenuPlotPowerZoomMode = item("PopupMenuPlotPowerZoomMode");
    addSeparator();
    PopupMenuPlotPowerZoomIn = item("PopupMenuPlotPowerZoomIn");
    PopupMenuPlotPowerZoomOut = item("PopupMenuPlotPowerZoomOut");
    addSeparator();
    PopupMenuPlotPowerClearData = item("PopupMenuPlotPowerClearData");
    addSeparator();
    PopupMenuPlotPowerDisplayPlot = item("PopupMenuPlotPowerDisplayPlot");

    // The check mark shows this plot's mode; it starts in scroll mode.
    auto* modes = new QActionGroup(this);
    // A QActionGroup is exclusive by default, so checking one mode unchecks the other.
    for (QAction* mode : {PopupMenuPlotPowerScrollMode, PopupMenuPlotPowerZoomMode}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    // setChecked emits toggled, not triggered, so this line only sets the mark and does not call
    // setAxisMode on the plot.
    PopupMenuPlotPowerScrollMode->setChecked(true);

    connect(PopupMenuPlotPowerResume, &QAction::triggered, plot, &StripChart::resumeTracking);
    connect(PopupMenuPlotPowerZoomToFit, &QAction::triggered, plot, &StripChart::zoomToFit);
    // The menu is the context of these lambdas, so the connections end when the menu is destroyed;
    // the connections above end with the plot instead.
    connect(PopupMenuPlotPowerScrollMode, &QAction::triggered, this,
            [this] { m_plot->setAxisMode(StripChart::AxisMode::Scroll); });
    connect(PopupMenuPlotPowerZoomMode, &QAction::triggered, this,
            [this] { m_plot->setAxisMode(StripChart::AxisMode::Zoom); });
    connect(PopupMenuPlotPowerZoomIn, &QAction::triggered, plot, &StripChart::zoomIn);
    connect(PopupMenuPlotPowerZoomOut, &QAction::triggered, plot, &StripChart::zoomOut);
    connect(PopupMenuPlotPowerClearData, &QAction::triggered, plot, &StripChart::clearAll);
    // A signal-to-signal connection: the menu only forwards the request, and whoever owns the
    // window shows it.
    connect(PopupMenuPlotPowerDisplayPlot, &QAction::triggered, this, &PlotPopupMenu::displayPlotRequested);
}

// The order of item() calls in the constructor is the order of the items in the menu. The object
// name is the key that ChangeLanguage uses to find the action.
QAction* PlotPopupMenu::item(const char* name) {
    QAction* action = addAction(QString());
    action->setObjectName(QLatin1String(name));
    return action;
}

// findChild works here because addAction makes each action a child of the menu. A caption whose
// name matches no action is skipped.
void PlotPopupMenu::ChangeLanguage(UiLanguage language) {
    for (const NamedText& caption : PlotPopupCaptions()) {
        if (auto* action = findChild<QAction*>(QLatin1String(caption.objectName)))
            action->setText(caption.text.in(language));
    }
}

} // namespace qs
