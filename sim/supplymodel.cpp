/*
 * Simulates the supply's state and replies. execute routes each parsed command to query or set,
 * which match its short-form header against the commands the model knows; unknown commands and
 * unparsable values change nothing. Set points are clamped to the protection and device limits.
 * Time enters only through advance, which integrates charge, energy, output-on time and a
 * battery's state of charge; measured values are derived from the set points and the load or cell
 * each time they are asked for.
 */
#include "supplymodel.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace qs::sim {

namespace {

// Values that parse but are not finite are rejected, so no set point or battery field can become
// infinite or NaN.
std::optional<double> parseReal(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<bool> parseBool(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("1") || t == QLatin1String("ON"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("OFF"))
        return false;
    return std::nullopt;
}

bool isValidArea(int area) {
    return area == 1 || area == 2 || area == 4 || area == 8;
}

// The battery's current changes as it charges: integrate in steps no longer than this.
constexpr double MaxStepSeconds = 0.001;

} // namespace

// m_prot starts at vmax, with volt clamped under it and curr under imax; an area other than 1, 2,
// 4 or 8 skips setArea, leaving m_area and m_selected at 0 and no LIST files.
SupplyModel::SupplyModel(const Config& config)
    : m_idn(config.idn), m_volt(config.volt), m_curr(config.curr), m_output(config.output),
      m_vmax(config.vmax), m_prot(config.vmax), m_imax(config.imax), m_load(config.load), m_dvm(config.dvm),
      m_noise(config.noise), m_battery(config.battery) {
    m_volt = std::clamp(m_volt, 0.0, m_prot);
    m_curr = std::clamp(m_curr, 0.0, m_imax);
    if (isValidArea(config.area))
        setArea(config.area);
}

QString SupplyModel::formatNumber(double value) {
    return QString::asprintf("%.4f", value);
}

std::optional<SupplyModel::Answer> SupplyModel::execute(const ScpiCommand& cmd) {
    const QString header = cmd.header();
    if (cmd.query)
        return query(header, cmd.args);
    set(header, cmd.args);
    return std::nullopt;
}

std::optional<SupplyModel::Battery> SupplyModel::parseBattery(const QStringList& values) {
    if (values.size() != 5)
        return std::nullopt;
    double v[5];
    for (int i = 0; i < 5; ++i) {
        const auto value = parseReal(values.at(i));
        if (!value)
            return std::nullopt;
        v[i] = *value;
    }
    const Battery battery{v[0], v[1], v[2], v[3], v[4]};
    // ocvEmpty may be 0 but not negative, and ocvFull equal to ocvEmpty gives a cell whose voltage
    // ignores its charge.
    if (battery.capacityAh <= 0 || battery.rint <= 0 || battery.ocvEmpty < 0 ||
        battery.ocvFull < battery.ocvEmpty || battery.soc < 0 || battery.soc > 1)
        return std::nullopt;
    return battery;
}

double SupplyModel::openCircuitVoltage() const {
    const Battery& b = *m_battery;
    // With the defaults 3.0 and 4.2 V at soc 0.5 this gives 3.6 V.
    return b.ocvEmpty + (b.ocvFull - b.ocvEmpty) * std::clamp(b.soc, 0.0, 1.0);
}

void SupplyModel::advance(double seconds) {
    double dt = seconds - m_time;
    // A time not later than the last is ignored, so the integral never runs backwards.
    if (dt <= 0)
        return;
    // Time moves on with the output off too, so an off period is never integrated once it comes
    // back on.
    m_time = seconds;
    if (!m_output)
        return;
    // Only a cell's current depends on its charge; without one the output is constant and one step
    // is exact. Example: 0.25 s with a battery gives 250 steps of 1 ms.
    const int steps = m_battery ? int(std::ceil(dt / MaxStepSeconds)) : 1;
    for (int i = 0; i < steps; ++i)
        integrate(dt / steps);
}

void SupplyModel::integrate(double dt) {
    // Midpoint rule: the battery's current falls as it charges.
    double current = measuredCurrent();
    double voltage = measuredVoltage();
    if (m_battery) {
        const double soc = m_battery->soc;
        m_battery->soc = std::min(1.0, soc + current * dt / 2 / 3600.0 / m_battery->capacityAh);
        current = measuredCurrent();
        voltage = measuredVoltage();
        m_battery->soc = std::min(1.0, soc + current * dt / 3600.0 / m_battery->capacityAh);
    }
    // Accumulated from the noiseless values, converted from seconds to Ah and Wh.
    m_ah += current * dt / 3600.0;
    m_wh += voltage * current * dt / 3600.0;
    m_onSeconds += dt;
}

void SupplyModel::resetIntegral() {
    m_ah = 0.0;
    m_wh = 0.0;
    m_onSeconds = 0.0;
}

double SupplyModel::measuredVoltage() const {
    // OCV plus the drop over rint: 3.6 V with 2 A through 0.1 ohm reads 3.8 V; with the output off
    // the current is 0, so this is just the OCV.
    if (m_battery) // the cell stays across the terminals with the output off
        return openCircuitVoltage() + measuredCurrent() * m_battery->rint;
    if (!m_output)
        return 0.0;
    // Constant voltage while the load draws no more than the limit: 5 V into 10 ohm is 0.5 A,
    // under 2 A, so 5 V; into 1 ohm it would be 5 A, so 2 A flows at 2 V. A load of 0 or below
    // reads 0 V.
    if (m_load > 0.0 && m_volt / m_load <= m_curr)
        return m_volt; // constant voltage
    return m_curr * std::max(m_load, 0.0);
}

double SupplyModel::measuredCurrent() const {
    if (!m_output)
        return 0.0;
    // The cell draws (V - OCV)/rint, clamped from 0 to the limit: 4.0 V against 3.6 V through 0.1
    // ohm wants 4 A and gets 2 A.
    if (m_battery)
        return std::clamp((m_volt - openCircuitVoltage()) / m_battery->rint, 0.0, m_curr);
    if (m_load > 0.0 && m_volt / m_load <= m_curr)
        return m_volt / m_load;
    return m_curr; // constant current
}

double SupplyModel::withNoise(double value) const {
    if (m_noise <= 0.0)
        return value;
    // Uniform offset from -noise up to just under +noise.
    const double offset = (QRandomGenerator::global()->generateDouble() * 2.0 - 1.0) * m_noise;
    // A reading never goes below zero, so replies keep one format.
    return std::max(0.0, value + offset);
}

std::optional<SupplyModel::Answer> SupplyModel::query(const QString& header, const QString& args) {
    const QString arg = args.toUpper();
    auto text = [](const QString& t) { return Answer{Answer::Text, t, 0.0}; };
    auto measurement = [this](double v) {
        const double value = withNoise(v);
        return Answer{Answer::Measurement, formatNumber(value), value};
    };

    if (header == QLatin1String("*IDN"))
        return Answer{Answer::Identification, m_idn, 0.0};
    if (header == QLatin1String("OUTP"))
        return text(m_output ? QStringLiteral("1") : QStringLiteral("0"));
    if (header == QLatin1String("SYST:SENS"))
        return text(m_sense ? QStringLiteral("1") : QStringLiteral("0"));
    if (header == QLatin1String("VOLT:PROT"))
        return text(formatNumber(m_prot));
    // MAX gives the protection limit for VOLT but imax for CURR; any other argument gets no reply.
    if (header == QLatin1String("VOLT") || header == QLatin1String("CURR")) {
        const bool volt = header == QLatin1String("VOLT");
        if (arg.isEmpty())
            return text(formatNumber(volt ? m_volt : m_curr));
        if (arg == QLatin1String("MAX") || arg == QLatin1String("MAXIMUM"))
            return text(formatNumber(volt ? m_prot : m_imax));
        if (arg == QLatin1String("MIN") || arg == QLatin1String("MINIMUM"))
            return text(formatNumber(0.0));
        return std::nullopt;
    }
    if (header == QLatin1String("MEAS:VOLT"))
        return measurement(measuredVoltage());
    if (header == QLatin1String("MEAS:CURR"))
        return measurement(measuredCurrent());
    if (header == QLatin1String("MEAS:DVM"))
        return measurement(m_battery ? measuredVoltage() : m_dvm); // a cell measured at its terminals
    if (header == QLatin1String("LIST:AREA"))
        return text(QString::number(m_area));
    return std::nullopt;
}

void SupplyModel::set(const QString& header, const QString& args) {
    if (header == QLatin1String("SYST:REM")) {
        m_remote = true;
    } else if (header == QLatin1String("SYST:LOC")) {
        m_remote = false;
    } else if (header == QLatin1String("OUTP")) {
        if (const auto on = parseBool(args))
            m_output = *on;
    } else if (header == QLatin1String("SYST:SENS")) {
        if (const auto on = parseBool(args))
            m_sense = *on;
    } else if (header == QLatin1String("VOLT")) {
        if (const auto v = parseReal(args))
            m_volt = std::clamp(*v, 0.0, m_prot);
    } else if (header == QLatin1String("CURR")) {
        if (const auto c = parseReal(args))
            m_curr = std::clamp(*c, 0.0, m_imax);
    } else if (header == QLatin1String("VOLT:PROT")) {
        // Lowering the protection pulls the set voltage down with it; raising it later doesn't
        // restore the old value.
        if (const auto v = parseReal(args)) {
            m_prot = std::clamp(*v, 0.0, m_vmax);
            m_volt = std::min(m_volt, m_prot);
        }
    } else if (header == QLatin1String("LIST:AREA")) {
        if (const auto n = parseInt(args); n && isValidArea(*n))
            setArea(*n);
    } else if (header == QLatin1String("LIST:RCL")) {
        // Files are numbered from 1; an index outside the current area leaves the selection
        // unchanged.
        if (const auto n = parseInt(args); n && *n >= 1 && *n <= m_files.size())
            m_selected = *n;
    } else if (m_selected < 1) {
        return; // the LIST commands below need a selected file
    } else if (header == QLatin1String("LIST:MODE")) {
        const QString mode = args.trimmed().toUpper();
        if (mode == QLatin1String("STEP") || mode == QLatin1String("CONT") || mode == QLatin1String("LOOP"))
            m_files[m_selected - 1].mode = mode;
    } else if (header == QLatin1String("LIST:COUN")) {
        ListFile& file = m_files[m_selected - 1];
        if (const auto c = parseInt(args); c && *c >= 1 && *c <= file.steps.size())
            file.count = *c;
    } else if (header == QLatin1String("LIST:VOLT") || header == QLatin1String("LIST:CURR") ||
               header == QLatin1String("LIST:WIDT")) {
        double value = 0.0;
        ListStep* step = stepArg(args, &value);
        if (!step)
            return;
        // Step values are checked against vmax and imax, not the protection limit; widths must be
        // whole numbers from 1 to 1e9. Out-of-range values leave the step unchanged.
        if (header == QLatin1String("LIST:VOLT") && value >= 0.0 && value <= m_vmax)
            step->volt = value;
        else if (header == QLatin1String("LIST:CURR") && value >= 0.0 && value <= m_imax)
            step->curr = value;
        else if (header == QLatin1String("LIST:WIDT") && value >= 1.0 && value <= 1e9 &&
                 value == std::floor(value))
            step->width = static_cast<int>(value);
    }
}

SupplyModel::ListStep* SupplyModel::stepArg(const QString& args, double* value) {
    // Args are "STEP,VALUE" with a 1-based step: "3,1.5" gives steps[2] and value 1.5; *value is
    // written only when a step is returned.
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() != 2)
        return nullptr;
    const auto n = parseInt(parts[0]);
    const auto v = parseReal(parts[1]);
    ListFile& file = m_files[m_selected - 1];
    if (!n || !v || *n < 1 || *n > file.steps.size())
        return nullptr;
    *value = *v;
    return &file.steps[*n - 1];
}

void SupplyModel::setArea(int area) {
    m_area = area;
    // Every file is replaced, so changing the area erases all LIST contents; the 200 steps are
    // shared, e.g. area 4 gives four files of 50 steps, each in CONT mode with count 0.
    m_files = QVector<ListFile>(area);
    for (ListFile& file : m_files)
        file.steps.resize(ListMemorySteps / area);
    m_selected = 1;
}

QJsonObject SupplyModel::toJson() const {
    QJsonArray files;
    for (const ListFile& file : m_files) {
        QJsonArray steps;
        for (const ListStep& step : file.steps)
            steps.append(QJsonArray{step.volt, step.curr, step.width});
        files.append(QJsonObject{{"mode", file.mode}, {"count", file.count}, {"steps", steps}});
    }
    return QJsonObject{
        {"volt", m_volt},
        {"curr", m_curr},
        {"output", m_output ? 1 : 0},
        {"sense", m_sense ? 1 : 0},
        {"remote", m_remote ? 1 : 0},
        {"prot", m_prot},
        {"vmax", m_vmax},
        {"imax", m_imax},
        {"load", m_load},
        {"dvm", m_dvm},
        {"meas_volt", measuredVoltage()},
        {"meas_curr", measuredCurrent()},
        {"ah", m_ah},
        {"wh", m_wh},
        {"on_s", m_onSeconds},
        {"soc", m_battery ? QJsonValue(m_battery->soc) : QJsonValue()},
        {"area", m_area},
        {"selected", m_selected},
        {"files", files},
    };
}

} // namespace qs::sim
