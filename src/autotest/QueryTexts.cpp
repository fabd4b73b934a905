/*
 * Holds the query and report window's fixed texts as pairs of Chinese and English strings. These
 * are the captions and accessible names keyed by widget object name, the record grid's headers and
 * column widths, the message box texts and the export titles. The tables are function-local
 * statics, built on the first call and then returned by reference. Texts with %1 leave the
 * placeholder for the caller to fill. The shared-store variant replaces only the four texts whose
 * subject is a database name and hands every other message to the file variant.
 */
#include "autotest/QueryTexts.h"

#include <iterator>

namespace qs {

BilingualText QueryWindowCaption() {
    return {"查询打印", "Query and Report"};
}

// Each entry pairs a widget's object name with its caption in both languages.
const QVector<NamedText>& QueryFormCaptions() {
    // The leading blanks belong to the captions.
    static const QVector<NamedText> texts = {
        {"bsSkinLabelSelectFile", {" 选择文件", " Select File"}},
        {"bsSkinLabelFromDate", {" 起始日期", " Begin Date"}},
        {"bsSkinLabelToDate", {" 截止日期", " End Date"}},
        {"ButtonDeleteFile", {" 删除表文件", " Delete Table"}},
        {"ButtonSaveToXLS", {"导出到Excel", "Save To Excel"}},
        {"ButtonSaveToDOC", {"导出到Word", "Save To Word"}},
        {"ButtonQuery", {" 重新查询", " Query"}},
        {"ButtonDelete", {" 删除记录", " Delete Record"}},
        {"ButtonPreview", {" 打印预览", " Preview"}},
        {"ButtonPrint", {" 快速打印", " Print"}},
        {"LabelQuerySerialNo", {"序列号", "Serial No."}},
        {"CheckQueryExportRun", {"仅导出所选测试", "Selected run only"}},
        {"ButtonQueryExportJson", {"导出JSON", "Export JSON"}},
        {"ButtonQueryExportJUnit", {"导出JUnit", "Export JUnit"}},
        {"LabelQueryDigest", {"测试表摘要", "Table Digest"}},
        {"ButtonLineAnalytics", {"生产线分析", "Line analytics"}},
    };
    return texts;
}

// Names for the controls that QueryFormCaptions leaves out: the file combo box, the four date and
// time edits, the grid and the two filter edits.
const QVector<NamedText>& QueryFormAccessibleNames() {
    static const QVector<NamedText> names = {
        {"bsComboBoxFile", {"数据库文件", "Database file"}}, {"bsSkinDateEdit1", {"起始日期", "Begin date"}},
        {"bsSkinTimeEdit1", {"起始时间", "Begin time"}},     {"bsSkinDateEdit2", {"截止日期", "End date"}},
        {"bsSkinTimeEdit2", {"截止时间", "End time"}},       {"AdvStringGrid1", {"测试记录", "Test records"}},
        {"EditQuerySerialNo", {"序列号", "Serial No."}},
        {"EditQueryDigest", {"测试表摘要", "Table Digest"}},
    };
    return names;
}

BilingualText QueryGridHeader(int column) {
    // One entry per grid column, 17 in all, the same as GridColumns; entry 10 is empty because it
    // belongs to the key column.
    static const BilingualText headers[] = {
        {"序号", "No."},
        {"日期", "DateTime"},
        {"设置电压", "Voltage Setting"},
        {"设置电流", "Current Setting"},
        {"测量项", "Meas. Item"},
        {"实际值", "Actual Value"},
        {"最大值", "Max"},
        {"最小值", "Min"},
        {"延时(S)", "Delay(S)"},
        {"通过", "Pass"},
        {"", ""},
        {"序列号", "Serial No."},
        {"操作员", "Operator"},
        {"工位", "Station"},
        {"测试方案", "Scheme"},
        {"测试表摘要", "Table Digest"},
        {"整体结论", "Run Verdict"},
    };
    // A column outside 0..16, for example -1 or 17, gets an empty pair instead of reading past the
    // array.
    return column >= 0 && column < int(std::size(headers)) ? headers[column] : BilingualText{"", ""};
}

QVector<int> QueryGridWidths(UiLanguage language) {
    // Both lists hold 17 widths, with 0 for the key column 10. The English list widens the columns
    // whose headers are longer: column 2 ("Voltage Setting") is 80 instead of 60, column 5 is 70
    // and column 16 is 80.
    if (language == ChineseLanguage)
        return {30, 120, 60, 60, 60, 60, 60, 60, 60, 60, 0, 90, 70, 80, 90, 120, 70};
    return {30, 120, 80, 80, 60, 70, 60, 60, 60, 60, 0, 90, 70, 80, 90, 120, 80};
}

BilingualText QueryMessageText(QueryMessage message) {
    switch (message) {
    case QueryMessage::DeleteRecordsQuestion:
        return {"删除自动测试数据不可恢复！\n是否继续？",
                "The deleted Autotest data cannot be recovered.\nDo you want to continue?"};
    case QueryMessage::DeleteFileQuestion:
        return {"删除自动测试表文件不可恢复！\n是否继续？",
                "The deleted autotest files cannot be recovered.\nDo you want to continue?"};
    case QueryMessage::ReadFailed:
        return {"无法读取数据库文件 %1。", "The database file %1 could not be read."};
    case QueryMessage::DeleteRecordsFailed:
        return {"无法删除记录，数据库文件 %1 未改变。",
                "The records could not be deleted; the database file %1 is unchanged."};
    case QueryMessage::DeleteFileFailed:
        return {"无法删除数据库文件 %1。", "The database file %1 could not be deleted."};
    case QueryMessage::ListFailed:
        return {"无法列出数据库文件。", "The database files could not be listed."};
    case QueryMessage::ExportFailed:
        return {"无法写入文件 %1。", "The file %1 could not be written."};
    // PrintFailed leaves the switch and takes the text after it, and so does any value that no
    // case names.
    case QueryMessage::PrintFailed:
        break;
    }
    return {"无法打印报表。", "The report could not be printed."};
}

BilingualText QueryServerMessageText(QueryMessage message) {
    // Only the four messages whose %1 is a database name differ on the shared store. The two
    // questions, PrintFailed and ExportFailed fall to the default and reuse the file texts.
    switch (message) {
    case QueryMessage::ListFailed:
        return {"无法从结果数据库服务器读取数据库名称。",
                "The database names could not be read from the result server."};
    case QueryMessage::ReadFailed:
        return {"无法从结果数据库服务器读取 %1 的记录。",
                "The records of %1 could not be read from the result server."};
    case QueryMessage::DeleteRecordsFailed:
        return {"无法删除记录，结果数据库服务器上的 %1 未改变。",
                "The records could not be deleted; %1 on the result server is unchanged."};
    case QueryMessage::DeleteFileFailed:
        return {"无法从结果数据库服务器删除 %1 的记录。",
                "The records of %1 could not be deleted from the result server."};
    default:
        return QueryMessageText(message);
    }
}

BilingualText QueryExportTitle(bool json) {
    // The English JUnit title names XML, while the Chinese one does not.
    return json ? BilingualText{"导出JSON", "Export JSON"} : BilingualText{"导出JUnit", "Export JUnit XML"};
}

BilingualText RecordExportTitle() {
    return {"自动测试记录", "AutoTest Record"};
}

} // namespace qs
