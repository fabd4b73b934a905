// The enlarged plot window and the main plot's popup menu: the resize rule, the two-state
// buttons, cursors and modes acting on their own plot only, plot files through the window.
#include "formrig.h"
#include "link/CommLink.h"
#include "link/InstrumentLink.h"
#include "plot/DisplayPlotForm.h"
#include "plot/PlotPopupMenu.h"
#include "plot/StripChart.h"
#include "testwidgets.h"
#include "widgets/PictureButton.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

namespace {
// Points at 0.1 s steps: a ramp on the voltage, a constant current, a shorter power trace.
void addPoints(StripChart& plot, int count) {
    for (int i = 0; i < count; ++i) {
        plot.addPointAt(0, i * 0.1, 1.0 + i * 0.01);
        plot.addPointAt(1, i * 0.1, 0.5);
        if (i % 2 == 0)
            plot.addPointAt(2, i * 0.1, 0.5 + i * 0.005);
    }
}

QString firstLine(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readLine()).trimmed();
}
} // namespace

class TestPlotWindow : public QObject {
    Q_OBJECT
private slots:
    void resizeRule();
    void twoStateButtons();
    void hintsAreTheAccessibleNames();
    void channelClickAttachesTheValueCursor();
    void plotFilesThroughTheWindow();
    void guardCoversTheFileWork();
    void valuesHaveTheReadOutsDecimals();
    void onlineFileWorkMarksNoOutage();
    void savedNameGetsTheSuffix_data();
    void savedNameGetsTheSuffix();
    void savedChannelsFollowTheSettingNow();
    void mainPopupActsOnItsOwnPlot();
};

void TestPlotWindow::resizeRule() {
    DisplayPlotForm form;
    form.show();
    form.resize(1014, 702);
    QCOMPARE(form.plot()->geometry(), QRect(20, 56, 973, 591));
    QCOMPARE(form.TePanelCancel->geometry(), QRect(892, 664, 101, 28));
    QCOMPARE(form.ButtonCancel->geometry(), QRect(-2, -2, 105, 32));
    // Every "on" twin lies over its "off" button.
    QCOMPARE(form.ImageZoomBoxON->geometry(), form.ImageZoomBox->geometry());
    QCOMPARE(form.ImageCursorXYON->geometry(), form.ImageCursorXY->geometry());
    // Cancel only hides: the window keeps what it shows.
    addPoints(*form.plot(), 10);
    form.ButtonCancel->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.plot()->pointCount(0), 10);
}

void TestPlotWindow::twoStateButtons() {
    DisplayPlotForm form;
    form.ChangeLanguage(EnglishLanguage, false);
    form.show();
    StripChart& plot = *form.plot();
    for (int cursor = 0; cursor < StripChart::CursorCount; ++cursor) {
        QVERIFY(!plot.isCursorVisible(cursor));
        QCOMPARE(plot.cursorChannel(cursor), 0);
    }
    // A marker: the off button engages it and gives way to its on twin, which releases it.
    QVERIFY(form.ImageCursorX->isVisible() && !form.ImageCursorXON->isVisible());
    form.ImageCursorX->click();
    QVERIFY(plot.isCursorVisible(1));
    QVERIFY(!form.ImageCursorX->isVisible() && form.ImageCursorXON->isVisible());
    QVERIFY(!plot.isCursorVisible(0));
    form.ImageCursorXON->click();
    QVERIFY(!plot.isCursorVisible(1));
    QVERIFY(form.ImageCursorX->isVisible() && !form.ImageCursorXON->isVisible());

    // The axis modes: scroll at start.
    QCOMPARE(plot.axisMode(), StripChart::AxisMode::Scroll);
    QVERIFY(form.ImageipamScrollON->isVisible() && form.ImageipamZoom->isVisible());
    QVERIFY(!form.ImageipamScroll->isVisible() && !form.ImageipamZoomON->isVisible());
    form.ImageipamZoom->click();
    QCOMPARE(plot.axisMode(), StripChart::AxisMode::Zoom);
    QVERIFY(form.ImageipamZoomON->isVisible() && form.ImageipamScroll->isVisible());
    QVERIFY(!form.ImageipamZoom->isVisible() && !form.ImageipamScrollON->isVisible());
    form.ImageipamScroll->click();
    QCOMPARE(plot.axisMode(), StripChart::AxisMode::Scroll);

    // The zoom box, and Resume leaving it.
    form.ImageZoomBox->click();
    QVERIFY(plot.isZoomBoxMode());
    QVERIFY(form.ImageZoomBoxON->isVisible() && !form.ImageZoomBox->isVisible());
    form.ImageResume->click();
    QVERIFY(!plot.isZoomBoxMode());
    QVERIFY(plot.isTracking());
    QVERIFY(form.ImageZoomBox->isVisible() && !form.ImageZoomBoxON->isVisible());

    // Clear empties this plot.
    addPoints(plot, 10);
    form.ImageClear->click();
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch)
        QCOMPARE(plot.pointCount(ch), 0);
}

void TestPlotWindow::hintsAreTheAccessibleNames() {
    DisplayPlotForm form;
    for (const auto& [language, hint, cancel] : {std::tuple{EnglishLanguage, "Vertical Marker", "Cancel"},
                                                 std::tuple{ChineseLanguage, "纵轴标记", "取消"}}) {
        form.ChangeLanguage(language, true);
        QCOMPARE(form.ImageCursorY->accessibleName(), QString::fromUtf8(hint));
        QCOMPARE(form.ImageCursorY->toolTip(), QString::fromUtf8(hint));
        QCOMPARE(form.ButtonCancel->text(), QString::fromUtf8(cancel));
    }
    QCOMPARE(form.windowTitle(), QString::fromUtf8("图表"));
    QCOMPARE(form.ImageSaveBMP->accessibleName(), QString::fromUtf8("保存图表为BMP图像"));
    QVERIFY(form.plot()->isChannelVisible(3));
    form.ChangeLanguage(EnglishLanguage, false);
    QVERIFY(!form.plot()->isChannelVisible(3));
    QCOMPARE(form.plot()->plotTitle(), QStringLiteral("Voltage/Current/Power"));
}

void TestPlotWindow::channelClickAttachesTheValueCursor() {
    DisplayPlotForm form;
    StripChart& plot = *form.plot();
    for (const auto& [clicked, attached] :
         {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}, std::pair{0, 0}}) {
        emit plot.channelClicked(clicked);
        QCOMPARE(plot.cursorChannel(2), attached);
    }
    QCOMPARE(plot.cursorChannel(0), 0);
}

void TestPlotWindow::plotFilesThroughTheWindow() {
    QTemporaryDir dir;
    DisplayPlotForm form;
    form.ChangeLanguage(EnglishLanguage, false);
    form.setProgramFolder(dir.path());
    QString chosen;
    QStringList asked;
    QStringList errors;
    int guards = 0;
    form.setFileChooser([&](bool save, const QString& title, const QString& folder, const QString&) {
        asked << QStringLiteral("%1|%2|%3").arg(save ? "save" : "open", title, folder);
        return chosen;
    });
    form.setDialogGuard([&guards] {
        ++guards;
        return std::shared_ptr<void>(nullptr, [&guards](void*) { --guards; });
    });
    form.setErrorReporter([&errors](const QString& text) { errors << text; });
    StripChart& plot = *form.plot();
    addPoints(plot, 20);
    plot.addNullPoint(0, 2.05);

    // Without the DVM: six columns.
    chosen = dir.filePath(QStringLiteral("three.plt"));
    form.ImageSave->click();
    QCOMPARE(asked.last(), QStringLiteral("save|Save Plot File As|%1").arg(dir.path()));
    QCOMPARE(guards, 0);
    QCOMPARE(firstLine(chosen).split(QLatin1Char('\t')).size(), 6);
    QVERIFY(firstLine(chosen).startsWith(QLatin1String("Voltage(V)(X)\tVoltage(V)(Y)")));
    form.ChangeLanguage(EnglishLanguage, true);
    chosen = dir.filePath(QStringLiteral("four.plt"));
    form.ImageSave->click();
    QCOMPARE(firstLine(chosen).split(QLatin1Char('\t')).size(), 8);

    // Loading adds to what the plot holds: twice doubles it.
    form.ImageClear->click();
    chosen = dir.filePath(QStringLiteral("three.plt"));
    form.ImageOpen->click();
    QCOMPARE(asked.last().section(QLatin1Char('|'), 0, 1), QStringLiteral("open|Open Plot File"));
    QCOMPARE(plot.pointCount(0), 21);
    QCOMPARE(plot.pointKind(0, 20), StripChart::PointKind::Null);
    QCOMPARE(plot.pointCount(2), 10);
    form.ImageOpen->click();
    QCOMPARE(plot.pointCount(0), 42);
    QVERIFY(errors.isEmpty());

    // A damaged file is told; what was read before stays.
    QFile damaged(dir.filePath(QStringLiteral("damaged.plt")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("a(X)\ta(Y)\r\n1\t2\r\n2\t3\r\nabc\t4\r\n");
    damaged.close();
    chosen = damaged.fileName();
    form.ImageOpen->click();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith(QLatin1String("Error Loading Data - ")));
    QCOMPARE(plot.pointCount(0), 44);

    // A cancelled dialog does nothing.
    chosen.clear();
    form.ImageOpen->click();
    QCOMPARE(plot.pointCount(0), 44);
}

void TestPlotWindow::valuesHaveTheReadOutsDecimals() {
    // Every quantity with the 4 decimals of the main window's read-outs, in the legend and the
    // cursors alike.
    DisplayPlotForm form;
    form.ChangeLanguage(EnglishLanguage, true);
    StripChart& plot = *form.plot();
    addPoints(plot, 20);
    plot.addPointAt(3, 0.5, 1.23456);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRegularExpression fourDecimals(QStringLiteral("^-?\\d+\\.\\d{4}$"));
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            QTRY_VERIFY(qobject_cast<QCPTextElement*>(plot.legend->element(row, column)));
            const QString text = qobject_cast<QCPTextElement*>(plot.legend->element(row, column))->text();
            QVERIFY2(fourDecimals.match(text).hasMatch(),
                     qPrintable(QStringLiteral("%1,%2: %3").arg(row).arg(column).arg(text)));
        }
    }
    form.iPlotPowerClickChannel(1);
    form.ImageCursorXY->click();
    QVERIFY2(plot.cursorText(2).endsWith(QLatin1String(".5000 A")), qPrintable(plot.cursorText(2)));
}

void TestPlotWindow::guardCoversTheFileWork() {
    // What the plot and the disk hold when the guard is let go: the reading and the writing must
    // be done by then, or a large file's time shows as an outage in the live curves.
    QTemporaryDir dir;
    DisplayPlotForm form;
    form.ChangeLanguage(EnglishLanguage, false);
    const QString path = dir.filePath(QStringLiteral("held.plt"));
    form.setFileChooser([&](bool, const QString&, const QString&, const QString&) { return path; });
    int held = 0;
    QList<int> pointsAtRelease;
    QList<bool> fileAtRelease;
    StripChart& plot = *form.plot();
    form.setDialogGuard([&] {
        ++held;
        return std::shared_ptr<void>(nullptr, [&](void*) {
            --held;
            pointsAtRelease << plot.pointCount(0);
            fileAtRelease << QFile::exists(path);
        });
    });
    addPoints(plot, 20);

    form.ImageSave->click();
    QCOMPARE(held, 0);
    QCOMPARE(fileAtRelease, QList<bool>{true});
    form.ImageClear->click();
    form.ImageOpen->click();
    QCOMPARE(held, 0);
    QCOMPARE(pointsAtRelease.last(), 20);
    // One guard for each action, not one inside another: the inner one's end would let the
    // outages show while the outer one still holds.
    QCOMPARE(pointsAtRelease.size(), 2);
}

void TestPlotWindow::onlineFileWorkMarksNoOutage() {
    // With the supply answering, the live plot's outage marking stays off from the dialog to the
    // end of the work on the file, its error box included, and is on again after.
    FormRig rig;
    QVERIFY(rig.ready);
    QVERIFY(rig.waitWorking());
    rig.form->CreateDisplayPlotForm();
    DisplayPlotForm* window = rig.form->plotForm();
    CommLink& comm = rig.form->link().comm();
    QFile damaged(rig.dir.filePath(QStringLiteral("damaged.plt")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("a(X)\ta(Y)\r\n1\t2\r\nabc\t4\r\n");
    damaged.close();
    QList<bool> suppressed;
    window->setFileChooser([&](bool, const QString&, const QString&, const QString&) {
        suppressed << comm.SuppressPlotGap();
        return damaged.fileName();
    });
    window->setErrorReporter([&](const QString&) { suppressed << comm.SuppressPlotGap(); });
    window->ImageOpen->click();
    QCOMPARE(suppressed, (QList<bool>{true, true}));
    QVERIFY(!comm.SuppressPlotGap());
}

void TestPlotWindow::savedNameGetsTheSuffix_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "run"
                               << "run.plt";
    QTest::newRow("its suffix") << "run.plt"
                                << "run.plt";
    QTest::newRow("another suffix kept") << "run.txt"
                                         << "run.txt";
    QTest::newRow("dotted folder, no suffix") << "a.b/run"
                                              << "a.b/run.plt";
}

void TestPlotWindow::savedNameGetsTheSuffix() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a.b")));
    DisplayPlotForm form;
    form.setFileChooser(
        [&](bool, const QString&, const QString&, const QString&) { return dir.filePath(typed); });
    addPoints(*form.plot(), 3);
    form.ImageSave->click();
    QVERIFY(QFile::exists(dir.filePath(written)));
    QVERIFY(written == typed || !QFile::exists(dir.filePath(typed)));
}

void TestPlotWindow::savedChannelsFollowTheSettingNow() {
    // The main window's setting at the moment of saving decides, not the one at the last language
    // switch (a configuration file opened since may have changed it).
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply);
    rig.form->CreateDisplayPlotForm();
    DisplayPlotForm* window = rig.form->plotForm();
    QVERIFY(window);
    const QString path = rig.dir.filePath(QStringLiteral("now.plt"));
    window->setFileChooser([&](bool, const QString&, const QString&, const QString&) { return path; });
    addPoints(*window->plot(), 5);
    for (bool tracked : {false, true, false}) {
        rig.form->settings().Para.AllowTrackDVMCurve = tracked;
        window->ImageSave->click();
        QCOMPARE(firstLine(path).split(QLatin1Char('\t')).size(), tracked ? 8 : 6);
    }
}

void TestPlotWindow::mainPopupActsOnItsOwnPlot() {
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply);
    rig.form->CreateDisplayPlotForm();
    StripChart* main = rig.form->findChild<StripChart*>(QStringLiteral("iPlotPower"));
    QVERIFY(main);
    DisplayPlotForm* window = rig.form->plotForm();
    QVERIFY(window);
    PlotPopupMenu* popup = rig.form->plotPopup();
    QCOMPARE(popup->objectName(), QStringLiteral("PopupMenuPlotPower"));
    QCOMPARE(popup->PopupMenuPlotPowerResume->text(), QStringLiteral("Resume Tracking(&R)"));
    QCOMPARE(popup->actions().size(), 12); // eight items, four separators
    // The window shows the main plot's points, held once.
    addPoints(*main, 10);
    QVERIFY(window->plot()->sharesDataWith(main));
    QCOMPARE(window->plot()->pointCount(0), 10);

    // Clearing the main plot leaves the window's traces.
    popup->PopupMenuPlotPowerClearData->trigger();
    QCOMPARE(main->pointCount(0), 0);
    QCOMPARE(window->plot()->pointCount(0), 10);

    // The mode and its check mark are the main plot's own.
    QVERIFY(popup->PopupMenuPlotPowerScrollMode->isChecked());
    popup->PopupMenuPlotPowerZoomMode->trigger();
    QCOMPARE(main->axisMode(), StripChart::AxisMode::Zoom);
    QVERIFY(popup->PopupMenuPlotPowerZoomMode->isChecked());
    QVERIFY(!popup->PopupMenuPlotPowerScrollMode->isChecked());
    QCOMPARE(window->plot()->axisMode(), StripChart::AxisMode::Scroll);
    window->ImageipamZoom->click();
    window->ImageipamScroll->click();
    QCOMPARE(main->axisMode(), StripChart::AxisMode::Zoom);

    // "Display Plot" and a double click show the window modally.
    popup->PopupMenuPlotPowerDisplayPlot->trigger();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    // Larger than a small screen at its design size: it is fitted into it, whole.
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    window->ButtonCancel->click();
    QVERIFY(!window->isVisible());
    QTest::mouseDClick(main, Qt::LeftButton, {}, main->rect().center());
    QVERIFY(window->isVisible());
    window->ButtonCancel->click();

    rig.form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(popup->PopupMenuPlotPowerDisplayPlot->text(), QString::fromUtf8("放大图表(&P)"));
}

QTEST_MAIN(TestPlotWindow)
#include "tst_plotwindow.moc"
