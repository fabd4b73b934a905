#pragma once

// The main window on its own simulated supply, for the quick-set page's hot keys and keypad.
// Message boxes are recorded and closed; other dialogs are left to the test to drive.

#include "formrig.h"

namespace qs {

struct PanelKeysRig : FormRig {
    explicit PanelKeysRig(UiLanguage language = EnglishLanguage,
                          const std::function<void(IniFile&)>& prepare = {})
        : FormRig(language, {}, Simulated, prepare) {}
};

// Runs `action` on the modal dialog of type T once it is open, while `open` (which shows it
// modally) runs; a dialog the action leaves open is rejected. True when the dialog was seen.
template <typename T>
bool DriveModal(const std::function<void()>& open, const std::function<void(T*)>& action) {
    bool seen = false;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal)) {
            driver.stop();
            seen = true;
            action(dialog);
            if (dialog->isVisible())
                dialog->reject();
        } else if (modal && ++ticks > 250) {
            // Some other window: close it so the test fails instead of hanging.
            modal->close();
        }
    });
    driver.start();
    open();
    driver.stop();
    return seen;
}

} // namespace qs
