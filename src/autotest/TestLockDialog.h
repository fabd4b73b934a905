#pragma once

#include "settings/UiLanguage.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QLineEdit;

namespace qs {

// Asks the lock's password: twice to lock, once to unlock. The entries are never shown.
class TestLockDialog : public QDialog {
    Q_OBJECT
public:
    TestLockDialog(QWidget* parent, bool locking, UiLanguage language);

    QLineEdit* EditTestLockPassword;
    // Only when locking.
    QLineEdit* EditTestLockRepeat = nullptr;

    QStringList passwords() const;
};

// The dialog, modal: the passwords, or none when cancelled.
std::optional<QStringList> AskTestLockPassword(QWidget* parent, bool locking, UiLanguage language);

} // namespace qs
