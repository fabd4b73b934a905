#pragma once

#include "settings/UiLanguage.h"

namespace qs {

// Title of the program's message boxes.
inline QString BoxTitle() {
    return QStringLiteral("QS500");
}

// A file the program had to write could not be written (settings, scheme, result database).
inline QString FileSaveFailedText(UiLanguage language) {
    return BilingualText{"文件错误，保存失败！", "File error, save failed!"}.in(language);
}

// Told when an exported file has no program to open it; %1 is the file's path.
inline QString ExportWrittenText(UiLanguage language) {
    return BilingualText{"没有可以打开此文件的程序。文件已保存到：\n%1",
                         "No program is available to open the file. It was saved as:\n%1"}
        .in(language);
}

// An exported file could not be written; %1 is the file's path.
inline QString ExportFailedText(UiLanguage language) {
    return BilingualText{"无法写入文件：\n%1", "The file could not be written:\n%1"}.in(language);
}

} // namespace qs
