#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// How the sheet's cells are laid out.
struct XlsxSheetLayout {
    bool centred = false;         // every written cell centred horizontally and vertically
    QVector<double> columnWidths; // widths of the columns from the first; <= 0 keeps the default width
};

// Writes `rows` (the first row first) as text cells of one worksheet named `sheetName` into
// `folder`/`fileName`, replacing what had that name in one step: the workbook is written to a
// scratch file of its own in the same folder and then renamed over the target. Empty texts
// leave their cells empty. Returns false when the file could not be written.
bool WriteXlsxSheet(const QString& folder, const QString& fileName, const QString& sheetName,
                    const QVector<QStringList>& rows, const XlsxSheetLayout& layout = {});

// One worksheet of a workbook: its name, its rows as WriteXlsxSheet takes them and its layout.
struct XlsxSheetData {
    QString name;
    QVector<QStringList> rows;
    XlsxSheetLayout layout;
};
// The same with several worksheets, in this order.
bool WriteXlsxSheets(const QString& folder, const QString& fileName, const QVector<XlsxSheetData>& sheets);

} // namespace qs
