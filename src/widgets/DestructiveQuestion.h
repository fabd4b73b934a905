#pragma once

#include <QString>

class QWidget;

namespace qs {

// Asks before something is deleted or overwritten: a warning box with Yes and No in which No
// is the default and Escape's answer, so Enter or Escape alone never destroys anything. True
// only when the user chose Yes.
bool AskBeforeDestroying(QWidget* parent, const QString& title, const QString& text);

} // namespace qs
