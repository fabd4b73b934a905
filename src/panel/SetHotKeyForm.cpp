/*
 * Edits one hot key preset's voltage and current in a dialog. The constructor finds the labels and
 * numeric fields, sets units and minimum sizes, and lays them out in a two-row grid. FormCreate
 * then sets the ranges from CV_MAX and CC_MAX, fills the fields from the selected preset's text,
 * parsed with the system separators, and applies the captions. OK writes the fields back as preset
 * text and saves the preset file. If saving fails, it restores the previous text, reports the
 * error and leaves the dialog open.
 */
#include "panel/SetHotKeyForm.h"

#include "panel/HotKeyPresets.h"
#include "settings/SharedTexts.h"
#include "settings/SystemPara.h"
#include "widgets/NamedControls.h"
#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"
#include "widgets/SkinnedDialog.h"
#include "widgets/UpdatesFrozen.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qs {

namespace {

// Returned by Captions and applied by ChangeLanguage. The labels' leading space is part of the
// text.
constexpr NamedText Texts[] = {
    {"LabelVoltage", {" 电压", " Voltage"}},
    {"LabelCurrent", {" 电流", " Current"}},
    {"ButtonOk", {"确定", "OK"}},
    {"ButtonCancel", {"取消", "Cancel"}},
};

constexpr BilingualText CaptionText = {"设置热键", "HotKey Setting"};

// Minimum field size in pixels, for both fields.
constexpr int FieldWidth = 168;
constexpr int FieldHeight = 28;

} // namespace

SetHotKeyForm::SetHotKeyForm(HotKeyPresets& presets, int selectedHotKey, const SystemSettings& settings,
                             UiLanguage language, QWidget* parent)
    : SkinnedDialog(parent, QStringLiteral("TSetHotKeyForm")), m_presets(presets),
      m_selectedHotKey(selectedHotKey), m_settings(settings) {
    m_voltageLabel = named<QLabel>(this, "LabelVoltage");
    m_voltage = named<NumericField>(this, "iAnalogVoltage");
    m_voltage->setUnit(QStringLiteral("V"));
    m_currentLabel = named<QLabel>(this, "LabelCurrent");
    m_current = named<NumericField>(this, "iAnalogCurrent");
    m_current->setUnit(QStringLiteral("A"));
    for (NumericField* field : {m_voltage, m_current}) {
        field->setMinimumWidth(FieldWidth);
        field->setMinimumHeight(FieldHeight);
    }

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addWidget(m_voltageLabel, 0, 0);
    fields->addWidget(m_voltage, 0, 1);
    fields->addWidget(m_currentLabel, 1, 0);
    fields->addWidget(m_current, 1, 1);
    setBody(fields, QMargins(18, 22, 20, 18), 18);
    FormCreate(language);
}

NamedTexts SetHotKeyForm::Captions() {
    return Texts;
}

QString SetHotKeyForm::Caption(UiLanguage language) {
    return CaptionText.in(language);
}

void SetHotKeyForm::FormCreate(UiLanguage language) {
    // Limits first, so that the preset's values come in already brought into range.
    m_voltage->setRange(0, m_settings.Para.CV_MAX);
    m_current->setRange(0, m_settings.Para.CC_MAX);
    const HotKeyValues values =
        ParseHotKeyText(m_presets.HotKeyText(m_selectedHotKey), m_settings.Separators);
    m_voltage->setValue(values.volts);
    m_current->setValue(values.amperes);
    ChangeLanguage(language);
}

void SetHotKeyForm::ChangeLanguage(UiLanguage language) {
    m_language = language;
    // Repainting is held off while the captions are replaced, for as long as `frozen` lives.
    const UpdatesFrozen frozen(this);
    ApplyCaptions(this, Texts, language);
}

void SetHotKeyForm::ButtonOkClick() {
    // A number still being typed counts, as if the field had been left first.
    m_voltage->interpretText();
    m_current->interpretText();
    const QString& separator = m_settings.Separators.SystemDecimalSeparator;
    // Kept so the preset can be restored when the file cannot be written.
    const QString previous = m_presets.HotKeyText(m_selectedHotKey);
    m_presets.SetHotKeyText(m_selectedHotKey,
                            FormatHotKeyText(m_voltage->value(), m_current->value(), separator));
    if (!m_presets.WriteHotKeyPara(m_settings)) {
        // The captions keep showing what the file holds; the editor stays open for Cancel.
        m_presets.SetHotKeyText(m_selectedHotKey, previous);
        QMessageBox::critical(this, BoxTitle(), FileSaveFailedText(m_language), QMessageBox::Ok);
        return;
    }
    // The dialog is accepted only after the presets were written.
    accept();
}

} // namespace qs
