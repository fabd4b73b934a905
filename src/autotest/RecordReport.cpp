#include "autotest/RecordReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qs {

namespace {

const QString DateTimeColumn = QStringLiteral("DateTime");

// Where a field sits in a record (AUTOINC is 0); Delay (8) is not reported.
constexpr int DateTimeIndex = 1;
constexpr int SerialNoIndex = 10;
constexpr int OperatorIndex = 11;
constexpr int StationIndex = 12;
struct ReportField {
    const char* name;
    int index;
};
constexpr ReportField ReportFields[] = {
    {"SetVoltage", 2}, {"SetCurrent", 3}, {"TestOption", 4}, {"RealValue", 5},
    {"MaxValue", 6},   {"MinValue", 7},   {"Pass", 9},
};

// Sizes in pixels at 96 dpi; the page scales them to the printer's resolution.
constexpr double DesignDpi = 96;
constexpr double TitlePx = 19;
constexpr double BodyPx = 12;
constexpr double CellPadPx = 4; // left and right of a cell's text
constexpr double RowPadPx = 3;  // above and below it
constexpr double TitleGapPx = 10;
constexpr double FooterGapPx = 8;
constexpr double RulePx = 1;
constexpr QRgb ColumnHeadShade = 0xffcfcfcf;
constexpr QRgb RunHeaderShade = 0xffe8e8e8;

QFont reportFont(double pixels, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif); // where there is no Arial
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

// Everything of one page's drawing that does not depend on the page, in device pixels.
struct PageGeometry {
    QFont titleFont, bodyFont, boldFont;
    QRectF page;
    double titleHeight = 0, footerHeight = 0, tableTop = 0, tableBottom = 0;
    double rowHeight = 0, cellPad = 0, rule = 0, ascent = 0;
    QVector<double> columnWidths;
    QVector<bool> columnShrunk; // narrower than its contents: its texts may need eliding
    int rowsPerPage = 1;
};

// The widest text of each column plus its padding: run header rows and the column names are bold.
QVector<double> naturalWidths(const ReportTable& table, const QFontMetricsF& body, const QFontMetricsF& bold,
                              double pad) {
    QVector<double> widths(table.columns.size(), 0);
    for (int c = 0; c < table.columns.size(); ++c)
        widths[c] = bold.horizontalAdvance(table.columns[c]);
    for (int r = 0; r < table.rows.size(); ++r) {
        const bool runHeader = table.runHeader.value(r);
        const QFontMetricsF& metrics = runHeader ? bold : body;
        const QStringList& row = table.rows[r];
        // A run header's unit spans the value columns: it does not widen one of them.
        const int columns = runHeader ? 1 : std::min(row.size(), widths.size());
        for (int c = 0; c < std::min<int>(columns, widths.size()); ++c)
            if (!row[c].isEmpty())
                widths[c] = std::max(widths[c], metrics.horizontalAdvance(row[c]));
    }
    for (double& width : widths)
        width += 2 * pad;
    return widths;
}

// Fills `available`: spare room goes to every column alike; when the contents are too wide, the
// narrow columns keep their width and the wide ones share what is left, so one long value does
// not squeeze every column.
QVector<double> fitWidths(const QVector<double>& natural, double available) {
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    QVector<double> widths = natural;
    if (natural.isEmpty())
        return widths;
    if (total <= available) {
        const double extra = (available - total) / natural.size();
        for (double& width : widths)
            width += extra;
        return widths;
    }
    QVector<int> order(natural.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return natural[a] < natural[b]; });
    double left = available;
    int columnsLeft = natural.size();
    for (int c : order) {
        widths[c] = std::min(natural[c], left / columnsLeft);
        left -= widths[c];
        --columnsLeft;
    }
    return widths;
}

PageGeometry pageGeometry(QPrinter& printer, const ReportTable& table) {
    PageGeometry g;
    const double scale = printer.resolution() / DesignDpi;
    g.titleFont = reportFont(TitlePx * scale, true);
    g.bodyFont = reportFont(BodyPx * scale, false);
    g.boldFont = reportFont(BodyPx * scale, true);
    const QFontMetricsF title(g.titleFont, &printer);
    const QFontMetricsF body(g.bodyFont, &printer);
    const QFontMetricsF bold(g.boldFont, &printer);

    // The painter's origin is the corner of the printable area inside the margins.
    g.page = QRectF(0, 0, printer.width(), printer.height());
    g.rule = std::max(1.0, RulePx * scale);
    g.cellPad = CellPadPx * scale;
    g.rowHeight = std::max(body.height(), bold.height()) + 2 * RowPadPx * scale;
    g.ascent = std::max(body.ascent(), bold.ascent());
    g.titleHeight = title.height();
    g.footerHeight = body.height();
    g.tableTop = g.titleHeight + TitleGapPx * scale;
    g.tableBottom = g.page.height() - g.footerHeight - FooterGapPx * scale;

    // Half a rule inside on each side, so the outer rules stay within the margins.
    const QVector<double> natural = naturalWidths(table, body, bold, g.cellPad);
    g.columnWidths = fitWidths(natural, g.page.width() - g.rule);
    g.columnShrunk.resize(natural.size());
    for (int c = 0; c < natural.size(); ++c)
        g.columnShrunk[c] = g.columnWidths[c] < natural[c];

    // The column names take one row of every page.
    const double rows = std::floor((g.tableBottom - g.tableTop) / g.rowHeight) - 1;
    g.rowsPerPage = std::max(1, static_cast<int>(rows));
    return g;
}

// One table row at `top`: its shade (0 for none), then the texts, elided where a column is too narrow.
// A run header's second text spans every column after the first.
void paintRow(QPainter& painter, const PageGeometry& g, double top, const QStringList& cells, bool bold,
              QRgb shade, bool runHeader = false) {
    const double left = g.rule / 2;
    const double width = std::accumulate(g.columnWidths.begin(), g.columnWidths.end(), 0.0);
    if (shade)
        painter.fillRect(QRectF(left, top, width, g.rowHeight), QColor::fromRgba(shade));
    painter.setFont(bold ? g.boldFont : g.bodyFont);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double baseline = top + (g.rowHeight - metrics.height()) / 2 + metrics.ascent();
    double x = left;
    for (int c = 0; c < g.columnWidths.size(); ++c) {
        const double cellWidth = g.columnWidths[c];
        QString text = cells.value(c);
        if (runHeader && c == 1) {
            const double room =
                std::accumulate(g.columnWidths.begin() + 1, g.columnWidths.end(), 0.0) - 2 * g.cellPad;
            text = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room));
            painter.drawText(QPointF(x + g.cellPad, baseline), text);
            break;
        }
        if (!text.isEmpty()) {
            const double room = cellWidth - 2 * g.cellPad;
            if (g.columnShrunk[c])
                text = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room));
            // The date-time column reads from the left, the values are centred under their names.
            double textX = x + g.cellPad;
            if (c > 0)
                textX += std::max(0.0, room - metrics.horizontalAdvance(text)) / 2;
            painter.drawText(QPointF(textX, baseline), text);
        }
        x += cellWidth;
    }
}

// The rules of a table starting at `top`, one entry of `spanned` per row (the column names
// included): a row whose second text spans the columns after the first has no rules between them.
void paintRules(QPainter& painter, const PageGeometry& g, double top, const QVector<bool>& spanned) {
    painter.setPen(QPen(Qt::black, g.rule));
    const double left = g.rule / 2;
    const double right = left + std::accumulate(g.columnWidths.begin(), g.columnWidths.end(), 0.0);
    for (int r = 0; r <= spanned.size(); ++r)
        painter.drawLine(QPointF(left, top + r * g.rowHeight), QPointF(right, top + r * g.rowHeight));
    for (int r = 0; r < spanned.size(); ++r) {
        const double rowTop = top + r * g.rowHeight;
        const double rowBottom = rowTop + g.rowHeight;
        double x = left;
        painter.drawLine(QPointF(x, rowTop), QPointF(x, rowBottom));
        for (int c = 0; c < g.columnWidths.size(); ++c) {
            x += g.columnWidths[c];
            if (!spanned[r] || c == 0 || c == g.columnWidths.size() - 1)
                painter.drawLine(QPointF(x, rowTop), QPointF(x, rowBottom));
        }
    }
}

void paintPage(QPainter& painter, const PageGeometry& g, const ReportTable& table, int pageIndex) {
    painter.setPen(Qt::black);
    painter.setFont(g.titleFont);
    painter.drawText(QRectF(0, 0, g.page.width(), g.titleHeight), Qt::AlignHCenter | Qt::AlignTop,
                     RecordReportTitle());
    painter.setFont(g.bodyFont);
    painter.drawText(QRectF(0, g.page.height() - g.footerHeight, g.page.width(), g.footerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::number(pageIndex + 1));

    const int first = pageIndex * g.rowsPerPage;
    const int last = std::min<int>(table.rows.size(), first + g.rowsPerPage);
    double y = g.tableTop;
    paintRow(painter, g, y, table.columns, true, ColumnHeadShade);
    QVector<bool> spanned{false};
    for (int r = first; r < last; ++r) {
        y += g.rowHeight;
        const bool runHeader = table.runHeader.value(r);
        paintRow(painter, g, y, table.rows[r], runHeader, runHeader ? RunHeaderShade : 0, runHeader);
        spanned.append(runHeader && !table.rows[r].value(1).isEmpty());
    }
    paintRules(painter, g, g.tableTop, spanned);
}

} // namespace

QString RecordReportTitle() {
    return QStringLiteral("ZeVO DATA REPORT");
}

QString RunUnitText(const QString& serialNo, const QString& operatorName, const QString& station) {
    QStringList parts;
    if (!serialNo.isEmpty())
        parts << QStringLiteral("Serial No. %1").arg(serialNo);
    if (!operatorName.isEmpty())
        parts << QStringLiteral("Operator %1").arg(operatorName);
    if (!station.isEmpty())
        parts << QStringLiteral("Station %1").arg(station);
    return parts.join(QStringLiteral(", "));
}

ReportTable BuildReportTable(const QVector<QStringList>& records) {
    ReportTable table;
    table.columns << DateTimeColumn;
    for (const ReportField& field : ReportFields)
        table.columns << QLatin1String(field.name);

    QStringList run;
    int step = 0;
    for (const QStringList& record : records) {
        // Two stations may finish a run in the same second; so may two units on one station.
        const QStringList stamp{record.value(DateTimeIndex), record.value(StationIndex),
                                record.value(SerialNoIndex)};
        if (table.rows.isEmpty() || stamp != run) {
            QStringList header(table.columns.size());
            header[0] = stamp[0];
            header[1] = RunUnitText(record.value(SerialNoIndex), record.value(OperatorIndex), stamp[1]);
            table.rows << header;
            table.runHeader << true;
            run = stamp;
            step = 0;
        }
        QStringList row{QString::number(++step)};
        for (const ReportField& field : ReportFields)
            row << record.value(field.index);
        table.rows << row;
        table.runHeader << false;
    }
    return table;
}

void SetUpReportPage(QPrinter& printer) {
    // One by one: a printer that cannot print this close to the edge still gets A4 portrait.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

bool PaintRecordReport(QPrinter& printer, const ReportTable& table) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const PageGeometry g = pageGeometry(printer, table);
    const int pages = std::max<int>(1, (table.rows.size() + g.rowsPerPage - 1) / g.rowsPerPage);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        paintPage(painter, g, table, page);
    }
    return painter.end();
}

} // namespace qs
