/*
 * Writes an export file into the temporary export folder and hands it to the desktop to open,
 * reporting each failure in a message box on the owner window. The opener is passed in as a
 * function, so callers can replace the desktop's own.
 */
#include "panel/ExportDelivery.h"

#include "settings/SharedTexts.h"
#include "settings/TempDirectory.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace qs {

bool DesktopHasApplicationFor(const QUrl& url) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Not knowing is answered with true, so the desktop still gets its chance to open the file.
    if (!url.isLocalFile() || xdgMime.isEmpty())
        return true; // cannot tell: the desktop may try
    const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    if (type.isEmpty())
        return true;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // A query that takes longer than three seconds, crashes or fails also counts as not knowing.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return true;
    // False only when xdg-mime ran and named no default application for the file's type.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

FileOpener DesktopFileOpener() {
    // The && skips openUrl when no application is known, so DeliverExport tells the user where the
    // file is instead.
    return [](const QUrl& url) { return DesktopHasApplicationFor(url) && QDesktopServices::openUrl(url); };
}

bool DeliverExport(QWidget* owner, UiLanguage language, const QString& fileName,
                   const std::function<bool(const QString& folder)>& write, const FileOpener& open) {
    QString error;
    const QString folder = GetTempDirectory(language, &error);
    if (folder.isEmpty()) {
        QMessageBox::critical(owner, BoxTitle(), error, QMessageBox::Ok);
        return false;
    }
    // Native separators are used only for the path shown in messages; the URL is built from the
    // plain path.
    const QString path = QDir::toNativeSeparators(folder + fileName);
    if (!write(folder)) {
        QMessageBox::critical(owner, BoxTitle(), ExportFailedText(language).arg(path), QMessageBox::Ok);
        return false;
    }
    if (!open(QUrl::fromLocalFile(folder + fileName)))
        QMessageBox::information(owner, BoxTitle(), ExportWrittenText(language).arg(path), QMessageBox::Ok);
    // True even when nothing opened the file, because the file was still written.
    return true;
}

} // namespace qs
