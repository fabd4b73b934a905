#pragma once

#include "settings/UiLanguage.h"

#include <QVector>

namespace qs {

// A text of one control of the main window, by its objectName.
struct ControlText {
    const char* objectName;
    BilingualText text;
};

// The visible captions of the main window's controls.
const QVector<ControlText>& MainFormCaptions();
// Accessible names of the controls that show no text of their own.
const QVector<ControlText>& MainFormAccessibleNames();

} // namespace qs
