// Program entry: the application, the main window, the enlarged plot window, the event loop.
#include "app/ErrorHandler.h"
#include "app/MainForm.h"
#include "app/SignalCloser.h"
#include "app/Style.h"

#include <QScreen>

int main(int argc, char** argv) {
    qs::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QS500"));
    qs::ApplyApplicationStyle(app);

    qs::MainForm form;
    qs::SignalCloser closer(&form);
    form.CreateDisplayPlotForm();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.PlaceWindow(screen->size());
    form.showMaximized();
    return app.exec();
}
