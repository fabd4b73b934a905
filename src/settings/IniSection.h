#pragma once

#include "settings/NumberText.h"

#include <QString>

namespace qs {

class IniFile;

// The keys of one section, read into the fields of a record. A record lists its keys once, in
// the file's order, as calls on a reader or a writer (a template over both), so reading and
// writing can never disagree on a key. A missing key keeps the field's value: the default.
class IniSectionReader {
public:
    IniSectionReader(const IniFile& ini, QString section, const DecimalSeparators& separators);
    void integer(const char* key, int& value);
    // "1" or "0"; any non-zero integer is ticked.
    void flag(const char* key, bool& value);
    // A number under the file's separator rules.
    void number(const char* key, double& value);
    // A text as stored (at most 29 characters).
    void text(const QString& key, QString& value);
    // A cell text: only its decimal separator converted.
    void cell(const QString& key, QString& value);

private:
    const IniFile& m_ini;
    QString m_section;
    const DecimalSeparators& m_separators;
};

// The same keys written from a record's fields; the caller saves the file once.
class IniSectionWriter {
public:
    IniSectionWriter(IniFile& ini, QString section, QString systemSeparator);
    void integer(const char* key, int value);
    void flag(const char* key, bool value);
    // The general number form with the system's separator.
    void number(const char* key, double value);
    void text(const QString& key, const QString& value);
    void cell(const QString& key, const QString& value) { text(key, value); }

private:
    IniFile& m_ini;
    QString m_section;
    QString m_systemSeparator;
};

} // namespace qs
