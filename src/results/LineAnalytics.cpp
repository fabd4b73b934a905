#include "results/LineAnalytics.h"

#include "results/RecordValues.h"
#include "results/SharedResultStore.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qs {

namespace {

// A plain decimal or exponent number, blanks around it allowed, at most LongestFigure characters;
// anything else is left out. Two exponent digits and the length cap keep the server's cast in
// range: one value beyond it would fail the whole query, or a record's insert where the server
// keeps the number. The server matches it as a pattern, a local file's values go through
// ParseFigure, which accepts the same texts. No '?' in it: Qt would take one inside the SQL text
// for a placeholder.
const QString NumberPattern =
    QStringLiteral("^\\s*[-+]{0,1}([0-9]+\\.{0,1}[0-9]*|\\.[0-9]+)([eE][-+]{0,1}[0-9]{1,2}){0,1}\\s*$");
constexpr int LongestFigure = 200;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A step's item, set point and window: the records of one step of the scheme.
struct StepKey {
    QString item, sv, sc, hi, lo;
    bool operator<(const StepKey& o) const {
        return std::tie(item, sv, sc, hi, lo) < std::tie(o.item, o.sv, o.sc, o.hi, o.lo);
    }
};

// What the records of one step add up to; sigma is filled in for the server's figures.
struct StepTotals {
    StepKey key;
    qint64 all = 0, count = 0, failures = 0;
    std::optional<double> mean, sigma, minimum, maximum;
};

// Capability, histogram range and the ordering that both kinds of store share.
StepFigures finishStep(const StepTotals& t) {
    StepFigures step;
    step.item = t.key.item;
    step.setVoltage = t.key.sv;
    step.setCurrent = t.key.sc;
    step.maxText = t.key.hi;
    step.minText = t.key.lo;
    step.count = t.count;
    step.leftOut = t.all - t.count;
    step.failures = t.failures;
    step.mean = t.mean;
    if (step.count > 1)
        step.sigma = t.sigma;
    step.minimum = t.minimum;
    step.maximum = t.maximum;
    const std::optional<double> high = ParseFigure(step.maxText);
    const std::optional<double> low = ParseFigure(step.minText);
    // No window or no spread: no capability, never an infinity.
    if (high && low && *high != *low && step.sigma && *step.sigma > 0 && step.mean) {
        step.cp = (*high - *low) / (6 * *step.sigma);
        step.cpk = std::min(*high - *step.mean, *step.mean - *low) / (3 * *step.sigma);
    }
    // The bins cover the data and the window together.
    double binLow = step.minimum.value_or(0), binHigh = step.maximum.value_or(0);
    if (step.minimum) {
        for (const std::optional<double>& limit : {low, high}) {
            if (limit) {
                binLow = std::min(binLow, *limit);
                binHigh = std::max(binHigh, *limit);
            }
        }
    }
    step.binLow = binLow;
    step.binHigh = binHigh;
    step.bins = QVector<qint64>(AnalyticsBins, 0);
    return step;
}

int binOf(double x, double low, double high) {
    return high > low ? std::clamp(int((x - low) * AnalyticsBins / (high - low)), 0, AnalyticsBins - 1) : 0;
}

void makePareto(LineAnalysis* result) {
    // Failing steps, most failures first; ties in step order.
    for (const StepFigures& step : std::as_const(result->steps)) {
        if (step.failures > 0)
            result->pareto << StepFailures{step.label(), step.failures};
    }
    std::stable_sort(result->pareto.begin(), result->pareto.end(),
                     [](const StepFailures& a, const StepFailures& b) { return a.failures > b.failures; });
}

void sortGroups(LineAnalysis* result) {
    const auto byGroup = [](const YieldFigure& a, const YieldFigure& b) { return a.group < b.group; };
    std::sort(result->firstPassByDay.begin(), result->firstPassByDay.end(), byGroup);
    std::sort(result->firstPassByStation.begin(), result->firstPassByStation.end(), byGroup);
    std::sort(result->firstPassByOperator.begin(), result->firstPassByOperator.end(), byGroup);
}

// ---- Local result files: one pass over the records in file order ---------------------------

// One run of one unit: the records that share the unit, time stamp, station and operator.
struct RunTotals {
    QString unit, time, station, op;
    bool good = true;
    int decided = 0; // records that are their step's last attempt
};

// The yields from the runs: each unit by its first and its last run.
void localYields(const std::vector<RunTotals>& runs, LineAnalysis* result) {
    std::unordered_map<std::string, std::pair<int, int>> units; // unit -> first, last run
    const auto earlier = [&](int a, int b) {
        return std::tie(runs[a].time, runs[a].station, runs[a].op) <
               std::tie(runs[b].time, runs[b].station, runs[b].op);
    };
    for (int i = 0; i < int(runs.size()); ++i) {
        if (runs[i].decided == 0)
            continue;
        auto [it, added] = units.try_emplace(runs[i].unit.toStdString(), i, i);
        if (added)
            continue;
        if (earlier(i, it->second.first))
            it->second.first = i;
        if (earlier(it->second.second, i))
            it->second.second = i;
    }
    QHash<QString, YieldFigure> byDay, byStation, byOperator;
    const auto add = [](QHash<QString, YieldFigure>& groups, const QString& group, bool good) {
        YieldFigure& figure = groups[group];
        figure.group = group;
        ++figure.units;
        figure.passed += good ? 1 : 0;
    };
    for (const auto& [unit, which] : units) {
        const RunTotals& first = runs[which.first];
        add(byDay, first.time.left(10), first.good);
        add(byStation, first.station, first.good);
        add(byOperator, first.op, first.good);
        ++result->firstPass.units;
        result->firstPass.passed += first.good ? 1 : 0;
        ++result->finalYield.units;
        result->finalYield.passed += runs[which.second].good ? 1 : 0;
    }
    result->firstPassByDay = byDay.values().toVector();
    result->firstPassByStation = byStation.values().toVector();
    result->firstPassByOperator = byOperator.values().toVector();
    sortGroups(result);
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(statement, column))) : std::string_view();
}

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A positive attempt number, 0 for none (a record from before retries).
int attemptOf(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() && n > 0 ? n : 0;
}

// A local result file, read only, with the columns its table TestZeVO has. One thread uses the
// connection: no locking around every column read.
class LocalResultFile {
public:
    ~LocalResultFile() { sqlite3_close(m_db); }

    // False, with the reason, for no file, a file SQLite cannot open, or one without the table.
    bool open(const QString& path, QString* error) {
        const auto failed = [&](const QString& why) {
            if (error)
                *error = why;
            return false;
        };
        if (!QFileInfo(path).isFile())
            return failed(QStringLiteral("no database file at %1").arg(path));
        if (sqlite3_open_v2(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            return failed(m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                               : QStringLiteral("cannot open %1").arg(path));
        sqlite3_busy_timeout(m_db, 1000);
        sqlite3_stmt* columns = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM pragma_table_info('TestZeVO')", -1, &columns,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(columns) == SQLITE_ROW)
                m_present << qtext(columnText(columns, 0)).toLower();
        }
        sqlite3_finalize(columns);
        if (m_present.isEmpty())
            return failed(sqlite3_errcode(m_db) != SQLITE_OK && sqlite3_errcode(m_db) != SQLITE_DONE
                              ? QString::fromUtf8(sqlite3_errmsg(m_db))
                              : QStringLiteral("%1 has no table TestZeVO").arg(path));
        return true;
    }
    sqlite3* db() const { return m_db; }
    // A column's text, "" for NULL; a column an older file lacks reads as "".
    QString column(const char* name) const {
        const QString column = QLatin1String(name);
        return m_present.contains(column.toLower()) ? QStringLiteral("COALESCE(%1, '')").arg(column)
                                                    : QStringLiteral("''");
    }

private:
    sqlite3* m_db = nullptr;
    QStringList m_present;
};

class LocalScan {
public:
    explicit LocalScan(const LocalResultFile& file) : m_file(file), m_db(file.db()) {}

    bool run(const AnalyticsFilter& filter, LineAnalysis* result, QString* error);

private:
    struct Pending {
        int run = -1, step = -1, attempt = 0;
        bool good = false, failed = false;
    };

    bool fail(QString* error) const {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    int runIndex(std::string_view serial, std::string_view time, std::string_view station, std::string_view op);
    void settle(const Pending& record);

    const LocalResultFile& m_file;
    sqlite3* m_db;
    std::vector<RunTotals> m_runs;
    std::unordered_map<std::string, int> m_runIndex;
    // The last record's run: the records of a run follow each other.
    std::string m_lastFields[4], m_key;
    int m_lastRun = -1;
};

int LocalScan::runIndex(std::string_view serial, std::string_view time, std::string_view station,
                        std::string_view op) {
    const std::string_view fields[4] = {serial, time, station, op};
    if (m_lastRun >= 0 && std::equal(std::begin(fields), std::end(fields), std::begin(m_lastFields)))
        return m_lastRun;
    for (int i = 0; i < 4; ++i)
        m_lastFields[i].assign(fields[i]);
    // A unit without a serial number is its run alone.
    const std::string unit = serial.empty() ? "#" + std::string(time) : std::string(serial);
    m_key.assign(unit).append(1, '\x1f').append(time).append(1, '\x1f').append(station).append(1, '\x1f').append(op);
    auto [it, added] = m_runIndex.try_emplace(m_key, int(m_runs.size()));
    if (added)
        m_runs.push_back(RunTotals{QString::fromStdString(unit), qtext(time), qtext(station), qtext(op)});
    m_lastRun = it->second;
    return m_lastRun;
}

// A record that is its step's last attempt decides for its run. A run of retried attempts alone
// (a single step's attempts each carry their own time) decides nothing: its retry stands in another.
void LocalScan::settle(const Pending& record) {
    if (record.run < 0)
        return;
    RunTotals& run = m_runs[size_t(record.run)];
    ++run.decided;
    if (!record.good)
        run.good = false;
}

bool LocalScan::run(const AnalyticsFilter& filter, LineAnalysis* result, QString* error) {
    const auto col = [&](const char* name) { return m_file.column(name); };
    // Records are appended in time order, so the range's records lie between two row ids the time
    // index finds; the scan then reads that stretch in file order, where a retry follows its
    // failed attempt.
    qint64 firstRow = 0, lastRow = -1;
    {
        sqlite3_stmt* bounds = nullptr;
        if (sqlite3_prepare_v2(m_db,
                               "SELECT min(rowid), max(rowid) FROM TestZeVO WHERE DateTimeStr >= ?1 AND "
                               "DateTimeStr <= ?2",
                               -1, &bounds, nullptr) != SQLITE_OK)
            return fail(error);
        const QByteArray begin = filter.begin.toUtf8(), end = filter.end.toUtf8();
        sqlite3_bind_text(bounds, 1, begin.constData(), int(begin.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(bounds, 2, end.constData(), int(end.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(bounds);
        if (rc == SQLITE_ROW && sqlite3_column_type(bounds, 0) != SQLITE_NULL) {
            firstRow = sqlite3_column_int64(bounds, 0);
            lastRow = sqlite3_column_int64(bounds, 1);
        }
        sqlite3_finalize(bounds);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return fail(error);
    }

    QString where = QStringLiteral("rowid >= ? AND rowid <= ? AND +DateTimeStr >= ? AND +DateTimeStr <= ?");
    QList<QByteArray> binds{filter.begin.toUtf8(), filter.end.toUtf8()};
    if (!filter.scheme.isEmpty()) {
        where += QStringLiteral(" AND (%1 = ? OR %2 = ?)").arg(col("TableDigest"), col("SchemeName"));
        binds << filter.scheme.toUtf8() << filter.scheme.toUtf8();
    }
    if (!filter.station.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(col("Station"));
        binds << filter.station.toUtf8();
    }
    if (!filter.operatorName.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(col("Operator"));
        binds << filter.operatorName.toUtf8();
    }
    const QByteArray text =
        QStringLiteral("SELECT DateTimeStr, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11 FROM TestZeVO WHERE %12 "
                       "ORDER BY rowid")
            .arg(col("SerialNo"), col("Station"), col("Operator"), col("TestOption"), col("SetVoltage"),
                 col("SetCurrent"), col("MaxValue"), col("MinValue"), col("RealValue"))
            .arg(col("Pass"), col("Attempt"), where)
            .toUtf8();
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &scan, nullptr) != SQLITE_OK)
        return fail(error);
    sqlite3_bind_int64(scan, 1, firstRow);
    sqlite3_bind_int64(scan, 2, lastRow);
    for (int i = 0; i < binds.size(); ++i)
        sqlite3_bind_text(scan, 3 + i, binds[i].constData(), int(binds[i].size()), SQLITE_TRANSIENT);

    struct StepValues {
        StepTotals totals;
        std::vector<double> values;
    };
    std::vector<StepValues> steps;
    std::unordered_map<std::string, int> stepIndex;
    // The steps of a scheme come in the same order run after run: the step that followed this
    // one last time is tried before the table. Its key's texts as they were read.
    std::vector<int> nextStep;
    std::vector<std::array<std::string, 5>> stepTexts;
    const std::string_view passText = "Pass", failText = "Fail";
    std::string stepKey;
    Pending pending;
    int lastStep = -1;
    int rc;
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
        std::string_view f[12];
        for (int i = 0; i < 12; ++i)
            f[i] = columnText(scan, i);
        const std::string_view &time = f[0], &serial = f[1], &verdict = f[10];
        int index = lastStep >= 0 ? nextStep[size_t(lastStep)] : -1;
        if (index < 0 || !std::equal(f + 4, f + 9, stepTexts[size_t(index)].begin())) {
            stepKey.assign(f[4]);
            for (int i = 5; i <= 8; ++i)
                stepKey.append(1, '\x1f').append(f[i]);
            auto [it, added] = stepIndex.try_emplace(stepKey, int(steps.size()));
            if (added) {
                steps.push_back(StepValues{
                    StepTotals{StepKey{qtext(f[4]), qtext(f[5]), qtext(f[6]), qtext(f[7]), qtext(f[8])}}, {}});
                nextStep.push_back(-1);
                stepTexts.push_back({std::string(f[4]), std::string(f[5]), std::string(f[6]), std::string(f[7]),
                                     std::string(f[8])});
            }
            index = it->second;
            if (lastStep >= 0)
                nextStep[size_t(lastStep)] = index;
        }
        StepValues& step = steps[size_t(index)];
        const std::optional<double> x = ParseFigure(f[9]);
        const bool good = verdict == passText && x;
        ++step.totals.all;
        step.totals.failures += good ? 0 : 1;
        if (x)
            step.values.push_back(*x);

        // A failed attempt followed at once by the next attempt of the same step and unit was
        // retried: the retry, not the attempt, decides the step in the yield.
        Pending record;
        record.step = index;
        record.attempt = attemptOf(f[11]);
        record.good = good;
        record.failed = verdict == failText;
        const bool sameUnit = pending.run >= 0 && m_lastFields[0] == serial;
        const bool retried = pending.failed && pending.attempt > 0 && record.attempt == pending.attempt + 1 &&
                             pending.step == record.step && sameUnit;
        if (!retried)
            settle(pending);
        record.run = runIndex(serial, time, f[2], f[3]);
        pending = record;
        lastStep = index;
    }
    sqlite3_finalize(scan);
    if (rc != SQLITE_DONE)
        return fail(error);
    settle(pending);
    localYields(m_runs, result);
    for (StepValues& step : steps) {
        StepTotals& t = step.totals;
        t.count = qint64(step.values.size());
        if (!step.values.empty()) {
            double sum = 0;
            for (double x : step.values)
                sum += x;
            const double mean = sum / double(t.count);
            double squares = 0;
            for (double x : step.values)
                squares += (x - mean) * (x - mean);
            t.mean = mean;
            if (t.count > 1)
                t.sigma = std::sqrt(squares / double(t.count - 1));
            const auto [low, high] = std::minmax_element(step.values.begin(), step.values.end());
            t.minimum = *low;
            t.maximum = *high;
        }
    }
    std::sort(steps.begin(), steps.end(),
              [](const StepValues& a, const StepValues& b) { return a.totals.key < b.totals.key; });
    for (const StepValues& step : steps) {
        StepFigures figures = finishStep(step.totals);
        for (double x : step.values)
            ++figures.bins[binOf(x, figures.binLow, figures.binHigh)];
        result->steps << figures;
    }
    makePareto(result);
    return true;
}

// ---- The shared store: the server counts ----------------------------------------------------

bool exec(QSqlDatabase& db, const QString& text, const QVariantList& binds, QSqlQuery* query, QString* error) {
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

const QString SharedKeys = QStringLiteral("item, sv, sc, hi, lo");

// The filtered records as f(run, unit, t, st, op, retry, item, sv, sc, hi, lo, x, verdict, good) with
// the values to bind in order. `number` gives x; `fenced` matches it once for a query that uses x
// many times. `retry`: 1 for a second or later attempt. Only a failed attempt is tried again, so
// each retry stands for one failed record its step's later attempt decides: a run passes when its
// failures are no more than its retries.
QString sharedRecords(const AnalyticsFilter& filter, QVariantList* binds, bool withRuns,
                      const QString& number, bool fenced = false) {
    QString where = QStringLiteral("o.datetimestr >= ? AND o.datetimestr <= ?");
    *binds << filter.begin << filter.end;
    if (!filter.scheme.isEmpty()) {
        where += QStringLiteral(" AND (o.tabledigest = ? OR o.schemename = ? OR o.test_db_name = ?)");
        *binds << filter.scheme << filter.scheme << filter.scheme;
    }
    if (!filter.station.isEmpty()) {
        where += QStringLiteral(" AND o.station = ?");
        *binds << filter.station;
    }
    if (!filter.operatorName.isEmpty()) {
        where += QStringLiteral(" AND o.operator = ?");
        *binds << filter.operatorName;
    }
    // Times compare byte by byte: they are ISO texts, and the locale's rules cost more.
    const QString runs =
        withRuns
            ? QStringLiteral(
                  "o.run_id AS run, CASE WHEN COALESCE(o.serialno, '') = '' THEN '#' || o.run_id ELSE "
                  "o.serialno END AS unit, o.datetimestr COLLATE \"C\" AS t, COALESCE(o.station, '') AS st, "
                  "COALESCE(o.operator, '') AS op, "
                  "CASE WHEN COALESCE(o.attempt, '') IN ('', '1') THEN 0 ELSE 1 END AS retry, ")
            : QString();
    // Fenced, the value is matched once, in the inner query: OFFSET 0 keeps PostgreSQL from folding
    // it into the outer one and matching again for each use. Unfenced, the query is free to be
    // split among parallel workers.
    return QStringLiteral(
               "f AS (SELECT *, CASE WHEN verdict = '%1' AND x IS NOT NULL THEN 1 ELSE 0 END AS good "
               "FROM (SELECT %2COALESCE(o.testoption, '') AS item, COALESCE(o.setvoltage, '') AS sv, "
               "COALESCE(o.setcurrent, '') AS sc, COALESCE(o.maxvalue, '') AS hi, "
               "COALESCE(o.minvalue, '') AS lo, %3 AS x, o.pass AS verdict "
               "FROM %4 o WHERE %5%6) s)")
        .arg(PassText(), runs, number, SharedResultStore::TableName(), where,
             fenced ? QStringLiteral(" OFFSET 0") : QString());
}

bool execPlain(QSqlDatabase& db, const QString& statement, QString* error) {
    QSqlQuery q(db);
    if (q.exec(statement))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// The stored number where the server keeps one, else the text matched on each look (`matched`).
bool sharedNumber(QSqlDatabase& db, QString* number, bool* matched, QString* error) {
    QSqlQuery q;
    if (!exec(db,
              QStringLiteral(
                  "SELECT count(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                  "AND table_name = ? AND column_name = ? AND is_generated = 'ALWAYS'"),
              {SharedResultStore::TableName(), SharedResultStore::FigureColumnName()}, &q, error))
        return false;
    *matched = !(q.next() && q.value(0).toInt() > 0);
    *number = *matched ? FigureSql(QStringLiteral("o.realvalue"))
                       : QStringLiteral("o.") + SharedResultStore::FigureColumnName();
    return true;
}

bool analyseShared(QSqlDatabase db, const AnalyticsFilter& filter, LineAnalysis* result, QString* error) {
    // Three passes over up to millions of records: compiling them (JIT) costs more than it saves;
    // the groups (a few thousand at most, though the planner cannot tell) are counted in a hash
    // table rather than by sorting every record, and, for the runs and the steps, in parallel
    // workers that each add up their share rather than hand every record to one.
    for (const char* setting :
         {"SET LOCAL jit = off", "SET LOCAL work_mem = '64MB'", "SET LOCAL enable_sort = off",
          "SET LOCAL parallel_setup_cost = 0", "SET LOCAL parallel_tuple_cost = 0"}) {
        // A SET cannot be prepared.
        if (!execPlain(db, QLatin1String(setting), error))
            return false;
    }
    QString number;
    bool matched = false;
    if (!sharedNumber(db, &number, &matched, error))
        return false;
    QSqlQuery q;
    // The runs, and from them the units' first and last runs.
    {
        QVariantList binds;
        const QString text =
            QStringLiteral(
                "WITH %1, g AS (SELECT run, unit, st, op, count(*) - sum(good) AS bad, min(t) AS t, "
                "sum(retry) AS retries FROM f GROUP BY run, unit, st, op), "
                "u AS (SELECT unit, t, st, op, CASE WHEN bad <= retries THEN 1 ELSE 0 END AS good, "
                "ROW_NUMBER() OVER (PARTITION BY unit ORDER BY t, run) AS firstrank, "
                "ROW_NUMBER() OVER (PARTITION BY unit ORDER BY t DESC, run DESC) AS lastrank FROM g) "
                "SELECT 0, substr(t, 1, 10), count(*), sum(good) FROM u WHERE firstrank = 1 "
                "GROUP BY substr(t, 1, 10) "
                "UNION ALL SELECT 1, st, count(*), sum(good) FROM u WHERE firstrank = 1 GROUP BY st "
                "UNION ALL SELECT 2, op, count(*), sum(good) FROM u WHERE firstrank = 1 GROUP BY op "
                "UNION ALL SELECT 3, '', count(*), sum(good) FROM u WHERE firstrank = 1 "
                "UNION ALL SELECT 4, '', count(*), sum(good) FROM u WHERE lastrank = 1")
                .arg(sharedRecords(filter, &binds, true, number));
        if (!exec(db, text, binds, &q, error))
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
        sortGroups(result);
    }
    // The steps.
    QVector<StepTotals> steps;
    {
        QVariantList binds;
        const QString text =
            QStringLiteral("WITH %1 SELECT %2, count(*), count(x), avg(x), stddev_samp(x), min(x), "
                           "max(x), count(*) - sum(good) FROM f GROUP BY %2")
                .arg(sharedRecords(filter, &binds, false, number, matched), SharedKeys);
        if (!exec(db, text, binds, &q, error))
            return false;
        while (q.next()) {
            StepTotals t;
            t.key = StepKey{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()};
            t.all = q.value(5).toLongLong();
            t.count = q.value(6).toLongLong();
            t.mean = optionalNumber(q.value(7));
            t.sigma = optionalNumber(q.value(8));
            t.minimum = optionalNumber(q.value(9));
            t.maximum = optionalNumber(q.value(10));
            t.failures = q.value(11).toLongLong();
            steps << t;
        }
    }
    std::sort(steps.begin(), steps.end(), [](const StepTotals& a, const StepTotals& b) { return a.key < b.key; });
    for (const StepTotals& t : std::as_const(steps))
        result->steps << finishStep(t);

    // Histograms: binned on the server over each step's range; a value left out has no bin.
    QStringList ranges;
    QVariantList binds;
    const QString f = sharedRecords(filter, &binds, false, number);
    for (int i = 0; i < result->steps.size(); ++i) {
        const StepFigures& s = result->steps[i];
        if (!s.minimum)
            continue;
        ranges << QStringLiteral("(%1, ?, ?, ?, ?, ?, CAST(%2 AS float8), CAST(%3 AS float8))")
                      .arg(i)
                      .arg(QString::number(s.binLow, 'g', 17), QString::number(s.binHigh, 'g', 17));
        binds << s.item << s.setVoltage << s.setCurrent << s.maxText << s.minText;
    }
    if (ranges.isEmpty()) {
        makePareto(result);
        return true;
    }
    const QString text =
        QStringLiteral("WITH %1, b(i, item, sv, sc, hi, lo, a, z) AS (VALUES %2) "
                       "SELECT b.i, CASE WHEN b.z > b.a THEN width_bucket(f.x, b.a, b.z, %3) "
                       "ELSE 1 + 0 * f.x END AS k, count(*) FROM f JOIN b ON f.item = b.item AND f.sv = b.sv AND "
                       "f.sc = b.sc AND f.hi = b.hi AND f.lo = b.lo GROUP BY b.i, k")
            .arg(f, ranges.join(QStringLiteral(", ")))
            .arg(AnalyticsBins);
    if (!exec(db, text, binds, &q, error))
        return false;
    while (q.next()) {
        // No bin: the value is left out.
        if (q.value(1).isNull())
            continue;
        const int index = q.value(0).toInt();
        // Buckets from 1; the top of the range is bucket bins + 1, counted in the last bin.
        const int bin = std::min(q.value(1).toInt(), AnalyticsBins) - 1;
        if (index >= 0 && index < result->steps.size() && bin >= 0 && bin < AnalyticsBins)
            result->steps[index].bins[bin] += q.value(2).toLongLong();
    }
    makePareto(result);
    return true;
}

// Distinct digest, scheme, station and operator of the range's records, as rows of four texts.
void addChoice(LineChoices* choices, QSet<QString>* seen, const QString& digest, const QString& scheme,
               const QString& station, const QString& op) {
    const QString key = digest.isEmpty() ? scheme : digest;
    if (!key.isEmpty() && !seen->contains(QStringLiteral("k") + key)) {
        seen->insert(QStringLiteral("k") + key);
        choices->schemes << LineChoices::Scheme{key, scheme};
    }
    if (!station.isEmpty() && !choices->stations.contains(station))
        choices->stations << station;
    if (!op.isEmpty() && !choices->operators.contains(op))
        choices->operators << op;
}

void sortChoices(LineChoices* choices) {
    std::sort(choices->schemes.begin(), choices->schemes.end(),
              [](const LineChoices::Scheme& a, const LineChoices::Scheme& b) {
                  return std::tie(a.name, a.key) < std::tie(b.name, b.key);
              });
    choices->stations.sort();
    choices->operators.sort();
}

bool localChoices(const QString& path, const QString& begin, const QString& end, LineChoices* choices,
                  QString* error) {
    LocalResultFile file;
    if (!file.open(path, error))
        return false;
    const QByteArray text =
        QStringLiteral("SELECT DISTINCT %1, %2, %3, %4 FROM TestZeVO WHERE DateTimeStr >= ?1 "
                       "AND DateTimeStr <= ?2")
            .arg(file.column("TableDigest"), file.column("SchemeName"), file.column("Station"),
                 file.column("Operator"))
            .toUtf8();
    const QByteArray from = begin.toUtf8(), to = end.toUtf8();
    sqlite3_stmt* statement = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(file.db(), text.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
        QSet<QString> seen;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            addChoice(choices, &seen, qtext(columnText(statement, 0)), qtext(columnText(statement, 1)),
                      qtext(columnText(statement, 2)), qtext(columnText(statement, 3)));
        ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(file.db()));
    return ok;
}

QJsonValue jsonNumber(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject jsonYield(const YieldFigure& figure) {
    QJsonObject object{{QStringLiteral("units"), figure.units},
                       {QStringLiteral("passed"), figure.passed},
                       {QStringLiteral("yield"), jsonNumber(figure.yield())}};
    if (!figure.group.isEmpty())
        object.insert(QStringLiteral("group"), figure.group);
    return object;
}

QJsonArray jsonYields(const QVector<YieldFigure>& figures) {
    QJsonArray array;
    for (const YieldFigure& figure : figures)
        array << jsonYield(figure);
    return array;
}

} // namespace

bool LineAnalytics::Analyse(const LineSource& source, const AnalyticsFilter& filter, LineAnalysis* result,
                            QString* error) {
    if (!source.isShared())
        return AnalyseLocalFile(source.localFile, filter, result, error);
    SharedResultStore store(source.shared);
    if (store.Analyse(filter, result))
        return true;
    if (error)
        *error = store.lastError();
    return false;
}

bool LineAnalytics::ReadChoices(const LineSource& source, const QString& begin, const QString& end,
                                LineChoices* choices, QString* error) {
    *choices = LineChoices();
    bool ok = false;
    if (!source.isShared()) {
        ok = localChoices(source.localFile, begin, end, choices, error);
    } else {
        SharedResultStore store(source.shared);
        QVector<QStringList> rows;
        ok = store.SelectDistinct({QStringLiteral("tabledigest"), QStringLiteral("schemename"),
                                   QStringLiteral("station"), QStringLiteral("operator"),
                                   QStringLiteral("test_db_name")},
                                  begin, end, &rows);
        if (!ok && error)
            *error = store.lastError();
        QSet<QString> seen;
        for (const QStringList& row : std::as_const(rows)) {
            addChoice(choices, &seen, row.value(0), row.value(1), row.value(2), row.value(3));
            // The database names the query window lists narrow the figures too.
            addChoice(choices, &seen, row.value(4), row.value(4), QString(), QString());
        }
    }
    if (ok)
        sortChoices(choices);
    else
        *choices = LineChoices();
    return ok;
}

QByteArray LineAnalysisJson(const AnalyticsFilter& filter, const LineAnalysis& analysis) {
    QJsonArray steps;
    for (const StepFigures& s : analysis.steps) {
        QJsonArray bins;
        for (qint64 n : s.bins)
            bins << n;
        steps << QJsonObject{{QStringLiteral("step"), s.label()},
                             {QStringLiteral("item"), s.item},
                             {QStringLiteral("setVoltage"), s.setVoltage},
                             {QStringLiteral("setCurrent"), s.setCurrent},
                             {QStringLiteral("max"), s.maxText},
                             {QStringLiteral("min"), s.minText},
                             {QStringLiteral("count"), s.count},
                             {QStringLiteral("leftOut"), s.leftOut},
                             {QStringLiteral("failures"), s.failures},
                             {QStringLiteral("mean"), jsonNumber(s.mean)},
                             {QStringLiteral("sigma"), jsonNumber(s.sigma)},
                             {QStringLiteral("minimum"), jsonNumber(s.minimum)},
                             {QStringLiteral("maximum"), jsonNumber(s.maximum)},
                             {QStringLiteral("cp"), jsonNumber(s.cp)},
                             {QStringLiteral("cpk"), jsonNumber(s.cpk)},
                             {QStringLiteral("binLow"), s.binLow},
                             {QStringLiteral("binHigh"), s.binHigh},
                             {QStringLiteral("bins"), bins}};
    }
    QJsonArray pareto;
    for (const StepFailures& f : analysis.pareto)
        pareto << QJsonObject{{QStringLiteral("step"), f.label}, {QStringLiteral("failures"), f.failures}};
    const QJsonObject root{
        {QStringLiteral("begin"), filter.begin},
        {QStringLiteral("end"), filter.end},
        {QStringLiteral("scheme"), filter.scheme},
        {QStringLiteral("station"), filter.station},
        {QStringLiteral("operator"), filter.operatorName},
        {QStringLiteral("firstPass"), jsonYield(analysis.firstPass)},
        {QStringLiteral("finalYield"), jsonYield(analysis.finalYield)},
        {QStringLiteral("firstPassByDay"), jsonYields(analysis.firstPassByDay)},
        {QStringLiteral("firstPassByStation"), jsonYields(analysis.firstPassByStation)},
        {QStringLiteral("firstPassByOperator"), jsonYields(analysis.firstPassByOperator)},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("pareto"), pareto},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<double> ParseFigure(std::string_view text) {
    if (text.size() > size_t(LongestFigure))
        return std::nullopt;
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    size_t i = 0, digits = 0;
    while (i < body.size() && isDigit(body[i]))
        ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        const size_t exponent = i;
        while (i < body.size() && isDigit(body[i]))
            ++i;
        if (i == exponent || i - exponent > 2)
            return std::nullopt;
    }
    if (i != body.size())
        return std::nullopt;
    // from_chars takes no '+'.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ParseFigure(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return ParseFigure(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString FigureSql(const QString& column) {
    return QStringLiteral("CASE WHEN length(%1) <= %2 AND %1 ~ '%3' THEN CAST(%1 AS double precision) END")
        .arg(column)
        .arg(LongestFigure)
        .arg(NumberPattern);
}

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
    *result = LineAnalysis();
    LocalResultFile file;
    if (!file.open(path, error))
        return false;
    // The file is read through a memory map rather than a system call per page.
    sqlite3_exec(file.db(), "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    if (LocalScan(file).run(filter, result, error))
        return true;
    *result = LineAnalysis();
    return false;
}

bool LineAnalytics::AnalyseShared(QSqlDatabase db, const AnalyticsFilter& filter, LineAnalysis* result,
                                  QString* error) {
    *result = LineAnalysis();
    // The settings hold for this transaction only; it changes nothing.
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    const bool ok = analyseShared(db, filter, result, error);
    db.rollback();
    if (!ok)
        *result = LineAnalysis();
    return ok;
}

} // namespace qs
