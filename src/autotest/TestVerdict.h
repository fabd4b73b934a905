#pragma once

#include "settings/UiLanguage.h"

#include <QStringList>

namespace qs {

class TestTable;

// "PASS" or "FAIL", as the banner, the verdict screen and the station say it.
BilingualText VerdictWord(bool passed);
// One line per failed step of a judged table, with its value and window in the item's unit:
// "step 3: 4.8000 V (4.9000 … 5.1000 V)"; a step that got no reading says so.
QStringList FailedStepLines(const TestTable& table, const QString& separator, UiLanguage language);

} // namespace qs
