#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qs {

// How a window asks the user for a file: (save, title, folder, filter) -> the chosen path, or
// empty when the user cancelled. Windows take one so tests can answer without a dialog.
using FileChooser =
    std::function<QString(bool save, const QString& title, const QString& folder, const QString& filter)>;

// The file dialogs, owned by `parent`.
FileChooser DialogFileChooser(QWidget* parent);

} // namespace qs
