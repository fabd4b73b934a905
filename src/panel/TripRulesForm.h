#pragma once

#include "settings/TripRules.h"
#include "settings/UiLanguage.h"
#include "widgets/NamedControls.h"
#include "widgets/SkinnedDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace qs {

class NumericField;

// The trip rules editor (`TripRulesForm`): eight rows of enabled, quantity, direction, threshold
// and hold. OK (also Enter) keeps what the rows show in rules(); Cancel and Escape change
// nothing. The caller stores the rules and shows it modally.
class TripRulesForm : public SkinnedDialog {
    Q_OBJECT
public:
    TripRulesForm(const TripRules& rules, UiLanguage language, QWidget* parent);

    static QString Caption(UiLanguage language);
    static NamedTexts Captions();
    static NamedTexts AccessibleNames();
    void ChangeLanguage(UiLanguage language);

    // The rules as the rows show them, after OK.
    const TripRules& rules() const { return m_rules; }
    // The rows as they are now.
    TripRules rulesShown() const;

    void ButtonOkClick() override;

private:
    struct Row {
        QCheckBox* enabled;
        QComboBox* quantity;
        QComboBox* direction;
        NumericField* threshold;
        QSpinBox* hold;
    };
    void showUnit(int row);

    std::array<Row, TripRules::Count> m_rows;
    TripRules m_rules;
    UiLanguage m_language = ChineseLanguage;
};

} // namespace qs
