#pragma once

#include "settings/UiLanguage.h"

#include <QVector>

namespace qs {

// The messages of the test page: the save failure and the run's verdicts.
enum class TestMessage { SaveFailed, Passed, Failed };
QString TestMessageText(TestMessage message, UiLanguage language);

// Texts the main window's caption table does not reach: grid headers and widths, popup items,
// scheme dialogs.
BilingualText TestGridHeader(int column);
QVector<int> TestGridWidths(UiLanguage language);
BilingualText TestAddRowText();
BilingualText TestInsertRowText();
BilingualText TestDeleteRowText();
BilingualText SaveSchemeTitle();
BilingualText OpenSchemeTitle();
QString SchemeFileFilter();

} // namespace qs
