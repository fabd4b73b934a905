/*
 * Connects the Record switch to the services' recording. A left press toggles it through
 * SetRecording, the context menu edits the folder and rotation size in a RecorderForm, and a
 * failure reported by the services turns the switch off. The switch and status line change only
 * after the services accept a start or stop. Failure messages are posted to the event loop and
 * dropped once the window is closing.
 */
#include "app/RecordSwitch.h"

#include "app/MainFormTexts.h"
#include "app/RecorderForm.h"
#include "app/StatusLine.h"
#include "results/MeasurementRecorder.h"
#include "services/Services.h"
#include "settings/SharedTexts.h"
#include "widgets/SwitchButton.h"

#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace qs {

RecordSwitch::RecordSwitch(Services& services, SwitchButton* button, StatusLine& status, QWidget* window,
                           std::function<UiLanguage()> language, std::function<bool()> closing,
                           QObject* parent)
    : QObject(parent), m_services(services), m_button(button), m_status(status), m_window(window),
      m_language(std::move(language)), m_closing(std::move(closing)) {
    connect(button, &SwitchButton::pressed, this, &RecordSwitch::ImageRecordStateMouseDown);
    connect(button, &QWidget::customContextMenuRequested, this, &RecordSwitch::ImageRecordStateContextMenu);
    connect(&services, &Services::recordingFailed, this, &RecordSwitch::recordingFailed);
}

void RecordSwitch::ImageRecordStateMouseDown(Qt::MouseButton button) {
    // Other buttons change nothing.
    if (button == Qt::LeftButton)
        SetRecording(!m_button->isOn());
}

void RecordSwitch::ImageRecordStateContextMenu() {
    SystemSettings& settings = m_services.settings();
    const QString defaultFolder = RecorderSettings::DefaultFolder(settings.DataFolder);
    // Created for this opening only; the window may go away while the dialog runs.
    QPointer<RecorderForm> form = new RecorderForm(settings.Recorder, defaultFolder, m_language(), m_window);
    const int result = form->exec();
    // If the dialog was destroyed during exec, the QPointer is null and the stored settings stand
    // in for the choice.
    const RecorderSettings chosen = form ? form->Settings() : settings.Recorder;
    delete form;
    // A cancelled dialog, or one closed while the window shuts down, saves nothing.
    if (result != QDialog::Accepted || m_closing())
        return;
    // Folders are compared by their effective paths, not by the typed text. Only the folder and
    // the rotation size are copied back.
    const bool changed = chosen.EffectiveFolder(settings.DataFolder) !=
                             settings.Recorder.EffectiveFolder(settings.DataFolder) ||
                         chosen.RotateSizeMB != settings.Recorder.RotateSizeMB;
    settings.Recorder.Folder = chosen.Folder;
    settings.Recorder.RotateSizeMB = chosen.RotateSizeMB;
    settings.WriteRecorderPara();
    // New settings take effect with a new file.
    if (changed && m_services.measurements().IsRecording())
        SetRecording(true);
}

void RecordSwitch::SetRecording(bool on) {
    // A refusal goes through the same path as a reported failure, with the recorder's error path
    // and reason, so the switch ends off.
    if (!m_services.SetRecording(on)) {
        const MeasurementRecorder& recorder = m_services.measurements();
        recordingFailed(recorder.ErrorPath(), recorder.ErrorReason());
        return;
    }
    m_button->setOn(on);
    m_status.showRecording();
}

void RecordSwitch::recordingFailed(const QString& path, const QString& reason) {
    // The services have stopped it and keep the switch's state.
    m_button->setOn(false);
    m_status.showRecording();
    if (m_closing())
        return;
    const QString text = RecordingFailedText(m_language()).arg(QDir::toNativeSeparators(path), reason);
    // Never inside the caller's own work (a reply's dispatch, the window's creation).
    QTimer::singleShot(0, this, [this, text] {
        if (!m_closing())
            QMessageBox::critical(m_window, BoxTitle(), text);
    });
}

} // namespace qs
