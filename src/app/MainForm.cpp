/*
 * MainForm is the main window. It builds its helpers from the shared Services, wires the
 * instrument link's signals to the LEDs, the live plot feed and the knob limits, and creates each
 * page feature, adding its controls to the panel lock. FormCreate then applies the settings, shows
 * the first page and starts connecting. ApplySettings is the common path for start-up, the
 * configuration dialog and an opened configuration file, and ChangeLanguage pushes texts to the
 * frame, the link, the status line and every feature. Resizes go through ResizeRule before any
 * layout work. The first close releases the services and writes the settings.
 */
#include "app/MainForm.h"

#include "app/AboutForm.h"
#include "app/ConfigurationFiles.h"
#include "app/ErrorHandler.h"
#include "app/HelpFiles.h"
#include "app/Language.h"
#include "app/MainBackground.h"
#include "app/MainFormTexts.h"
#include "app/MainLayout.h"
#include "app/PageTabStrip.h"
#include "app/Pages.h"
#include "app/PlotWindows.h"
#include "app/RecordSwitch.h"
#include "app/ResizeRule.h"
#include "app/StatusLine.h"
#include "app/SysConfigForm.h"
#include "link/AutomationServer.h"
#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "link/SupplyActivity.h"
#include "link/SupplyPassThrough.h"
#include "panel/FrontPanelContext.h"
#include "panel/PanelLock.h"
#include "panel/QuickSetPanel.h"
#include "plot/DisplayPlotForm.h"
#include "plot/LivePlotFeed.h"
#include "plot/PlotPopupMenu.h"
#include "plot/PlotTexts.h"
#include "plot/StripChart.h"
#include "services/ScriptRuns.h"
#include "services/SupplyCounters.h"
#include "settings/ConfigurationFile.h"
#include "settings/NumberText.h"
#include "settings/SharedTexts.h"
#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/NamedControls.h"
#include "widgets/PictureButton.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"
#include "widgets/UpdatesFrozen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace qs {

// The link, polling, startup, activity, recorder and automation objects belong to Services; the
// form only keeps pointers to them. m_w builds the named controls on this form.
MainForm::MainForm(Services& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_settings(services.settings()), m_w(this),
      m_link(&services.link()), m_polling(&services.polling()), m_startup(&services.startup()),
      m_activity(&services.activity()), m_measurementRecorder(&services.measurements()),
      m_automation(&services.automation()), m_recorder(&services.results()) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("QS500"));
    resize(1014, 704);

    // The feed writes measured points into the power plot using the settings record.
    m_plotFeed = std::make_unique<LivePlotFeed>(m_settings.Para, m_w.iPlotPower);
    m_lock = std::make_unique<PanelLock>(*m_activity, m_w.PanelProgramRunGuage, m_w.bsSkinGaugeProgramRun);

    // Gathers the widget pointers so QuickSetPanel can drive the knobs, read-outs and state images
    // without knowing the form.
    QuickSetControls controls;
    controls.iKnobVoltage = m_w.iKnobVoltage;
    controls.iKnobCurrent = m_w.iKnobCurrent;
    controls.iAnalogVoltageSetValue = m_w.iAnalogVoltageSetValue;
    controls.iAnalogCurrentSetValue = m_w.iAnalogCurrentSetValue;
    controls.iAnalogVoltageRealValue = m_w.iAnalogVoltageRealValue;
    controls.iAnalogCurrentRealValue = m_w.iAnalogCurrentRealValue;
    controls.iAnalogPowerRealValue = m_w.iAnalogPowerRealValue;
    controls.iAnalogDVMVoltageValue = m_w.iAnalogDVMVoltageValue;
    controls.ImageRemoteState = m_w.ImageRemoteState;
    controls.ImageOutputState = m_w.ImageOutputState;
    controls.ImageSenseState = m_w.ImageSenseState;
    controls.iPlotPower = m_w.iPlotPower;
    m_quickSet = std::make_unique<QuickSetPanel>(controls, *m_link, *m_polling, *m_startup, m_settings.Para);

    // Built after the lock and the quick-set panel, since it holds references to both. The
    // language is passed as a lambda, so features read the language current at each call.
    m_context = std::unique_ptr<FrontPanelContext>(
        new FrontPanelContext{m_settings, *m_link, *m_polling, *m_startup, *m_activity, *m_lock, *m_quickSet,
                              *m_recorder, m_services, [this] { return m_uiLanguage; }, this});
    // What a long operation locks, in this order; the PC-control switch and help never.
    m_lock->AddLockable({m_w.iPlotPower, m_w.iKnobVoltage, m_w.iKnobCurrent, m_w.ImageButtonSystemConfig,
                         m_w.ImageButtonSystemSave, m_w.ImageButtonSystemOpen, m_w.ImageOutputState,
                         m_w.ImageSenseState});
    // Page features, in page order; each fills its own page panels.
    for (const PageEntry& page : PageFeatures()) {
        // Panels are looked up by name, in the order the page entry lists them.
        QVector<QFrame*> panels;
        for (const PagePanel& panel : page.panels)
            panels.append(m_w.featurePanel(QLatin1String(panel.name)));
        std::unique_ptr<PageFeature> feature = page.make(*m_context, panels, this);
        // Each feature's controls join the lock list after the frame's own controls.
        m_lock->AddLockable(feature->LockableControls());
        m_features.push_back(std::move(feature));
    }

    // The small parts of the frame.
    const auto language = [this] { return m_uiLanguage; };
    const auto closing = [this] { return m_closing; };
    m_status = new StatusLine(services, m_w, this);
    m_plotWindows = new PlotWindows(services, m_w.iPlotPower, *m_plotFeed, this, language, this);
    m_recordSwitch =
        new RecordSwitch(services, m_w.ImageRecordState, *m_status, this, language, closing, this);
    // The callbacks let ConfigurationFiles write every feature's settings and apply an opened file
    // through ApplySettings.
    m_configFiles = new ConfigurationFiles(services, this,
                                           {language, closing, [this] { writeSettingsFile(); },
                                            [this] { ApplySettings(SettingsReason::ConfigurationFile); }},
                                           this);
    connect(m_w.ImageButtonSystemSave, &QAbstractButton::clicked, m_configFiles,
            &ConfigurationFiles::ImageButtonSystemSaveClick);
    connect(m_w.ImageButtonSystemOpen, &QAbstractButton::clicked, m_configFiles,
            &ConfigurationFiles::ImageButtonSystemOpenClick);
    wireLink();
    connect(m_w.ImageButtonSystemHelp, &QAbstractButton::clicked, this,
            &MainForm::ImageButtonSystemHelpClick);
    connect(m_w.ImageButtonSystemHelp, &PictureButton::mousePressed, this,
            &MainForm::ImageButtonSystemHelpMouseDown);
    // F1 anywhere in this window opens help, the same as the help button.
    auto* actionHelp = new QAction(this);
    actionHelp->setObjectName(QStringLiteral("ActionHelp"));
    actionHelp->setShortcut(QKeySequence(Qt::Key_F1));
    actionHelp->setShortcutContext(Qt::WindowShortcut);
    addAction(actionHelp);
    connect(actionHelp, &QAction::triggered, this, &MainForm::ActionHelpExecute);
    // Each tab's lambda captures its own index by value.
    for (int page = 0; page < PageCount; ++page)
        connect(m_w.LabelSelectPage[page], &QPushButton::clicked, this,
                [this, page] { LabelSelectPageClick(page); });
    connect(m_w.ImageButtonSystemConfig, &QAbstractButton::clicked, this,
            &MainForm::ImageButtonSystemConfigClick);

    // Runs after all wiring, so the settings applied here reach every part and the connection
    // started at its end has its signals connected.
    FormCreate();
    connect(&services.passThrough(), &SupplyPassThrough::remoteStateSent, this,
            [this](bool on) { m_quickSet->SetImageControlState(m_w.ImageRemoteState, on); });
    // Script commands are collected only after every feature exists. If serving scripts fails, the
    // automation server's error text is reported.
    m_scriptRuns = std::make_unique<ScriptRuns>(*m_automation, *m_activity);
    for (const auto& feature : m_features)
        feature->AddScriptCommands(*m_scriptRuns);
    if (!m_services.ServeScripts(m_uiLanguage, true))
        MyErrorProc(m_automation->ErrorText());
}

MainForm::~MainForm() = default;

void MainForm::wireLink() {
    CommLink& comm = m_link->comm();
    ReplyDecoder& decoder = m_link->decoder();
    connect(m_startup, &ConnectionStartup::openFailed, this, [](const QString& text) { MyErrorProc(text); });
    connect(&comm, &CommLink::errorMessage, this,
            [this](const QString& text) { QMessageBox::critical(this, BoxTitle(), text, QMessageBox::Ok); });
    connect(&comm, &CommLink::ledTxChanged, m_w.iLedTX, &Led::setOn);
    connect(&comm, &CommLink::ledRxChanged, m_w.iLedRX, &Led::setOn);

    LivePlotFeed* feed = m_plotFeed.get();
    // Just before each reply completes, the feed decides whether to break the trace, using the
    // link's online state, its gap suppression and the expected reply type.
    connect(&comm, &CommLink::replyCompleting, feed, [feed, &comm] {
        feed->MarkBreak(comm.CommOnline(), comm.SuppressPlotGap(), comm.ExpectedReplyType());
    });
    connect(&decoder, &ReplyDecoder::measuredVoltageRead, feed, &LivePlotFeed::AddVoltagePoint);
    connect(&decoder, &ReplyDecoder::measuredCurrentRead, feed, &LivePlotFeed::AddCurrentPoints);
    connect(&decoder, &ReplyDecoder::measuredDvmRead, feed, &LivePlotFeed::AddDvmPoint);

    // Limits read from the instrument reset the matching knob range, then reach the plot and every
    // feature.
    connect(&decoder, &ReplyDecoder::voltageLimitRead, this, &MainForm::applyVoltageLimit);
    connect(&decoder, &ReplyDecoder::currentLimitRead, this, &MainForm::applyCurrentLimit);
}

void MainForm::applyVoltageLimit() {
    m_quickSet->SetKnobVoltagePara();
    limitsApplied();
}

void MainForm::applyCurrentLimit() {
    m_quickSet->SetKnobCurrentPara();
    limitsApplied();
}

// Shared by both limit paths: the plot's display parameters first, then each feature with the
// current voltage and current maxima.
void MainForm::limitsApplied() {
    m_plotFeed->SetDisplayPlotPara();
    for (const auto& feature : m_features)
        feature->LimitsChanged(m_settings.Para.CV_MAX, m_settings.Para.CC_MAX);
}

void MainForm::FormCreate() {
    // 2 marks "no language applied yet", which forces the first ChangeLanguage past its early
    // return.
    m_appliedLanguage = 2;
    ApplySettings(SettingsReason::StartUp);
    SetPageControlShow(0);
    const SupplyCounters& counters = m_services.counters();
    // Shows a notice with the state file when the counters were restored after a crash.
    if (counters.RestoredAfterCrash())
        m_status->showNotice(counters.RestoredText(m_uiLanguage), counters.StateFile());
    // A program that died while recording records on, into a new file.
    if (m_settings.Recorder.Recording)
        m_recordSwitch->SetRecording(true);
    m_services.Connect(100);
}

void MainForm::ApplySettings(SettingsReason reason) {
    // Three of the reasons behave differently: any other reason is handled like start-up, except
    // that it skips the link's language and the background lowering.
    const bool startUp = reason == SettingsReason::StartUp;
    const bool dialog = reason == SettingsReason::ConfigurationDialog;
    const bool file = reason == SettingsReason::ConfigurationFile;
    // An opened file's language waits for the next start-up.
    if (!file)
        m_uiLanguage = GetSysLanguage(m_settings);
    if (startUp) {
        m_link->setUiLanguage(m_uiLanguage);
        // Puts the background widget beneath all the controls.
        m_w.ImageMainBG->lower();
    }
    m_services.ReadSettings(reason);
    if (!file)
        ChangeLanguage(m_uiLanguage);
    // The limits first, so that no value read next is cut to a range the limits do not have.
    m_quickSet->SetKnobVoltagePara();
    m_quickSet->SetKnobCurrentPara();
    limitsApplied();
    // The dialog changes no page's section; only it changes the socket and the port.
    if (!dialog) {
        for (const auto& feature : m_features)
            feature->ReadSettings(m_settings.ConfigFilePath);
        return;
    }
    // Scripts get or lose their socket at once; unchanged settings keep the clients connected.
    if (!m_services.ServeScripts(m_uiLanguage, false))
        MyErrorProc(m_automation->ErrorText());
    // The dialog is gone before the port is reopened with the new settings.
    m_services.Connect(1000);
}

void MainForm::writeSettingsFile() {
    for (const auto& feature : m_features)
        feature->WriteSettings(m_settings.ConfigFilePath);
    m_settings.WriteRecorderPara();
    m_settings.WriteSysDecimalPara();
}

void MainForm::CreateDisplayPlotForm() {
    m_plotWindows->CreateDisplayPlotForm();
}

void MainForm::ShowDisplayPlotForm() {
    m_plotWindows->ShowDisplayPlotForm();
}

DisplayPlotForm* MainForm::plotForm() const {
    return m_plotWindows->plotForm();
}

PlotPopupMenu* MainForm::plotPopup() const {
    return m_plotWindows->plotPopup();
}

void MainForm::ImageButtonSystemConfigClick() {
    // Created for this opening only; the window may go away while the dialog runs.
    QPointer<SysConfigForm> form = new SysConfigForm(m_settings, m_uiLanguage, this);
    form->setWindowTitle(SysConfigForm::Caption(m_uiLanguage));
    const int result = form->exec();
    const bool cvMaxChanged = form && form->CvMaxChanged();
    delete form;
    // Nothing is applied when the dialog was cancelled, the window is closing, or the link reports
    // that it stopped waiting.
    if (result != QDialog::Accepted || m_closing || m_link->comm().StopWaiting())
        return;
    if (cvMaxChanged)
        m_startup->CvMaxChanged = true;
    ApplySettings(SettingsReason::ConfigurationDialog);
}

void MainForm::ImageButtonSystemHelpClick() {
    OpenHelpFile(this, m_uiLanguage, helpFolder(), m_helpOpener);
}

void MainForm::ActionHelpExecute() {
    ImageButtonSystemHelpClick();
}

// Only a right press opens About; a left click reaches the help through the clicked signal
// instead.
void MainForm::ImageButtonSystemHelpMouseDown(Qt::MouseButton button) {
    if (button != Qt::RightButton)
        return;
    AboutForm about(m_uiLanguage, m_settings.ConfigFilePath, m_settings.DataFolder, this);
    about.exec();
}

QString MainForm::helpFolder() const {
    return m_settings.InstallFolder;
}

void MainForm::PlaceWindow(const QSize& screen) {
    // Uses the outer frame size, title bar included, so the whole window is placed on the screen.
    move(MainLayout::InitialWindowPosition(screen, frameGeometry().size()));
}

void MainForm::ChangeLanguage(UiLanguage language) {
    // Windows opened from here on (About, help) follow the language shown.
    m_uiLanguage = language;
    // Runs even when the rest is skipped; ApplyQtTranslations itself does nothing for an unchanged
    // language.
    ApplyQtTranslations(language);
    const bool dvmShown = m_settings.Para.AllowTrackDVMCurve;
    // True when the new and last applied languages fall on the same side of zero and a language
    // has already been applied. After FormCreate's 2 it is false, so everything is set.
    const bool languageApplied = (language != 0) == (m_appliedLanguage != 0) && m_appliedLanguage != 2;
    // A change to the DVM curve setting still redoes the plot texts when the language is
    // unchanged: channel 3's visibility no longer matches the setting.
    if (languageApplied && m_w.iPlotPower->isChannelVisible(3) == dvmShown)
        return;
    // Repaints are held back until every caption is set.
    const UpdatesFrozen frozen(this);
    ApplyPlotTexts(m_w.iPlotPower, language, dvmShown, false);
    ApplyCaptions(this, MainFormCaptions(), language);
    // Picture buttons show no text: their name is their tooltip too.
    for (QWidget* control : ApplyAccessibleNames(this, MainFormAccessibleNames(), language)) {
        if (qobject_cast<PictureButton*>(control))
            control->setToolTip(control->accessibleName());
    }
    m_link->setUiLanguage(language);
    m_status->ChangeLanguage(language);
    m_lock->SetUsualCaption(GaugeRunningText(language));
    for (const auto& feature : m_features) {
        ApplyCaptions(this, feature->Captions(), language);
        ApplyAccessibleNames(this, feature->AccessibleNames(), language);
        feature->ChangeLanguage(language);
    }
    // Recorded after all features have their texts, for the next comparison.
    m_appliedLanguage = language;
    m_plotWindows->ChangeLanguage(language, dvmShown);
}

void MainForm::SetPageControlShow(int page) {
    // An out-of-range page changes nothing on screen but is still stored as the current page.
    if (page >= 0 && page < PageCount) {
        // A focus frame on a tab marks the page shown, unless the keyboard moved it on.
        const bool tabFocused = std::any_of(std::begin(m_w.LabelSelectPage), std::end(m_w.LabelSelectPage),
                                            [](const QPushButton* tab) { return tab->hasFocus(); });
        for (int p = 0; p < PageCount; ++p) {
            for (QWidget* panel : m_w.pagePanels(p)) {
                panel->setVisible(p == page);
                // Raised so the shown page's panels lie above the other pages' panels.
                if (p == page)
                    panel->raise();
            }
            m_w.ImagePage[p]->setVisible(p == page);
            m_w.LabelSelectPage[p]->setCursor(p == page ? Qt::ArrowCursor : Qt::PointingHandCursor);
            if (p == page) {
                m_w.LabelSelectPage[p]->setChecked(true);
                if (tabFocused)
                    m_w.LabelSelectPage[p]->setFocus();
            }
        }
        // The tabs are raised after all panels, so no panel covers them.
        for (int p = 0; p < PageCount; ++p)
            m_w.LabelSelectPage[p]->raise();
    }
    m_currentPage = page;
}

void MainForm::LabelSelectPageClick(int page) {
    // Clicking the tab of the page already shown does nothing.
    if (page != m_currentPage)
        SetPageControlShow(page);
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void MainForm::FormResize() {
    // ResizeRule works on the outer frame size, the minimized state and the size last laid out.
    const QSize outer = frameGeometry().size();
    const ResizeDecision decision =
        ResizeRule::decide(outer, isMinimized(), QSize(m_lastLayoutWidth, m_lastLayoutHeight));
    switch (decision.action) {
    case ResizeAction::Ignore:
        return;
    case ResizeAction::SnapTo:
        // Adjusts the client size by the frame difference, so the outer size becomes snapSize.
        // With outer 1030x743, client 1014x704 and a snap size of 1020x740, the client becomes
        // 1004x701. This resize comes back through resizeEvent.
        resize(size() + decision.snapSize - outer);
        return;
    case ResizeAction::StretchBackgroundOnly:
        m_w.ImageMainBG->setGeometry(0, 0, width(), height() + 1);
        break;
    case ResizeAction::FullLayout: {
        const UpdatesFrozen frozen(this);
        m_w.ImageMainBG->setGeometry(0, 0, width(), height() + 1);
        layOutControls(m_w.ImageMainBG->width(), m_w.ImageMainBG->height());
        // Counts the full layouts done.
        ++m_layoutPasses;
        break;
    }
    }
    // Only the background-only and full-layout cases reach here; Ignore and SnapTo leave the last
    // layout size unchanged.
    m_lastLayoutWidth = decision.lastLayoutSize.width();
    m_lastLayoutHeight = decision.lastLayoutSize.height();
}

void MainForm::layOutControls(int W, int H) {
    // Each named child gets the rectangle MainLayout computes for its object name at this size.
    PlaceNamedChildren(this, MainLayout::Rects(W, H));
    // Buttons and the gauge fill their wrapper panels, overlapping the panel's edge.
    const QRect gauge = m_w.PanelProgramRunGuage->rect();
    // The gauge reaches 3 pixels past its wrapper on the left and right and 2 pixels below it.
    m_w.bsSkinGaugeProgramRun->setGeometry(-3, 0, gauge.width() + 6, gauge.height() + 2);
    // Texts run across: a window narrower than the design's shape takes the fonts of its width.
    applyFonts(std::min(H, RoundHalfToEven(W * double(MainLayout::DesignHeight) / MainLayout::DesignWidth)));
}

void MainForm::applyFonts(int H) {
    auto setPixelSize = [](QWidget* widget, int size, bool bold = false) {
        QFont font = widget->font();
        // Never below 8 pixels, so texts stay readable in small windows.
        font.setPixelSize(qMax(size, 8));
        font.setBold(bold);
        widget->setFont(font);
    };
    for (QLabel* label : m_w.labels) {
        const QString name = label->objectName();
        FontRole role = FontRole::Caption;
        // The first matching name rule wins: "Notice" before "Unit" before the "LabelKnob" prefix;
        // the rest are captions. Only the section role is bold.
        if (name.endsWith(QLatin1String("Notice")))
            role = FontRole::Notice;
        else if (name.endsWith(QLatin1String("Unit")))
            role = FontRole::Unit;
        else if (name.startsWith(QLatin1String("LabelKnob")))
            role = FontRole::Section;
        setPixelSize(label, MainLayout::FontPixelSize(role, H), role == FontRole::Section);
    }
    for (QLabel* status : {m_w.LabelStatusBarModel, m_w.LabelStatusBarSystem, m_w.LabelStatusBarComm,
                           m_w.LabelStatusBarResults, m_w.LabelStatusBarRemote, m_w.LabelStatusBarRecording})
        setPixelSize(status, MainLayout::FontPixelSize(FontRole::Status, H));
    for (QPushButton* tab : m_w.LabelSelectPage)
        setPixelSize(tab, MainLayout::FontPixelSize(FontRole::Tab, H), true);
    setPixelSize(m_w.bsSkinGaugeProgramRun, MainLayout::FontPixelSize(FontRole::Status, H));
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Services are released and the settings written only on the first close event.
    if (!m_closing) {
        m_closing = true;
        FormCloseQuery();
    }
    // The close is always accepted, even if the query step failed.
    event->accept();
    m_plotWindows->close();
    // Open dialogs and boxes go with it (a SIGTERM, say, while the query window or an error box
    // without an owner is open); their callers see them rejected and, closing, end what they
    // were doing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

void MainForm::FormCloseQuery() {
    if (m_w.iPlotPower->focusPolicy() != Qt::NoFocus && m_w.iPlotPower->isEnabled())
        m_w.iPlotPower->setFocus();
    // Failures here must not keep the window open.
    try {
        m_services.Release();
        writeSettingsFile();
    } catch (...) {
    }
}

} // namespace qs
