#pragma once

#include "settings/UiLanguage.h"

#include <QString>

namespace qs {

// What the instrument link shows the user, in both languages.
QString CommStatusText(bool online, UiLanguage language);
QString CommFailedText(UiLanguage language);
QString PortOpenErrorText(const QString& portName, UiLanguage language);
QString PortBufferErrorText(UiLanguage language);
QString ModelStatusText(const QString& modelName, UiLanguage language);
QString SystemWorkingText(UiLanguage language);

} // namespace qs
