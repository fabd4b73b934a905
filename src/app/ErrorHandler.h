#pragma once

#include <QApplication>
#include <QString>

namespace qs {

// The one handler of errors nobody else handled: a beep and an "Error" box with the message,
// cut to 255 characters; the program carries on.
void MyErrorProc(const QString& message);

// Catches what an event handler threw so it reaches MyErrorProc instead of ending the program.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace qs
