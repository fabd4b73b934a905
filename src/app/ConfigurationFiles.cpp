/*
 * Handles the Save and Open buttons for configuration files through a file chooser that can be
 * replaced. Hooks supply the current language, the window's closing state, the writing of every
 * page's settings and the taking-in of a replaced file. Save first writes the pages' settings into
 * the current file, then copies it to the chosen name. Open copies the chosen file over the
 * settings file and then calls applyOpened.
 */
#include "app/ConfigurationFiles.h"

#include "app/MainFormTexts.h"
#include "link/CommLink.h"
#include "link/InstrumentLink.h"
#include "link/SupplyActivity.h"
#include "services/Services.h"
#include "settings/ConfigurationFile.h"
#include "settings/SharedTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace qs {

ConfigurationFiles::ConfigurationFiles(Services& services, QWidget* window, Hooks hooks, QObject* parent)
    : QObject(parent), m_services(services), m_window(window), m_hooks(std::move(hooks)),
      m_chooseFile(DialogFileChooser(window)) {}

// closing is checked after the dialog returns, because the window may have started closing while
// the dialog was open.
void ConfigurationFiles::ImageButtonSystemSaveClick() {
    const UiLanguage language = m_hooks.language();
    const SystemSettings& settings = m_services.settings();
    QString path =
        m_chooseFile(true, SaveConfigurationTitle(language), settings.DataFolder, ConfigurationFileFilter());
    if (m_hooks.closing() || path.isEmpty())
        return;
    // A name with no suffix gets the configuration suffix, e.g. "station2" becomes
    // "station2.<suffix>".
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ConfigurationFileSuffix();
    // Written before the copy, so the saved file holds the pages' current values.
    m_hooks.writeSettings();
    const ConfigCopyOutcome outcome = SaveConfigurationFile(settings.ConfigFilePath, path);
    if (outcome != ConfigCopyOutcome::Copied)
        QMessageBox::critical(m_window, BoxTitle(), ConfigCopyFailedText(outcome, path, language));
}

void ConfigurationFiles::ImageButtonSystemOpenClick() {
    const SystemSettings& settings = m_services.settings();
    const QString path = m_chooseFile(false, OpenConfigurationTitle(m_hooks.language()), settings.DataFolder,
                                      ConfigurationFileFilter());
    if (m_hooks.closing() || path.isEmpty() || m_services.link().comm().StopWaiting())
        return;
    // The dialog waited: the language may have changed, and a script may have started an
    // activity meanwhile. Nothing is re-applied under it: its buttons are locked.
    const UiLanguage language = m_hooks.language();
    const SupplyActivity& activity = m_services.activity();
    // A running activity blocks the open: a warning names the activity, and nothing is copied.
    if (!activity.IsIdle()) {
        QMessageBox::warning(
            m_window, BoxTitle(),
            ConfigurationNotOpenedText(language).arg(ActivityUnderWayText(activity.Current(), language),
                                                     QDir::toNativeSeparators(path)));
        return;
    }
    const ConfigCopyOutcome outcome = OpenConfigurationFile(path, settings.ConfigFilePath);
    // On a failed copy the box reports it and applyOpened is not called.
    if (outcome != ConfigCopyOutcome::Copied) {
        QMessageBox::critical(m_window, BoxTitle(), ConfigCopyFailedText(outcome, path, language));
        return;
    }
    // The port, the language and the decimal separator follow at the next start-up.
    m_hooks.applyOpened();
}

} // namespace qs
