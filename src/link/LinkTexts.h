#pragma once

#include "settings/UiLanguage.h"

#include <QString>

namespace qs {

// What the instrument link shows the user, in both languages.
QString CommStatusText(bool online, UiLanguage language);
QString CommFailedText(UiLanguage language);
QString PortOpenErrorText(const QString& portName, UiLanguage language);
// Why a port did not open, in a line the user can act on.
enum class PortOpenFailure { NoDevice, NoPermission, Busy, Other };
// `portName` as given, `devicePath` what it stands for, `systemText` the system's own words.
QString PortOpenHintText(PortOpenFailure failure, const QString& portName, const QString& devicePath,
                         const QString& systemText, UiLanguage language);
QString PortBufferErrorText(UiLanguage language);
QString ModelStatusText(const QString& modelName, UiLanguage language);
QString SystemWorkingText(UiLanguage language);
// The scripts' socket could not listen at `where` (a port or a socket file); `why` the reason.
QString AutomationListenErrorText(const QString& where, const QString& why, UiLanguage language);

} // namespace qs
