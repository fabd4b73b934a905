#pragma once

#include "settings/UiLanguage.h"

#include <QString>

namespace qs {

// Configuration files (*.Par) are byte copies of the settings file. Both ways the target is
// replaced atomically: a failed copy never leaves half a file behind.
enum class ConfigCopyOutcome {
    Copied,
    SourceUnreadable,
    NotASettingsFile, // opening only: no section the program knows, or not text at all
    WriteFailed,
};

// Copies the settings file (already brought up to date) to `target`.
ConfigCopyOutcome SaveConfigurationFile(const QString& settingsFile, const QString& target);
// Checks that `source` is a settings file, then puts it in place of the settings file.
ConfigCopyOutcome OpenConfigurationFile(const QString& source, const QString& settingsFile);

// What the user is told when a copy did not happen; empty for Copied. `path` is the file chosen.
QString ConfigCopyFailedText(ConfigCopyOutcome outcome, const QString& path, UiLanguage language);

// The suffix of configuration files, and the file dialog's filter and titles.
QString ConfigurationFileSuffix();
QString ConfigurationFileFilter();
QString SaveConfigurationTitle(UiLanguage language);
QString OpenConfigurationTitle(UiLanguage language);

} // namespace qs
