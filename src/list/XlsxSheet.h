#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// Writes `rows` (the first row first) as text cells of one worksheet named `sheetName` into
// `folder`/`fileName`, replacing what had that name in one step: the workbook is written to a
// scratch file of its own in the same folder and then renamed over the target. Empty texts
// leave their cells empty. Returns false when the file could not be written.
bool WriteXlsxSheet(const QString& folder, const QString& fileName, const QString& sheetName,
                    const QVector<QStringList>& rows);

} // namespace qs
