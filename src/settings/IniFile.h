#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`: the file is the
// old one or the new one, never half of either.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Private-profile INI container: case-insensitive section and key names, values replaced in
// place, every other line (comments, unknown keys, unknown sections) kept as it was.
// Changes stay in memory until save(), which replaces the file atomically. Read as UTF-8, or
// as GB18030 when that fails (files of the older program); always written as UTF-8.
class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }

    // At most the first 29 characters of the value are returned (a 30-character read buffer).
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The integer at the start of the value; a missing, empty or non-numeric value gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // The whole value, uncut; for callers whose values may be longer than a read buffer.
    QString readRawString(const QString& section, const QString& key, const QString& defaultValue) const;
    bool hasSection(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

    // Writes a temporary file and renames it over the old one: never a half-written file.
    bool save();

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;
    QString m_path;
    QStringList m_lines;
    bool m_readFailed = false; // the file exists but could not be read: never overwrite it
    bool m_hasBom = false;
};

} // namespace qs
