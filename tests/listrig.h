#pragma once

// The main window on its LIST page, as a user sees it: a settings file of its own in a
// temporary folder, either a simulated supply on a real pty or no supply at all. Message boxes
// are recorded and answered (questions with `answer`), so a test fails instead of hanging.

#include "app/MainForm.h"
#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "list/ListPage.h"
#include "list/ListRunPanel.h"
#include "list/ListSetPanel.h"
#include "list/ProgramGrid.h"
#include "settings/IniFile.h"
#include "simprocess.h"
#include "widgets/NumericField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace qs {

struct ListRig {
    enum Supply { NoSupply, Simulated };

    explicit ListRig(Supply supply = Simulated, int manualLanguage = 1, const QStringList& simArgs = {})
        : sim(simArgs) {
        config = dir.filePath(QStringLiteral("syscfg.ini"));
        IniFile ini(config);
        const QString section = QStringLiteral("SystemPara");
        if (supply == Simulated) {
            sim.start();
            ini.writeString(section, QStringLiteral("CommPort"), sim.linkPath());
        }
        ini.writeString(section, QStringLiteral("AutoDetectLanguage"), QStringLiteral("0"));
        ini.writeString(section, QStringLiteral("ManualLanguage"), QString::number(manualLanguage));
        ini.save();
        QObject::connect(&boxCloser, &QTimer::timeout, [this] { answerBox(); });
        boxCloser.start(20);
        open(supply);
    }

    // A new main window on the same settings file (the old one is closed first).
    void open(Supply supply) {
        if (form)
            form->close();
        form = std::make_unique<MainForm>(config);
        if (supply == NoSupply)
            form->startup().TimerSetCommPara()->stop();
        form->show();
        form->SetPageControlShow(1);
    }

    void answerBox() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            if (modal)
                modal->close();
            return;
        }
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
            [this] { return form->polling().PollingEnabled && form->polling().PollTickCount > 10; },
            timeoutMs);
    }

    ListPage& page() { return *form->findChild<ListPage*>(QStringLiteral("ListPage")); }
    ListSetPanel& set() { return page().setPanel(); }
    ListRunPanel& run() { return page().runPanel(); }
    ProgramGrid& grid() { return *set().AdvStringGridProgram; }

    // Lines the supply received, polling queries left out.
    QStringList commands() {
        QStringList lines;
        for (const QString& line : sim.received())
            if (!line.startsWith(QLatin1String("MEAS:")))
                lines << line;
        return lines;
    }

    // Batch-fills rows `from`..`to` of the edit file with index `fileIndex`.
    void batchSet(int fileIndex, int from, int to, double v1, double v2, double c1, double c2, double t) {
        set().bsComboBoxProgramFileNum->setCurrentIndex(fileIndex);
        const int first = set().bsComboBoxProgramStepFrom->itemText(0).toInt();
        set().bsComboBoxProgramStepFrom->setCurrentIndex(from - first);
        set().bsComboBoxProgramStepTo->setCurrentIndex(to - first);
        set().iAnalogProgramSetVFrom->setValue(v1);
        set().iAnalogProgramSetVTo->setValue(v2);
        set().iAnalogProgramSetCFrom->setValue(c1);
        set().iAnalogProgramSetCTo->setValue(c2);
        set().iAnalogProgramDelay->setValue(t);
        set().ButtonProgramBatchSet->click();
    }

    // Run file (0-based) and step count as the user picks them.
    void chooseRun(int fileIndex, int stepCount, int option) {
        run().bsComboBoxProgramRunFileNum->setCurrentIndex(fileIndex);
        run().bsComboBoxProgramRunFileStepCount->setCurrentIndex(stepCount - 2);
        run().setRunOption(option);
    }

    QTemporaryDir dir;
    SimProcess sim;
    QString config;
    QTimer boxCloser;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::unique_ptr<MainForm> form;
};

} // namespace qs
