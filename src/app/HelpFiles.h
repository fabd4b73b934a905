#pragma once

#include "panel/ExportDelivery.h"
#include "settings/UiLanguage.h"

#include <QString>

class QWidget;

namespace qs {

// The help page of a language: "English(United States).html" or "Chinese(PRC).html".
QString HelpFileName(UiLanguage language);

// Opens the help page of `language` in `folder` with `open`. A page that is missing, or that
// nothing opens, is told in a box naming the folder of the help pages.
void OpenHelpFile(QWidget* owner, UiLanguage language, const QString& folder, const FileOpener& open);

} // namespace qs
