#pragma once

#include "settings/UiLanguage.h"

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace qs {

// How an exported file is opened: the desktop's opener unless a caller replaces it.
using FileOpener = std::function<bool(const QUrl&)>;
FileOpener DesktopFileOpener();
// Whether the desktop has an application for this file's type. xdg-open reports success as soon
// as it has started, even when none takes the file; the desktop's table says beforehand. True
// where that cannot be told.
bool DesktopHasApplicationFor(const QUrl& url);

// Writes an export file `fileName` into the user's temporary export folder with `write`
// (given that folder, with its trailing separator) and opens it with `open`. A folder or file
// that cannot be written is told in an error box; a file nothing can open is told where it is.
// True when the file was written.
bool DeliverExport(QWidget* owner, UiLanguage language, const QString& fileName,
                   const std::function<bool(const QString& folder)>& write, const FileOpener& open);

} // namespace qs
