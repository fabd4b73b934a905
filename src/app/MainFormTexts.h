#pragma once

#include "widgets/NamedControls.h"

#include <QVector>

namespace qs {

// The visible captions of the main window's controls.
const QVector<NamedText>& MainFormCaptions();
// Accessible names of the controls that show no text of their own.
const QVector<NamedText>& MainFormAccessibleNames();
// The status line while test runs wait for the shared result server; %1 is their number.
QString ResultsWaitingText(UiLanguage language);
QString RemoteClientsText(UiLanguage language);
// The status line names a script's refused command for a while.
QString RefusedCommandText(UiLanguage language);

} // namespace qs
