#pragma once

#include "panel/VoltageSweepLogic.h"
#include "settings/UiLanguage.h"

#include <QString>

namespace qs {

// What the voltage sweep tells the user, in both languages.
QString SweepInputErrorText(SweepInputError error, UiLanguage language);
QString SweepPauseCaption(bool paused, UiLanguage language);

} // namespace qs
