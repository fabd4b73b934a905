#include "app/HelpFiles.h"

#include "settings/SharedTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace qs {

namespace {

constexpr BilingualText HelpFileText = {"Chinese(PRC).html", "English(United States).html"};

// %1 is the page's name, %2 the folder of the help pages.
constexpr BilingualText HelpNotOpenedText = {
    "无法打开帮助文件“%1”。\n请用浏览器打开帮助文件，它们位于文件夹：\n%2",
    "The help page \"%1\" could not be opened.\nOpen it with a web browser; the help pages are in "
    "the folder:\n%2"};

} // namespace

QString HelpFileName(UiLanguage language) {
    return HelpFileText.in(language);
}

void OpenHelpFile(QWidget* owner, UiLanguage language, const QString& folder, const FileOpener& open) {
    const QString name = HelpFileName(language);
    const QString path = QDir(folder).absoluteFilePath(name);
    // Checked first: some openers report success for a file that is not there.
    if (QFileInfo(path).isFile() && open(QUrl::fromLocalFile(path)))
        return;
    QMessageBox::information(
        owner, BoxTitle(),
        HelpNotOpenedText.in(language).arg(name, QDir::toNativeSeparators(QDir(folder).absolutePath())),
        QMessageBox::Ok);
}

} // namespace qs
