#include "settings/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <climits>

namespace qs {

namespace {

// The read buffer of the profile API holds 30 characters including the terminator.
constexpr int MaxReadLength = 29;

// Whether the line is a section header, and its name. Views, because every look-up scans the lines.
bool headerName(QStringView line, QStringView* name = nullptr) {
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    qsizetype end = trimmed.indexOf(QLatin1Char(']'));
    if (end < 0)
        end = trimmed.size();
    if (name)
        *name = trimmed.mid(1, end - 1).trimmed();
    return true;
}

bool isComment(QStringView line) {
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// The value as the profile API returns it: blanks trimmed, one pair of matching quotes removed.
QString unquote(const QString& raw) {
    QString value = raw.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Files of the older Windows program are in the system code page, GBK on a Chinese system: text
// that is not valid UTF-8 is read as GB18030, GBK's superset, so its values keep their
// characters when the file is written back (in UTF-8).
QString decodeSettingsText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder legacy("GB18030");
    return legacy.isValid() ? QString(legacy.decode(bytes)) : text;
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {
    QFile file(path);
    if (!file.exists())
        return; // an empty document; the first save creates the file
    if (!file.open(QIODevice::ReadOnly)) {
        m_readFailed = true;
        return;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_hasBom = true;
        bytes.remove(0, 3);
    }
    // A byte order mark says UTF-8 whatever follows.
    const QString text = m_hasBom ? QString::fromUtf8(bytes) : decodeSettingsText(bytes);
    m_lines = text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast(); // the final line break
    for (QString& line : m_lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
}

int IniFile::findSection(const QString& section) const {
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        QStringView name;
        if (headerName(m_lines.at(i), &name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < m_lines.size() && !headerName(m_lines.at(i)))
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    if (sectionLine < 0)
        return -1;
    const QString wanted = key.trimmed();
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        const QString& line = m_lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || isComment(line))
            continue;
        if (QStringView(line).left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readRawString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    const int line = findKey(findSection(section), key);
    if (line < 0)
        return defaultValue;
    const QString& text = m_lines.at(line);
    return unquote(text.mid(text.indexOf(QLatin1Char('=')) + 1));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return readRawString(section, key, defaultValue).left(MaxReadLength);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = readRawString(section, key, QString());
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    const qsizetype firstDigit = i;
    qint64 magnitude = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // Saturates instead of wrapping, so a huge number stays a huge number of the right sign.
        if (magnitude <= qint64(INT_MAX) + 1)
            magnitude = magnitude * 10 + (text.at(i).unicode() - '0');
    }
    if (i == firstDigit)
        return defaultValue;
    if (negative)
        return magnitude > qint64(INT_MAX) ? INT_MIN : int(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : int(magnitude);
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) >= 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& text) {
    // A line break inside a value would split it into lines of its own.
    QString value = text;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int sectionLine = findSection(section);
    if (sectionLine < 0) {
        m_lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        m_lines.append(key.trimmed() + QLatin1Char('=') + value);
        return;
    }
    const int keyLine = findKey(sectionLine, key);
    if (keyLine >= 0) {
        // Keeps the key's own spelling and whatever stood before the equals sign.
        QString& line = m_lines[keyLine];
        line = line.left(line.indexOf(QLatin1Char('=')) + 1) + value;
        return;
    }
    int insertAt = sectionEnd(sectionLine);
    while (insertAt > sectionLine + 1 && m_lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, key.trimmed() + QLatin1Char('=') + value);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

bool IniFile::save() {
    // A file that exists but could not be read would be replaced by this document alone.
    if (m_readFailed || m_path.isEmpty())
        return false;
    QString text;
    for (const QString& line : std::as_const(m_lines))
        text.append(line).append(QLatin1Char('\n'));
    return WriteFileAtomically(m_path,
                               (m_hasBom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8());
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace qs
