#pragma once

// Yields and step figures of a line over a date range, for the local result files and the shared
// store. The server (or SQLite) does the counting: only the figures come back, never the records.

#include "settings/ResultStoreSettings.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringList>
#include <QString>
#include <QVector>

#include <optional>
#include <string_view>

namespace qs {

// Which records count. Empty fields do not filter.
struct AnalyticsFilter {
    QString begin, end; // "yyyy-MM-dd hh:mm:ss", both included (text comparison)
    QString scheme;     // the table digest, the scheme name or (shared store) the database name
    QString station;
    QString operatorName;
};

// Units (serial numbers; a run without one is a unit of its own) and how many of them passed.
struct YieldFigure {
    QString group; // the day "yyyy-MM-dd", the station or the operator; empty for a total
    qint64 units = 0;
    qint64 passed = 0;
    // Absent with no units.
    std::optional<double> yield() const;
};

constexpr int AnalyticsBins = 20;

// One step of the scheme: its item, set point and window, and what its records measured.
struct StepFigures {
    QString item, setVoltage, setCurrent, maxText, minText;
    qint64 count = 0;    // records with a numeric actual value
    qint64 leftOut = 0;  // records whose actual value is empty or not a number
    qint64 failures = 0; // records that failed, or whose value is left out; every attempt counts
    std::optional<double> mean, sigma, minimum, maximum, cp, cpk;
    // AnalyticsBins bins from binLow to binHigh (the data and the window together).
    double binLow = 0, binHigh = 0;
    QVector<qint64> bins;
    QString label() const;
};

struct StepFailures {
    QString label;
    qint64 failures = 0;
};

struct LineAnalysis {
    QVector<YieldFigure> firstPassByDay, firstPassByStation, firstPassByOperator;
    YieldFigure firstPass, finalYield;
    QVector<StepFigures> steps;   // by item, set point and window
    QVector<StepFailures> pareto; // most failures first
};

// The number a record's text holds (a plain decimal or exponent number, blanks around it), C
// locale; absent for anything else.
std::optional<double> ParseFigure(std::string_view text);
std::optional<double> ParseFigure(const QString& text);
// The same rule in PostgreSQL: the number a text column holds, NULL for anything else.
QString FigureSql(const QString& column);

// "—" for an absent figure, else the number with `decimals` decimals (C locale).
QString FigureText(const std::optional<double>& value, int decimals = 4);

// Where the figures come from: one local result file, or the shared store. Each analysis opens a
// connection of its own, so it may run on any thread.
struct LineSource {
    QString localFile; // the result file's path; empty: the shared store
    ResultStoreSettings shared;
    bool isShared() const { return localFile.isEmpty(); }
};

// What a filter may pick among the records present: the schemes (each a digest, or a scheme name
// where older records have no digest, with its scheme name), the stations and the operators.
struct LineChoices {
    struct Scheme {
        QString key, name;
    };
    QVector<Scheme> schemes;
    QStringList stations, operators;
};

class LineAnalytics {
public:
    // The local result file at `path` (read only; a file of an older layout reads its missing
    // columns as empty).
    static bool AnalyseLocalFile(const QString& path, const AnalyticsFilter& filter, LineAnalysis* result,
                                 QString* error = nullptr);
    // An open connection to the shared store (table qs500_results).
    static bool AnalyseShared(QSqlDatabase db, const AnalyticsFilter& filter, LineAnalysis* result,
                              QString* error = nullptr);
    // Either, opening its own connection.
    static bool Analyse(const LineSource& source, const AnalyticsFilter& filter, LineAnalysis* result,
                        QString* error = nullptr);
    static bool ReadChoices(const LineSource& source, const QString& begin, const QString& end,
                            LineChoices* choices, QString* error = nullptr);
};

// The figures as a JSON document: the filter, the yields, the steps and the failing steps.
QByteArray LineAnalysisJson(const AnalyticsFilter& filter, const LineAnalysis& analysis);

} // namespace qs
