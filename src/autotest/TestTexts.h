#pragma once

#include "autotest/TestLock.h"
#include "settings/UiLanguage.h"
#include "widgets/NamedControls.h"

#include <QVector>

namespace qs {

// The messages of the test page: the save failure, the run's verdicts, and a start refused
// for want of the serial number.
enum class TestMessage { SaveFailed, Passed, Failed, SerialMissing };
QString TestMessageText(TestMessage message, UiLanguage language);

// Texts the main window's caption table does not reach: grid headers and widths, popup items,
// scheme dialogs.
BilingualText TestGridHeader(int column);
QVector<int> TestGridWidths(UiLanguage language);
// What each measured item of the drop-downs judges, with its unit; in MeasuredItemChoices' order.
BilingualText MeasuredItemHint(int index);
BilingualText TestAddRowText();
BilingualText TestInsertRowText();
BilingualText TestDeleteRowText();
BilingualText SaveSchemeTitle();
BilingualText OpenSchemeTitle();
QString SchemeFileFilter();
// A scheme chosen while the supply became busy is not opened: %1 what it is busy with, %2 the file.
QString SchemeNotOpenedText(UiLanguage language);

// The captions and accessible names of the test page's own controls.
NamedTexts TestPageCaptions();
NamedTexts TestPageAccessibleNames();
// The verdict banner: its text (with a symbol, so colour is not the only sign) and its name.
QString VerdictBannerText(bool passed, UiLanguage language);
QString VerdictAccessibleName(bool passed, UiLanguage language);
// Under the verdict screen's word: how to go on.
BilingualText VerdictScreenHint();

// The lock: the button's caption, why an edit, a lock or an unlock did not happen (`keptIn`: the
// file the lock is kept in), or why a file's table was not taken (%1: the file).
BilingualText TestLockButtonText(bool locked);
// %1: the locked table's digest, as its records name it.
BilingualText LockedTableHint();
QString SchemeLockedText(UiLanguage language);
QString LockRefusalText(LockRefusal refusal, const QString& keptIn, UiLanguage language);
QString SchemeAdmissionText(SchemeAdmission admission, UiLanguage language);

} // namespace qs
