#include "widgets/DestructiveQuestion.h"

#include <QMessageBox>

namespace qs {

bool AskBeforeDestroying(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // The default also takes the focus: a focused Yes would answer Enter by itself.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace qs
