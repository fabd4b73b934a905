#pragma once

#include "widgets/NamedControls.h"

#include <QVector>

namespace qs {

// The query and report window's texts in both languages.
BilingualText QueryWindowCaption();
const QVector<NamedText>& QueryFormCaptions();
const QVector<NamedText>& QueryFormAccessibleNames();
// Headers of the record grid's columns 0..9 (column 10, the key, has none) and 11..16 (serial
// number, operator, station, scheme, table digest, run verdict), and their widths.
BilingualText QueryGridHeader(int column);
QVector<int> QueryGridWidths(UiLanguage language);

enum class QueryMessage {
    DeleteRecordsQuestion,
    DeleteFileQuestion,
    ReadFailed,
    DeleteRecordsFailed,
    DeleteFileFailed,
    PrintFailed,
    ListFailed,
    ExportFailed, // %1 is the export file's path
};
// Questions are Yes/No warnings, the others error boxes; %1 is the database's file name.
BilingualText QueryMessageText(QueryMessage message);
// The same on the shared store, where %1 is a database name, not a file.
BilingualText QueryServerMessageText(QueryMessage message);

// The title of the JSON (`json`) or JUnit export's file dialog.
BilingualText QueryExportTitle(bool json);

// The exports' worksheet name and document title.
BilingualText RecordExportTitle();

} // namespace qs
