#pragma once

#include "settings/UiLanguage.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace qs {

class HotKeyPresets;
class NumericField;
class SystemSettings;

// The hot-key editor (`TSetHotKeyForm`): the voltage and current of one preset, each kept within
// the supply's limits. OK stores the preset and writes the whole hot-key section at once;
// Cancel changes nothing. The caller sets the caption and shows it modally.
class SetHotKeyForm : public QDialog {
    Q_OBJECT
public:
    SetHotKeyForm(HotKeyPresets& presets, int selectedHotKey, const SystemSettings& settings,
                  UiLanguage language, QWidget* parent);

    static QString Caption(UiLanguage language);
    void ChangeLanguage(UiLanguage language);

    NumericField* voltageField() const { return m_voltage; }
    NumericField* currentField() const { return m_current; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void ButtonOkClick();
    void ButtonCancelClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate(UiLanguage language);
    void FormResize();

    HotKeyPresets& m_presets;
    const int m_selectedHotKey;
    const SystemSettings& m_settings;
    UiLanguage m_language = ChineseLanguage;
    QWidget* m_background;
    QLabel* m_voltageLabel;
    NumericField* m_voltage;
    QLabel* m_currentLabel;
    NumericField* m_current;
    QFrame* m_okPanel;
    QPushButton* m_ok;
    QFrame* m_cancelPanel;
    QPushButton* m_cancel;
};

} // namespace qs
