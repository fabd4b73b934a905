#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// How the document's page and table are laid out.
struct DocxTableLayout {
    bool landscape = false;
    QVector<double>
        columnWidthsPt; // fixed widths of the first columns in points; the rest share what is left
};

// Writes `folder`/`fileName`, a word-processor document on A4 paper: the title centred, bold,
// 18 pt, an empty paragraph, then a table with one row per entry of `rows` (the first row is the
// header row, repeated on every page), single outside borders of 1/2 pt and single inside borders
// of 1/4 pt, every cell's text centred. Rows shorter than the longest get empty cells. A column
// whose width in `layout` is missing or <= 0 shares the text width the fixed ones leave.
// Replaces what had that name in one step (a scratch file in the same folder renamed over the
// target). False when it could not be written; nothing half-written is left.
bool WriteDocxTable(const QString& folder, const QString& fileName, const QString& title,
                    const QVector<QStringList>& rows, const DocxTableLayout& layout = {});

} // namespace qs
