#pragma once

#include "settings/UiLanguage.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace qs {

class Services;
class StatusLine;
class SwitchButton;

// The Record switch: a left press (or Space, Enter) starts or stops recording every
// measurement; its context menu (right click, the menu key) opens the recorder's settings. A
// recording that cannot be written switches it off and says why.
class RecordSwitch : public QObject {
    Q_OBJECT
public:
    // `closing`: whether the window is on its way out (nothing is asked or told then).
    RecordSwitch(Services& services, SwitchButton* button, StatusLine& status, QWidget* window,
                 std::function<UiLanguage()> language, std::function<bool()> closing,
                 QObject* parent = nullptr);

    void ImageRecordStateMouseDown(Qt::MouseButton button);
    void ImageRecordStateContextMenu();
    // Starts (a new file) or stops the recording; the switch and the settings follow.
    void SetRecording(bool on);

private:
    void recordingFailed(const QString& path, const QString& reason);

    Services& m_services;
    SwitchButton* m_button;
    StatusLine& m_status;
    QWidget* m_window;
    std::function<UiLanguage()> m_language;
    std::function<bool()> m_closing;
};

} // namespace qs
