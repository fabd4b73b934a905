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
// The run gauge's usual text, %p for the percentage.
QString GaugeRunningText(UiLanguage language);
QString RemoteClientsText(UiLanguage language);
// The status line names a script's refused command for a while.
QString RefusedCommandText(UiLanguage language);
// "CV (inferred)": the supply reports no mode, the program infers it.
QString RegulationModeText(const QString& mode, UiLanguage language);

// The status line while recording: %1 the file's name, %2 its size.
QString RecordingStatusText(UiLanguage language);
// The recording stopped: %1 the file or folder, %2 the system's reason.
QString RecordingFailedText(UiLanguage language);
// The recorder's settings dialog.
QString RecorderFormTitle(UiLanguage language);
const QVector<NamedText>& RecorderFormCaptions();
const QVector<NamedText>& RecorderFormAccessibleNames();
QString RecordFolderDialogTitle(UiLanguage language);
// A configuration chosen while the supply became busy is not applied: %1 what it is busy with,
// %2 the file.
QString ConfigurationNotOpenedText(UiLanguage language);

} // namespace qs
