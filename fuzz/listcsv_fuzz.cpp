// Reads any bytes as a LIST table in CSV. A table that reads writes back and reads again to the
// same steps, with either separator.

#include "list/ListCsv.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qs::ListCsvLimits limits;
    limits.maxVolts = 150;
    limits.maxAmperes = 30;
    limits.maxSteps = 200;
    qs::ListCsvTable table;
    qs::ListCsvError error;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!qs::ParseListCsv(bytes, limits, qs::EnglishLanguage, &table, &error)) {
        if (error.text.isEmpty() || !table.steps.isEmpty())
            std::abort(); // told nothing, or half-filled
        return 0;
    }
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';')}) {
        // Written with the table's own decimals, so the second reading is the first rounded.
        const QByteArray once = qs::WriteListCsv(table.steps, separator);
        qs::ListCsvTable again;
        if (!qs::ParseListCsv(once, limits, qs::EnglishLanguage, &again, &error) ||
            again.steps.size() != table.steps.size())
            std::abort();
        for (qsizetype i = 0; i < again.steps.size(); ++i) {
            if (std::abs(again.steps[i].volts - table.steps[i].volts) > 0.00005 + 1e-9 ||
                std::abs(again.steps[i].seconds - table.steps[i].seconds) > 0.0005 + 1e-9)
                std::abort();
        }
    }
    return 0;
}
