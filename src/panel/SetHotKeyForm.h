#pragma once

#include "settings/UiLanguage.h"
#include "widgets/NamedControls.h"
#include "widgets/SkinnedDialog.h"

class QLabel;

namespace qs {

class HotKeyPresets;
class NumericField;
class SystemSettings;

// The hot-key editor (`TSetHotKeyForm`): the voltage and current of one preset, each kept within
// the supply's limits. OK stores the preset and writes the whole hot-key section at once;
// Cancel changes nothing. The caller sets the caption and shows it modally.
class SetHotKeyForm : public SkinnedDialog {
    Q_OBJECT
public:
    SetHotKeyForm(HotKeyPresets& presets, int selectedHotKey, const SystemSettings& settings,
                  UiLanguage language, QWidget* parent);

    static QString Caption(UiLanguage language);
    // The captions the dialog applies by objectName.
    static NamedTexts Captions();
    void ChangeLanguage(UiLanguage language);

    NumericField* voltageField() const { return m_voltage; }
    NumericField* currentField() const { return m_current; }

    void ButtonOkClick() override;

private:
    void FormCreate(UiLanguage language);

    HotKeyPresets& m_presets;
    const int m_selectedHotKey;
    const SystemSettings& m_settings;
    UiLanguage m_language = ChineseLanguage;
    QLabel* m_voltageLabel;
    NumericField* m_voltage;
    QLabel* m_currentLabel;
    NumericField* m_current;
};

} // namespace qs
