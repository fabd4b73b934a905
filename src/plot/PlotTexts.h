#pragma once

#include "settings/UiLanguage.h"

namespace qs {

class StripChart;

// Channel, axis and plot titles in the language, and the DVM trace shown only when tracked.
// The enlarged plot's channel titles carry their units.
void ApplyPlotTexts(StripChart* plot, UiLanguage language, bool dvmShown, bool enlarged);

} // namespace qs
