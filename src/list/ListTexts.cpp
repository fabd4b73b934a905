/*
 * Supplies each LIST page text as a Chinese and English pair, for the caller to pick one by
 * language. Tables indexed by column or area mode, and a switch over the messages, return an empty
 * pair for any value outside their range.
 */
#include "list/ListTexts.h"

#include <iterator>

namespace qs {

namespace {

// The entries are in ListColumn order: step, file, volts, amperes, delay.
constexpr BilingualText GridHeaders[] = {
    {"步骤", "Step"},        {"列表文件号", "File No."}, {"电压(V)", "Volt.(V)"},
    {"电流(A)", "Curr.(A)"}, {"延时(S)", "Delay(S)"},
};

// Index is the area mode. Each item reads as files times steps per file, matching FileCount and
// StepsPerFile. The extra space before 50 and 25 keeps the numbers aligned in the list.
constexpr BilingualText AreaItems[] = {
    {"1 × 200", "1 * 200"},
    {"2 × 100", "2 * 100"},
    {"4 ×  50", "4 *  50"},
    {"8 ×  25", "8 *  25"},
};

} // namespace

BilingualText ListMessageText(ListMessage message) {
    switch (message) {
    case ListMessage::AreaChangeQuestion:
        return {"设置区域划分模式将清除电源原有的列表文件！\n是否继续？",
                "Setting the area mode deletes the list files in the power supply!\nDo you want to "
                "continue?"};
    case ListMessage::AreaNotSetQuestion:
        return {"区域划分模式尚未设置！\n是否立即设置？",
                "Area mode has not been set yet!\nDo you want to set it now?"};
    case ListMessage::AreaDiffersQuestion:
        return {"当前区域划分模式和电源里的不一致！\n是否重新划分模式再继续？",
                "The current area mode is not the same as that in the power supply!\nDo you want to reset "
                "the area mode and then continue?"};
    case ListMessage::NoAnswerError:
        return {"通讯故障或者仪器不支持此功能！", "Communication error or the function is unavailable!"};
    case ListMessage::SettingError:
        return {"设置失败！", "Setting error!"};
    }
    // This is reached only for a value outside the enumerators handled above.
    return {"", ""};
}

BilingualText ListGridHeader(int column) {
    return (column >= 0 && column < int(std::size(GridHeaders))) ? GridHeaders[column]
                                                                 : BilingualText{"", ""};
}

BilingualText ListAreaItem(int mode) {
    return (mode >= 0 && mode < int(std::size(AreaItems))) ? AreaItems[mode] : BilingualText{"", ""};
}

BilingualText ListSaveToXlsText() {
    // The "&S" marks S as the item's keyboard mnemonic.
    return {"导出到Excel(&S)", "Save To Excel(&S)"};
}

BilingualText ListCsvImportTitle() {
    return {"从 CSV 导入…", "Import from CSV…"};
}

BilingualText ListCsvExportTitle() {
    return {"导出为 CSV…", "Export as CSV…"};
}

BilingualText ListCsvFilter() {
    return {"CSV 文件 (*.csv);;所有文件 (*)", "CSV files (*.csv);;All files (*)"};
}

BilingualText ListCsvBusyText() {
    return {"下载或运行 LIST 时不能更改表格。", "The table cannot change while a download or run holds the supply."};
}

BilingualText ListCsvOpenErrorText() {
    // %1 is the file and %2 the system's reason. The callers fill both with arg().
    return {"无法读取 %1：%2", "Cannot read %1: %2"};
}

BilingualText ListCsvWriteErrorText() {
    return {"无法写入 %1：%2", "Cannot write %1: %2"};
}

BilingualText ListSheetName() {
    return {"列表记录", "List Record"};
}

BilingualText ListDownloadGaugeText() {
    // %p is the placeholder a Qt progress bar's format replaces with the percentage.
    return {"下载中 %p%", "Downloading %p%"};
}

BilingualText ListDownloadStoppedText() {
    return {"下载已停止：电源的列表文件 %1 不完整。",
            "Download stopped: the supply's LIST file %1 is incomplete."};
}

} // namespace qs
