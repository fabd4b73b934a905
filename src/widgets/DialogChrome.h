#pragma once

#include <QString>

#include <initializer_list>

class QFrame;
class QPushButton;
class QWidget;

namespace qs {

// The look the program's small dialogs share: a background picture over the client area and
// OK/Cancel buttons that sit in panels of their own.

// A button panel named `name` on `parent`, of the dialogs' button size.
QFrame* DialogButtonPanel(QWidget* parent, const char* name);

// The dialogs' style sheet; `extra` adds rules of one dialog.
QString DialogStyleSheet(const QString& extra = QString());

// The background covers the client area (one pixel taller); each button overlaps its panel by
// 2 pixels on every side.
void PlaceDialogChrome(QWidget* dialog, QWidget* background, std::initializer_list<QPushButton*> buttons);

} // namespace qs
