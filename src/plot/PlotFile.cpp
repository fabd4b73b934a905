/*
 * Writes a plot's points to tab-separated plot files and to CSV files, and reads plot files back
 * into a PlotData. Writing appends rows to a byte buffer, flushes it to a QSaveFile each megabyte,
 * and commits only if every write succeeded, so a failed save leaves any existing file as it was.
 * Reading maps the file when it can and parses its bytes line by line; the header line sets the
 * column separator, decimal comma and shared-X layout, and each point goes to the data as soon as
 * it is parsed.
 */
#include "plot/PlotFile.h"

#include "settings/NumberText.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace qs {

namespace {

// The file is built in memory a chunk at a time: one write call per chunk, not per number.
constexpr qsizetype ChunkBytes = 1 << 20;
// A damaged text is quoted in the error up to this many bytes.
constexpr qsizetype QuotedBytes = 40;

// Stores the cause only when the caller asked for it and always returns false, so it can end an ||
// chain or a return.
bool fail(QString* error, const QString& cause) {
    if (error)
        *error = cause;
    return false;
}

class ChunkWriter {
public:
    // Reserves a bit over one chunk because a whole row is appended before the size check, so the
    // buffer can pass ChunkBytes by one row.
    explicit ChunkWriter(const QString& path) : m_file(path) { m_bytes.reserve(ChunkBytes + 4096); }

    bool open(QString* error) {
        return m_file.open(QIODevice::WriteOnly) || fail(error, m_file.errorString());
    }
    QByteArray& bytes() { return m_bytes; }

    // Writes only once the buffer reaches ChunkBytes.
    bool flushIfFull() { return m_bytes.size() < ChunkBytes || flush(); }

    bool finish(QString* error) {
        // Commits only if every flush succeeded; otherwise the error text is taken before
        // cancelWriting discards the partial file.
        if (m_ok && flush() && m_file.commit())
            return true;
        const QString cause = m_file.errorString();
        m_file.cancelWriting();
        return fail(error, cause);
    }

private:
    bool flush() {
        // Once a write has failed, m_ok stays false and the && skips every later write, while the
        // buffer is still emptied.
        m_ok = m_ok && m_file.write(m_bytes) == m_bytes.size();
        m_bytes.clear();
        return m_ok;
    }

    QSaveFile m_file;
    QByteArray m_bytes;
    bool m_ok = true;
};

// How one writer spells its rows.
struct RowStyle {
    char column;
    QByteArray decimalSeparator;
    const char* nullText;
    const char* emptyText;
    const char* lineEnd;
};

// Rows run to the longest channel; a channel that has run out gives two empty cells, so with two
// CSV channels where the second ends first a row reads x0,y0,,.
void writeRows(ChunkWriter& writer, const PlotData& data, int channels, const RowStyle& style) {
    int rows = 0;
    for (int ch = 0; ch < channels; ++ch)
        rows = std::max(rows, data.pointCount(ch));
    QByteArray& out = writer.bytes();
    for (int i = 0; i < rows; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            if (ch > 0)
                out.append(style.column);
            if (i >= data.pointCount(ch)) {
                out.append(style.column);
                continue;
            }
            const PlotPoint p = data.point(ch, i);
            AppendGeneralNumber(out, p.x, style.decimalSeparator);
            out.append(style.column);
            if (p.kind == PlotPointKind::Null)
                out.append(style.nullText);
            else if (p.kind == PlotPointKind::Empty)
                out.append(style.emptyText);
            else
                AppendGeneralNumber(out, p.y, style.decimalSeparator);
        }
        out.append(style.lineEnd);
        // Checked after each row, so each flush writes whole rows.
        if (!writer.flushIfFull())
            return; // the writer keeps the failure for finish()
    }
}

bool writeTable(const QString& path, const PlotData& data, int channels, const QByteArray& header,
                const RowStyle& style, QString* error) {
    ChunkWriter writer(path);
    if (!writer.open(error))
        return false;
    writer.bytes().append(header);
    // The requested channel count is clamped to 0 through the data's channel count.
    writeRows(writer, data, std::clamp(channels, 0, data.channelCount()), style);
    return writer.finish(error);
}

// An untitled first channel would give a header beginning with "(X)", which reads as the shared-X
// layout.
QString channelTitle(const QStringList& titles, int channel) {
    const QString title = titles.value(channel);
    return title.isEmpty() ? QStringLiteral("Channel %1").arg(channel + 1) : title;
}

// Quoted only when it holds a comma, quote or line break, with inner quotes doubled: 2,5 V becomes
// "2,5 V".
QByteArray csvCell(const QString& text) {
    QByteArray cell = text.toUtf8();
    if (!cell.contains(',') && !cell.contains('"') && !cell.contains('\n') && !cell.contains('\r'))
        return cell;
    cell.replace("\"", "\"\"");
    return '"' + cell + '"';
}

// Reading works on the bytes: the separators, line ends and number texts are ASCII, and neither a
// UTF-8 nor a GBK title holds an ASCII byte inside a character, so titles need no decoding.
using Bytes = QByteArrayView;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

Bytes trimmed(Bytes text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool equalsNoCase(Bytes text, const char* word) {
    return text.compare(Bytes(word), Qt::CaseInsensitive) == 0;
}

enum class NumberError { None, NotNumber, OutOfRange };

// A number text where '.' and, if `commaDecimal`, ',' stand for the decimal point.
NumberError parseNumber(Bytes text, bool commaDecimal, double* value) {
    if (text.startsWith('+')) {
        text = text.sliced(1);
        if (text.startsWith('-'))
            return NumberError::NotNumber;
    }
    std::string copy; // only for the rare text with a decimal comma
    if (commaDecimal && text.contains(',')) {
        copy.assign(text.data(), size_t(text.size()));
        std::replace(copy.begin(), copy.end(), ',', '.');
        text = Bytes(copy.data(), qsizetype(copy.size()));
    }
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *value);
    // Kept apart from NotNumber so the message can say so, as for 1e999.
    if (parsed.ec == std::errc::result_out_of_range)
        return NumberError::OutOfRange;
    // Trailing bytes make the whole text invalid: "12V" is not a number.
    if (parsed.ec != std::errc() || parsed.ptr != end || text.isEmpty())
        return NumberError::NotNumber;
    return NumberError::None;
}

class PlotTextReader {
public:
    PlotTextReader(PlotData& data, QString* error) : m_data(data), m_error(error) {}

    bool read(Bytes text) {
        // A UTF-8 byte-order mark is removed before the header is examined.
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        Bytes header = nextLine(text);
        if (equalsNoCase(trimmed(header), "Compact Interval"))
            return fail(m_error, QStringLiteral("Compact interval plot files cannot be read"));
        // A tab in the header means a plot file, whose numbers may use a decimal comma; otherwise
        // columns are split on commas and only '.' is a decimal point.
        m_column = header.contains('\t') ? '\t' : ',';
        m_commaDecimal = m_column != ',';
        // (X) at the start means one X column shared by every channel; otherwise each channel has
        // its own X and Y columns, as WritePlotFile writes them.
        m_sharedX = header.startsWith("(X)") || header.startsWith("(x)");
        const int channels = m_data.channelCount();
        m_fields.reserve(size_t(m_sharedX ? channels + 1 : 2 * channels));
        while (!text.isEmpty()) {
            ++m_line;
            if (!readLine(nextLine(text), channels))
                return false;
        }
        return true;
    }

private:
    // Takes the first line off `text`, without its line end.
    static Bytes nextLine(Bytes& text) {
        const qsizetype lf = text.indexOf('\n');
        Bytes line = lf < 0 ? text : text.first(lf);
        text = lf < 0 ? Bytes() : text.sliced(lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }

    // Columns past what the plot has are left alone; columns missing at the end stay empty.
    void split(Bytes line, int wanted) {
        // Every field is reset first, so a short line leaves the later fields empty instead of
        // keeping those of the line before.
        m_fields.assign(size_t(wanted), Bytes());
        for (int i = 0; i < wanted; ++i) {
            const qsizetype at = line.indexOf(m_column);
            m_fields[size_t(i)] = trimmed(at < 0 ? line : line.first(at));
            if (at < 0)
                break;
            line = line.sliced(at + 1);
        }
    }

    bool readLine(Bytes line, int channels) {
        split(line, m_sharedX ? channels + 1 : 2 * channels);
        double x = 0;
        if (m_sharedX) {
            // In the shared-X layout a line without an X is skipped entirely, blank lines
            // included.
            if (m_fields[0].isEmpty())
                return true;
            if (!number(m_fields[0], &x))
                return false;
        }
        for (int ch = 0; ch < channels; ++ch) {
            const Bytes xText = m_sharedX ? m_fields[0] : m_fields[size_t(2 * ch)];
            const Bytes yText = m_sharedX ? m_fields[size_t(ch + 1)] : m_fields[size_t(2 * ch + 1)];
            // A channel without an X, or with an X but no Y, adds no point; a blank line thus adds
            // nothing in either layout.
            if (xText.isEmpty())
                continue;
            if (!m_sharedX && !number(xText, &x))
                return false;
            if (yText.isEmpty())
                continue;
            PlotPoint point{x, 0, PlotPointKind::Value};
            // OR with 0x20 turns an ASCII capital into lower case, so this tests for a letter
            // before any word comparison: 'N' becomes 'n'.
            const bool word = (yText[0] | 0x20) >= 'a' && (yText[0] | 0x20) <= 'z';
            if (word && equalsNoCase(yText, "NULL"))
                point.kind = PlotPointKind::Null;
            else if (word && equalsNoCase(yText, "EMPTY"))
                point.kind = PlotPointKind::Empty;
            else if (!number(yText, &point.y))
                return false;
            // Added at once, so a later bad line leaves the earlier points in the data.
            m_data.addPoint(ch, point);
        }
        return true;
    }

    bool number(Bytes text, double* value) {
        const NumberError result = parseNumber(text, m_commaDecimal, value);
        if (result == NumberError::None)
            return true;
        // At most 40 bytes are quoted; a cut through a multi-byte character comes out as a
        // replacement character from fromUtf8.
        const QString quoted = QString::fromUtf8(text.first(std::min(text.size(), QuotedBytes)));
        const QString what = result == NumberError::OutOfRange ? QStringLiteral("is out of range")
                                                               : QStringLiteral("is not a number");
        return fail(m_error, QStringLiteral("Line %1: \"%2\" %3").arg(m_line).arg(quoted, what));
    }

    PlotData& m_data;
    QString* m_error;
    char m_column = '\t';
    bool m_commaDecimal = true;
    bool m_sharedX = false;
    int m_line = 1;
    std::vector<Bytes> m_fields;
};

} // namespace

bool WritePlotFile(const QString& path, const PlotData& data, int channels, const QStringList& titles,
                   const QString& decimalSeparator, QString* error) {
    QByteArray header;
    for (int ch = 0; ch < channels; ++ch) {
        const QByteArray title = channelTitle(titles, ch).toUtf8();
        header.append(ch > 0 ? "\t" : "").append(title).append("(X)\t").append(title).append("(Y)");
    }
    header.append("\r\n");
    return writeTable(path, data, channels, header,
                      {'\t', decimalSeparator.toUtf8(), "Null", "Empty", "\r\n"}, error);
}

// Always '.' decimals; Null and Empty points are both written as an empty quoted cell, so the two
// read the same.
bool WritePlotCsv(const QString& path, const PlotData& data, int channels, const QStringList& titles,
                  QString* error) {
    QByteArray header;
    for (int ch = 0; ch < channels; ++ch) {
        const QString title = channelTitle(titles, ch);
        header.append(ch > 0 ? "," : "").append(csvCell(title + QStringLiteral(" time (s)")));
        header.append(',').append(csvCell(title));
    }
    header.append('\n');
    return writeTable(path, data, channels, header, {',', ".", "\"\"", "\"\"", "\n"}, error);
}

bool ReadPlotText(const QByteArray& text, PlotData& data, QString* error) {
    return PlotTextReader(data, error).read(text);
}

bool ReadPlotFile(const QString& path, PlotData& data, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // Mapped, not copied: a plot of a million points a channel is about 100 MB.
    if (const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
        return ReadPlotText(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()), data,
                            error);
    // When mapping fails the whole file is read into memory instead.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return ReadPlotText(bytes, data, error);
}

} // namespace qs
