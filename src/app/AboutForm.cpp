/*
 * Builds the About dialog: one scrolling text panel that fills the window, with placeholders in
 * its lines filled from the version, the Qt version and two paths. The constructor lays out the
 * panel, and FormCreate sets the placeholder values once, since they do not depend on the
 * language. ChangeLanguage then swaps the title and the lines and resizes the dialog through
 * fitToText. The dialog is fixed at PageWidth wide and as tall as its text, capped by the screen's
 * available height less FrameAllowance; it scrolls only when that cap applies.
 */
#include "app/AboutForm.h"

#include "widgets/NamedWidget.h"
#include "widgets/ScrollText.h"
#include "widgets/UpdatesFrozen.h"

#include <QDir>
#include <QScreen>
#include <QVBoxLayout>

namespace qs {

namespace {

// Window title in each language; Caption picks one.
constexpr BilingualText CaptionText = {"关于QS500", "About QS500"};

// Lines 3 to 7 say what this program is and where it keeps its files on this machine.
constexpr BilingualText AboutText[] = {
    {"<Title1>QS500 V<Version>", "<Title1>QS500 V<Version>"},
    {"", ""},
    {"<Title2>关于本程序", "<Title2>About this program"},
    {"<Text1>QS500 可编程直流电源控制程序，版本 <FullVersion>",
     "<Text1>QS500 control program, version <FullVersion>"},
    {"Qt 版本 <QtVersion>", "Qt version <QtVersion>"},
    {"设置文件：<SettingsFile>", "Settings file: <SettingsFile>"},
    {"数据文件夹：<DataFolder>", "Data folder: <DataFolder>"},
    {"", ""},
    {"<Title2>主要功能模块", "<Title2>Main Function Module"},
    {"<Text1>系统参数设置", "<Text1>System Configuration"},
    {"热键快速设置", "Hotkeys Setting"},
    {"电压扫描功能", "Voltage Sweeping Function"},
    {"自由设置功能", "Free Setting Function"},
    {"LIST编程功能", "LIST Programming Function"},
    {"自动测试功能", "AutoTest Function"},
    {"图表管理功能", "Graph Management Function"},
    {"查询打印功能", "Query Printing Function"},
    {"", ""},
    {"<Title2>使用说明", "<Title2>User's Guide"},
    {"<Text1>请参阅软件相关操作手册", "<Text1>Please refer to the software manual."},
    {"", ""},
    {"", ""},
    {"<Title2>", "<Title2>"},
    {"感谢您选用 QS500！", "Thank you for choosing QS500!"},
};

// Wide enough for the lines above in either language; a path wraps inside it.
constexpr int PageWidth = 440;
// fitToText takes left and right from PageWidth and adds top and bottom to the text height: a text
// width of 440 - 18 - 18 = 404, and 16 + 16 = 32 added to the height.
constexpr QMargins PageMargins(18, 16, 18, 16);
// Room for the window's frame and caption on the screen.
constexpr int FrameAllowance = 60;

} // namespace

// CustomizeWindowHint with only the title and close hints leaves the frame a caption and a close
// button.
AboutForm::AboutForm(UiLanguage language, const QString& settingsFile, const QString& dataFolder,
                     QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TAboutForm"));
    AAScrollText1 = named<ScrollText>(this, "AAScrollText1");
    auto* layout = new QVBoxLayout(this);
    // The layout has no margins, so the panel reaches the window's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AAScrollText1);
    // The panel's own background, so the margins belong to the page.
    AAScrollText1->setContentsMargins(PageMargins);
    // Must come after the panel is created and laid out, because it writes into the panel and
    // sizes the dialog from it.
    FormCreate(language, settingsFile, dataFolder);
}

QString AboutForm::Caption(UiLanguage language) {
    return CaptionText.in(language);
}

// Keeps the first two dot-separated parts, so "1.24.0" gives "1.24"; a version with no dot comes
// back whole.
QString AboutForm::ShortVersionText(const QString& version) {
    return version.section(QLatin1Char('.'), 0, 1);
}

// One entry per AboutText row, in order; the empty rows stay as blank lines.
QStringList AboutForm::AboutLines(UiLanguage language) {
    QStringList lines;
    for (const BilingualText& line : AboutText)
        lines << line.in(language);
    return lines;
}

void AboutForm::FormCreate(UiLanguage language, const QString& settingsFile, const QString& dataFolder) {
    const QString version = QStringLiteral(QS500_VERSION);
    AAScrollText1->setLabelText(QStringLiteral("Version"), ShortVersionText(version));
    AAScrollText1->setLabelText(QStringLiteral("FullVersion"), version);
    AAScrollText1->setLabelText(QStringLiteral("QtVersion"), QString::fromLatin1(qVersion()));
    // Paths are shown with the platform's separators, e.g. "C:/qs/syscfg.ini" becomes
    // "C:\qs\syscfg.ini" on Windows.
    AAScrollText1->setLabelText(QStringLiteral("SettingsFile"), QDir::toNativeSeparators(settingsFile));
    AAScrollText1->setLabelText(QStringLiteral("DataFolder"), QDir::toNativeSeparators(dataFolder));
    ChangeLanguage(language);
}

// The guard lives until return, so it spans the title, the new lines and the new size.
void AboutForm::ChangeLanguage(UiLanguage language) {
    const UpdatesFrozen frozen(this);
    setWindowTitle(Caption(language));
    AAScrollText1->setLines(AboutLines(language));
    fitToText();
}

// Worked case: the text is 700 high at width 404, so wanted is 732. With 800 available, room is
// 740 and the dialog is 440×732 with no scrolling. With 700 available, room is 640, so the height
// is 640 and the text scrolls.
void AboutForm::fitToText() {
    const QMargins margins = AAScrollText1->contentsMargins();
    const int textWidth = PageWidth - margins.left() - margins.right();
    const int wanted = AAScrollText1->textHeight(textWidth) + margins.top() + margins.bottom();
    // The parent's screen when there is a parent, otherwise the dialog's own.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    // With no screen, room equals wanted, so there is no cap and no scrolling.
    const int room = screen ? screen->availableGeometry().height() - FrameAllowance : wanted;
    AAScrollText1->setScrolling(wanted > room);
    setFixedSize(PageWidth, qMin(wanted, room));
}

} // namespace qs
