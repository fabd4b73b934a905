#pragma once

#include <QString>

#include <array>
#include <optional>

namespace qs {

class IniFile;

// What a trip rule watches, each in its own unit: V, A, W, V (DVM), A·h, W·h, s of output-on
// time, s without an answer from the supply.
enum class TripQuantity { Voltage, Current, Power, Dvm, AmpereHours, WattHours, OnTime, Silence };
enum class TripDirection { Above, Below };

struct TripRule {
    bool Enabled = false;
    TripQuantity Quantity = TripQuantity::Current;
    TripDirection Direction = TripDirection::Above;
    double Threshold = 0;
    int HoldMs = 0;

    bool operator==(const TripRule& other) const;
    bool operator!=(const TripRule& other) const { return !(*this == other); }
};

// The software trip rules (section TripRules, keys Rule<n>Enabled … Rule<n>HoldMs, n = 1…8). A
// rule whose stored values do not make sense is read disabled with the defaults; the others load.
struct TripRules {
    static constexpr int Count = 8;
    // A day: a longer hold is a typing error, not a wish.
    static constexpr int MaxHoldMs = 24 * 3600 * 1000;

    std::array<TripRule, Count> Rules;

    bool operator==(const TripRules& other) const { return Rules == other.Rules; }
    bool operator!=(const TripRules& other) const { return !(*this == other); }
    int EnabledCount() const;

    static QString SectionName();
    static TripRules Read(const IniFile& ini);
    void Write(IniFile& ini) const;

    // The words of the settings file and the scripts: "V", "I", "P", "DVM", "AH", "WH", "TIME",
    // "SILENCE"; "Above", "Below". Case does not matter when read.
    static QString QuantityWord(TripQuantity quantity);
    static std::optional<TripQuantity> QuantityFromWord(const QString& word);
    static QString DirectionWord(TripDirection direction);
    static std::optional<TripDirection> DirectionFromWord(const QString& word);
    // The unit of a quantity's threshold: "V", "A", "W", "Ah", "Wh", "s".
    static QString Unit(TripQuantity quantity);
    // A threshold written without the locale: "1.5", never "1,5".
    static QString NumberText(double value);
    // A locale-free number; nothing for garbage, inf or NaN.
    static std::optional<double> NumberFromText(const QString& text);
    // "I above 1.5 A for 100 ms": what the summary and a trip's text say of a rule.
    static QString RuleText(const TripRule& rule);
};

} // namespace qs
