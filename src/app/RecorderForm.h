#pragma once

#include "settings/RecorderSettings.h"
#include "settings/UiLanguage.h"

#include "widgets/SkinnedDialog.h"

class QLineEdit;
class QSpinBox;

namespace qs {

// The recorder's folder and rotation size; the switch's context menu opens it.
class RecorderForm : public SkinnedDialog {
    Q_OBJECT
public:
    // `defaultFolder`: where the files go while the folder field is empty.
    RecorderForm(const RecorderSettings& settings, const QString& defaultFolder, UiLanguage language,
                 QWidget* parent = nullptr);

    // The settings as the dialog holds them; Recording as it came.
    RecorderSettings Settings() const;
    void ButtonOkClick() override;

private:
    void ButtonRecordFolderBrowseClick();

    RecorderSettings m_settings;
    QString m_defaultFolder;
    UiLanguage m_language;
    QLineEdit* EditRecordFolder;
    QSpinBox* SpinRecordRotateSize;
};

} // namespace qs
