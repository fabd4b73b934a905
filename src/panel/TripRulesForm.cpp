/*
 * Builds a grid editor for TripRules: a header row, then for each rule a check box, quantity and
 * direction combos, a threshold field and a hold spin box, each named with its rule number from 1.
 * The constructor loads the given rules into the rows and ends by calling ChangeLanguage, which
 * supplies the combo item texts, captions and accessible names. Changing a row's quantity updates
 * that row's threshold unit. OK commits typed text, copies the rows into m_rules through
 * rulesShown and accepts; otherwise m_rules stays the copy made at construction.
 */
#include "panel/TripRulesForm.h"

#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"
#include "widgets/UpdatesFrozen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace qs {

namespace {

// Expands to five NamedText entries for rule n. Their names match the patterns the constructor
// gives that row's widgets, so the eight expansions below give 40 entries.
#define TRIP_RULE_NAMES(n)                                                                                   \
    {"CheckBoxTripRule" #n "Enabled", {"规则 " #n " 启用", "Rule " #n " enabled"}},                          \
        {"ComboBoxTripRule" #n "Quantity", {"规则 " #n " 监视量", "Rule " #n " quantity"}},                  \
        {"ComboBoxTripRule" #n "Direction", {"规则 " #n " 方向", "Rule " #n " direction"}},                  \
        {"iAnalogTripRule" #n "Threshold", {"规则 " #n " 阈值", "Rule " #n " threshold"}}, {                 \
        "SpinEditTripRule" #n "Hold", {                                                                      \
            "规则 " #n " 保持时间（毫秒）", "Rule " #n " hold (ms)"                                          \
        }                                                                                                    \
    }

constexpr NamedText Texts[] = {
    {"LabelTripRuleEnabled", {"启用", "On"}},
    {"LabelTripRuleQuantity", {"监视量", "Quantity"}},
    {"LabelTripRuleDirection", {"方向", "Direction"}},
    {"LabelTripRuleThreshold", {"阈值", "Threshold"}},
    {"LabelTripRuleHold", {"保持 (ms)", "Hold (ms)"}},
    {"ButtonOk", {"确定", "OK"}},
    {"ButtonCancel", {"取消", "Cancel"}},
};

constexpr NamedText RowNames[] = {
    TRIP_RULE_NAMES(1), TRIP_RULE_NAMES(2), TRIP_RULE_NAMES(3), TRIP_RULE_NAMES(4),
    TRIP_RULE_NAMES(5), TRIP_RULE_NAMES(6), TRIP_RULE_NAMES(7), TRIP_RULE_NAMES(8),
};
#undef TRIP_RULE_NAMES

constexpr BilingualText CaptionText = {"跳闸规则", "Trip rules"};

// In the order of TripQuantity.
constexpr BilingualText QuantityTexts[] = {
    {"电压 V", "Voltage (V)"},         {"电流 I", "Current (A)"},       {"功率 P", "Power (W)"},
    {"DVM 电压", "DVM (V)"},           {"电荷 (Ah)", "Charge (Ah)"},    {"能量 (Wh)", "Energy (Wh)"},
    {"输出时间 (s)", "Output on (s)"}, {"无应答 (s)", "No answer (s)"},
};
// Combo indices are cast straight to TripDirection, so this order must follow that enum's.
constexpr BilingualText DirectionTexts[] = {{"高于", "Above"}, {"低于", "Below"}};

constexpr int ThresholdDecimals = 6;

} // namespace

TripRulesForm::TripRulesForm(const TripRules& rules, UiLanguage language, QWidget* parent)
    : SkinnedDialog(parent, QStringLiteral("TripRulesForm")), m_rules(rules) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const char* headers[] = {"LabelTripRuleEnabled", "LabelTripRuleQuantity", "LabelTripRuleDirection",
                             "LabelTripRuleThreshold", "LabelTripRuleHold"};
    // Headers fill columns 1 to 5; column 0 holds each row's number label.
    for (int column = 0; column < 5; ++column)
        grid->addWidget(named<QLabel>(this, QLatin1String(headers[column])), 0, column + 1);
    for (int i = 0; i < TripRules::Count; ++i) {
        const QString n = QString::number(i + 1);
        Row& row = m_rows[i];
        row.enabled = named<QCheckBox>(this, QStringLiteral("CheckBoxTripRule%1Enabled").arg(n));
        row.quantity = named<QComboBox>(this, QStringLiteral("ComboBoxTripRule%1Quantity").arg(n));
        // Items start blank so that the index set below exists, and ChangeLanguage gives them
        // their texts. The item count comes from the text table, and rulesShown casts the chosen
        // index back to the enum.
        for (int q = 0; q < int(std::size(QuantityTexts)); ++q)
            row.quantity->addItem(QString());
        row.direction = named<QComboBox>(this, QStringLiteral("ComboBoxTripRule%1Direction").arg(n));
        for (int d = 0; d < int(std::size(DirectionTexts)); ++d)
            row.direction->addItem(QString());
        row.threshold = named<NumericField>(this, QStringLiteral("iAnalogTripRule%1Threshold").arg(n));
        row.threshold->setDecimals(ThresholdDecimals);
        row.threshold->setRange(0, 0);
        row.hold = named<QSpinBox>(this, QStringLiteral("SpinEditTripRule%1Hold").arg(n));
        // QSpinBox clamps setValue to its range, so a stored HoldMs above MaxHoldMs shows as
        // MaxHoldMs, and that is what OK keeps.
        row.hold->setRange(0, TripRules::MaxHoldMs);

        const TripRule& rule = rules.Rules[i];
        row.enabled->setChecked(rule.Enabled);
        row.quantity->setCurrentIndex(int(rule.Quantity));
        row.direction->setCurrentIndex(int(rule.Direction));
        row.threshold->setValue(rule.Threshold);
        row.hold->setValue(rule.HoldMs);
        // Sets the unit for the loaded quantity before the signal is connected, because the
        // connection only reacts to later changes.
        showUnit(i);
        // i is captured by value, so each lambda updates its own row.
        connect(row.quantity, &QComboBox::currentIndexChanged, this, [this, i] { showUnit(i); });

        auto* number = new QLabel(n, this);
        grid->addWidget(number, i + 1, 0);
        grid->addWidget(row.enabled, i + 1, 1, Qt::AlignCenter);
        grid->addWidget(row.quantity, i + 1, 2);
        grid->addWidget(row.direction, i + 1, 3);
        grid->addWidget(row.threshold, i + 1, 4);
        grid->addWidget(row.hold, i + 1, 5);
    }
    setBody(grid, QMargins(18, 18, 18, 14), 14);
    // Called last, so every combo already has its items when their texts are set.
    ChangeLanguage(language);
}

QString TripRulesForm::Caption(UiLanguage language) {
    return CaptionText.in(language);
}

NamedTexts TripRulesForm::Captions() {
    return Texts;
}

NamedTexts TripRulesForm::AccessibleNames() {
    return RowNames;
}

void TripRulesForm::ChangeLanguage(UiLanguage language) {
    m_language = language;
    const UpdatesFrozen frozen(this);
    setWindowTitle(CaptionText.in(language));
    ApplyCaptions(this, Texts, language);
    ApplyAccessibleNames(this, RowNames, language);
    // The constructor fixed the item counts to the table sizes, so q and d stay inside
    // QuantityTexts and DirectionTexts.
    for (const Row& row : m_rows) {
        for (int q = 0; q < row.quantity->count(); ++q)
            row.quantity->setItemText(q, QuantityTexts[q].in(language));
        for (int d = 0; d < row.direction->count(); ++d)
            row.direction->setItemText(d, DirectionTexts[d].in(language));
    }
}

void TripRulesForm::showUnit(int row) {
    // The unit follows whichever item is selected, read as a TripQuantity.
    m_rows[row].threshold->setUnit(TripRules::Unit(TripQuantity(m_rows[row].quantity->currentIndex())));
}

TripRules TripRulesForm::rulesShown() const {
    // Starts from a default TripRules and overwrites every field of each of the Count rules from
    // its row.
    TripRules rules;
    for (int i = 0; i < TripRules::Count; ++i) {
        const Row& row = m_rows[i];
        TripRule& rule = rules.Rules[i];
        rule.Enabled = row.enabled->isChecked();
        rule.Quantity = TripQuantity(row.quantity->currentIndex());
        rule.Direction = TripDirection(row.direction->currentIndex());
        rule.Threshold = row.threshold->value();
        rule.HoldMs = row.hold->value();
    }
    return rules;
}

void TripRulesForm::ButtonOkClick() {
    // A number still being typed counts, as if the field had been left first.
    for (const Row& row : m_rows) {
        row.threshold->interpretText();
        row.hold->interpretText();
    }
    // m_rules changes only here, so after Cancel rules() still returns the rules that were passed
    // in.
    m_rules = rulesShown();
    accept();
}

} // namespace qs
