#pragma once

#include "settings/UiLanguage.h"

#include <QObject>
#include <QString>

class QTimer;

namespace qs {

class Services;
struct MainWidgets;

// The main window's status line: the supply's model, the system's state (or for a while the
// script command just refused), the link, results waiting for the shared store, connected
// scripts, and the recording's file and size. It follows the services by itself.
class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine(Services& services, MainWidgets& widgets, QObject* parent = nullptr);

    // Texts of the new language; the system's state keeps any text but the normal one.
    void ChangeLanguage(UiLanguage language);
    void showRecording();
    // The mode the supply regulates to, as inferred, beside the read-outs.
    void showRegulationMode();
    // A text in place of the system's state for a while (a script's refused command, counts
    // taken over from a program that was killed). A trip not yet acknowledged goes before it.
    void showNotice(const QString& text, const QString& detail);

private:
    void setSystemStatus(const QString& text);
    void showSystemStatus();
    void showRefusedCommand(const QString& command, const QString& error);
    void showResultsWaiting();
    void showRemoteClients();

    Services& m_services;
    MainWidgets& m_w;
    UiLanguage m_language = ChineseLanguage;
    QString m_systemStatusText;
    QString m_notice;
    QTimer* m_noticeShown;
};

} // namespace qs
