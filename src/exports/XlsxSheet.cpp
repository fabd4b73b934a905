/*
 * Writes workbooks through libxlsxwriter. WriteXlsxSheets opens a workbook on a scratch file, adds
 * each sheet with writeSheet in order, and closes it, which is when the file is actually written.
 * It then renames the scratch file over the target, and removes the scratch file on any failure
 * instead. WriteXlsxSheet is the one-sheet case of the same path.
 */
#include "exports/XlsxSheet.h"

#include "settings/TempDirectory.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

namespace qs {

namespace {

bool writeSheet(lxw_workbook* workbook, const XlsxSheetData& data) {
    const XlsxSheetLayout& layout = data.layout;
    const QVector<QStringList>& rows = data.rows;
    // ok runs through every step. Once it is false the later steps are skipped, so a null sheet or
    // format is never passed to a later call.
    bool ok = true;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, data.name.toUtf8().constData());
    if (!sheet)
        ok = false;
    // Without centring the cells keep no format at all, as the LIST export has always written them.
    lxw_format* cellFormat = nullptr;
    if (ok && layout.centred) {
        cellFormat = workbook_add_format(workbook);
        if (cellFormat) {
            format_set_align(cellFormat, LXW_ALIGN_CENTER);
            format_set_align(cellFormat, LXW_ALIGN_VERTICAL_CENTER);
        } else {
            ok = false;
        }
    }
    // Widths apply to columns from column 0 on; a zero or negative entry leaves that column at its
    // default.
    for (int c = 0; ok && c < layout.columnWidths.size(); ++c) {
        const double width = layout.columnWidths.at(c);
        if (width > 0 && worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                              width, nullptr) != LXW_NO_ERROR)
            ok = false;
    }
    for (int r = 0; ok && r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            // Empty texts are skipped rather than written, so those cells stay blank.
            if (row.at(c).isEmpty())
                continue;
            if (worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       row.at(c).toUtf8().constData(), cellFormat) != LXW_NO_ERROR) {
                ok = false;
                break;
            }
        }
    }
    return ok;
}

} // namespace

bool WriteXlsxSheet(const QString& folder, const QString& fileName, const QString& sheetName,
                    const QVector<QStringList>& rows, const XlsxSheetLayout& layout) {
    return WriteXlsxSheets(folder, fileName, {XlsxSheetData{sheetName, rows, layout}});
}

bool WriteXlsxSheets(const QString& folder, const QString& fileName, const QVector<XlsxSheetData>& sheets) {
    const QString scratch = CreateScratchFile(folder, fileName);
    if (scratch.isEmpty())
        return false;
    // This holds the encoded folder until the function returns, so options.tmpdir points at live
    // bytes through workbook_close. libxlsxwriter's temporary files go in the target's folder.
    QByteArray tmpdir = QFile::encodeName(folder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(scratch).constData(), &options);
    if (!workbook) {
        QFile::remove(scratch);
        return false;
    }
    bool ok = true;
    // && stops adding sheets after the first one that fails.
    for (const XlsxSheetData& sheet : sheets)
        ok = ok && writeSheet(workbook, sheet);
    // workbook_close writes the file and frees the workbook, also after an error above.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        ok = false;
    if (!ok) {
        QFile::remove(scratch);
        return false;
    }
    return ReplaceFileAtomically(scratch, QDir(folder).filePath(fileName));
}

} // namespace qs
