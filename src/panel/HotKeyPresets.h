#pragma once

#include <QString>

#include <array>

namespace qs {

class SystemSettings;
struct DecimalSeparators;

struct HotKeyValues {
    double volts = 0;
    double amperes = 0;
};

// The preset text, which is also the button's caption: number "V/" number "A", each number in
// the general form with `separator` as its decimal point ("12.5V/3A").
QString FormatHotKeyText(double volts, double amperes, const QString& separator);
// A preset as stored in the settings file, in the caption form: units, blanks and stray
// characters after each number go, and the numbers take the system separator.
QString NormaliseStoredHotKeyText(const QString& stored, const DecimalSeparators& separators);
// The pair of a preset text this program formed itself; an unreadable number gives 0.
HotKeyValues ParseHotKeyText(const QString& text, const DecimalSeparators& separators);

// The ten voltage/current presets (`HotKeyTexts`) and their section of the settings file.
class HotKeyPresets {
public:
    static constexpr int Count = 10;
    static constexpr int MaxTextLength = 255;

    HotKeyPresets();

    // Keys are numbered 1 to 10.
    const QString& HotKeyText(int key) const;
    void SetHotKeyText(int key, const QString& text);

    // `fileName` empty: the program's settings file.
    void ReadHotKeyPara(const SystemSettings& settings, const QString& fileName = QString());
    // All ten keys in one save; false when the file could not be written.
    bool WriteHotKeyPara(const SystemSettings& settings) const;

    static QString SectionName();
    static QString KeyName(int key);

private:
    std::array<QString, Count> m_texts;
};

} // namespace qs
