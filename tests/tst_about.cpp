// The About window and the help pages: the About text and its scrolling, and what the help
// button and F1 open in each language.
#include "app/AboutForm.h"
#include "app/HelpFiles.h"
#include "formrig.h"
#include "panel/ExportDelivery.h"
#include "testwidgets.h"
#include "widgets/PictureButton.h"
#include "widgets/ScrollText.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace qs;

namespace {

// Closes every About window that comes up with Escape, keeping its caption and first line.
struct AboutCatcher {
    // A timer is used because it keeps firing from whatever event loop is running, a modal
    // window's own loop included, so the window can be read and closed from inside that loop.
    AboutCatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Only a modal AboutForm counts; any other modal widget, or none, leaves both lists
            // untouched.
            auto* about = qobject_cast<AboutForm*>(QApplication::activeModalWidget());
            if (!about)
                return;
            captions << about->windowTitle();
            // value(0) yields a default Line when the page has no lines, so an empty first line is
            // recorded rather than read out of range.
            firstLines << about->scrollText()->displayLines().value(0).text;
            QTest::keyClick(about, Qt::Key_Escape);
            // If Escape left the window open, a marker caption makes the test's comparison of
            // captions fail, and reject() still closes the window so the modal loop ends and the
            // test goes on.
            if (about->isVisible()) {
                captions << QStringLiteral("Escape did not close it");
                about->reject();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList captions;
    QStringList firstLines;
};

// The expected first line of every About page, built from the short form of the build version:
// version 0.1.0 gives "QS500 V0.1".
QString versionLine() {
    return QStringLiteral("QS500 V") + AboutForm::ShortVersionText(QStringLiteral(QS500_VERSION));
}

} // namespace

// Stand-in help pages in the folder a main window takes its companions from.
bool putHelpPages(const QString& folder) {
    // Writes one minimal page per language under the name HelpFileName gives; the first page that
    // cannot be created or written makes it return false, leaving any earlier page in place.
    for (UiLanguage language : {EnglishLanguage, ChineseLanguage}) {
        QFile page(QDir(folder).filePath(HelpFileName(language)));
        if (!page.open(QIODevice::WriteOnly) || page.write("<html></html>") < 0)
            return false;
    }
    return true;
}

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void aboutText_data();
    void aboutText();
    void shortVersion_data();
    void shortVersion();
    void scrollPausesThenStepsThenStartsOver();
    void aboutTellsVersionAndPlaces_data();
    void aboutTellsVersionAndPlaces();
    void scrollsWhenTooTall();
    void helpButton_data();
    void helpButton();
    void noBrowserNamesTheFolder_data();
    void noBrowserNamesTheFolder();
    void desktopOpenerAsksForAnApplication();
};

void TestAbout::aboutText_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("line"); // 1-based, as the table of lines counts
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    // Language 0 is Chinese and 1 English, as the tag shows; every row is built for both, with the
    // expected text picked per language.
    for (int language : {0, 1}) {
        const char* tag = language ? "English" : "Chinese";
        QTest::addRow("%s, version", tag) << language << 1 << versionLine() << "Title1";
        QTest::addRow("%s, program heading", tag)
            << language << 3 << (language ? "About this program" : "关于本程序") << "Title2";
        QTest::addRow("%s, modules", tag)
            << language << 9 << (language ? "Main Function Module" : "主要功能模块") << "Title2";
        QTest::addRow("%s, first module", tag)
            << language << 10 << (language ? "System Configuration" : "系统参数设置") << "Text1";
        QTest::addRow("%s, style carries on", tag)
            << language << 17 << (language ? "Query Printing Function" : "查询打印功能") << "Text1";
        QTest::addRow("%s, manual", tag)
            << language << 20
            << (language ? "Please refer to the software manual." : "请参阅软件相关操作手册") << "Text1";
        // A line holding only a style tag shows as empty text but keeps its style.
        QTest::addRow("%s, a bare style tag", tag) << language << 23 << ""
                                                   << "Title2";
    }
    QTest::newRow("English, thanks") << 1 << 24 << "Thank you for choosing QS500!"
                                     << "Title2";
}

void TestAbout::aboutText() {
    QFETCH(int, language);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, style);
    QWidget owner;
    AboutForm about(UiLanguage(language), QStringLiteral("/tmp/syscfg.ini"), QStringLiteral("/tmp"), &owner);
    QCOMPARE(about.objectName(), QStringLiteral("TAboutForm"));
    QCOMPARE(about.windowTitle(), language ? QStringLiteral("About QS500") : QStringLiteral("关于QS500"));
    const QVector<ScrollText::Line> lines = about.scrollText()->displayLines();
    // Both languages give exactly 24 lines, so a row's 1-based line number maps to index line - 1.
    QCOMPARE(lines.size(), 24);
    QCOMPARE(lines[line - 1].text, text);
    QCOMPARE(lines[line - 1].style, style);
    // No markup is left over, and a screen reader gets the same text.
    QStringList plain;
    // Every shown line must be free of '<', so no style tag is left in it, and the plain texts
    // joined by newlines must equal the accessible description.
    for (const ScrollText::Line& shown : lines) {
        QVERIFY2(!shown.text.contains(QLatin1Char('<')), qPrintable(shown.text));
        plain << shown.text;
    }
    QCOMPARE(about.scrollText()->accessibleDescription(), plain.join(QLatin1Char('\n')));
    // The accessible name is the version line, the page's first line.
    QCOMPARE(about.scrollText()->accessibleName(), versionLine());
}

void TestAbout::shortVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shown");
    QTest::newRow("three parts") << "0.1.0"
                                 << "0.1";
    QTest::newRow("four parts") << "1.24.0.0"
                                << "1.24";
    QTest::newRow("two parts") << "2.5"
                               << "2.5";
}

void TestAbout::shortVersion() {
    QFETCH(QString, version);
    QFETCH(QString, shown);
    QCOMPARE(AboutForm::ShortVersionText(version), shown);
}

// Drives ScrollText's cycle by calling advance() directly rather than waiting on its timer.
void TestAbout::scrollPausesThenStepsThenStartsOver() {
    ScrollText text;
    text.resize(254, 348);
    // An empty line between two styled ones, so textHeight covers a blank line too.
    text.setLines({QStringLiteral("<Title1>Top"), QString(), QStringLiteral("<Text1>Bottom")});
    const int height = text.textHeight();
    QVERIFY(height > 0);
    // Two passes show that once the text has gone, the widget is back at offset 0 and pausing,
    // with pass() counting up from 0.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(text.pass(), pass);
        QVERIFY(text.isPausing());
        QCOMPARE(text.offset(), 0);
        QCOMPARE(text.stepInterval(), ScrollText::PauseMs);
        text.advance(); // the pause ends; the text has not moved yet
        QVERIFY(!text.isPausing());
        QCOMPARE(text.stepInterval(), ScrollText::StepMs);
        // Each further advance moves the offset by one: for a height of 50, one advance ends the
        // pause, 49 give offsets 1 to 49, and the 51st starts the next pass instead of reaching
        // offset 50.
        for (int step = 1; step < height; ++step) {
            text.advance();
            QCOMPARE(text.offset(), step);
        }
        text.advance(); // the last line has passed the top: the next pass begins
    }
}

void TestAbout::aboutTellsVersionAndPlaces_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 1;
    QTest::newRow("Chinese") << 0;
}

// What the user looks the window up for: the version, the Qt version and where the settings
// and the data are; a long path stays inside the page's margins.
void TestAbout::aboutTellsVersionAndPlaces() {
    QFETCH(int, language);
    QTemporaryDir dir;
    // A folder name with no blank and 60 extra characters cannot be broken between words, so the
    // page must wrap it some other way to stay inside its margins.
    const QString data = dir.filePath(QStringLiteral("a-long-folder-name-without-any-blank-in-it-") +
                                      QString(60, QLatin1Char('x')));
    const QString settings = QDir(data).filePath(QStringLiteral("syscfg.ini"));
    QWidget owner;
    AboutForm about(UiLanguage(language), settings, data, &owner);
    const QString text = about.scrollText()->plainText();
    // The build version, the Qt runtime version and both paths must appear, the paths with native
    // separators.
    for (const QString& told : {QStringLiteral(QS500_VERSION), QString::fromLatin1(qVersion()),
                                QDir::toNativeSeparators(settings), QDir::toNativeSeparators(data)})
        QVERIFY2(text.contains(told), qPrintable(told));
    // The word "example" must not appear in any letter case.
    QVERIFY2(!text.contains(QLatin1String("example"), Qt::CaseInsensitive), qPrintable(text));

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QS_FIND(ScrollText, panel, &about, QStringLiteral("AAScrollText1"));
    // The scroll panel fills the whole window.
    QCOMPARE(panel->geometry(), about.rect());
    // A still page when the screen has room for it.
    QVERIFY(!panel->isScrolling());
    QCOMPARE(panel->offset(), 0);
    // The text fits the panel's contents rectangle, and with that the panel stays still at offset
    // 0.
    QVERIFY(panel->textHeight() <= panel->contentsRect().height());
    // Nothing is drawn at the page's edges: the text, the long path too, wraps inside them.
    const QImage page = panel->grab().toImage();
    const QRect inside = panel->contentsRect();
    // The top-left pixel lies outside the contents rectangle and gives the background colour.
    const QRgb background = page.pixel(0, 0);
    // Both margins must be wider than one pixel, otherwise the columns checked below would fall
    // outside the image.
    QVERIFY(inside.left() > 0 && inside.right() < page.width() - 1);
    for (int y = 0; y < page.height(); ++y) {
        // A column just inside and one just outside each edge of the contents rectangle must be
        // background on every row, so no text, the long path included, reaches either edge.
        for (int x : {inside.left() - 1, inside.left() + 1, inside.right() - 1, inside.right() + 1}) {
            QVERIFY2(page.pixel(x, y) == background, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

// Where the screen is too low for the page, the text scrolls on its own, as it always did.
void TestAbout::scrollsWhenTooTall() {
    ScrollText text;
    // 60 pixels is too low for the English page, so the text has somewhere to scroll.
    text.resize(254, 60);
    text.setLines(AboutForm::AboutLines(EnglishLanguage));
    // Turning scrolling off and on again checks that isScrolling follows setScrolling and that the
    // text moves once scrolling is back on.
    text.setScrolling(false);
    QVERIFY(!text.isScrolling());
    text.setScrolling(true);
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    // The long timeout leaves room for the pause that comes before the first step.
    QTRY_VERIFY_WITH_TIMEOUT(text.offset() > 0, 10000);
}

void TestAbout::helpButton_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("switchTo"); // -1: no language change before the action
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("page");    // help page opened, or none
    QTest::addColumn<QString>("caption"); // About window shown, or none
    // These file names must match what HelpFileName gives, since the opener is expected to get
    // them inside the help folder.
    const QString english = QStringLiteral("English(United States).html");
    const QString chinese = QStringLiteral("Chinese(PRC).html");
    QTest::newRow("left click, English") << 1 << -1 << "left" << english << "";
    QTest::newRow("left click, Chinese") << 0 << -1 << "left" << chinese << "";
    QTest::newRow("F1, English") << 1 << -1 << "F1" << english << "";
    // A right click, like the context-menu key, opens the About window instead of a help page.
    QTest::newRow("right click, English") << 1 << -1 << "right"
                                          << ""
                                          << "About QS500";
    QTest::newRow("right click, Chinese") << 0 << -1 << "right"
                                          << ""
                                          << "关于QS500";
    QTest::newRow("context-menu key, Chinese") << 0 << -1 << "menu key"
                                               << ""
                                               << "关于QS500";
    // A middle click does nothing: no page is opened and no About window appears.
    QTest::newRow("middle click") << 1 << -1 << "middle"
                                  << ""
                                  << "";
    // Rows with switchTo check that the page follows the language chosen later, not the one the
    // window opened with.
    QTest::newRow("left click after a switch to Chinese") << 1 << 0 << "left" << chinese << "";
    QTest::newRow("F1 after a switch to English") << 0 << 1 << "F1" << english << "";
    QTest::newRow("right click after a switch to English") << 0 << 1 << "right"
                                                           << ""
                                                           << "About QS500";
}

void TestAbout::helpButton() {
    QFETCH(int, language);
    QFETCH(int, switchTo);
    QFETCH(QString, action);
    QFETCH(QString, page);
    QFETCH(QString, caption);
    // A window with no supply; the rig must be ready before anything is clicked.
    FormRig rig(UiLanguage(language), {}, FormRig::NoSupply);
    QVERIFY(rig.ready);
    QVERIFY(putHelpPages(rig.form->helpFolder()));
    QStringList opened;
    // The opener takes the place of launching a browser: it records each local path and reports
    // success, so no message box should follow.
    rig.form->setHelpOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    if (switchTo >= 0)
        rig.form->ChangeLanguage(UiLanguage(switchTo));
    // Created before the action so its timer is already polling when a modal About window comes
    // up.
    AboutCatcher catcher;
    QS_FIND(PictureButton, help, rig.form.get(), QStringLiteral("ImageButtonSystemHelp"));
    if (action == QLatin1String("F1")) {
        // F1 is sent to the window itself, so the window must be active to take it.
        rig.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
        QTest::keyClick(rig.form.get(), Qt::Key_F1);
    } else if (action == QLatin1String("menu key")) {
        // A context-menu event of the keyboard kind at the button's centre, as the context-menu
        // key sends it.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, help->rect().center(),
                                  help->mapToGlobal(help->rect().center()));
        QApplication::sendEvent(help, &menuKey);
    } else {
        // Any action other than "left" and "right", "middle" included, maps to the middle button.
        const Qt::MouseButton button = action == QLatin1String("left")    ? Qt::LeftButton
                                       : action == QLatin1String("right") ? Qt::RightButton
                                                                          : Qt::MiddleButton;
        QTest::mouseClick(help, button);
    }
    // An empty page column means the opener must not have been called at all.
    const QStringList expectedPages =
        page.isEmpty() ? QStringList() : QStringList{QDir(rig.form->helpFolder()).filePath(page)};
    QCOMPARE(opened, expectedPages);
    // Exactly one About window with the expected caption, or none.
    QCOMPARE(catcher.captions, caption.isEmpty() ? QStringList() : QStringList{caption});
    if (!caption.isEmpty())
        QCOMPARE(catcher.firstLines, QStringList{versionLine()});
    // No message box appears in any of these rows.
    QCOMPARE(rig.boxes, QStringList());
}

void TestAbout::noBrowserNamesTheFolder_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("pageMissing");
    QTest::addColumn<QString>("says");
    // In the first row the page exists but the opener fails; in the second the page file is
    // renamed away before the click.
    QTest::newRow("nothing opens it, English") << 1 << false << "the help pages are in";
    QTest::newRow("page missing, Chinese") << 0 << true << "帮助文件";
}

void TestAbout::noBrowserNamesTheFolder() {
    QFETCH(int, language);
    QFETCH(bool, pageMissing);
    QFETCH(QString, says);
    FormRig rig(UiLanguage(language), {}, FormRig::NoSupply);
    QVERIFY(rig.ready);
    QVERIFY(putHelpPages(rig.form->helpFolder()));
    int tries = 0;
    // The opener always fails and counts its calls.
    rig.form->setHelpOpener([&tries](const QUrl&) {
        ++tries;
        return false;
    });
    const QString path = QDir(rig.form->helpFolder()).filePath(HelpFileName(UiLanguage(language)));
    const QString kept = path + QStringLiteral(".kept");
    if (pageMissing)
        QVERIFY(QFile::rename(path, kept));
    rig.form->ImageButtonSystemHelpClick();
    if (pageMissing)
        QVERIFY(QFile::rename(kept, path));
    // With the page missing the opener is never tried; otherwise it is tried once and fails.
    // Either way one message box names the help folder by its native absolute path.
    QCOMPARE(tries, pageMissing ? 0 : 1);
    QCOMPARE(rig.boxes.size(), 1);
    QVERIFY2(rig.boxes[0].contains(says), qPrintable(rig.boxes[0]));
    QVERIFY2(rig.boxes[0].contains(QDir::toNativeSeparators(QDir(rig.form->helpFolder()).absolutePath())),
             qPrintable(rig.boxes[0]));
}

// No application for web pages on the desktop: the page is not handed to xdg-open, which would
// report success all the same; one registered is found.
void TestAbout::desktopOpenerAsksForAnApplication() {
    // The check relies on xdg-utils, so without xdg-mime on the PATH the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-utils is not installed");
    QTemporaryDir dir;
    const QDir base(dir.path());
    // Empty config, user data and system data folders, so at first no desktop entry and no default
    // application exist.
    QVERIFY(base.mkpath(QStringLiteral("config")) && base.mkpath(QStringLiteral("data/applications")) &&
            base.mkpath(QStringLiteral("dirs")));
    const QByteArray names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"};
    // The type database is read once, from the system's folders, before they are replaced here.
    QVERIFY(QMimeDatabase().mimeTypeForName(QStringLiteral("text/html")).isValid());
    // Saves the four variables for restoring; a variable that was unset comes back empty and is
    // restored by unsetting it, so one that was set to an empty value ends up unset.
    QHash<QByteArray, QByteArray> saved;
    for (const QByteArray& name : names)
        saved.insert(name, qgetenv(name.constData()));
    qputenv("XDG_CONFIG_HOME", base.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", base.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", base.filePath(QStringLiteral("dirs")).toLocal8Bit());
    // With no desktop name, only the general mimeapps.list applies.
    qunsetenv("XDG_CURRENT_DESKTOP");
    const QString page = base.filePath(HelpFileName(EnglishLanguage));
    QVERIFY(putHelpPages(dir.path()));
    // The query and the opener both run before any application is registered, and both must report
    // false.
    const bool foundWithoutApplication = DesktopHasApplicationFor(QUrl::fromLocalFile(page));
    const bool openedWithoutApplication = DesktopFileOpener()(QUrl::fromLocalFile(page));

    auto write = [&base](const QString& name, const QByteArray& text) {
        QFile file(base.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // A desktop entry whose Exec runs the true command, registered for text/html and made its
    // default in the user's mimeapps.list.
    QVERIFY(write(QStringLiteral("data/applications/qs500-test-viewer.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=text/html;\n"));
    QVERIFY(write(QStringLiteral("config/mimeapps.list"),
                  "[Default Applications]\ntext/html=qs500-test-viewer.desktop\n"));
    const bool foundWithApplication = DesktopHasApplicationFor(QUrl::fromLocalFile(page));
    // The environment is restored before any QVERIFY, because a failing QVERIFY returns and would
    // leave the XDG variables pointing into the temporary folder for the later tests.
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        if (it.value().isEmpty())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
    QVERIFY(!foundWithoutApplication);
    QVERIFY(!openedWithoutApplication);
    QVERIFY(foundWithApplication);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
