#include "results/LineAnalytics.h"

#include "results/RecordValues.h"
#include "results/ResultDatabase.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// A plain decimal or exponent number, blanks around it allowed; anything else is left out.
// No '?' in it: Qt would take one inside the SQL text for a placeholder.
const QString NumberPattern =
    QStringLiteral("^\\s*[-+]{0,1}([0-9]+\\.{0,1}[0-9]*|\\.[0-9]+)([eE][-+]{0,1}[0-9]+){0,1}\\s*$");

// How one kind of store spells the record's columns and the few things SQL dialects disagree on.
struct Dialect {
    bool postgres = false;
    QString table;
    QHash<QString, QString> columns; // record column name -> expression

    QString col(const char* name) const { return columns.value(QLatin1String(name)); }
    QString isNumber(const QString& value) const {
        return postgres ? QStringLiteral("(%1 ~ '%2')").arg(value, NumberPattern)
                        : QStringLiteral("(%1 REGEXP '%2')").arg(value, NumberPattern);
    }
    QString number(const QString& value) const {
        return QStringLiteral("CASE WHEN %1 THEN CAST(%2 AS %3) END")
            .arg(isNumber(value), value,
                 postgres ? QStringLiteral("double precision") : QStringLiteral("REAL"));
    }
    QString least(const QString& a, const QString& b) const {
        // SQLite's min() of a NULL is NULL; PostgreSQL's LEAST skips it.
        return postgres ? QStringLiteral("LEAST(%1, %2)").arg(a, b)
                        : QStringLiteral("min(COALESCE(%1, %2), COALESCE(%2, %1))").arg(a, b);
    }
    QString greatest(const QString& a, const QString& b) const {
        return postgres ? QStringLiteral("GREATEST(%1, %2)").arg(a, b)
                        : QStringLiteral("max(COALESCE(%1, %2), COALESCE(%2, %1))").arg(a, b);
    }
    QString bin(const QString& x, const QString& low, const QString& high) const {
        return postgres ? QStringLiteral("CASE WHEN %3 > %2 THEN LEAST(width_bucket(%1, %2, %3, %4), %4) - 1 "
                                         "ELSE 0 END")
                              .arg(x, low, high)
                              .arg(AnalyticsBins)
                        : QStringLiteral("CASE WHEN %3 > %2 THEN min(CAST((%1 - %2) * %4 / (%3 - %2) AS "
                                         "INTEGER), %5) ELSE 0 END")
                              .arg(x, low, high)
                              .arg(AnalyticsBins)
                              .arg(AnalyticsBins - 1);
    }
};

const QString StepKeys = QStringLiteral("item, sv, sc, hi, lo");

// The filtered records as f(t, unit, run, st, op, item, sv, sc, hi, lo, x, good), with the values
// to bind in order.
QString filteredRecords(const Dialect& d, const AnalyticsFilter& filter, QVariantList* binds) {
    const QString value = QStringLiteral("COALESCE(%1, '')").arg(d.col("RealValue"));
    const QString serial = QStringLiteral("COALESCE(%1, '')").arg(d.col("SerialNo"));
    QString where = QStringLiteral("%1 >= ? AND %1 <= ?").arg(d.col("DateTimeStr"));
    *binds << filter.begin << filter.end;
    if (!filter.scheme.isEmpty()) {
        QStringList names{d.col("TableDigest"), d.col("SchemeName")};
        if (d.postgres)
            names << QStringLiteral("test_db_name");
        QStringList terms;
        for (const QString& name : names) {
            terms << name + QStringLiteral(" = ?");
            *binds << filter.scheme;
        }
        where += QStringLiteral(" AND (%1)").arg(terms.join(QStringLiteral(" OR ")));
    }
    if (!filter.station.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(d.col("Station"));
        *binds << filter.station;
    }
    if (!filter.operatorName.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(d.col("Operator"));
        *binds << filter.operatorName;
    }
    // A unit without a serial number is its run alone. The value is read once, in the inner
    // query: OFFSET 0 keeps PostgreSQL from folding it into the outer one and matching twice.
    return QStringLiteral("f AS (SELECT t, unit, run, st, op, item, sv, sc, hi, lo, x, "
                          "CASE WHEN verdict = '%13' AND x IS NOT NULL THEN 1 ELSE 0 END AS good FROM "
                          "(SELECT %1 AS t, CASE WHEN %2 = '' THEN '#' || %3 ELSE %2 END AS unit, %3 AS run, "
                          "COALESCE(%4, '') AS st, COALESCE(%5, '') AS op, COALESCE(%6, '') AS item, "
                          "COALESCE(%7, '') AS sv, COALESCE(%8, '') AS sc, COALESCE(%9, '') AS hi, "
                          "COALESCE(%10, '') AS lo, %11 AS x, %12 AS verdict FROM %14 WHERE %15%16) s)")
        .arg(d.col("DateTimeStr"), serial, d.col("Run"), d.col("Station"), d.col("Operator"),
             d.col("TestOption"), d.col("SetVoltage"), d.col("SetCurrent"), d.col("MaxValue"))
        .arg(d.col("MinValue"), d.number(value), d.col("Pass"), PassText(), d.table, where,
             d.postgres ? QStringLiteral(" OFFSET 0") : QString());
}

bool run(QSqlDatabase& db, const QString& text, const QVariantList& binds, QSqlQuery* query, QString* error) {
    *query = QSqlQuery(db);
    query->setForwardOnly(true);
    if (query->prepare(text)) {
        for (const QVariant& value : binds)
            query->addBindValue(value);
        if (query->exec())
            return true;
    }
    if (error)
        *error = query->lastError().text();
    return false;
}

std::optional<double> optionalNumber(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<double> limitNumber(const QString& text) {
    static const QRegularExpression pattern(NumberPattern);
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QLocale::c().toDouble(text.trimmed());
}

QString stepKey(const QSqlQuery& q) {
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        parts << q.value(i).toString();
    return parts.join(QChar(0x1f));
}

bool analyse(QSqlDatabase db, const Dialect& d, const AnalyticsFilter& filter, LineAnalysis* result,
             QString* error) {
    *result = LineAnalysis();
    QSqlQuery q;

    // Yields: each run passes when every one of its records does; a unit's first and last run.
    {
        QVariantList binds;
        const QString f = filteredRecords(d, filter, &binds);
        const QString text =
            QStringLiteral(
                "WITH %1, r AS (SELECT unit, run, st, op, min(t) AS t, min(good) AS good FROM f "
                "GROUP BY unit, run, st, op), "
                "u AS (SELECT unit, t, st, op, good, "
                "ROW_NUMBER() OVER (PARTITION BY unit ORDER BY t, run) AS firstrank, "
                "ROW_NUMBER() OVER (PARTITION BY unit ORDER BY t DESC, run DESC) AS lastrank FROM r) "
                "SELECT 0, substr(t, 1, 10), count(*), sum(good) FROM u WHERE firstrank = 1 "
                "GROUP BY substr(t, 1, 10) "
                "UNION ALL SELECT 1, st, count(*), sum(good) FROM u WHERE firstrank = 1 GROUP BY st "
                "UNION ALL SELECT 2, op, count(*), sum(good) FROM u WHERE firstrank = 1 GROUP BY op "
                "UNION ALL SELECT 3, '', count(*), sum(good) FROM u WHERE firstrank = 1 "
                "UNION ALL SELECT 4, '', count(*), sum(good) FROM u WHERE lastrank = 1")
                .arg(f);
        if (!run(db, text, binds, &q, error))
            return false;
        while (q.next()) {
            const YieldFigure figure{q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong()};
            switch (q.value(0).toInt()) {
            case 0:
                result->firstPassByDay << figure;
                break;
            case 1:
                result->firstPassByStation << figure;
                break;
            case 2:
                result->firstPassByOperator << figure;
                break;
            case 3:
                result->firstPass = figure;
                break;
            default:
                result->finalYield = figure;
                break;
            }
        }
        const auto byGroup = [](const YieldFigure& a, const YieldFigure& b) { return a.group < b.group; };
        std::sort(result->firstPassByDay.begin(), result->firstPassByDay.end(), byGroup);
        std::sort(result->firstPassByStation.begin(), result->firstPassByStation.end(), byGroup);
        std::sort(result->firstPassByOperator.begin(), result->firstPassByOperator.end(), byGroup);
    }

    // Step figures. SQLite has no standard deviation: the squares are summed about the mean
    // in a second pass rather than as a difference of large sums.
    QHash<QString, int> stepIndex;
    {
        QVariantList binds;
        const QString f = filteredRecords(d, filter, &binds);
        const QString text =
            d.postgres
                ? QStringLiteral("WITH %1 SELECT %2, count(*), count(x), avg(x), stddev_samp(x), min(x), "
                                 "max(x), count(*) - sum(good) FROM f GROUP BY %2 ORDER BY %2")
                      .arg(f, StepKeys)
                : QStringLiteral(
                      "WITH %1, m AS (SELECT %2, count(*) AS n_all, count(x) AS n, avg(x) AS mean, "
                      "min(x) AS mn, max(x) AS mx, count(*) - sum(good) AS bad FROM f GROUP BY %2) "
                      "SELECT m.item, m.sv, m.sc, m.hi, m.lo, m.n_all, m.n, m.mean, "
                      "CASE WHEN m.n > 1 THEN sqrt(sum((f.x - m.mean) * (f.x - m.mean)) / (m.n - 1)) END, "
                      "m.mn, m.mx, m.bad FROM m JOIN f ON f.item = m.item AND f.sv = m.sv AND f.sc = m.sc "
                      "AND "
                      "f.hi = m.hi AND f.lo = m.lo GROUP BY m.item, m.sv, m.sc, m.hi, m.lo, m.n_all, m.n, "
                      "m.mean, m.mn, m.mx, m.bad "
                      "ORDER BY m.item, m.sv, m.sc, m.hi, m.lo")
                      .arg(f, StepKeys);
        if (!run(db, text, binds, &q, error))
            return false;
        while (q.next()) {
            StepFigures step;
            step.item = q.value(0).toString();
            step.setVoltage = q.value(1).toString();
            step.setCurrent = q.value(2).toString();
            step.maxText = q.value(3).toString();
            step.minText = q.value(4).toString();
            step.count = q.value(6).toLongLong();
            step.leftOut = q.value(5).toLongLong() - step.count;
            step.mean = optionalNumber(q.value(7));
            if (step.count > 1)
                step.sigma = optionalNumber(q.value(8));
            step.minimum = optionalNumber(q.value(9));
            step.maximum = optionalNumber(q.value(10));
            step.failures = q.value(11).toLongLong();
            const std::optional<double> high = limitNumber(step.maxText);
            const std::optional<double> low = limitNumber(step.minText);
            // No window or no spread: no capability, never an infinity.
            if (high && low && *high != *low && step.sigma && *step.sigma > 0 && step.mean) {
                step.cp = (*high - *low) / (6 * *step.sigma);
                step.cpk = std::min(*high - *step.mean, *step.mean - *low) / (3 * *step.sigma);
            }
            double binLow = step.minimum.value_or(0), binHigh = step.maximum.value_or(0);
            if (step.minimum) {
                if (low)
                    binLow = std::min(binLow, *low);
                if (high)
                    binHigh = std::max(binHigh, *high);
                if (low)
                    binHigh = std::max(binHigh, *low);
                if (high)
                    binLow = std::min(binLow, *high);
            }
            step.binLow = binLow;
            step.binHigh = binHigh;
            step.bins = QVector<qint64>(AnalyticsBins, 0);
            stepIndex.insert(stepKey(q), result->steps.size());
            result->steps << step;
        }
    }

    // Histograms, binned on the server over data and window.
    {
        QVariantList binds;
        const QString f = filteredRecords(d, filter, &binds);
        const QString hi = d.number(QStringLiteral("hi"));
        const QString lo = d.number(QStringLiteral("lo"));
        const QString text =
            QStringLiteral(
                "WITH %1, b AS (SELECT %2, %3 AS a, %4 AS z FROM (SELECT %2, min(x) AS dmin, max(x) AS dmax "
                "FROM f GROUP BY %2) s) "
                "SELECT b.item, b.sv, b.sc, b.hi, b.lo, %5 AS k, count(*) FROM f JOIN b ON f.item = b.item "
                "AND f.sv = b.sv AND f.sc = b.sc AND f.hi = b.hi AND f.lo = b.lo WHERE f.x IS NOT NULL "
                "GROUP BY b.item, b.sv, b.sc, b.hi, b.lo, k")
                .arg(f, StepKeys, d.least(d.least(QStringLiteral("dmin"), lo), hi),
                     d.greatest(d.greatest(QStringLiteral("dmax"), hi), lo),
                     d.bin(QStringLiteral("f.x"), QStringLiteral("b.a"), QStringLiteral("b.z")));
        if (!run(db, text, binds, &q, error))
            return false;
        while (q.next()) {
            const int index = stepIndex.value(stepKey(q), -1);
            const int bin = q.value(5).toInt();
            if (index >= 0 && bin >= 0 && bin < AnalyticsBins)
                result->steps[index].bins[bin] += q.value(6).toLongLong();
        }
    }

    // Failing steps, most failures first; ties in step order.
    for (const StepFigures& step : std::as_const(result->steps)) {
        if (step.failures > 0)
            result->pareto << StepFailures{step.label(), step.failures};
    }
    std::stable_sort(result->pareto.begin(), result->pareto.end(),
                     [](const StepFailures& a, const StepFailures& b) { return a.failures > b.failures; });
    return true;
}

} // namespace

std::optional<double> YieldFigure::yield() const {
    return units > 0 ? std::optional<double>(double(passed) / double(units)) : std::nullopt;
}

QString StepFigures::label() const {
    return QStringLiteral("%1 %2 V %3 A [%4 .. %5]").arg(item, setVoltage, setCurrent, minText, maxText);
}

QString FigureText(const std::optional<double>& value, int decimals) {
    return value ? QLocale::c().toString(*value, 'f', decimals) : QStringLiteral("—");
}

bool LineAnalytics::AnalyseLocalFile(const QString& path, const AnalyticsFilter& filter, LineAnalysis* result,
                                     QString* error) {
    const QString connection = UniqueConnectionName("qs-analytics");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral(
            "QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_ENABLE_REGEXP;QSQLITE_BUSY_TIMEOUT=1000"));
        if (!QFileInfo(path).isFile()) {
            if (error)
                *error = QStringLiteral("no database file at %1").arg(path);
        } else if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            Dialect d;
            d.table = QStringLiteral("TestZeVO");
            QSqlQuery columns(db);
            QStringList present;
            if (columns.exec(QStringLiteral("SELECT name FROM pragma_table_info('TestZeVO')")))
                while (columns.next())
                    present << columns.value(0).toString().toLower();
            if (present.isEmpty()) {
                if (error)
                    *error = QStringLiteral("%1 has no table TestZeVO").arg(path);
            } else {
                // Columns an older file lacks read as empty.
                for (const QString& name : TestRecordColumnNames())
                    d.columns.insert(name, present.contains(name.toLower()) ? name : QStringLiteral("''"));
                // A run's records share their time stamp and unit.
                d.columns.insert(QStringLiteral("Run"), d.columns.value(QStringLiteral("DateTimeStr")));
                ok = analyse(db, d, filter, result, error);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool LineAnalytics::AnalyseShared(QSqlDatabase db, const AnalyticsFilter& filter, LineAnalysis* result,
                                  QString* error) {
    Dialect d;
    d.postgres = true;
    d.table = QStringLiteral("qs500_results");
    for (const QString& name : TestRecordColumnNames())
        d.columns.insert(name, name.toLower());
    d.columns.insert(QStringLiteral("Run"), QStringLiteral("run_id"));
    return analyse(db, d, filter, result, error);
}

} // namespace qs
