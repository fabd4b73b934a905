#pragma once

#include "settings/UiLanguage.h"
#include "widgets/FileChooser.h"

#include <QObject>

#include <functional>

class QWidget;

namespace qs {

class Services;

// Configuration files (*.Par): the whole settings file saved under another name, or another
// such file put in its place and applied at once. Nothing is applied under a running activity.
class ConfigurationFiles : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<UiLanguage()> language;
        // The window is on its way out: nothing more is done.
        std::function<bool()> closing;
        // Every page writes its section into the settings file.
        std::function<void()> writeSettings;
        // The settings file was replaced: the program takes it in.
        std::function<void()> applyOpened;
    };

    ConfigurationFiles(Services& services, QWidget* window, Hooks hooks, QObject* parent = nullptr);

    void ImageButtonSystemSaveClick();
    void ImageButtonSystemOpenClick();
    // How the file dialogs ask; the system's dialogs unless replaced.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    Services& m_services;
    QWidget* m_window;
    Hooks m_hooks;
    FileChooser m_chooseFile;
};

} // namespace qs
