#pragma once

// The main window as a user sees it: a settings file of its own in a temporary folder, and
// either a simulated supply on a real pty or no supply at all. Message boxes are recorded and
// answered (questions with `answer` or the key `key`, others with OK), so a test fails instead of
// hanging.

#include "app/MainForm.h"
#include "link/ConnectionStartup.h"
#include "link/PollingCycle.h"
#include "settings/IniFile.h"
#include "simprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace qs {

// The whole content of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `text` as the older Windows program wrote it on a Chinese system: in GBK, which GB18030 extends.
inline QByteArray legacyCodePageBytes(const QString& text) {
    QStringEncoder gbk("GB18030");
    return gbk.encode(text);
}

// Whether `bytes` are valid UTF-8 throughout.
inline bool isUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bytes);
    return !utf8.hasError();
}

struct FormRig {
    enum Supply { NoSupply, Simulated };

    // `prepare` adds to the settings file before the window reads it; every window opens on
    // page `startPage`.
    explicit FormRig(UiLanguage language = EnglishLanguage, const QStringList& simArgs = {},
                     Supply supply = Simulated, const std::function<void(IniFile&)>& prepare = {},
                     int startPage = 0)
        : sim(simArgs), m_supply(supply), m_startPage(startPage) {
        config = dir.filePath(QStringLiteral("syscfg.ini"));
        IniFile ini(config);
        const QString section = QStringLiteral("SystemPara");
        bool simUp = true;
        if (supply == Simulated) {
            simUp = sim.start();
            ini.writeString(section, QStringLiteral("CommPort"), sim.linkPath());
        }
        ini.writeString(section, QStringLiteral("AutoDetectLanguage"), QStringLiteral("0"));
        ini.writeString(section, QStringLiteral("ManualLanguage"), QString::number(language == 0 ? 0 : 1));
        if (prepare)
            prepare(ini);
        ready = ini.save() && simUp;
        QObject::connect(&boxCloser, &QTimer::timeout, [this] { answerBox(); });
        boxCloser.start(20);
        open();
    }

    // A new main window on the same settings file (the old one is closed first).
    void open() {
        if (form)
            form->close();
        form.reset();
        services = std::make_unique<Services>(ProgramFolders::Beside(config));
        form = std::make_unique<MainForm>(*services);
        if (m_supply == NoSupply)
            form->startup().CancelStart();
        form->show();
        if (m_startPage != 0)
            form->SetPageControlShow(m_startPage);
    }

    void answerBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxes << box->text();
        if (key != 0 && box->button(QMessageBox::Yes)) {
            // Where the user's key goes: the box's focused button.
            QWidget* focused = box->focusWidget();
            QTest::keyClick(focused ? focused : box, Qt::Key(key));
            return;
        }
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

    // A value as the settings file holds it now; empty when missing.
    QString stored(const QString& section, const QString& key) const {
        return IniFile(config).readString(section, key, QString());
    }

    static bool isPoll(const QString& line) { return line.startsWith(QLatin1String("MEAS:")); }
    // The polls that followed `line`, up to `count` of them.
    QStringList pollsAfter(const QString& line, int count) {
        const QStringList lines = sim.received();
        QStringList polls;
        for (const QString& l : lines.mid(lines.indexOf(line) + 1))
            if (isPoll(l) && polls.size() < count)
                polls << l;
        return polls;
    }
    // Lines the supply received, polling queries left out.
    QStringList commands() {
        QStringList lines;
        for (const QString& line : sim.received())
            if (!isPoll(line))
                lines << line;
        return lines;
    }

    QTemporaryDir dir;
    SimProcess sim;
    QString config;
    QTimer boxCloser;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    int key = 0; // where set, pressed on a question instead of clicking `answer`
    // Declared before the window, which uses them, so they outlive it.
    std::unique_ptr<Services> services;
    std::unique_ptr<MainForm> form;
    bool ready = false; // the simulator came up (if there is one) and the settings file was saved

private:
    Supply m_supply;
    int m_startPage;
};

} // namespace qs
