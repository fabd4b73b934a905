/*
 * Maps the eight trip rules to and from the TripRules section of an IniFile, and to text. Read
 * parses each numbered rule through readRule, which reads every key as raw text and rejects the
 * whole rule if any value is malformed, leaving that slot at its default. Write stores the same
 * five keys for each rule. One table of quantity words and units is behind the word, unit and
 * parse functions. NumberText and NumberFromText keep thresholds independent of the locale.
 */
#include "settings/TripRules.h"

#include "settings/IniFile.h"

#include <cmath>

namespace qs {

namespace {

// One row of the lookup table: the enum value, its word in settings and scripts, and its unit.
struct QuantityName {
    TripQuantity quantity;
    const char* word;
    const char* unit;
};

// Each lookup scans the whole array and returns the first match; V and DVM share the unit "V", and
// TIME and SILENCE share "s".
constexpr QuantityName QuantityNames[] = {
    {TripQuantity::Voltage, "V", "V"},       {TripQuantity::Current, "I", "A"},
    {TripQuantity::Power, "P", "W"},         {TripQuantity::Dvm, "DVM", "V"},
    {TripQuantity::AmpereHours, "AH", "Ah"}, {TripQuantity::WattHours, "WH", "Wh"},
    {TripQuantity::OnTime, "TIME", "s"},     {TripQuantity::Silence, "SILENCE", "s"},
};

// Builds a per-rule key: number 3 and "HoldMs" give "Rule3HoldMs".
QString key(int number, const char* name) {
    return QStringLiteral("Rule%1%2").arg(number).arg(QLatin1String(name));
}

// One rule as stored; nothing when any of its values is broken.
std::optional<TripRule> readRule(const IniFile& ini, const QString& section, int number) {
    TripRule rule;
    // A missing Enabled key reads as "0"; anything other than exactly "0" or "1" after trimming,
    // such as "yes" or "2", rejects the rule.
    const QString enabled = ini.readRawString(section, key(number, "Enabled"), QStringLiteral("0")).trimmed();
    if (enabled != QLatin1String("0") && enabled != QLatin1String("1"))
        return std::nullopt;
    rule.Enabled = enabled == QLatin1String("1");
    // The defaults for missing keys match TripRule's own (I, Above, 0, 0 ms), so an absent rule
    // reads the same as a rejected one.
    const QString quantity = ini.readRawString(section, key(number, "Quantity"), QStringLiteral("I"));
    const QString direction = ini.readRawString(section, key(number, "Direction"), QStringLiteral("Above"));
    const auto q = TripRules::QuantityFromWord(quantity);
    const auto d = TripRules::DirectionFromWord(direction);
    const auto threshold =
        TripRules::NumberFromText(ini.readRawString(section, key(number, "Threshold"), QStringLiteral("0")));
    bool holdOk = false;
    // toInt refuses fractions and trailing text: "100.5" and "100 ms" both leave holdOk false.
    const int hold =
        ini.readRawString(section, key(number, "HoldMs"), QStringLiteral("0")).trimmed().toInt(&holdOk);
    // Every value is read before this single check, so one bad value drops the whole rule; a
    // HoldMs of 86400001 is over MaxHoldMs (86400000) and fails.
    if (!q || !d || !threshold || !holdOk || hold < 0 || hold > TripRules::MaxHoldMs)
        return std::nullopt;
    rule.Quantity = *q;
    rule.Direction = *d;
    rule.Threshold = *threshold;
    rule.HoldMs = hold;
    return rule;
}

} // namespace

// All five fields must match; Threshold is compared exactly as a double.
bool TripRule::operator==(const TripRule& other) const {
    return Enabled == other.Enabled && Quantity == other.Quantity && Direction == other.Direction &&
           Threshold == other.Threshold && HoldMs == other.HoldMs;
}

int TripRules::EnabledCount() const {
    int count = 0;
    for (const TripRule& rule : Rules)
        count += rule.Enabled ? 1 : 0;
    return count;
}

QString TripRules::SectionName() {
    return QStringLiteral("TripRules");
}

TripRules TripRules::Read(const IniFile& ini) {
    TripRules rules;
    const QString section = SectionName();
    // Rules are numbered from 1 in the file but indexed from 0: Rules[0] comes from the Rule1
    // keys.
    for (int i = 0; i < Count; ++i) {
        // A rejected rule leaves its slot as the default-constructed, disabled TripRule.
        if (const auto rule = readRule(ini, section, i + 1))
            rules.Rules[i] = *rule;
    }
    return rules;
}

// Writes all five keys of all eight rules, disabled ones included, so the section always holds a
// full set; Enabled is stored as 0 or 1, which is what readRule's strict check accepts.
void TripRules::Write(IniFile& ini) const {
    const QString section = SectionName();
    for (int i = 0; i < Count; ++i) {
        const TripRule& rule = Rules[i];
        const int n = i + 1;
        ini.writeInteger(section, key(n, "Enabled"), rule.Enabled ? 1 : 0);
        ini.writeString(section, key(n, "Quantity"), QuantityWord(rule.Quantity));
        ini.writeString(section, key(n, "Direction"), DirectionWord(rule.Direction));
        ini.writeString(section, key(n, "Threshold"), NumberText(rule.Threshold));
        ini.writeInteger(section, key(n, "HoldMs"), rule.HoldMs);
    }
}

// A value missing from the table yields an empty string.
QString TripRules::QuantityWord(TripQuantity quantity) {
    for (const QuantityName& name : QuantityNames)
        if (name.quantity == quantity)
            return QLatin1String(name.word);
    return QString();
}

// Trims and ignores case, so " dvm " gives Dvm; an unknown word gives nothing.
std::optional<TripQuantity> TripRules::QuantityFromWord(const QString& word) {
    const QString trimmed = word.trimmed();
    for (const QuantityName& name : QuantityNames)
        if (trimmed.compare(QLatin1String(name.word), Qt::CaseInsensitive) == 0)
            return name.quantity;
    return std::nullopt;
}

QString TripRules::DirectionWord(TripDirection direction) {
    return direction == TripDirection::Above ? QStringLiteral("Above") : QStringLiteral("Below");
}

std::optional<TripDirection> TripRules::DirectionFromWord(const QString& word) {
    const QString trimmed = word.trimmed();
    if (trimmed.compare(QLatin1String("Above"), Qt::CaseInsensitive) == 0)
        return TripDirection::Above;
    if (trimmed.compare(QLatin1String("Below"), Qt::CaseInsensitive) == 0)
        return TripDirection::Below;
    return std::nullopt;
}

// Same scan as QuantityWord, but it returns the unit column.
QString TripRules::Unit(TripQuantity quantity) {
    for (const QuantityName& name : QuantityNames)
        if (name.quantity == quantity)
            return QLatin1String(name.unit);
    return QString();
}

QString TripRules::NumberText(double value) {
    // QString::number ignores the locale: a settings file reads the same everywhere.
    return QString::number(value, 'g', 12);
}

std::optional<double> TripRules::NumberFromText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString TripRules::RuleText(const TripRule& rule) {
    QString text =
        QStringLiteral("%1 %2 %3 %4")
            .arg(QuantityWord(rule.Quantity),
                 rule.Direction == TripDirection::Above ? QStringLiteral("above") : QStringLiteral("below"),
                 NumberText(rule.Threshold), Unit(rule.Quantity));
    if (rule.HoldMs > 0)
        text += QStringLiteral(" for %1 ms").arg(rule.HoldMs);
    return text;
}

} // namespace qs
