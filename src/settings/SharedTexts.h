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

} // namespace qs
