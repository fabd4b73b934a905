#include "panel/ExportDelivery.h"

#include "settings/SharedTexts.h"
#include "settings/TempDirectory.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QUrl>

namespace qs {

FileOpener DesktopFileOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool DeliverExport(QWidget* owner, UiLanguage language, const QString& fileName,
                   const std::function<bool(const QString& folder)>& write, const FileOpener& open) {
    QString error;
    const QString folder = GetTempDirectory(language, &error);
    if (folder.isEmpty()) {
        QMessageBox::critical(owner, BoxTitle(), error, QMessageBox::Ok);
        return false;
    }
    const QString path = QDir::toNativeSeparators(folder + fileName);
    if (!write(folder)) {
        QMessageBox::critical(owner, BoxTitle(), ExportFailedText(language).arg(path), QMessageBox::Ok);
        return false;
    }
    if (!open(QUrl::fromLocalFile(folder + fileName)))
        QMessageBox::information(owner, BoxTitle(), ExportWrittenText(language).arg(path), QMessageBox::Ok);
    return true;
}

} // namespace qs
