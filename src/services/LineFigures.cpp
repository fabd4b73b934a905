/*
 * Maps the settings and a name onto where the line analysis reads (the shared store, or one local
 * result file) and which filter it uses, and formats an analysis as a script's reply. On the
 * shared store the name narrows the filter; on a local store it chooses the file.
 */
#include "services/LineFigures.h"

#include "results/ResultDatabase.h"

#include <QLocale>

namespace qs {

bool LineSourceFor(const ResultStoreSettings& store, const QString& dataFolder, const QString& name,
                   LineSource* source, QString* error) {
    *source = LineSource();
    if (store.isShared()) {
        source->shared = store;
        return true;
    }
    QString file = name.trimmed();
    if (file.isEmpty()) {
        *error = QStringLiteral("a local result store needs the database name");
        return false;
    }
    if (!file.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        file += QStringLiteral(".mdb");
    // The name is refused here exactly when ListedDatabasePath gives an empty path.
    source->localFile = ResultDatabase(dataFolder).ListedDatabasePath(file);
    if (source->localFile.isEmpty()) {
        *error = QStringLiteral("unsafe database name \"%1\"").arg(name);
        return false;
    }
    return true;
}

AnalyticsFilter LineFilterFor(const ResultStoreSettings& store, const QString& begin, const QString& end,
                              const QString& name) {
    AnalyticsFilter filter;
    filter.begin = begin;
    filter.end = end;
    if (store.isShared())
        filter.scheme = name.trimmed();
    return filter;
}

QString LineFiguresReply(const LineAnalysis& analysis) {
    const auto yield = [](const YieldFigure& figure) {
        const std::optional<double> value = figure.yield();
        // The C locale always writes '.' as the decimal point, since commas separate the reply's
        // fields: yields 0.95 and 0.98 over 12 steps give "0.950000,0.980000,12".
        return value ? QLocale::c().toString(*value, 'f', 6) : QStringLiteral("9.91E+37");
    };
    return QStringLiteral("%1,%2,%3")
        .arg(yield(analysis.firstPass), yield(analysis.finalYield))
        .arg(analysis.steps.size());
}

} // namespace qs
