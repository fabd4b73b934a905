#pragma once

#include "settings/UiLanguage.h"

#include <functional>

class QWidget;

namespace qs {

class ConnectionStartup;
class InstrumentLink;
class PanelLock;
class PollingCycle;
class QuickSetPanel;
class ResultRecorder;
class Services;
class SupplyActivity;
class SystemSettings;

// What the features of the main window's pages share: the settings, the link with its polling
// and start-up, the owner of what the supply is busy with, the panel lock and gauge, the
// quick-set panel, the result storage, and the current language. Owned by the main window.
struct FrontPanelContext {
    SystemSettings& settings;
    InstrumentLink& link;
    PollingCycle& polling;
    ConnectionStartup& startup;
    SupplyActivity& activity;
    PanelLock& lock;
    QuickSetPanel& quickSet;
    // Where test runs are recorded.
    ResultRecorder& results;
    // Everything that runs the supply, for what the fields above do not name (counters, trips).
    Services& services;
    std::function<UiLanguage()> language;
    // The window that owns modal boxes and dialogs.
    QWidget* window = nullptr;
};

} // namespace qs
