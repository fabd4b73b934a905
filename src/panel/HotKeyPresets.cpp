/*
 * Keeps the ten hot-key preset texts and moves them to and from the HotKeyPara section of the
 * settings file. Each text has the form volts "/" amperes. Texts read from the file are parsed and
 * formatted again, so every stored text reaches the buttons in the caption form.
 */
#include "panel/HotKeyPresets.h"

#include "link/ReplyParse.h"
#include "settings/IniFile.h"
#include "settings/NumberText.h"
#include "settings/SystemPara.h"

namespace qs {

namespace {
constexpr QChar FieldDelimiter = u'/';

int indexOf(int key) {
    Q_ASSERT(key >= 1 && key <= HotKeyPresets::Count);
    // Debug builds stop on a bad key. Otherwise the key is clamped to the range, so 0 reads key 1
    // and 11 reads key 10.
    return qBound(1, key, HotKeyPresets::Count) - 1;
}
} // namespace

QString FormatHotKeyText(double volts, double amperes, const QString& separator) {
    return FormatGeneralNumber(volts, separator) + QStringLiteral("V/") +
           FormatGeneralNumber(amperes, separator) + QLatin1Char('A');
}

QString NormaliseStoredHotKeyText(const QString& stored, const DecimalSeparators& separators) {
    const double volts = ParseSettingsNumber(ExtractField(stored, FieldDelimiter, 0), separators);
    const double amperes = ParseSettingsNumber(ExtractField(stored, FieldDelimiter, 1), separators);
    // Field 0 and field 1 are the parts before and after the first "/"; both are rebuilt with the
    // system separator.
    return FormatHotKeyText(volts, amperes, separators.SystemDecimalSeparator);
}

HotKeyValues ParseHotKeyText(const QString& text, const DecimalSeparators& separators) {
    return {ParseDisplayNumber(ExtractField(text, FieldDelimiter, 0), separators),
            ParseDisplayNumber(ExtractField(text, FieldDelimiter, 1), separators)};
}

HotKeyPresets::HotKeyPresets() {
    // This is the same default that ReadHotKeyPara uses for a missing key.
    m_texts.fill(QStringLiteral("0V/0A"));
}

const QString& HotKeyPresets::HotKeyText(int key) const {
    return m_texts[indexOf(key)];
}

void HotKeyPresets::SetHotKeyText(int key, const QString& text) {
    // Longer texts are cut to 255 characters.
    m_texts[indexOf(key)] = text.left(MaxTextLength);
}

QString HotKeyPresets::SectionName() {
    return QStringLiteral("HotKeyPara");
}

QString HotKeyPresets::KeyName(int key) {
    return QStringLiteral("HotKey%1").arg(key);
}

void HotKeyPresets::ReadHotKeyPara(const SystemSettings& settings, const QString& fileName) {
    // An empty name reads the program's own settings file.
    const IniFile ini(fileName.isEmpty() ? settings.ConfigFilePath : fileName);
    for (int key = 1; key <= Count; ++key) {
        const QString stored = ini.readString(SectionName(), KeyName(key), QStringLiteral("0V/0A"));
        m_texts[indexOf(key)] = NormaliseStoredHotKeyText(stored, settings.Separators);
    }
}

bool HotKeyPresets::WriteHotKeyPara(const SystemSettings& settings) const {
    // Always writes to the program's settings file, whatever file the presets were read from.
    IniFile ini(settings.ConfigFilePath);
    for (int key = 1; key <= Count; ++key)
        ini.writeString(SectionName(), KeyName(key), m_texts[indexOf(key)]);
    return ini.save();
}

} // namespace qs
