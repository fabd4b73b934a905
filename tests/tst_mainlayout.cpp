/*
 * Qt Test suite for the main window's geometry and drawing helpers. MainLayout maps a control name
 * and a window width and height to a rectangle. KeyPanelGeometry places hot keys inside a panel,
 * ResizeRule decides what a resize event should do, and InitialWindowPosition centres the first
 * window. PageTabStrip and MainBackground render the drawn backdrop. Each data-driven slot pairs a
 * _data function that fills named rows with a test that fetches them, and some _data functions
 * reuse another's rows. The checks pin exact pixels at the design size 1530 x 1055 and the snap
 * size 790 x 560, and test shared rects, aspect ratios, overlap and containment across many window
 * shapes.
 */
#include "app/MainBackground.h"
#include "app/MainLayout.h"
#include "app/PageTabStrip.h"
#include "app/ResizeRule.h"
#include "panel/KeyPanelGeometry.h"

#include <QImage>
#include <QtTest>

#include <cmath>

using namespace qs;

// Registers ResizeAction with the meta-type system so QTest::addColumn and QFETCH can carry it as
// a row value.
Q_DECLARE_METATYPE(qs::ResizeAction)

class TestMainLayout : public QObject {
    Q_OBJECT
private slots:
    void designRects_data();
    void designRects();
    void scaledRects_data();
    void scaledRects();
    void statusLabelsStartWhereDesigned();
    void halvesRoundToEven();
    void sharedAndAspectRules_data();
    void sharedAndAspectRules();
    void frameControlsDoNotOverlap_data();
    void frameControlsDoNotOverlap();
    void sectionsHoldTheirControls_data();
    void sectionsHoldTheirControls();
    void unknownNameIsInvalid();

    void hotKeyGrid_data();
    void hotKeyGrid();

    void resizeDecision_data();
    void resizeDecision();
    void snapLaysOutOnceAtSnapSize();
    void slowDragNeverLaysOut();

    void windowPlacement_data();
    void windowPlacement();

    void tabShapesUnderTabLabels_data();
    void tabShapesUnderTabLabels();
    void drawingsCoverTheirAreas();
};

namespace {
// Shorthand that wraps a C string as QLatin1String for MainLayout::Rect, so callers can pass
// literals.
QRect rectOf(const char* name, double W, double H) {
    return MainLayout::Rect(QLatin1String(name), W, H);
}
} // namespace

// Expected values worked out by hand from the design fractions at 1530 x 1055.
void TestMainLayout::designRects_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");
    // Each row is named after its control, so a failing row reports which control moved.
    auto row = [](const char* name, int l, int t, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, w, h);
    };
    row("ImagePage1", 1043, 110, 480, 897);
    // The page cards share one rect, so ImagePage3 repeats ImagePage1's values exactly.
    row("ImagePage3", 1043, 110, 480, 897);
    row("LabelSelectPage1", 1048, 124, 130, 31);
    row("LabelSelectPage2", 1183, 124, 92, 31);
    row("LabelSelectPage3", 1281, 124, 132, 31);
    // The four system buttons share top and size and step 214 px to the right: 31, 245, 459, 673.
    row("ImageButtonSystemConfig", 31, 13, 192, 74);
    row("ImageButtonSystemSave", 245, 13, 192, 74);
    row("ImageButtonSystemOpen", 459, 13, 192, 74);
    row("ImageButtonSystemHelp", 673, 13, 192, 74);
    row("iPlotPower", 23, 121, 991, 411);
    row("iKnobVoltage", 23, 570, 237, 246);
    row("iKnobCurrent", 536, 570, 237, 246);
    row("iAnalogVoltageRealValue", 266, 598, 217, 41);
    row("iAnalogVoltageSetValue", 266, 677, 217, 41);
    row("iAnalogCurrentRealValue", 779, 598, 217, 41);
    row("iAnalogCurrentSetValue", 779, 677, 217, 41);
    row("iAnalogPowerRealValue", 581, 894, 241, 41);
    row("iAnalogDVMVoltageValue", 1117, 26, 280, 53);
    row("ImageRemoteState", 31, 851, 51, 109);
    row("ImageOutputState", 199, 851, 51, 109);
    row("ImageSenseState", 367, 851, 51, 109);
    row("iLedRX", 918, 867, 42, 21);
    row("iLedTX", 918, 933, 42, 21);
    row("LabelPCControlNotice", 28, 965, 395, 30);
    row("PanelProgramRunGuage", 1068, 1014, 428, 30);
    row("PanelHotKeyMain", 1068, 178, 431, 262);
    row("PanelVoltageSweepMain", 1068, 479, 431, 245);
    row("PanelCustomSetValueMain", 1068, 763, 431, 216);
    row("PanelProgramSetMain", 1065, 178, 438, 545);
    row("PanelProgramRunMain", 1065, 760, 438, 225);
    row("PanelTestSetMain", 1065, 178, 438, 580);
    row("PanelTestRunMain", 1065, 787, 438, 196);
    // Units follow their displays: power at its right edge + round(0.004 W), DVM 6 px right.
    row("LabelPowerUnit", 828, 894, 31, 41);
    // Worked: power unit x 828 = 581 + 241 + round(6.12), DVM unit x 1403 = 1117 + 280 + 6; each
    // unit also keeps its display's top and height.
    row("LabelDVMUnit", 1403, 26, 31, 53);
}

void TestMainLayout::designRects() {
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    // The whole QRect is compared, so left, top, width and height must all match to the pixel.
    QCOMPARE(MainLayout::Rect(name, 1530, 1055), expected);
}

void TestMainLayout::scaledRects_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");
    auto row = [](const char* name, int l, int t, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, w, h);
    };
    // 790 x 560, the size a too small window snaps to.
    row("iPlotPower", 12, 64, 512, 218);
    // The aspect-locked sizes hold here as well: 101 = round(39 x 189 / 73), 21 = round(124 x 28 /
    // 164), 27 = round(58 x 44 / 94), and the LED is 2 x 11 wide.
    row("ImageButtonSystemHelp", 348, 7, 101, 39);
    row("iAnalogPowerRealValue", 300, 474, 124, 21);
    row("iAnalogDVMVoltageValue", 577, 14, 148, 28);
    row("ImagePage2", 539, 58, 248, 476);
    row("LabelSelectPage2", 611, 66, 47, 16);
    row("ImageSenseState", 190, 452, 27, 58);
    row("iLedTX", 474, 495, 22, 11);
    row("LabelPCControlNotice", 14, 512, 276, 16);
}

void TestMainLayout::scaledRects() {
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    QCOMPARE(MainLayout::Rect(name, 790, 560), expected);
}

void TestMainLayout::statusLabelsStartWhereDesigned() {
    // Only the top-left corners are pinned; the widths of the status labels are left to the
    // overlap and containment tests.
    QCOMPARE(rectOf("LabelStatusBarModel", 1530, 1055).topLeft(), QPoint(40, 1020));
    QCOMPARE(rectOf("LabelStatusBarSystem", 1530, 1055).topLeft(), QPoint(435, 1020));
    QCOMPARE(rectOf("LabelStatusBarComm", 1530, 1055).topLeft(), QPoint(673, 1020));
}

void TestMainLayout::halvesRoundToEven() {
    // 0.35 x 1530 = 535.5 and 0.02 x 1225 = 24.5: a tie goes to the even neighbour.
    QCOMPARE(rectOf("iKnobCurrent", 1530, 1055).x(), 536);
    // Rounding halves away from zero would give 25 here, so this row tells the two rules apart,
    // which the 536 row alone cannot.
    QCOMPARE(rectOf("ImageButtonSystemConfig", 1225, 1055).x(), 24);
}

// Besides the two exact-value sizes, the shapes include odd sides and a window taller than wide,
// so the rules are checked far from the design aspect.
void TestMainLayout::sharedAndAspectRules_data() {
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::newRow("design") << 1530.0 << 1055.0;
    QTest::newRow("snap size") << 790.0 << 560.0;
    QTest::newRow("full HD") << 1920.0 << 1050.0;
    QTest::newRow("odd") << 1111.0 << 777.0;
    QTest::newRow("tall") << 800.0 << 1200.0;
}

void TestMainLayout::sharedAndAspectRules() {
    QFETCH(double, W);
    QFETCH(double, H);
    const QHash<QString, QRect> r = MainLayout::Rects(W, H);
    // std::nearbyint under the default rounding mode sends ties to the even neighbour, the same
    // rule halvesRoundToEven expects of the layout.
    auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };

    // All four page cards share one rect, so switching pages never moves the card.
    QCOMPARE(r["ImagePage2"], r["ImagePage1"]);
    QCOMPARE(r["ImagePage3"], r["ImagePage1"]);
    QCOMPARE(r["ImagePage4"], r["ImagePage1"]);
    // The tabs stay apart and inside the card.
    QVERIFY(r["LabelSelectPage4"].left() > r["LabelSelectPage3"].right());
    QVERIFY(r["LabelSelectPage4"].right() < r["ImagePage1"].right());
    // Tabs two to four share the first tab's top and height, so all four sit in one row.
    for (const char* tab : {"LabelSelectPage2", "LabelSelectPage3", "LabelSelectPage4"}) {
        QCOMPARE(r[tab].y(), r["LabelSelectPage1"].y());
        QCOMPARE(r[tab].height(), r["LabelSelectPage1"].height());
    }
    // Widths are whole pixels rounded from the 189:73 ratio of the height; at the design size 74
    // high gives round(191.6) = 192.
    for (const char* button : {"ImageButtonSystemConfig", "ImageButtonSystemSave", "ImageButtonSystemOpen",
                               "ImageButtonSystemHelp"})
        QCOMPARE(r[button].width(), round(r[button].height() * 189.0 / 73.0));
    // The voltage set display copies the real-value display's x and size, so it needs no entry in
    // the ratio loop below.
    QCOMPARE(r["iAnalogVoltageSetValue"].x(), r["iAnalogVoltageRealValue"].x());
    QCOMPARE(r["iAnalogVoltageSetValue"].size(), r["iAnalogVoltageRealValue"].size());
    for (const char* display :
         {"iAnalogVoltageRealValue", "iAnalogCurrentRealValue", "iAnalogCurrentSetValue"})
        QCOMPARE(r[display].height(), round(r[display].width() * 28.0 / 148.0));
    const QRect power = r["iAnalogPowerRealValue"];
    // The power display uses a wider 164:28 ratio: 241 wide gives round(41.15) = 41 high.
    QCOMPARE(power.height(), round(power.width() * 28.0 / 164.0));
    const QRect dvm = r["iAnalogDVMVoltageValue"];
    // The DVM display is sized from its height instead: 53 high gives round(280.1) = 280 wide.
    QCOMPARE(dvm.width(), round(dvm.height() * 148.0 / 28.0));
    for (const char* image : {"ImageRemoteState", "ImageOutputState", "ImageSenseState"})
        QCOMPARE(r[image].width(), round(r[image].height() * 44.0 / 94.0));
    for (const char* led : {"iLedRX", "iLedTX"})
        QCOMPARE(r[led].width(), 2 * r[led].height());

    // Units: power unit at the display's right edge + 0.004 W and centred on it; DVM 6 px right.
    const QRect powerUnit = r["LabelPowerUnit"];
    QCOMPARE(powerUnit.x(), power.x() + power.width() + round(0.004 * W));
    // top() + bottom() is twice the centre, so a difference of at most 1 lets the two centres
    // differ by half a pixel.
    QVERIFY(std::abs((powerUnit.top() + powerUnit.bottom()) - (power.top() + power.bottom())) <= 1);
    // The DVM unit's gap is a fixed 6 px at every window size, unlike the power unit's gap, which
    // scales with W.
    QCOMPARE(r["LabelDVMUnit"].x(), dvm.x() + dvm.width() + 6);

    // Switch labels: ON beside the upper half, OFF beside the lower half.
    const char* const switches[][3] = {{"ImageRemoteState", "LabelRemoteStateON", "LabelRemoteStateOFF"},
                                       {"ImageOutputState", "LabelOutputStateON", "LabelOutputStateOFF"},
                                       {"ImageSenseState", "LabelSenseStateON", "LabelSenseStateOFF"}};
    for (const auto& s : switches) {
        const QRect image = r[s[0]], on = r[s[1]], off = r[s[2]];
        // Together with the next two checks this makes ON and OFF tile the image's height with no
        // gap or overlap; an odd height splits into heights one apart.
        QCOMPARE(on.top(), image.top());
        QCOMPARE(off.bottom(), image.bottom());
        QCOMPARE(on.bottom() + 1, off.top());
        QVERIFY(std::abs(on.height() - off.height()) <= 1);
        // Only the ON label is checked to start right of the image.
        QVERIFY(on.left() > image.right());
    }
}

// Window shapes met in practice: the snap size and maximised windows on common screens. (At far
// other shapes the designed aspect-ratio controls themselves collide.)
void TestMainLayout::frameControlsDoNotOverlap_data() {
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::newRow("design") << 1530.0 << 1055.0;
    QTest::newRow("snap size") << 790.0 << 560.0;
    QTest::newRow("800 x 600") << 800.0 << 601.0;
    QTest::newRow("1024 x 768") << 1024.0 << 740.0;
    QTest::newRow("1280 x 1024") << 1280.0 << 990.0;
    QTest::newRow("1366 x 768") << 1366.0 << 705.0;
    QTest::newRow("full HD") << 1920.0 << 1050.0;
    QTest::newRow("1440p") << 2560.0 << 1400.0;
}

// The labels placed by our own fractions leave every other control free and stay in the window.
void TestMainLayout::frameControlsDoNotOverlap() {
    QFETCH(double, W);
    QFETCH(double, H);
    // Rects returns one hash for all controls; QHash lookups of absent names yield a null QRect.
    const QHash<QString, QRect> rects = MainLayout::Rects(W, H);
    const QStringList names = MainLayout::ControlNames();
    // Equal counts tie ControlNames to Rects, so a control added to one list without the other
    // fails here.
    QCOMPARE(names.size(), rects.size());
    // The inner loop starts at i + 1, so each pair is tested once.
    for (int i = 0; i < names.size(); ++i) {
        // The page card lies behind its tabs and panels on purpose.
        if (names[i].startsWith(QLatin1String("ImagePage")))
            continue;
        // isValid needs a positive width and height, so a control that collapses to nothing at a
        // small window fails here.
        QVERIFY2(rects[names[i]].isValid(), qPrintable(names[i]));
        for (int j = i + 1; j < names.size(); ++j) {
            if (names[j].startsWith(QLatin1String("ImagePage")))
                continue;
            // Any two names beginning with Panel are skipped, whether or not they belong to the
            // same page.
            const bool samePage = names[i].startsWith(QLatin1String("Panel")) &&
                                  names[j].startsWith(QLatin1String("Panel")); // pages share the area
            if (samePage)
                continue;
            // QRect edges are inclusive pixels, so controls that only touch edge to edge do not
            // intersect.
            QVERIFY2(!rects[names[i]].intersects(rects[names[j]]),
                     qPrintable(names[i] + QLatin1String(" overlaps ") + names[j]));
        }
        // The window rect starts at 0,0, so no control may reach past column W - 1 or row H - 1.
        QVERIFY2(QRect(0, 0, int(W), int(H)).contains(rects[names[i]]), qPrintable(names[i]));
    }
}

void TestMainLayout::sectionsHoldTheirControls_data() {
    // Reuses the window shapes of the overlap test.
    frameControlsDoNotOverlap_data();
}

// Each control lies inside the plate or window drawn behind its group, clear of its edges: a
// hint that wraps to the end of its lines, or a unit pushed right by its display, never touches
// the border.
void TestMainLayout::sectionsHoldTheirControls() {
    QFETCH(double, W);
    QFETCH(double, H);
    // Shrinking each section by 2 px on every side keeps controls off its border, making it 4 px
    // narrower and 4 px lower.
    constexpr int margin = 2;
    const QHash<QString, QRect> rects = MainLayout::Rects(W, H);
    // The sections are listed here by name, so a section not in this list is not tested.
    for (Section section :
         {Section::DvmWindow, Section::PlotBezel, Section::OutputPlate, Section::ControlPlate}) {
        const QRect inside =
            MainLayout::SectionRect(section, W, H).adjusted(margin, margin, -margin, -margin);
        // The shrunken section must itself fit in the window before its controls are checked.
        QVERIFY(QRect(0, 0, int(W), int(H)).contains(inside));
        for (const QString& name : MainLayout::SectionControls(section)) {
            // value() gives a null, invalid QRect for a name missing from Rects, so a section
            // listing an unknown control fails at this step.
            QVERIFY2(rects.value(name).isValid(), qPrintable(name));
            QVERIFY2(inside.contains(rects[name]),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4 x %5 leaves its section %6,%7 %8 x %9")
                                    .arg(name)
                                    .arg(rects[name].x())
                                    .arg(rects[name].y())
                                    .arg(rects[name].width())
                                    .arg(rects[name].height())
                                    .arg(inside.x())
                                    .arg(inside.y())
                                    .arg(inside.width())
                                    .arg(inside.height())));
        }
    }
}

void TestMainLayout::unknownNameIsInvalid() {
    // An unknown name gives an invalid rect, so callers can tell it apart through isValid().
    QVERIFY(!MainLayout::Rect(QStringLiteral("NoSuchControl"), 1530, 1055).isValid());
    // The name list includes controls such as LabelLedTX that no exact-value row checks.
    QVERIFY(MainLayout::ControlNames().contains(QStringLiteral("LabelLedTX")));
}

// Odd keys sit in the left column at x 30, even keys in the right column at x 228, and keys
// outside 1 to 10 give a null QRect.
void TestMainLayout::hotKeyGrid_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QRect>("expected");
    // Panel 431 x 262: 0.12 h = 31.44 and 0.177 h = 46.374 are rounded one by one, so row 1 is at
    // 31 + 46 = 77 (not 77.814 -> 78) and row 4 at 31 + 185 = 216 (not 216.936 -> 217).
    QTest::newRow("key 1") << 1 << QRect(30, 31, 177, 41);
    QTest::newRow("key 2") << 2 << QRect(228, 31, 177, 41);
    QTest::newRow("key 3") << 3 << QRect(30, 77, 177, 41);
    // Key 6 is in row 2: 31 + round(2 x 46.374) = 31 + 93 = 124.
    QTest::newRow("key 6") << 6 << QRect(228, 124, 177, 41);
    QTest::newRow("key 9") << 9 << QRect(30, 216, 177, 41);
    QTest::newRow("key 10") << 10 << QRect(228, 216, 177, 41);
    QTest::newRow("key 0") << 0 << QRect();
    QTest::newRow("key 11") << 11 << QRect();
}

void TestMainLayout::hotKeyGrid() {
    QFETCH(int, key);
    QFETCH(QRect, expected);
    // The grid depends only on the key and the panel's size; 431 x 262 is PanelHotKeyMain's design
    // size.
    QCOMPARE(KeyPanelGeometry::HotKeyRect(key, 431, 262), expected);
}

// Columns are the outer window size, the minimised flag, the last laid-out size, the expected
// action, the snap target and the size the decision should store.
void TestMainLayout::resizeDecision_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<QSize>("last");
    QTest::addColumn<ResizeAction>("action");
    QTest::addColumn<QSize>("snap");
    QTest::addColumn<QSize>("stored");
    const QSize last(1000, 700);
    // A minimised window's tiny frame is ignored and the stored size stays as it was.
    QTest::newRow("minimised") << QSize(160, 30) << true << last << ResizeAction::Ignore << QSize() << last;
    // Too small in both sides snaps to 790 x 560, and the stored size keeps its old value because
    // no layout has happened yet.
    QTest::newRow("both too small") << QSize(700, 500) << false << last << ResizeAction::SnapTo
                                    << QSize(790, 560) << last;
    // Only the short side is raised: 787 wide becomes 790 while the height of 900 stays.
    QTest::newRow("narrow") << QSize(787, 900) << false << last << ResizeAction::SnapTo << QSize(790, 900)
                            << last;
    QTest::newRow("low") << QSize(1200, 557) << false << last << ResizeAction::SnapTo << QSize(1200, 560)
                         << last;
    // 788 x 558 is accepted though below 790 x 560, so only 787 wide or 557 high and less snap.
    QTest::newRow("788 x 558 accepted")
        << QSize(788, 558) << false << last << ResizeAction::FullLayout << QSize() << QSize(788, 558);
    QTest::newRow("789 x 559 accepted")
        << QSize(789, 559) << false << last << ResizeAction::FullLayout << QSize() << QSize(789, 559);
    // A change of up to 2 px on each side only stretches the background, yet the stored size still
    // follows the new size.
    QTest::newRow("+2 w, +1 h") << QSize(1002, 701) << false << last << ResizeAction::StretchBackgroundOnly
                                << QSize() << QSize(1002, 701);
    QTest::newRow("-2 w, -2 h") << QSize(998, 698) << false << last << ResizeAction::StretchBackgroundOnly
                                << QSize() << QSize(998, 698);
    // A change of 3 px on a single side is enough for a full layout.
    QTest::newRow("+3 w") << QSize(1003, 700) << false << last << ResizeAction::FullLayout << QSize()
                          << QSize(1003, 700);
    QTest::newRow("-3 h") << QSize(1000, 697) << false << last << ResizeAction::FullLayout << QSize()
                          << QSize(1000, 697);
    // A last size of 0 x 0 differs from any real size, so the first resize always lays out.
    QTest::newRow("first resize") << QSize(1014, 704) << false << QSize(0, 0) << ResizeAction::FullLayout
                                  << QSize() << QSize(1014, 704);
}

void TestMainLayout::resizeDecision() {
    QFETCH(QSize, outer);
    QFETCH(bool, minimized);
    QFETCH(QSize, last);
    QFETCH(ResizeAction, action);
    QFETCH(QSize, snap);
    QFETCH(QSize, stored);
    const ResizeDecision d = ResizeRule::decide(outer, minimized, last);
    QCOMPARE(d.action, action);
    // The snap target is checked only on SnapTo rows; the others carry an empty QSize that is
    // never compared.
    if (action == ResizeAction::SnapTo)
        QCOMPARE(d.snapSize, snap);
    QCOMPARE(d.lastLayoutSize, stored);
}

void TestMainLayout::snapLaysOutOnceAtSnapSize() {
    QSize last(1200, 800);
    ResizeDecision d = ResizeRule::decide(QSize(700, 500), false, last);
    QCOMPARE(d.action, ResizeAction::SnapTo);
    // The stored size is still 1200 x 800, so the snap size differs by far more than 2 px and
    // triggers the one full layout.
    d = ResizeRule::decide(d.snapSize, false, d.lastLayoutSize);
    QCOMPARE(d.action, ResizeAction::FullLayout);
    QCOMPARE(d.lastLayoutSize, QSize(790, 560));
    // A repeated event at the size just laid out only stretches the background.
    d = ResizeRule::decide(QSize(790, 560), false, d.lastLayoutSize);
    QCOMPARE(d.action, ResizeAction::StretchBackgroundOnly);
}

void TestMainLayout::slowDragNeverLaysOut() {
    QSize last(1000, 700);
    QSize outer = last;
    // 60 steps of 1 or 2 px drift the window by 90 px without a layout: the stored size follows.
    for (int i = 0; i < 60; ++i) {
        // Steps alternate 1 and 2 px; the height shrinks on every third step, so width grows 30 x
        // 1 + 30 x 2 = 90 px.
        const int step = 1 + i % 2;
        outer += QSize(step, i % 3 == 0 ? -step : step);
        // Each step is measured from the previous stored size, so small steps never add up to a
        // layout.
        const ResizeDecision d = ResizeRule::decide(outer, false, last);
        QCOMPARE(d.action, ResizeAction::StretchBackgroundOnly);
        QCOMPARE(d.lastLayoutSize, outer);
        last = d.lastLayoutSize;
    }
    QCOMPARE(outer.width(), 1090);
    outer += QSize(3, 0);
    // 3 px from the last stored size forces the full layout.
    QCOMPARE(ResizeRule::decide(outer, false, last).action, ResizeAction::FullLayout);
}

void TestMainLayout::windowPlacement_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    // A screen 1024 wide or 768 high puts the window at the origin even when the other side has
    // room.
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QSize(1014, 704) << QPoint(0, 0);
    QTest::newRow("wide but 768 high") << QSize(1600, 768) << QSize(1014, 704) << QPoint(0, 0);
    QTest::newRow("1024 wide, tall") << QSize(1024, 1200) << QSize(1014, 704) << QPoint(0, 0);
    // (1280 - 1014) / 2 = 133 and (1024 - 704) / 2 = 160.
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QSize(1014, 704) << QPoint(133, 160);
    // The extra pixel is dropped: 267 / 2 = 133 and 321 / 2 = 160.
    QTest::newRow("odd remainder") << QSize(1281, 1025) << QSize(1014, 704) << QPoint(133, 160);
    // A window larger than the screen: the division truncates towards zero.
    QTest::newRow("larger window") << QSize(1280, 1024) << QSize(1301, 1027) << QPoint(-10, -1);
}

void TestMainLayout::windowPlacement() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(MainLayout::InitialWindowPosition(screen, window), expected);
}

void TestMainLayout::tabShapesUnderTabLabels_data() {
    // Runs over the same five window shapes as sharedAndAspectRules.
    sharedAndAspectRules_data();
}

// The strip draws its tabs where the window puts the tab labels.
void TestMainLayout::tabShapesUnderTabLabels() {
    QFETCH(double, W);
    QFETCH(double, H);
    const QRect card = rectOf("ImagePage1", W, H);
    for (int tab = 0; tab < 3; ++tab) {
        const QRect label = MainLayout::Rect(QStringLiteral("LabelSelectPage%1").arg(tab + 1), W, H);
        // tabRect is in card coordinates, so it is moved by the card's top-left before it is
        // compared with the window-coordinate label.
        const QRect drawn = PageTabStrip::tabRect(tab, card.size()).translated(card.topLeft());
        // Each edge may differ by up to 2 px; only the first three tabs are compared.
        QVERIFY2(std::abs(drawn.left() - label.left()) <= 2 && std::abs(drawn.right() - label.right()) <= 2 &&
                     std::abs(drawn.top() - label.top()) <= 2 &&
                     std::abs(drawn.bottom() - label.bottom()) <= 2,
                 qPrintable(QStringLiteral("tab %1").arg(tab)));
    }
}

void TestMainLayout::drawingsCoverTheirAreas() {
    // Both the snap size and the design size are rendered.
    for (const QSize size : {QSize(790, 560), QSize(1530, 1055)}) {
        const QImage background = MainBackground::render(size).toImage();
        QCOMPARE(background.size(), size);
        // The centre pixel must be fully opaque, so the background leaves no hole there.
        QCOMPARE(qAlpha(background.pixel(size.width() / 2, size.height() / 2)), 255);

        const QRect card = rectOf("ImagePage1", size.width(), size.height());
        // Tab index 1 is rendered raised, matching the raised rect taken below.
        const QImage strip = PageTabStrip::render(card.size(), 1).toImage();
        // The body is opaque; the strip right of the last tab shows the background through.
        QCOMPARE(qAlpha(strip.pixel(card.width() / 2, card.height() / 2)), 255);
        // A point 3 px inside the top-right corner must be fully transparent.
        QCOMPARE(qAlpha(strip.pixel(card.width() - 3, 3)), 0);
        // The raised tab is drawn above the tabs behind it.
        const QRect raised = PageTabStrip::tabRect(1, card.size());
        const QRect lowered = PageTabStrip::tabRect(0, card.size());
        // The raised tab paints at least 2 px above its rect, while 5 px above tab 0's rect stays
        // clear.
        QCOMPARE(qAlpha(strip.pixel(raised.center().x(), raised.top() - 2)), 255);
        QCOMPARE(qAlpha(strip.pixel(lowered.center().x(), lowered.top() - 5)), 0);
    }
}

// QTEST_MAIN creates a GUI application object, which the pixmap renders in drawingsCoverTheirAreas
// need.
QTEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
