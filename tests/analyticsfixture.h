#pragma once

// The runs both line-analytics tests store, locally and on the server, and what must come out:
// the yields by hand, the step figures from Debian's python3 and its statistics module.

#include "results/LineAnalytics.h"
#include "results/ResultDatabase.h"

#include <QProcess>
#include <QStringList>
#include <QTest>

#include <cmath>

namespace qs::analytics {

struct FixtureRun {
    QString station;
    QVector<TestRecord> records;
};

inline TestRecord step(const QString& time, const QString& serial, const QString& op, const QString& station,
                       const QString& item, const QString& set, const QString& value, const QString& high,
                       const QString& low, const QString& pass,
                       const QString& digest = QStringLiteral("D1")) {
    TestRecord r{time, set, QStringLiteral("1.0000"), item, value, high, low, QStringLiteral("0.500"), pass};
    r.SerialNo = serial;
    r.Operator = op;
    r.Station = station;
    r.SchemeName = QStringLiteral("Board");
    r.TableDigest = digest;
    return r;
}

// The texts a value may hold, and the number each is taken for (none: left out). Lengths and
// exponents are capped so the server's cast never fails: a text past them is left out even where
// a double could hold it.
struct NumberText {
    QString text;
    double value;
    bool number;
};

inline QVector<NumberText> numberTexts() {
    const QString longest = QStringLiteral("1") + QString(199, QLatin1Char('0'));
    return {{"5", 5, true},
            {" -5.25 ", -5.25, true},
            {"+.5", 0.5, true},
            {"5.", 5, true},
            {"1e-3", 0.001, true},
            {"2.5E+2", 250, true},
            {"1e-99", 1e-99, true},
            {longest, 1e199, true},
            {longest + QLatin1Char('0'), 0, false},
            {QString(400, QLatin1Char('9')), 0, false},
            {QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QLatin1Char('1'), 0, false},
            {"", 0, false},
            {".", 0, false},
            {"5,25", 0, false},
            {"1e", 0, false},
            {"--5", 0, false},
            {"abc", 0, false},
            {"5 5", 0, false},
            {"nan", 0, false},
            {"0x10", 0, false},
            {"1e999", 0, false}};
}

// SN1 passes at once; SN2 fails on day 1 and passes its retest on day 2; SN3 has an empty and a
// garbled value; SN4 passes. One run of another scheme and one outside the range do not count.
inline QVector<FixtureRun> fixtureRuns() {
    const QString v = QStringLiteral("V"), c = QStringLiteral("C");
    const QString hi1 = QStringLiteral("5.1000"), lo1 = QStringLiteral("4.9000");
    const QString hi2 = QStringLiteral("3.4000"), lo2 = QStringLiteral("3.2000");
    const QString s1 = QStringLiteral("5.0000"), s2 = QStringLiteral("3.3000");
    const QString pass = QStringLiteral("Pass"), fail = QStringLiteral("Fail");
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    const QString alice = QStringLiteral("alice"), bob = QStringLiteral("bob");
    auto run = [&](const QString& time, const QString& sn, const QString& op, const QString& st,
                   const QString& x1, const QString& p1, const QString& x2, const QString& p2) {
        return FixtureRun{st,
                          {step(time, sn, op, st, v, s1, x1, hi1, lo1, p1),
                           step(time, sn, op, st, v, s2, x2, hi2, lo2, p2)}};
    };
    QVector<FixtureRun> runs{
        run(QStringLiteral("2026-03-01 08:00:00"), QStringLiteral("SN1"), alice, a, QStringLiteral("5.00"),
            pass, QStringLiteral("3.302"), pass),
        run(QStringLiteral("2026-03-01 09:00:00"), QStringLiteral("SN2"), bob, a, QStringLiteral("5.20"),
            fail, QStringLiteral("3.313"), pass),
        run(QStringLiteral("2026-03-02 08:00:00"), QStringLiteral("SN2"), bob, b, QStringLiteral("5.01"),
            pass, QStringLiteral("3.287"), pass),
        run(QStringLiteral("2026-03-02 09:00:00"), QStringLiteral("SN3"), alice, b, QString(""), pass,
            QStringLiteral("abc"), fail),
        run(QStringLiteral("2026-03-02 10:00:00"), QStringLiteral("SN4"), alice, b, QStringLiteral("4.95"),
            pass, QStringLiteral("3.355"), pass),
        // Outside the range.
        run(QStringLiteral("2026-03-05 08:00:00"), QStringLiteral("SN9"), alice, a, QStringLiteral("9"), fail,
            QStringLiteral("9"), fail),
    };
    // A window of no width: no Cp or Cpk; a single value: no sigma.
    runs[0].records << step(QStringLiteral("2026-03-01 08:00:00"), QStringLiteral("SN1"), alice, a, c,
                            QStringLiteral("1.0000"), QStringLiteral("1.0"), QStringLiteral("1.0000"),
                            QStringLiteral("1.0000"), pass);
    runs << FixtureRun{a,
                       {step(QStringLiteral("2026-03-01 11:00:00"), QStringLiteral("SN7"), alice, a, v, s1,
                             QStringLiteral("7"), hi1, lo1, fail, QStringLiteral("D2"))}};
    return runs;
}

// The records of `scheme` from the start of day `first` to the end of day `last`.
inline AnalyticsFilter daysFilter(const QString& first, const QString& last, const QString& scheme) {
    AnalyticsFilter filter;
    filter.begin = first + QStringLiteral(" 00:00:00");
    filter.end = last + QStringLiteral(" 23:59:59");
    filter.scheme = scheme;
    return filter;
}

inline AnalyticsFilter fixtureFilter() {
    return daysFilter(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"), QStringLiteral("D1"));
}

// mean, stdev, Cp, Cpk of `values` against the window by python3's statistics module.
inline QVector<double> pythonFigures(const QStringList& values, double high, double low) {
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-c"), QStringLiteral("import statistics,sys\n"
                                                         "h,l=float(sys.argv[1]),float(sys.argv[2])\n"
                                                         "v=[float(a) for a in sys.argv[3:]]\n"
                                                         "m=statistics.mean(v); s=statistics.stdev(v)\n"
                                                         "print(repr(m), repr(s), repr((h-l)/(6*s)), "
                                                         "repr(min(h-m,m-l)/(3*s)))")} +
            QStringList{QString::number(high, 'g', 17), QString::number(low, 'g', 17)} + values);
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    QVector<double> figures;
    for (const QString& text : QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' ')))
        figures << text.trimmed().toDouble();
    return figures;
}

inline void verifyFixtureAnalysis(const LineAnalysis& result) {
    auto yields = [](const QVector<YieldFigure>& figures) {
        QStringList texts;
        for (const YieldFigure& f : figures)
            texts << QStringLiteral("%1:%2/%3").arg(f.group).arg(f.passed).arg(f.units);
        return texts.join(QLatin1Char(' '));
    };
    QCOMPARE(yields(result.firstPassByDay), QStringLiteral("2026-03-01:1/2 2026-03-02:1/2"));
    QCOMPARE(yields(result.firstPassByStation), QStringLiteral("A:1/2 B:1/2"));
    QCOMPARE(yields(result.firstPassByOperator), QStringLiteral("alice:2/3 bob:0/1"));
    QCOMPARE(yields({result.firstPass, result.finalYield}), QStringLiteral(":2/4 :3/4"));
    QCOMPARE(*result.firstPass.yield(), 0.5);

    QCOMPARE(result.steps.size(), 3);
    // Ordered by item: the current step first.
    const StepFigures& flat = result.steps[0];
    QCOMPARE(flat.item, QStringLiteral("C"));
    QCOMPARE(flat.count, 1);
    QVERIFY(!flat.sigma && !flat.cp && !flat.cpk);
    QCOMPARE(FigureText(flat.cp), QStringLiteral("—"));
    QCOMPARE(*flat.mean, 1.0);

    struct Expected {
        QString set;
        QStringList values;
        double high, low;
        QVector<int> filledBins;
    };
    const Expected expected[] = {
        {QStringLiteral("3.3000"),
         {QStringLiteral("3.302"), QStringLiteral("3.313"), QStringLiteral("3.287"), QStringLiteral("3.355")},
         3.4,
         3.2,
         // 3.2 .. 3.4 in steps of 0.01
         {8, 10, 11, 15}},
        {QStringLiteral("5.0000"),
         {QStringLiteral("5.00"), QStringLiteral("5.20"), QStringLiteral("5.01"), QStringLiteral("4.95")},
         5.1,
         4.9,
         // 4.9 .. 5.2 in steps of 0.015
         {3, 6, 7, 19}},
    };
    for (int i = 0; i < 2; ++i) {
        const StepFigures& s = result.steps[1 + i];
        const Expected& e = expected[i];
        QCOMPARE(s.setVoltage, e.set);
        QCOMPARE(s.count, 4);
        QCOMPARE(s.leftOut, 1);
        const QVector<double> py = pythonFigures(e.values, e.high, e.low);
        QCOMPARE(py.size(), 4);
        QVERIFY(s.mean && s.sigma && s.cp && s.cpk);
        QVERIFY2(std::abs(*s.mean - py[0]) < 1e-9, qPrintable(QString::number(*s.mean - py[0])));
        QVERIFY2(std::abs(*s.sigma - py[1]) < 1e-9, qPrintable(QString::number(*s.sigma - py[1])));
        QVERIFY(std::abs(*s.cp - py[2]) < 1e-9);
        QVERIFY(std::abs(*s.cpk - py[3]) < 1e-9);
        double lowest = 1e9, highest = -1e9;
        for (const QString& x : e.values) {
            lowest = std::min(lowest, x.toDouble());
            highest = std::max(highest, x.toDouble());
        }
        QCOMPARE(*s.minimum, lowest);
        QCOMPARE(*s.maximum, highest);
        QCOMPARE(s.binLow, std::min(lowest, e.low));
        QCOMPARE(s.binHigh, std::max(highest, e.high));
        QVector<qint64> bins(AnalyticsBins, 0);
        for (int b : e.filledBins)
            ++bins[b];
        QCOMPARE(s.bins, bins);
    }

    // The 5 V step failed twice (a fail, an empty value), the 3.3 V step once (garbled).
    QCOMPARE(result.pareto.size(), 2);
    QVERIFY(result.pareto[0].label.contains(QStringLiteral("5.0000")));
    QCOMPARE(result.pareto[0].failures, 2);
    QVERIFY(result.pareto[1].label.contains(QStringLiteral("3.3000")));
    QCOMPARE(result.pareto[1].failures, 1);
}

// Retried steps (digest R1): SN5 fails its first attempt and passes the retry; SN6 fails both;
// SN7's single step is tried twice, each attempt stamped with its own time; SN8 is from before
// retries, its two records of one step both count.
inline QVector<FixtureRun> retryRuns() {
    const QString v = QStringLiteral("V"), hi = QStringLiteral("5.1000"), lo = QStringLiteral("4.9000");
    const QString a = QStringLiteral("5.0000"), b = QStringLiteral("3.3000");
    const QString pass = QStringLiteral("Pass"), fail = QStringLiteral("Fail"), st = QStringLiteral("A");
    auto rec = [&](const QString& time, const QString& sn, const QString& set, const QString& value,
                   const QString& verdict, const QString& attempt) {
        TestRecord r = step(time, sn, QStringLiteral("alice"), st, v, set, value, set == a ? hi : QStringLiteral("3.4000"),
                            set == a ? lo : QStringLiteral("3.2000"), verdict, QStringLiteral("R1"));
        r.Attempt = attempt;
        return r;
    };
    const QString t5 = QStringLiteral("2026-04-01 08:00:00"), t6 = QStringLiteral("2026-04-01 08:10:00"),
                  t8 = QStringLiteral("2026-04-01 08:30:00");
    return {
        {st,
         {rec(t5, QStringLiteral("SN5"), a, QStringLiteral("5.2"), fail, QStringLiteral("1")),
          rec(t5, QStringLiteral("SN5"), a, QStringLiteral("5.0"), pass, QStringLiteral("2")),
          rec(t5, QStringLiteral("SN5"), b, QStringLiteral("3.3"), pass, QStringLiteral("1"))}},
        {st,
         {rec(t6, QStringLiteral("SN6"), a, QStringLiteral("5.3"), fail, QStringLiteral("1")),
          rec(t6, QStringLiteral("SN6"), a, QStringLiteral("5.25"), fail, QStringLiteral("2")),
          rec(t6, QStringLiteral("SN6"), b, QStringLiteral("3.31"), pass, QStringLiteral("1"))}},
        {st,
         {rec(QStringLiteral("2026-04-01 08:20:00"), QStringLiteral("SN7"), a, QStringLiteral("5.15"), fail,
              QStringLiteral("1")),
          rec(QStringLiteral("2026-04-01 08:20:05"), QStringLiteral("SN7"), a, QStringLiteral("5.05"), pass,
              QStringLiteral("2"))}},
        {st,
         {rec(t8, QStringLiteral("SN8"), a, QStringLiteral("5.3"), fail, QString()),
          rec(t8, QStringLiteral("SN8"), a, QStringLiteral("5.0"), pass, QString())}},
    };
}

inline AnalyticsFilter retryFilter() {
    return daysFilter(QStringLiteral("2026-04-01"), QStringLiteral("2026-04-01"), QStringLiteral("R1"));
}

// A step passes on its last attempt: SN5 and SN7 pass their first run; every attempt is a
// measurement and every failed attempt a failure of its step.
inline void verifyRetryAnalysis(const LineAnalysis& result) {
    QCOMPARE(result.firstPass.units, 4);
    QCOMPARE(result.firstPass.passed, 2);
    QCOMPARE(result.finalYield.passed, 2);
    QCOMPARE(result.firstPassByDay.size(), 1);
    QCOMPARE(result.firstPassByDay[0].units, 4);
    QCOMPARE(result.steps.size(), 2);
    const StepFigures& retried = result.steps[1];
    QCOMPARE(retried.setVoltage, QStringLiteral("5.0000"));
    const QStringList values{QStringLiteral("5.2"),  QStringLiteral("5.0"),  QStringLiteral("5.3"),
                             QStringLiteral("5.25"), QStringLiteral("5.15"), QStringLiteral("5.05"),
                             QStringLiteral("5.3"),  QStringLiteral("5.0")};
    QCOMPARE(retried.count, values.size());
    QCOMPARE(retried.failures, 5);
    const QVector<double> py = pythonFigures(values, 5.1, 4.9);
    QCOMPARE(py.size(), 4);
    QVERIFY(std::abs(*retried.mean - py[0]) < 1e-9);
    QVERIFY(std::abs(*retried.sigma - py[1]) < 1e-9);
    QVERIFY(std::abs(*retried.cpk - py[3]) < 1e-9);
    QCOMPARE(result.steps[0].failures, 0);
    QCOMPARE(result.pareto.size(), 1);
    QCOMPARE(result.pareto[0].failures, 5);
}

} // namespace qs::analytics
