/*
 * Reads and writes the keys of one section of an IniFile. Each reader method passes the caller's
 * current field value as the default, so a key missing from the file leaves the field unchanged.
 * Numbers are read through ReadSettingsNumber under the stored and system separators. They are
 * written in the general form with the system separator. Writes only change the IniFile; the
 * caller saves it.
 */
#include "settings/IniSection.h"

#include "settings/IniFile.h"
#include "settings/SystemPara.h"

namespace qs {

IniSectionReader::IniSectionReader(const IniFile& ini, QString section, const DecimalSeparators& separators)
    : m_ini(ini), m_section(std::move(section)), m_separators(separators) {}

void IniSectionReader::integer(const char* key, int& value) {
    value = m_ini.readInteger(m_section, QLatin1String(key), value);
}

void IniSectionReader::flag(const char* key, bool& value) {
    // The current value goes in as 1 or 0, so a missing key keeps the flag as it is; a stored 2 or
    // -1 reads as true.
    value = m_ini.readInteger(m_section, QLatin1String(key), value ? 1 : 0) != 0;
}

void IniSectionReader::number(const char* key, double& value) {
    value = ReadSettingsNumber(m_ini, m_section, QLatin1String(key), value, m_separators);
}

void IniSectionReader::text(const QString& key, QString& value) {
    value = m_ini.readString(m_section, key, value);
}

void IniSectionReader::cell(const QString& key, QString& value) {
    // Only separators are swapped and the text is not parsed: with stored "," and system ".",
    // "1,5" becomes "1.5", and a non-numeric cell passes through unchanged.
    value = ConvertSettingsSeparator(m_ini.readString(m_section, key, value), m_separators);
}

IniSectionWriter::IniSectionWriter(IniFile& ini, QString section, QString systemSeparator)
    : m_ini(ini), m_section(std::move(section)), m_systemSeparator(std::move(systemSeparator)) {}

void IniSectionWriter::integer(const char* key, int value) {
    m_ini.writeInteger(m_section, QLatin1String(key), value);
}

void IniSectionWriter::flag(const char* key, bool value) {
    integer(key, value ? 1 : 0);
}

void IniSectionWriter::number(const char* key, double value) {
    // With separator ",", the value 12.5 is stored as "12,5".
    m_ini.writeString(m_section, QLatin1String(key), FormatGeneralNumber(value, m_systemSeparator));
}

void IniSectionWriter::text(const QString& key, const QString& value) {
    m_ini.writeString(m_section, key, value);
}

} // namespace qs
