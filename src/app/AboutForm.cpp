#include "app/AboutForm.h"

#include "widgets/NamedWidget.h"
#include "widgets/ScrollText.h"
#include "widgets/UpdatesFrozen.h"

#include <QVBoxLayout>

namespace qs {

namespace {

constexpr BilingualText CaptionText = {"关于QS500", "About QS500"};

// Lines 3 to 7 are the maker's; the contact lines are placeholders until there is one to name.
constexpr BilingualText AboutText[] = {
    {"<Title1>QS500 V<Version>", "<Title1>QS500 V<Version>"},
    {"", ""},
    {"<Title2>关于制造商", "<Title2>About the maker"},
    {"<Text1>QS500 项目", "<Text1>QS500 project"},
    {"电话：(示例) 000-0000-0000", "Tel: (example) 000-0000-0000"},
    {"网址：www.example.org", "Web: www.example.org"},
    {"邮箱：qs500@example.org", "E-mail: qs500@example.org"},
    {"", ""},
    {"<Title2>主要功能模块", "<Title2>Main Function Module"},
    {"<Text1>系统参数设置", "<Text1>Sysytem Configuration"},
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
    {"感谢您选用 QS500 项目的产品！", "Thanks for buying products!"},
};

constexpr QSize ClientSize(254, 348);

} // namespace

AboutForm::AboutForm(UiLanguage language, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TAboutForm"));
    AAScrollText1 = named<ScrollText>(this, "AAScrollText1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AAScrollText1);
    setFixedSize(ClientSize);
    FormCreate(language);
}

QString AboutForm::Caption(UiLanguage language) {
    return CaptionText.in(language);
}

QString AboutForm::ShortVersionText(const QString& version) {
    return version.section(QLatin1Char('.'), 0, 1);
}

QStringList AboutForm::AboutLines(UiLanguage language) {
    QStringList lines;
    for (const BilingualText& line : AboutText)
        lines << line.in(language);
    return lines;
}

void AboutForm::FormCreate(UiLanguage language) {
    AAScrollText1->setLabelText(QStringLiteral("Version"), ShortVersionText(QStringLiteral(QS500_VERSION)));
    ChangeLanguage(language);
}

void AboutForm::ChangeLanguage(UiLanguage language) {
    const UpdatesFrozen frozen(this);
    setWindowTitle(Caption(language));
    AAScrollText1->setLines(AboutLines(language));
}

} // namespace qs
