#pragma once

#include "settings/UiLanguage.h"

namespace qs {

// The messages of the LIST page; the questions are Yes/No warnings, the others error boxes.
enum class ListMessage {
    AreaChangeQuestion,
    AreaNotSetQuestion,
    AreaDiffersQuestion,
    NoAnswerError,
    SettingError,
};

BilingualText ListMessageText(ListMessage message);

// Texts the main window's caption table does not reach: grid headers, area items, popup item.
BilingualText ListGridHeader(int column);
BilingualText ListAreaItem(int mode);
BilingualText ListSaveToXlsText();
BilingualText ListSheetName();
// The CSV exchange of a LIST file's table: popup items (and dialog titles), the file filter,
// and what goes wrong (%1 the file, %2 the system's words).
BilingualText ListCsvImportTitle();
BilingualText ListCsvExportTitle();
BilingualText ListCsvFilter();
BilingualText ListCsvBusyText();
BilingualText ListCsvOpenErrorText();
BilingualText ListCsvWriteErrorText();

// The gauge while a file goes into the supply (%p is the percentage).
BilingualText ListDownloadGaugeText();
// Told when the user stops a download: %1 is the supply's file number, which now holds only
// the steps sent before the stop.
BilingualText ListDownloadStoppedText();

} // namespace qs
