#pragma once

#include "widgets/NamedControls.h"

#include <QVector>

namespace qs {

// The query and report window's texts in both languages.
BilingualText QueryWindowCaption();
const QVector<NamedText>& QueryFormCaptions();
const QVector<NamedText>& QueryFormAccessibleNames();
// Headers of the record grid's columns 0..9 (column 10, the key, has none) and their widths.
BilingualText QueryGridHeader(int column);
QVector<int> QueryGridWidths(UiLanguage language);

enum class QueryMessage {
    DeleteRecordsQuestion,
    DeleteFileQuestion,
    ReadFailed,
    DeleteRecordsFailed,
    DeleteFileFailed,
    PrintFailed,
};
// Questions are Yes/No warnings, the others error boxes; %1 is the database's file name.
BilingualText QueryMessageText(QueryMessage message);

// The exports' worksheet name and document title.
BilingualText RecordExportTitle();

} // namespace qs
