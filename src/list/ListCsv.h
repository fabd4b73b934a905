#pragma once

#include "list/ListSteps.h"
#include "settings/UiLanguage.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace qs {

// A LIST file's table (voltage, current, width) as a spreadsheet writes and reads it: comma or
// semicolon separated, "." or "," decimals, a header row. The format is found from the file.
struct ListCsvLimits {
    double maxVolts = 0;   // CV_MAX
    double maxAmperes = 0; // CC_MAX
    int maxSteps = ListArea::TotalSteps;
};

struct ListCsvTable {
    QVector<ListStepValues> steps;
    QChar separator = QLatin1Char(','), decimal = QLatin1Char('.');
};

struct ListCsvError {
    int line = 0; // 1-based line of the file, 0 for the file as a whole
    QString text; // the whole message, the line named
};

// All or nothing: on an error `table` is left as it was.
bool ParseListCsv(const QByteArray& data, const ListCsvLimits& limits, UiLanguage language, ListCsvTable* table,
                  ListCsvError* error);
// With a header row; ";" goes with "," decimals, "," with ".".
QByteArray WriteListCsv(const QVector<ListStepValues>& steps, QChar separator = QLatin1Char(','));

} // namespace qs
