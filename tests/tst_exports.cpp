// Files written for office applications, read back from their zip packages: the spreadsheet's
// sheet, alignment and column widths, the word-processor document's title, page and table, and
// the one-step replacement both writers share.
#include "exports/DocxTable.h"
#include "exports/XlsxSheet.h"
#include "ziptesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace qs;

namespace {

// The attributes of every element named `name` (with its prefix, "w:pgSz"), in document order.
QVector<QXmlStreamAttributes> elements(const QByteArray& xml, const QString& name) {
    // Collects every match in one pass over the whole text.
    QVector<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
            found.append(reader.attributes());
    }
    if (reader.hasError())
        qWarning("not well-formed: %s", qPrintable(reader.errorString()));
    // On malformed XML the list is empty, so a caller that checks a count fails instead of working
    // from a partial list.
    return reader.hasError() ? QVector<QXmlStreamAttributes>() : found;
}

QString attribute(const QXmlStreamAttributes& attributes, const char* name) {
    // A missing attribute gives an empty string, which the tests compare as "not set".
    return attributes.value(QLatin1String(name)).toString();
}

// What a workbook's one sheet shows: texts by cell ("B2"), which cells are centred, and the
// widths its <cols> give by first column (1 for A).
struct SheetContent {
    QStringList sheetNames;
    QMap<QString, QString> texts;
    QSet<QString> centredCells;
    QMap<int, double> widths;
};

// Reads four members of the package in turn: sheet names from the workbook, the shared strings,
// the centred styles, then the cells and column widths of sheet1.
SheetContent readSheet(const QString& path) {
    SheetContent content;
    for (const QXmlStreamAttributes& sheet : elements(zipMember(path, "xl/workbook.xml"), "sheet"))
        content.sheetNames.append(attribute(sheet, "name"));

    // A string's position in this list is the index a cell's <v> refers to.
    QStringList strings;
    QXmlStreamReader shared(zipMember(path, "xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            strings.append(shared.readElementText());
    }

    // Cell styles are indexes into <cellXfs>; a centred one carries both alignments.
    QSet<QString> centredStyles;
    bool inCellXfs = false;
    // Starts at -1 so the first <xf> inside <cellXfs> gets index 0, the numbering a cell's s
    // attribute uses.
    int xfIndex = -1;
    QXmlStreamReader styles(zipMember(path, "xl/styles.xml"));
    while (!styles.atEnd()) {
        styles.readNext();
        // Checked on both start and end tags: the start sets inCellXfs and the end clears it, so
        // <xf> entries outside <cellXfs> are not counted.
        if (styles.name() == QLatin1String("cellXfs"))
            inCellXfs = styles.isStartElement();
        else if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("xf"))
            ++xfIndex;
        else if (inCellXfs && styles.isStartElement() && styles.name() == QLatin1String("alignment") &&
                 attribute(styles.attributes(), "horizontal") == QLatin1String("center") &&
                 attribute(styles.attributes(), "vertical") == QLatin1String("center"))
            centredStyles.insert(QString::number(xfIndex));
    }

    QXmlStreamReader cells(zipMember(path, "xl/worksheets/sheet1.xml"));
    // Holds the reference of the latest <c>, so the <v> that follows is filed under that cell.
    QString cell;
    while (!cells.atEnd()) {
        if (cells.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = cells.attributes();
        if (cells.name() == QLatin1String("col")) {
            // Keyed by the first column of the range; the width is kept exactly as written.
            content.widths.insert(attribute(attributes, "min").toInt(),
                                  attribute(attributes, "width").toDouble());
        } else if (cells.name() == QLatin1String("c")) {
            cell = attribute(attributes, "r");
            // A cell without an s attribute gives "", which never matches, since only index
            // numbers are stored as centred.
            if (centredStyles.contains(attribute(attributes, "s")))
                content.centredCells.insert(cell);
        } else if (cells.name() == QLatin1String("v")) {
            // Every <v> is taken as a shared-string index; an index past the end gives an empty
            // text.
            content.texts.insert(cell, strings.value(cells.readElementText().toInt()));
        }
    }
    return content;
}

// What a document shows: its title paragraph, the order of the body's blocks, the page and the
// table (texts by row, grid widths, borders by side, which rows repeat as headers).
struct DocumentContent {
    QStringList blocks; // "p", "tbl", "sectPr" under w:body
    QString title;
    bool titleBold = false;
    QString titleSize;
    QString titleAlignment;
    QString secondParagraphText;
    QXmlStreamAttributes page;
    QXmlStreamAttributes margins;
    QVector<int> grid;
    QMap<QString, QXmlStreamAttributes> borders;
    QVector<QStringList> rows;
    // Runs parallel to rows: one flag for each <w:tr>.
    QVector<bool> headerRows;
    int centredCells = 0; // cells whose paragraph is centred
};

DocumentContent readDocument(const QString& path) {
    DocumentContent doc;
    QXmlStreamReader xml(zipMember(path, "word/document.xml"));
    // Names of the elements that are still open, root first; <w:t> is never pushed because
    // readElementText reads through its end tag.
    QStringList open; // element names from the root
    int paragraph = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.qualifiedName().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        const bool inTable = open.contains(QLatin1String("w:tbl"));
        // Two open names, the last of them w:body, means the element is a direct child of the
        // body; nested paragraphs are not counted as blocks.
        if (open.size() == 2 && open.last() == QLatin1String("w:body")) {
            // mid(2) drops the "w:" prefix, so "w:tbl" becomes "tbl".
            doc.blocks.append(name.mid(2));
            if (name == QLatin1String("w:p"))
                ++paragraph;
        }
        if (name == QLatin1String("w:tr")) {
            doc.rows.append(QStringList());
            doc.headerRows.append(false);
        } else if (name == QLatin1String("w:tblHeader")) {
            // <w:tblHeader> sits inside the properties of the row just started, so it marks the
            // last row.
            doc.headerRows.last() = true;
        } else if (name == QLatin1String("w:tc")) {
            doc.rows.last().append(QString());
        } else if (name == QLatin1String("w:gridCol")) {
            doc.grid.append(attribute(attributes, "w:w").toInt());
        } else if (open.contains(QLatin1String("w:tblBorders"))) {
            doc.borders.insert(name.mid(2), attributes);
        } else if (name == QLatin1String("w:pgSz")) {
            doc.page = attributes;
        } else if (name == QLatin1String("w:pgMar")) {
            doc.margins = attributes;
        } else if (name == QLatin1String("w:jc") && open.last() == QLatin1String("w:pPr")) {
            if (inTable && attribute(attributes, "w:val") == QLatin1String("center"))
                ++doc.centredCells;
            else if (!inTable && paragraph == 1)
                doc.titleAlignment = attribute(attributes, "w:val");
        } else if (!inTable && paragraph == 1 && name == QLatin1String("w:b")) {
            doc.titleBold = true;
        } else if (!inTable && paragraph == 1 && name == QLatin1String("w:sz")) {
            doc.titleSize = attribute(attributes, "w:val");
        } else if (name == QLatin1String("w:t")) {
            const QString text = xml.readElementText();
            if (inTable)
                doc.rows.last().last() += text;
            else if (paragraph == 1)
                doc.title += text;
            else if (paragraph == 2)
                doc.secondParagraphText += text;
            continue; // readElementText consumed the end element
        }
        // Pushed only after handling, so inTable and open.last() describe the ancestors and not
        // this element.
        open.append(name);
    }
    if (xml.hasError())
        doc.blocks = QStringList{QStringLiteral("not well-formed: ") + xml.errorString()};
    return doc;
}

// A header row, a row with XML special characters and an empty last cell, and a one-cell row that
// the writers pad out.
const QVector<QStringList> SampleRows = {
    {QStringLiteral("No."), QStringLiteral("Item"), QString::fromUtf8("结果"), QStringLiteral("Note")},
    {QStringLiteral("1"), QStringLiteral("a <&> \"b\""), QString::fromUtf8("合格"), QString()},
    {QStringLiteral("2")},
};

bool writeSample(const QString& kind, const QString& folder, const QString& fileName) {
    // Any kind other than "xlsx" writes a document.
    if (kind == QLatin1String("xlsx"))
        return WriteXlsxSheet(folder, fileName, QStringLiteral("Sheet"), SampleRows);
    return WriteDocxTable(folder, fileName, QStringLiteral("Title"), SampleRows);
}

} // namespace

class TestExports : public QObject {
    Q_OBJECT
private slots:
    void sheetLayout_data();
    void sheetLayout();
    void documentTitleAndTable_data();
    void documentTitleAndTable();
    void documentPackageOpens();
    void writeFailureLeavesNothing_data();
    void writeFailureLeavesNothing();
    void existingTargetIsReplaced_data();
    void existingTargetIsReplaced();
};

void TestExports::sheetLayout_data() {
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QVector<double>>("widths");
    QTest::addColumn<QList<int>>("widened"); // columns with a width of their own, 1 for A
    QTest::newRow("English, centred")
        << "AutoTest Record" << true << QVector<double>{0, 22, -1, 9} << QList<int>{2, 4};
    QTest::newRow("Chinese, centred")
        << QString::fromUtf8("自动测试记录") << true << QVector<double>{0, 22} << QList<int>{2};
    // What the LIST export writes: no formats, no column widths.
    QTest::newRow("default layout") << "List Record" << false << QVector<double>() << QList<int>();
}

void TestExports::sheetLayout() {
    QFETCH(QString, sheetName);
    QFETCH(bool, centred);
    QFETCH(QVector<double>, widths);
    QFETCH(QList<int>, widened);
    QTemporaryDir dir;
    XlsxSheetLayout layout;
    layout.centred = centred;
    layout.columnWidths = widths;
    QVERIFY(WriteXlsxSheet(dir.path(), QStringLiteral("out.xlsx"), sheetName, SampleRows, layout));

    const SheetContent sheet = readSheet(dir.filePath(QStringLiteral("out.xlsx")));
    QCOMPARE(sheet.sheetNames, QStringList{sheetName});
    QCOMPARE(sheet.texts.value("A1"), QStringLiteral("No."));
    // Special characters go in escaped and come back unchanged.
    QCOMPARE(sheet.texts.value("B2"), QStringLiteral("a <&> \"b\""));
    QCOMPARE(sheet.texts.value("C2"), QString::fromUtf8("合格"));
    // The empty last cell of row 2 is not written at all.
    QVERIFY(!sheet.texts.contains("D2"));
    const QSet<QString> written(sheet.texts.keyBegin(), sheet.texts.keyEnd());
    // Centring covers every written cell, or none when the layout is not centred.
    QCOMPARE(sheet.centredCells, centred ? written : QSet<QString>());
    // QMap keys come out sorted, so the list is in column order.
    QCOMPARE(sheet.widths.keys(), widened);
    // The file holds the width Excel shows plus its padding.
    if (widened.contains(2))
        QCOMPARE(qFloor(sheet.widths.value(2)), 22);
}

void TestExports::documentTitleAndTable_data() {
    QTest::addColumn<bool>("landscape");
    QTest::newRow("portrait") << false;
    QTest::newRow("landscape") << true;
}

void TestExports::documentTitleAndTable() {
    QFETCH(bool, landscape);
    QTemporaryDir dir;
    DocxTableLayout layout;
    layout.landscape = landscape;
    // Points are 20 twips: 40 pt becomes 800 and 110 pt becomes 2200; columns 3 and 4 have no
    // width and share what is left.
    layout.columnWidthsPt = {40, 110};
    // Chinese text and XML special characters in the title must survive escaping.
    const QString title = QString::fromUtf8("自动测试报告 <Run & Check>");
    QVERIFY(WriteDocxTable(dir.path(), QStringLiteral("out.docx"), title, SampleRows, layout));

    const DocumentContent doc = readDocument(dir.filePath(QStringLiteral("out.docx")));
    // The body starts with the title paragraph, an empty second paragraph, then the table.
    QCOMPARE(doc.blocks.mid(0, 3), (QStringList{"p", "p", "tbl"}));
    QCOMPARE(doc.blocks.last(), QStringLiteral("sectPr"));
    QCOMPARE(doc.title, title);
    QVERIFY(doc.titleBold);
    // w:sz is in half points: 36 is an 18-point title.
    QCOMPARE(doc.titleSize, QStringLiteral("36"));
    QCOMPARE(doc.titleAlignment, QStringLiteral("center"));
    QCOMPARE(doc.secondParagraphText, QString());

    const int pageWidth = attribute(doc.page, "w:w").toInt();
    const int pageHeight = attribute(doc.page, "w:h").toInt();
    QCOMPARE(pageWidth > pageHeight, landscape);
    // A portrait page has no orient attribute, only the smaller width.
    QCOMPARE(attribute(doc.page, "w:orient"), landscape ? QStringLiteral("landscape") : QString());
    QCOMPARE(qMax(pageWidth, pageHeight), 16838); // A4 in twips
    QCOMPARE(qMin(pageWidth, pageHeight), 11906);

    // Short rows are filled up to the widest; the fixed columns keep their widths and the
    // others share the rest of the text width.
    QCOMPARE(doc.rows.size(), SampleRows.size());
    for (const QStringList& row : doc.rows)
        QCOMPARE(row.size(), 4);
    QCOMPARE(doc.rows.at(0), SampleRows.at(0));
    QCOMPARE(doc.rows.at(1), SampleRows.at(1));
    // The one-cell row is padded with empty cells to the widest row's four.
    QCOMPARE(doc.rows.at(2), (QStringList{"2", "", "", ""}));
    QCOMPARE(doc.headerRows, (QVector<bool>{true, false, false}));
    // Every cell's paragraph is centred: 3 rows by 4 cells gives 12.
    QCOMPARE(doc.centredCells, 3 * 4);
    QCOMPARE(doc.grid.size(), 4);
    QCOMPARE(doc.grid.mid(0, 2), (QVector<int>{800, 2200}));
    // The two shared columns differ by at most 1 twip, left over from the integer split.
    QVERIFY(qAbs(doc.grid.at(2) - doc.grid.at(3)) <= 1);
    const int textWidth =
        pageWidth - attribute(doc.margins, "w:left").toInt() - attribute(doc.margins, "w:right").toInt();
    // The grid fills the text width exactly: the page width less the left and right margins.
    QCOMPARE(std::accumulate(doc.grid.begin(), doc.grid.end(), 0), textWidth);

    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        const QXmlStreamAttributes border = doc.borders.value(QLatin1String(side));
        QCOMPARE(attribute(border, "w:val"), QStringLiteral("single"));
        // Eighths of a point: 1/2 pt outside, 1/4 pt inside.
        QCOMPARE(attribute(border, "w:sz"), side[0] == 'i' ? QStringLiteral("2") : QStringLiteral("4"));
    }
}

void TestExports::documentPackageOpens() {
    // A reader finds the document through the package relationship and its content type.
    QTemporaryDir dir;
    QVERIFY(writeSample(QStringLiteral("docx"), dir.path(), QStringLiteral("out.docx")));
    const QString path = dir.filePath(QStringLiteral("out.docx"));
    const QVector<QXmlStreamAttributes> relations = elements(zipMember(path, "_rels/.rels"), "Relationship");
    // Exactly one package relationship, and it leads to the main document.
    QCOMPARE(relations.size(), 1);
    QVERIFY(attribute(relations.first(), "Type").endsWith(QLatin1String("/relationships/officeDocument")));
    const QString target = attribute(relations.first(), "Target");
    // Target is a path inside the zip; reading it must give bytes.
    QVERIFY(!zipMember(path, target.toUtf8().constData()).isEmpty());
    const QVector<QXmlStreamAttributes> overrides =
        elements(zipMember(path, "[Content_Types].xml"), "Override");
    QCOMPARE(overrides.size(), 1);
    // PartName is the same path with a leading slash.
    QCOMPARE(attribute(overrides.first(), "PartName"), QLatin1Char('/') + target);
    QCOMPARE(
        attribute(overrides.first(), "ContentType"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));
}

void TestExports::writeFailureLeavesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("docx") << "docx";
}

void TestExports::writeFailureLeavesNothing() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // A plain file where the folder should be stops root too.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    QVERIFY(!writeSample(kind, folder, QStringLiteral("out.") + kind));
    // After the failure only the blocking file is left: no partial package and no scratch file
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("folder")});
    QVERIFY(QFileInfo(folder).isFile());
}

void TestExports::existingTargetIsReplaced_data() {
    // Same two kinds, "xlsx" and "docx", as the failure test.
    writeFailureLeavesNothing_data();
}

void TestExports::existingTargetIsReplaced() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString fileName = QStringLiteral("out.") + kind;
    {
        QFile old(dir.filePath(fileName));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Text that is not a zip, so a leftover old file would fail the zip read below.
        old.write("an older export, longer than nothing");
    }
    QVERIFY(writeSample(kind, dir.path(), fileName));
    // Only the new package is left: no scratch files, and it opens as a zip.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    // The part each kind must hold for the package to count as opened.
    const char* main = kind == QLatin1String("xlsx") ? "xl/workbook.xml" : "word/document.xml";
    QVERIFY(!zipMember(dir.filePath(fileName), main).isEmpty());
}

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
