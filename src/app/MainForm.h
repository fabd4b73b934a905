#pragma once

#include "app/ConfigurationFiles.h"
#include "app/MainWidgets.h"
#include "app/RecordSwitch.h"
#include "panel/ExportDelivery.h"
#include "services/Services.h"
#include "settings/SystemPara.h"
#include "settings/UiLanguage.h"
#include "widgets/FileChooser.h"

#include <QWidget>

#include <memory>
#include <vector>

class QTimer;

namespace qs {

class AutomationServer;
class ConfigurationFiles;
class SupplyPassThrough;
class ConnectionStartup;
class DisplayPlotForm;
class InstrumentLink;
class LivePlotFeed;
class MeasurementRecorder;
class PageFeature;
class PanelLock;
class PlotPopupMenu;
class PlotWindows;
class RecordSwitch;
class PollingCycle;
class QuickSetPanel;
class ResultRecorder;
class ScriptRuns;
class Services;
class StatusLine;
class SupplyActivity;
struct FrontPanelContext;

// The main window: owns the settings, the instrument link and the pages, wires them together,
// lays its controls out over the background and switches languages and pages.
class MainForm : public QWidget {
    Q_OBJECT
public:
    // `services`: what runs the supply, built by main() before the window.
    explicit MainForm(Services& services, QWidget* parent = nullptr);
    ~MainForm() override;

    SystemSettings& settings() { return m_settings; }
    InstrumentLink& link() { return *m_link; }
    PollingCycle& polling() { return *m_polling; }
    ConnectionStartup& startup() { return *m_startup; }
    LivePlotFeed& plotFeed() { return *m_plotFeed; }
    MeasurementRecorder& measurementRecorder() { return *m_measurementRecorder; }
    QuickSetPanel& quickSet() { return *m_quickSet; }
    SupplyActivity& activity() { return *m_activity; }
    PanelLock& panelLock() { return *m_lock; }
    FrontPanelContext& context() { return *m_context; }
    MainWidgets& widgets() { return m_w; }
    DisplayPlotForm* plotForm() const;
    AutomationServer& automation() { return *m_automation; }
    Services& services() { return m_services; }
    // The page features, in page order.
    const std::vector<std::unique_ptr<PageFeature>>& features() const { return m_features; }

    // Creates the enlarged plot window with this window as its owner (program entry, after the
    // main window).
    void CreateDisplayPlotForm();
    // Shows the enlarged plot window modally (the main plot's popup and double click).
    void ShowDisplayPlotForm();
    PlotPopupMenu* plotPopup() const;

    // The small parts of the frame.
    ConfigurationFiles& configurationFiles() { return *m_configFiles; }
    RecordSwitch& recordSwitch() { return *m_recordSwitch; }

    UiLanguage uiLanguage() const { return m_uiLanguage; }
    void ChangeLanguage(UiLanguage language);
    void SetPageControlShow(int page);
    int CurrentPage() const { return m_currentPage; }
    void LabelSelectPageClick(int page);
    // Opens the system configuration dialog; on OK applies what it stored.
    void ImageButtonSystemConfigClick();
    // Places the window on a screen of this size (small screens: top left; else centred).
    void PlaceWindow(const QSize& screen);

    // Help: a left click on the help button or F1 opens the help page of the current language;
    // a right click opens the About window.
    void ImageButtonSystemHelpClick();
    void ActionHelpExecute();
    void ImageButtonSystemHelpMouseDown(Qt::MouseButton button);
    // The folder of the help pages.
    QString helpFolder() const;
    void setHelpOpener(FileOpener open) { m_helpOpener = std::move(open); }

    int LastLayoutWidth() const { return m_lastLayoutWidth; }
    int LastLayoutHeight() const { return m_lastLayoutHeight; }
    int LayoutPasses() const { return m_layoutPasses; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void wireLink();
    void FormResize();
    void layOutControls(int W, int H);
    void FormCloseQuery();
    void applyFonts(int H);
    // Reads and applies the settings for `reason`, the limits before every page's values.
    void ApplySettings(SettingsReason reason);
    // Every page writes its section, and the decimal separator is recorded.
    void writeSettingsFile();
    // CV_MAX or CC_MAX changed: the knobs, the plot axes, then every page feature.
    void applyVoltageLimit();
    void applyCurrentLimit();
    void limitsApplied();

    Services& m_services;
    SystemSettings& m_settings;
    MainWidgets m_w;
    InstrumentLink* m_link;
    PollingCycle* m_polling;
    ConnectionStartup* m_startup;
    SupplyActivity* m_activity;
    MeasurementRecorder* m_measurementRecorder;
    AutomationServer* m_automation;
    ResultRecorder* m_recorder;
    std::unique_ptr<LivePlotFeed> m_plotFeed;
    std::unique_ptr<PanelLock> m_lock;
    std::unique_ptr<QuickSetPanel> m_quickSet;
    std::unique_ptr<FrontPanelContext> m_context;
    std::unique_ptr<ScriptRuns> m_scriptRuns;
    StatusLine* m_status = nullptr;
    PlotWindows* m_plotWindows = nullptr;
    RecordSwitch* m_recordSwitch = nullptr;
    ConfigurationFiles* m_configFiles = nullptr;
    // Page features in page order, each owning the contents of its page panels.
    std::vector<std::unique_ptr<PageFeature>> m_features;
    FileOpener m_helpOpener = DesktopFileOpener();

    UiLanguage m_uiLanguage = ChineseLanguage;
    UiLanguage m_appliedLanguage = 2;
    int m_currentPage = 0;
    int m_lastLayoutWidth = 0;
    int m_lastLayoutHeight = 0;
    int m_layoutPasses = 0;
    bool m_closing = false;
};

} // namespace qs
