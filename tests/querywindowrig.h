#pragma once

// What the query window's tests share: message boxes answered (questions with `answer`, or
// with the key `key` where one is set) and recorded, the print and preview dialogs
// recorded and closed, the files the window would hand to the desktop recorded instead, a
// temporary folder and a link the window can mark plot gaps on.

#include "autotest/QueryAutoTestForm.h"
#include "link/CommLink.h"
#include "simprocess.h"
#include "widgets/BandedGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace qs {

// "yyyy-MM-dd hh:mm:ss" of a day counted from today and `time`.
inline QString at(int daysFromToday, const char* time) {
    return QDate::currentDate().addDays(daysFromToday).toString(QStringLiteral("yyyy-MM-dd ")) +
           QLatin1String(time);
}

struct QueryWindowRig {
    QueryWindowRig() {
        QObject::connect(&boxCloser, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                if (dialog &&
                    (dialog->inherits("QAbstractPrintDialog") || dialog->inherits("QPrintPreviewDialog"))) {
                    dialogs << dialog->windowTitle();
                    dialog->reject();
                }
                return;
            }
            boxes << box->text();
            if (key != 0 && box->button(QMessageBox::Yes)) {
                // Where the user's key goes: the box's focused button.
                QWidget* focused = box->focusWidget();
                QTest::keyClick(focused ? focused : box, Qt::Key(key));
                return;
            }
            QAbstractButton* button = box->button(answer);
            (button ? button : box->button(QMessageBox::Ok))->click();
        });
        boxCloser.start(20);
    }

    // Shows `form` with the recording opener, once it has listed what it lists.
    std::unique_ptr<QueryAutoTestForm> shown(std::unique_ptr<QueryAutoTestForm> form, int timeoutMs) {
        form->setFileOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        form->show();
        QueryAutoTestForm* window = form.get();
        SimProcess::pumpUntil([window] { return !window->Timer1->isActive(); }, timeoutMs);
        return form;
    }

    static QStringList column(QueryAutoTestForm& form, int column) {
        QStringList texts;
        for (int row = 1; row <= form.AdvStringGrid1->rowCount(); ++row)
            texts << form.AdvStringGrid1->cellText(row, column);
        return texts;
    }

    QTemporaryDir dir;
    CommLink comm;
    QTimer boxCloser;
    QStringList boxes;
    QStringList dialogs; // window titles
    QStringList opened;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    int key = 0;
};

} // namespace qs
