#pragma once

// The main window as a user sees it: a settings file of its own in a temporary folder, and
// either a simulated supply on a real pty or no supply at all. Message boxes are recorded and
// answered (questions with `answer`, others with OK), so a test fails instead of hanging.

#include "app/MainForm.h"
#include "link/ConnectionStartup.h"
#include "link/PollingCycle.h"
#include "settings/IniFile.h"
#include "simprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace qs {

struct FormRig {
    enum Supply { NoSupply, Simulated };

    // `prepare` adds to the settings file before the window reads it.
    explicit FormRig(UiLanguage language = EnglishLanguage, const QStringList& simArgs = {},
                     Supply supply = Simulated, const std::function<void(IniFile&)>& prepare = {})
        : sim(simArgs), m_supply(supply) {
        config = dir.filePath(QStringLiteral("syscfg.ini"));
        IniFile ini(config);
        const QString section = QStringLiteral("SystemPara");
        if (supply == Simulated) {
            sim.start();
            ini.writeString(section, QStringLiteral("CommPort"), sim.linkPath());
        }
        ini.writeString(section, QStringLiteral("AutoDetectLanguage"), QStringLiteral("0"));
        ini.writeString(section, QStringLiteral("ManualLanguage"), QString::number(language == 0 ? 0 : 1));
        if (prepare)
            prepare(ini);
        ini.save();
        QObject::connect(&boxCloser, &QTimer::timeout, [this] { answerBox(); });
        boxCloser.start(20);
        open();
    }

    // A new main window on the same settings file (the old one is closed first).
    void open() {
        if (form)
            form->close();
        form = std::make_unique<MainForm>(config);
        if (m_supply == NoSupply)
            form->startup().TimerSetCommPara()->stop();
        form->show();
    }

    void answerBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxes << box->text();
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    bool waitWorking(int timeoutMs = 5000) {
        return SimProcess::pumpUntil(
            [this] { return form->polling().PollingEnabled() && form->polling().PollTickCount() > 10; },
            timeoutMs);
    }
    // Null when missing: a test checks the result before use (QS_FIND in testwidgets.h does both).
    template <typename T> T* child(const QString& name) { return form->findChild<T*>(name); }
    template <typename T> T* child() { return form->findChild<T*>(); }
    bool waitForLine(const QString& line, int timeoutMs = 2000) {
        return SimProcess::pumpUntil([&] { return sim.received().contains(line); }, timeoutMs);
    }

    QTemporaryDir dir;
    SimProcess sim;
    QString config;
    QTimer boxCloser;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::unique_ptr<MainForm> form;

private:
    Supply m_supply;
};

} // namespace qs
