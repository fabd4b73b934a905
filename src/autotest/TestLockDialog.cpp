/*
 * Builds the modal password dialog for locking or unlocking the test scheme, with captions in the
 * chosen language. Locking shows a second masked field for the repeat; unlocking shows one.
 * AskTestLockPassword runs the dialog and hands back the entries, or nothing when cancelled.
 */
#include "autotest/TestLockDialog.h"

#include "widgets/NamedWidget.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qs {

namespace {
// Each field masks its text and carries the caption as its accessible name, since the form label
// is a separate widget.
QLineEdit* passwordField(QWidget* parent, const char* name, const QString& caption) {
    auto* field = named<QLineEdit>(parent, name);
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(caption);
    return field;
}
} // namespace

TestLockDialog::TestLockDialog(QWidget* parent, bool locking, UiLanguage language) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogTestLock"));
    // The title, explanation and Ok text each pick one of two fixed phrases, one pair for locking
    // and one for unlocking.
    setWindowTitle((locking ? BilingualText{"锁定测试方案", "Lock Test Scheme"}
                            : BilingualText{"解锁测试方案", "Unlock Test Scheme"})
                       .in(language));
    auto* form = new QFormLayout(this);
    auto* explain = new QLabel(
        (locking
             ? BilingualText{"锁定后，操作员只能运行测试，不能修改、打开或保存方案。",
                             "While locked, operators can run tests but cannot edit, open or save schemes."}
             : BilingualText{"输入锁定时设置的密码。", "Enter the password the scheme was locked with."})
            .in(language),
        this);
    explain->setWordWrap(true);
    form->addRow(explain);
    const QString password = BilingualText{"密码", "Password"}.in(language);
    EditTestLockPassword = passwordField(this, "EditTestLockPassword", password);
    form->addRow(password, EditTestLockPassword);
    // The repeat field exists only when locking; otherwise the member stays null, which
    // passwords() relies on.
    if (locking) {
        const QString repeat = BilingualText{"再次输入密码", "Repeat password"}.in(language);
        EditTestLockRepeat = passwordField(this, "EditTestLockRepeat", repeat);
        form->addRow(repeat, EditTestLockRepeat);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("ButtonTestLockOk"));
    ok->setText((locking ? BilingualText{"锁定", "Lock"} : BilingualText{"解锁", "Unlock"}).in(language));
    buttons->button(QDialogButtonBox::Cancel)->setText(BilingualText{"取消", "Cancel"}.in(language));
    // Ok and Cancel map straight onto accept and reject; checking the entries is left to the lock.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    EditTestLockPassword->setFocus();
}

// One entry when unlocking, two when locking: the first field's text, then the repeat.
QStringList TestLockDialog::passwords() const {
    QStringList entries{EditTestLockPassword->text()};
    if (EditTestLockRepeat)
        entries << EditTestLockRepeat->text();
    return entries;
}

std::optional<QStringList> AskTestLockPassword(QWidget* parent, bool locking, UiLanguage language) {
    TestLockDialog dialog(parent, locking, language);
    // Anything but Accepted, closing the window included, counts as cancelled.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.passwords();
}

} // namespace qs
