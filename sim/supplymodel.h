#pragma once

#include "scpiparser.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace qs::sim {

// The device behind the line: set points, output, limits, a resistive load or a battery, the
// DVM input and the LIST memory. Knows nothing about line faults; time only as the server
// advances it, for the battery's charge and the exact integral the program's counters are
// checked against.
class SupplyModel {
public:
    // A cell in place of the resistor: open-circuit voltage linear in the state of charge, an
    // internal resistance and a capacity. The supply only sources: it never draws from the cell.
    struct Battery {
        double capacityAh = 1.0;
        double rint = 0.1;
        double ocvEmpty = 3.0;
        double ocvFull = 4.2;
        double soc = 0.5; // 0..1
    };
    // "CAP,RINT,OCVEMPTY,OCVFULL,SOC"; nothing when a value is missing or out of range.
    static std::optional<Battery> parseBattery(const QStringList& values);

    struct Config {
        QString idn = QStringLiteral("ZARNEX,QS501,SN000001,V1.20");
        double volt = 5.0;
        double curr = 2.0;
        bool output = true;
        double vmax = 31.0;
        double imax = 5.1;
        int area = 1;
        double load = 10.0;
        double dvm = 1.2345;
        double noise = 0.0;
        std::optional<Battery> battery;
    };

    struct Answer {
        enum Kind { Text, Identification, Measurement };
        Kind kind = Text;
        QString text;
        double value = 0.0; // measurements only, for the fault formats
    };

    struct ListStep {
        double volt = 0.0;
        double curr = 0.0;
        int width = 0;
    };
    struct ListFile {
        QString mode = QStringLiteral("CONT");
        int count = 0;
        QVector<ListStep> steps;
    };

    static constexpr int ListMemorySteps = 200;

    explicit SupplyModel(const Config& config);

    // Applies one command; queries give their reply text, settings and unknown commands nothing.
    std::optional<Answer> execute(const ScpiCommand& cmd);

    void setLoad(double ohms) { m_load = ohms; }
    void setDvm(double volts) { m_dvm = volts; }
    void setNoise(double amplitude) { m_noise = amplitude; }
    void setBattery(const std::optional<Battery>& battery) { m_battery = battery; }

    // Moves the model's time on to `seconds` (monotonic): the battery charges and the exact
    // charge, energy and output-on time grow with the true, noiseless output.
    void advance(double seconds);
    void resetIntegral();

    double measuredVoltage() const;
    double measuredCurrent() const;
    const QVector<ListFile>& files() const { return m_files; }

    QJsonObject toJson() const;

    static QString formatNumber(double value);

private:
    std::optional<Answer> query(const QString& header, const QString& args);
    void set(const QString& header, const QString& args);
    void setArea(int area);
    ListStep* stepArg(const QString& args, double* value);
    double withNoise(double value) const;
    double openCircuitVoltage() const;
    void integrate(double dt);

    QString m_idn;
    double m_volt;
    double m_curr;
    bool m_output;
    bool m_sense = false;
    bool m_remote = false;
    double m_vmax;
    double m_prot;
    double m_imax;
    double m_load;
    double m_dvm;
    double m_noise;
    std::optional<Battery> m_battery;
    double m_time = 0.0;
    double m_ah = 0.0;
    double m_wh = 0.0;
    double m_onSeconds = 0.0;
    int m_area = 0;
    int m_selected = 0;
    QVector<ListFile> m_files;
};

} // namespace qs::sim
