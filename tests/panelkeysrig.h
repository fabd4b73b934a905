#pragma once

// The main window on its own simulated supply, for the quick-set page's hot keys and keypad.
// Message boxes are recorded and closed; other dialogs are left to the test to drive.

#include "app/MainForm.h"
#include "link/PollingCycle.h"
#include "settings/IniFile.h"
#include "simprocess.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace qs {

struct PanelKeysRig {
    // `prepare` adds to the settings file before the window reads it.
    explicit PanelKeysRig(UiLanguage language = EnglishLanguage,
                          const std::function<void(IniFile&)>& prepare = {}) {
        sim.start();
        config = dir.filePath(QStringLiteral("syscfg.ini"));
        IniFile ini(config);
        const QString section = QStringLiteral("SystemPara");
        ini.writeString(section, QStringLiteral("CommPort"), sim.linkPath());
        ini.writeString(section, QStringLiteral("AutoDetectLanguage"), QStringLiteral("0"));
        ini.writeString(section, QStringLiteral("ManualLanguage"), QString::number(language == 0 ? 0 : 1));
        if (prepare)
            prepare(ini);
        ini.save();
        QObject::connect(&boxCloser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->close();
            }
        });
        boxCloser.start(50);
        form = std::make_unique<MainForm>(config);
        form->show();
    }

    bool waitWorking(int timeoutMs = 5000) {
        return SimProcess::pumpUntil(
            [this] { return form->polling().PollingEnabled && form->polling().PollTickCount > 10; },
            timeoutMs);
    }
    template <typename T> T* child(const QString& name) { return form->findChild<T*>(name); }
    template <typename T> T* child() { return form->findChild<T*>(); }
    bool waitForLine(const QString& line, int timeoutMs = 2000) {
        return SimProcess::pumpUntil([&] { return sim.received().contains(line); }, timeoutMs);
    }
    // The polls that followed `line`, up to `count` of them.
    QStringList pollsAfter(const QString& line, int count) {
        const QStringList lines = sim.received();
        QStringList polls;
        for (const QString& l : lines.mid(lines.indexOf(line) + 1))
            if (l.startsWith(QLatin1String("MEAS:")) && polls.size() < count)
                polls << l;
        return polls;
    }

    QTemporaryDir dir;
    SimProcess sim;
    QString config;
    QTimer boxCloser;
    QStringList boxes;
    std::unique_ptr<MainForm> form;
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
