#pragma once

#include <QString>

namespace qs {

// 0 is Chinese, any other value English.
using UiLanguage = quint8;

constexpr UiLanguage ChineseLanguage = 0;
constexpr UiLanguage EnglishLanguage = 1;

// One text of the program in both languages.
struct BilingualText {
    const char* chinese; // UTF-8
    const char* english;
    QString in(UiLanguage language) const {
        return language == ChineseLanguage ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
    }
};

} // namespace qs
