/*
 * Shows errors in a modal box, and overrides notify so an exception thrown during event delivery
 * becomes such a box instead of ending the program.
 */
#include "app/ErrorHandler.h"

#include <QMessageBox>

#include <exception>

namespace qs {

void MyErrorProc(const QString& message) {
    QApplication::beep();
    // The box's parent is the active window, which may be null.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), message.left(255), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MyErrorProcBox"));
    box.exec();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // what() is decoded with the local 8-bit encoding.
        MyErrorProc(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        MyErrorProc(QStringLiteral("Unknown error"));
    }
    // After a caught exception, the event is reported as not handled.
    return false;
}

} // namespace qs
