/*
 * Builds a minimal word-processor package in memory and zips it with minizip into a scratch file,
 * which then replaces the target. The package has a content-type map, a package relationship and
 * one document part holding a centred title and a bordered table. BodyWriter wraps
 * QXmlStreamWriter with open/close/leaf helpers: every open needs a matching close, and its
 * constructor opens document and body, which finish() closes. documentXml drives it in a fixed
 * order: title, spacer paragraph, the table (columnTwips sizes the grid, writeTable writes the
 * rows), a closing paragraph, then section properties for page size and margins. writePackage
 * stores the three parts in the order given.
 */
#include "exports/DocxTable.h"

#include "settings/TempDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>

#include <minizip/zip.h>

#include <initializer_list>
#include <utility>

namespace qs {

namespace {

// Every element and attribute is written in this namespace, which BodyWriter's constructor binds
// to the prefix w.
const QString WordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Page sizes and widths are in twips (1/20 pt), font sizes in half points, borders in 1/8 pt.
constexpr int TwipsPerPoint = 20;
constexpr int A4ShortTwips = 11906; // 210 mm
constexpr int A4LongTwips = 16838;  // 297 mm
// The text width is the page width less two margins: 11906 - 1440 = 10466 twips in portrait, 16838
// - 1440 = 15398 in landscape.
constexpr int MarginTwips = 720;    // 12.7 mm on every side
// A column squeezed out by wide fixed ones still shows a few characters.
constexpr int MinColumnTwips = 360;
// 36 half points make the title 18 pt.
constexpr int TitleHalfPoints = 36;
// 4 eighths draw the outside borders at 1/2 pt; 2 eighths draw the inside ones at 1/4 pt.
constexpr int OutsideBorderEighths = 4;
constexpr int InsideBorderEighths = 2;

// The content-type map: the rels and xml extensions, plus an override marking word/document.xml as
// the main document part.
constexpr char ContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

// The package relationship that points readers at word/document.xml as the main document.
constexpr char PackageRelations[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/>)"
    R"(</Relationships>)";

using Attributes = std::initializer_list<std::pair<const char*, QString>>;

// The document body through QXmlStreamWriter, which escapes every text and attribute.
class BodyWriter {
public:
    // m_data is declared before m_xml, and members are built in declaration order, so the buffer
    // exists before the writer takes its address. The true argument marks the document standalone.
    BodyWriter() : m_xml(&m_data) {
        m_xml.writeStartDocument(QStringLiteral("1.0"), true);
        m_xml.writeNamespace(WordNamespace, QStringLiteral("w"));
        open("document");
        open("body");
    }

    // Attributes take the element's namespace, giving w:key="value".
    void open(const char* name, Attributes attributes = {}) {
        m_xml.writeStartElement(WordNamespace, QLatin1String(name));
        for (const auto& [key, value] : attributes)
            m_xml.writeAttribute(WordNamespace, QLatin1String(key), value);
    }
    void close() { m_xml.writeEndElement(); }
    // An element with no content, such as w:b or w:br.
    void leaf(const char* name, Attributes attributes = {}) {
        open(name, attributes);
        close();
    }

    // One centred paragraph; lines of `text` become line breaks. `bold` and `halfPoints` (0 keeps
    // the default) format its run.
    void centredParagraph(const QString& text, bool bold = false, int halfPoints = 0) {
        // Paragraph properties (centred alignment) come before any run, as the format requires.
        open("p");
        open("pPr");
        leaf("jc", {{"val", QStringLiteral("center")}});
        close();
        // An empty text gives a paragraph with no run. This serves as a spacer and as the content
        // of an empty cell.
        if (!text.isEmpty()) {
            open("r");
            if (bold || halfPoints > 0) {
                open("rPr");
                if (bold)
                    leaf("b");
                if (halfPoints > 0)
                    leaf("sz", {{"val", QString::number(halfPoints)}});
                close();
            }
            // Control characters are stripped before splitting, with \n kept to split on. Each
            // line goes into its own w:t with xml:space="preserve" so leading and trailing blanks
            // survive, and a w:br between two w:t breaks the line. Tabs stay in the text.
            const QStringList lines = xmlSafe(text).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    leaf("br");
                open("t");
                m_xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                m_xml.writeCharacters(lines.at(i));
                close();
            }
            close();
        }
        close();
    }

    // Call this once, after every element opened outside the constructor has been closed.
    // Otherwise the two closes here end inner elements instead of body and document.
    QByteArray finish() {
        close(); // body
        close(); // document
        m_xml.writeEndDocument();
        return m_data;
    }

private:
    // XML 1.0 has no way to write most control characters, even escaped; they are dropped.
    static QString xmlSafe(const QString& text) {
        // The test runs per UTF-16 unit; surrogate halves are above 0x20 and pass, so characters
        // outside the BMP survive.
        QString safe;
        safe.reserve(text.size());
        for (const QChar c : text) {
            if (c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
                safe.append(c);
        }
        return safe;
    }

    QByteArray m_data;
    QXmlStreamWriter m_xml;
};

// Fixed widths first; the other columns share what is left of `textWidth`, the first ones
// taking the odd twips so the table fills the text width exactly when it fits.
QVector<int> columnTwips(int columns, int textWidth, const QVector<double>& fixedPt) {
    // All widths start at 0. A fixed width is kept at 1 twip or more, so the sharing pass below,
    // which fills only zero entries, never overwrites a fixed one.
    QVector<int> widths(columns, 0);
    int fixedTotal = 0;
    int sharing = 0;
    for (int c = 0; c < columns; ++c) {
        if (c < fixedPt.size() && fixedPt.at(c) > 0) {
            widths[c] = qMax(1, qRound(fixedPt.at(c) * TwipsPerPoint));
            fixedTotal += widths.at(c);
        } else {
            ++sharing;
        }
    }
    // Every column is fixed: there is nothing to share, and the division by sharing below would be
    // by zero.
    if (sharing == 0)
        return widths;
    // When fixed widths exceed the text width, left stays 0 and every sharing column falls back to
    // MinColumnTwips, so the table grows past the margins.
    const int left = qMax(0, textWidth - fixedTotal);
    // Example: 10466 twips over 3 sharing columns is 3488 remainder 2, so the first two get 3489
    // and the third 3488, 10466 in all.
    int odd = left % sharing;
    for (int& width : widths) {
        if (width > 0)
            continue;
        width = qMax(MinColumnTwips, left / sharing + (odd > 0 ? 1 : 0));
        --odd;
    }
    return widths;
}

void writeBorders(BodyWriter& body) {
    body.open("tblBorders");
    // The side names double as element names; only insideH and insideV begin with 'i'.
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        const bool inside = side[0] == 'i';
        body.leaf(side, {{"val", QStringLiteral("single")},
                         {"sz", QString::number(inside ? InsideBorderEighths : OutsideBorderEighths)},
                         {"space", QStringLiteral("0")},
                         {"color", QStringLiteral("000000")}});
    }
    body.close();
}

// total sums the final widths, so tblW agrees with the grid even when minimum widths push the
// table past the text width.
void writeTable(BodyWriter& body, const QVector<QStringList>& rows, const QVector<int>& widths) {
    int total = 0;
    for (const int width : widths)
        total += width;
    body.open("tbl");
    body.open("tblPr");
    body.leaf("tblW", {{"w", QString::number(total)}, {"type", QStringLiteral("dxa")}});
    body.leaf("jc", {{"val", QStringLiteral("center")}});
    writeBorders(body);
    // Fixed: the widths given hold whatever the texts are.
    body.leaf("tblLayout", {{"type", QStringLiteral("fixed")}});
    body.close();
    body.open("tblGrid");
    for (const int width : widths)
        body.leaf("gridCol", {{"w", QString::number(width)}});
    body.close();
    // Row 0 is marked tblHeader, so it repeats at the top of each page.
    for (int r = 0; r < rows.size(); ++r) {
        body.open("tr");
        if (r == 0) {
            body.open("trPr");
            body.leaf("tblHeader");
            body.close();
        }
        // Cells follow the grid, not the row. value(c) gives an empty string past the end of a
        // short row, so every row gets as many cells as the widest.
        for (int c = 0; c < widths.size(); ++c) {
            body.open("tc");
            body.open("tcPr");
            body.leaf("tcW", {{"w", QString::number(widths.at(c))}, {"type", QStringLiteral("dxa")}});
            body.leaf("vAlign", {{"val", QStringLiteral("center")}});
            body.close();
            body.centredParagraph(rows.at(r).value(c));
            body.close();
        }
        body.close();
    }
    body.close();
}

QByteArray documentXml(const QString& title, const QVector<QStringList>& rows,
                       const DocxTableLayout& layout) {
    // Landscape swaps the A4 sides, and only then is orient written.
    const int pageWidth = layout.landscape ? A4LongTwips : A4ShortTwips;
    const int pageHeight = layout.landscape ? A4ShortTwips : A4LongTwips;
    int columns = 0;
    // The widest row sets the column count. With no rows, or only empty ones, no table is written,
    // and neither is the paragraph after it.
    for (const QStringList& row : rows)
        columns = qMax(columns, static_cast<int>(row.size()));

    BodyWriter body;
    body.centredParagraph(title, true, TitleHalfPoints);
    body.centredParagraph(QString());
    if (columns > 0) {
        writeTable(body, rows, columnTwips(columns, pageWidth - 2 * MarginTwips, layout.columnWidthsPt));
        // Word expects a paragraph, not a table, right before the section properties.
        body.centredParagraph(QString());
    }
    body.open("sectPr");
    if (layout.landscape) {
        body.leaf("pgSz", {{"w", QString::number(pageWidth)},
                           {"h", QString::number(pageHeight)},
                           {"orient", QStringLiteral("landscape")}});
    } else {
        body.leaf("pgSz", {{"w", QString::number(pageWidth)}, {"h", QString::number(pageHeight)}});
    }
    const QString margin = QString::number(MarginTwips);
    body.leaf("pgMar", {{"top", margin},
                        {"right", margin},
                        {"bottom", margin},
                        {"left", margin},
                        {"header", margin},
                        {"footer", margin},
                        {"gutter", QStringLiteral("0")}});
    body.close();
    return body.finish();
}

// Through the minizip libxlsxwriter uses too (CMakeLists.txt says why not QuaZip).
bool writePackage(const QString& path, const QVector<std::pair<QString, QByteArray>>& members) {
    // APPEND_STATUS_CREATE starts a new archive at path; the name is passed in the local 8-bit
    // encoding.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // Every member gets the same local time stamp, in struct-tm style fields, so the month is
    // zero-based.
    const QDateTime now = QDateTime::currentDateTime();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(now.time().second());
    info.tmz_date.tm_min = static_cast<uInt>(now.time().minute());
    info.tmz_date.tm_hour = static_cast<uInt>(now.time().hour());
    info.tmz_date.tm_mday = static_cast<uInt>(now.date().day());
    info.tmz_date.tm_mon = static_cast<uInt>(now.date().month() - 1);
    info.tmz_date.tm_year = static_cast<uInt>(now.date().year());
    bool ok = true;
    for (const auto& [name, data] : members) {
        // Each member is deflated at the default level, with no extra fields and no comment, and
        // with the zip64 flag off.
        ok = zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        if (ok)
            ok = zipWriteInFileInZip(zip, data.constData(), static_cast<unsigned>(data.size())) == ZIP_OK;
        // Closed also after a failed write, so zipClose below frees everything.
        if (zipCloseFileInZip(zip) != ZIP_OK)
            ok = false;
        // The first failure stops the loop, after the member has been closed.
        if (!ok)
            break;
    }
    // zipClose runs even after a failure so the handle is freed. A false result leaves the caller
    // to remove the file.
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    return ok;
}

} // namespace

bool WriteDocxTable(const QString& folder, const QString& fileName, const QString& title,
                    const QVector<QStringList>& rows, const DocxTableLayout& layout) {
    // An empty path means no scratch file could be made; nothing has been written then.
    const QString scratch = CreateScratchFile(folder, fileName);
    if (scratch.isEmpty())
        return false;
    // [Content_Types].xml first: some readers look for it there.
    const QVector<std::pair<QString, QByteArray>> members = {
        {QStringLiteral("[Content_Types].xml"), QByteArray(ContentTypes)},
        {QStringLiteral("_rels/.rels"), QByteArray(PackageRelations)},
        {QStringLiteral("word/document.xml"), documentXml(title, rows, layout)},
    };
    // The scratch file is removed on failure, so no partial package stays in the folder.
    if (!writePackage(scratch, members)) {
        QFile::remove(scratch);
        return false;
    }
    // The rename decides the result. The target is untouched until this point.
    return ReplaceFileAtomically(scratch, QDir(folder).filePath(fileName));
}

} // namespace qs
