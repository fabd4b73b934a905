#include "app/MainLayout.h"

#include "app/Pages.h"
#include "settings/NumberText.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qs {

namespace {

using NamedRect = std::pair<QString, QRect>;

class Builder {
public:
    Builder(double W, double H) : W(W), H(H) {}

    const double W;
    const double H;

    int x(double fraction) const { return RoundHalfToEven(fraction * W); }
    int y(double fraction) const { return RoundHalfToEven(fraction * H); }

    QRect add(const char* name, int left, int top, int width, int height) {
        const QRect rect(left, top, width, height);
        rects.append({QLatin1String(name), rect});
        return rect;
    }
    QRect add(const char* name, const QRect& rect) {
        return add(name, rect.x(), rect.y(), rect.width(), rect.height());
    }

    QVector<NamedRect> rects;
};

QVector<NamedRect> layOut(double W, double H) {
    Builder b(W, H);
    b.rects.reserve(72);

    // Right-hand page: the tab images, the tab labels over their strip and the page panels.
    const QRect page(b.x(0.682), b.y(0.1043), RoundHalfToEven(W * 480 / 1530),
                     RoundHalfToEven(H * 897 / 1055));
    b.add("ImagePage1", page);
    b.add("ImagePage2", page);
    b.add("ImagePage3", page);
    b.add("ImagePage4", page);
    const QRect tab1 = b.add("LabelSelectPage1", b.x(0.685), b.y(0.118), b.x(0.085), b.y(0.029));
    b.add("LabelSelectPage2", b.x(0.773), tab1.y(), b.x(0.06), tab1.height());
    b.add("LabelSelectPage3", b.x(0.837), tab1.y(), b.x(0.086), tab1.height());
    // The energy page's tab, added after the design's three, in the card's remaining width.
    b.add("LabelSelectPage4", b.x(0.926), tab1.y(), b.x(0.064), tab1.height());

    // Picture buttons across the top; a window narrower than the design's shape takes their
    // height from its width, so the record switch and its caption keep their room.
    const int buttonHeight = std::min(b.y(0.07), RoundHalfToEven(b.x(0.13) * 73.0 / 189.0));
    const int buttonWidth = RoundHalfToEven(buttonHeight * 189.0 / 73.0);
    const int buttonTop = b.y(0.012);
    b.add("ImageButtonSystemConfig", b.x(0.02), buttonTop, buttonWidth, buttonHeight);
    b.add("ImageButtonSystemSave", b.x(0.16), buttonTop, buttonWidth, buttonHeight);
    b.add("ImageButtonSystemOpen", b.x(0.3), buttonTop, buttonWidth, buttonHeight);
    const QRect help = b.add("ImageButtonSystemHelp", b.x(0.44), buttonTop, buttonWidth, buttonHeight);
    // The record switch right of the buttons, in the state switches' shape, its caption beside it.
    const int recordWidth = RoundHalfToEven(buttonHeight * 44.0 / 94.0);
    const QRect record =
        b.add("ImageRecordState", help.x() + help.width() + b.x(0.012), buttonTop, recordWidth, buttonHeight);
    const int recordCaptionLeft = record.x() + record.width() + b.x(0.0035);
    b.add("LabelRecordState", recordCaptionLeft, buttonTop, std::max(b.x(0.69) - recordCaptionLeft, 1),
          buttonHeight);

    b.add("iPlotPower", b.x(0.015), b.y(0.115), b.x(0.648), b.y(0.39));
    const QRect knobVoltage = b.add("iKnobVoltage", b.x(0.015), b.y(0.54), b.x(0.155), b.y(0.233));
    const QRect knobCurrent = b.add("iKnobCurrent", b.x(0.35), b.y(0.54), b.x(0.155), b.y(0.233));
    // Each knob's caption between the plate's top edge and the knob.
    const int knobCaptionTop = b.y(0.521) + 2;
    for (const auto& [name, knob] :
         {std::pair{"LabelKnobVoltage", knobVoltage}, std::pair{"LabelKnobCurrent", knobCurrent}})
        b.add(name, knob.x() + b.x(0.003), knobCaptionTop, knob.width() - b.x(0.003),
              std::max(knob.y() - knobCaptionTop, 1));

    // Seven-segment displays keep the 148 : 28 shape of their digits (164 : 28 for power).
    const int displayWidth = b.x(0.142);
    const int displayHeight = RoundHalfToEven(displayWidth * 28.0 / 148.0);
    const QRect voltageReal =
        b.add("iAnalogVoltageRealValue", b.x(0.174), b.y(0.567), displayWidth, displayHeight);
    const QRect voltageSet =
        b.add("iAnalogVoltageSetValue", voltageReal.x(), b.y(0.642), displayWidth, displayHeight);
    const QRect currentReal =
        b.add("iAnalogCurrentRealValue", b.x(0.509), b.y(0.567), displayWidth, displayHeight);
    const QRect currentSet =
        b.add("iAnalogCurrentSetValue", b.x(0.509), b.y(0.642), displayWidth, displayHeight);
    const int powerWidth = b.x(0.1574);
    const QRect power = b.add("iAnalogPowerRealValue", b.x(0.38), b.y(0.847), powerWidth,
                              RoundHalfToEven(powerWidth * 28.0 / 164.0));
    // Likewise the DVM display, so that its unit stays in the window.
    const int dvmRoom = b.x(0.99) - b.x(0.73) - 6 - b.x(0.02) - b.x(0.008);
    const int dvmHeight = std::min(b.y(0.05), int(dvmRoom * 28.0 / 148.0));
    const QRect dvm = b.add("iAnalogDVMVoltageValue", b.x(0.73), b.y(0.025),
                            RoundHalfToEven(dvmHeight * 148.0 / 28.0), dvmHeight);

    // State switches: 44 : 94 pictures in one row.
    const int switchHeight = b.y(0.103);
    const int switchWidth = RoundHalfToEven(switchHeight * 44.0 / 94.0);
    const int switchTop = b.y(0.807);
    const QRect remote = b.add("ImageRemoteState", b.x(0.02), switchTop, switchWidth, switchHeight);
    const QRect output = b.add("ImageOutputState", b.x(0.13), switchTop, switchWidth, switchHeight);
    const QRect sense = b.add("ImageSenseState", b.x(0.24), switchTop, switchWidth, switchHeight);

    const int ledHeight = b.y(0.02);
    const QRect ledRX = b.add("iLedRX", b.x(0.6), b.y(0.822), 2 * ledHeight, ledHeight);
    const QRect ledTX = b.add("iLedTX", b.x(0.6), b.y(0.884), 2 * ledHeight, ledHeight);

    // Status line: widths chosen for the longest texts ("Model: QS513A DC Power Supply").
    const int statusTop = b.y(0.967);
    const int statusHeight = b.y(0.028);
    b.add("LabelStatusBarModel", b.x(0.026), statusTop, b.x(0.25), statusHeight);
    b.add("LabelStatusBarSystem", b.x(0.284), statusTop, b.x(0.15), statusHeight);
    const int commLeft = b.x(0.44), commWidth = b.x(0.11);
    b.add("LabelStatusBarComm", commLeft, statusTop, commWidth, statusHeight);
    const int resultsLeft = commLeft + commWidth, resultsWidth = b.x(0.09);
    b.add("LabelStatusBarResults", resultsLeft, statusTop, resultsWidth, statusHeight);
    // Clear of the run gauge, which shares the line's height.
    b.add("LabelStatusBarRemote", resultsLeft + resultsWidth + b.x(0.003), statusTop, b.x(0.052),
          statusHeight);

    // The recording's file on a line of its own above the status line, right of the PC-control
    // notice and below the power and link controls.
    b.add("LabelStatusBarRecording", b.x(0.38), b.y(0.916), b.x(0.288), statusHeight);

    b.add("LabelPCControlNotice", b.x(0.018), b.y(0.915), RoundHalfToEven(0.16 * W + 150), b.y(0.028));
    b.add("PanelProgramRunGuage", b.x(0.698), b.y(0.9615), b.x(0.28), b.y(0.028));
    // The page panels, where their features say.
    for (const PagePanel& panel : PagePanels())
        b.add(panel.name, b.x(panel.left), b.y(panel.top), b.x(panel.width), b.y(panel.height));

    // Captions sit just above their displays, units just right of them. The displays grow with
    // W and their rows with H, so the set caption takes what is left between the two displays.
    const int captionHeight = b.y(0.024);
    auto caption = [&b, captionHeight](const char* name, const QRect& display, int floor) {
        const int top = std::max(floor, display.y() - captionHeight);
        b.add(name, display.x(), top, display.width(), display.y() - top);
    };
    caption("LabelVoltageRealValue", voltageReal, 0);
    caption("LabelVoltageSetValue", voltageSet, voltageReal.y() + voltageReal.height());
    caption("LabelCurrentRealValue", currentReal, 0);
    caption("LabelCurrentSetValue", currentSet, currentReal.y() + currentReal.height());
    const int unitWidth = b.x(0.014);
    b.add("LabelVoltageRealUnit", b.x(0.3195), voltageReal.y(), unitWidth, displayHeight);
    b.add("LabelVoltageSetUnit", b.x(0.3195), voltageSet.y(), unitWidth, displayHeight);
    b.add("LabelCurrentRealUnit", b.x(0.6545), currentReal.y(), unitWidth, displayHeight);
    b.add("LabelCurrentSetUnit", b.x(0.6545), currentSet.y(), unitWidth, displayHeight);

    // The notice wraps to two or three lines between the set display and the knob's bottom,
    // clear of the divider and of the plate's right edge (Chinese fills its lines to the end).
    const int knobBottom = b.y(0.54) + b.y(0.233);
    auto notice = [&b, knobBottom](const char* name, const QRect& display) {
        const int top = display.y() + display.height() + b.y(0.006);
        b.add(name, display.x(), top, b.x(0.155), std::max(knobBottom - top, b.y(0.03)));
    };
    notice("LabelVoltageNotice", voltageSet);
    notice("LabelCurrentNotice", currentSet);

    b.add("LabelPowerRealValue", power.x(), b.y(0.822), power.width() / 2, captionHeight);
    // The inferred regulation mode shares the caption's row, over the display's right half.
    b.add("LabelRegulationMode", power.x() + power.width() / 2, b.y(0.822), power.width() - power.width() / 2,
          captionHeight);
    b.add("LabelPowerUnit", power.x() + power.width() + b.x(0.004), power.y(), b.x(0.02), power.height());

    b.add("LabelDVMVoltageValue", b.x(0.7), dvm.y(), b.x(0.028), dvm.height());
    b.add("LabelDVMUnit", dvm.x() + dvm.width() + 6, dvm.y(), b.x(0.02), dvm.height());

    // Each switch names its two positions: ON beside the upper half, OFF beside the lower. The
    // pictures keep their shape, so the labels start from the picture and end at a fraction of W.
    auto switchLabels = [&b](const char* on, const char* off, const QRect& image, double right) {
        const int left = image.x() + image.width() + b.x(0.0035);
        const int width = std::max(b.x(right) - left, 0);
        const int upper = image.height() / 2;
        b.add(on, left, image.y(), width, upper);
        b.add(off, left, image.y() + upper, width, image.height() - upper);
    };
    switchLabels("LabelRemoteStateON", "LabelRemoteStateOFF", remote, 0.126);
    switchLabels("LabelOutputStateON", "LabelOutputStateOFF", output, 0.236);
    switchLabels("LabelSenseStateON", "LabelSenseStateOFF", sense, 0.374);

    // LED names beside their lamps, centred on them.
    auto ledLabel = [&b](const char* name, const QRect& led) {
        const int height = b.y(0.03);
        b.add(name, led.x() + led.width() + b.x(0.0045), led.y() + (led.height() - height) / 2, b.x(0.03),
              height);
    };
    ledLabel("LabelLedRX", ledRX);
    ledLabel("LabelLedTX", ledTX);

    return b.rects;
}

} // namespace

QRect MainLayout::SectionRect(Section section, double W, double H) {
    const Builder b(W, H);
    auto area = [&b](double left, double top, double right, double bottom) {
        return QRect(QPoint(b.x(left), b.y(top)), QPoint(b.x(right) - 1, b.y(bottom) - 1));
    };
    switch (section) {
    case Section::DvmWindow: {
        // The display keeps its shape, so on a window narrower than the design its unit moves
        // right: the window grows to keep it inside.
        const QRect unit = Rect(QStringLiteral("LabelDVMUnit"), W, H);
        QRect window = area(0.693, 0.014, 0.945, 0.086);
        window.setRight(std::max(window.right(), unit.right() + b.x(0.008)));
        return window;
    }
    case Section::PlotBezel:
        return area(0.006, 0.1043, 0.672, 0.515);
    case Section::OutputPlate:
        return area(0.006, 0.521, 0.672, 0.790);
    case Section::ControlPlate:
        return area(0.006, 0.797, 0.672, 0.9545);
    }
    return QRect();
}

QStringList MainLayout::SectionControls(Section section) {
    switch (section) {
    case Section::DvmWindow:
        return {"LabelDVMVoltageValue", "iAnalogDVMVoltageValue", "LabelDVMUnit"};
    case Section::PlotBezel:
        return {"iPlotPower"};
    case Section::OutputPlate:
        return {"iKnobVoltage",
                "iKnobCurrent",
                "LabelKnobVoltage",
                "LabelKnobCurrent",
                "LabelVoltageRealValue",
                "LabelVoltageSetValue",
                "LabelCurrentRealValue",
                "LabelCurrentSetValue",
                "iAnalogVoltageRealValue",
                "iAnalogVoltageSetValue",
                "iAnalogCurrentRealValue",
                "iAnalogCurrentSetValue",
                "LabelVoltageRealUnit",
                "LabelVoltageSetUnit",
                "LabelCurrentRealUnit",
                "LabelCurrentSetUnit",
                "LabelVoltageNotice",
                "LabelCurrentNotice"};
    case Section::ControlPlate:
        return {"ImageRemoteState",
                "ImageOutputState",
                "ImageSenseState",
                "LabelRemoteStateON",
                "LabelRemoteStateOFF",
                "LabelOutputStateON",
                "LabelOutputStateOFF",
                "LabelSenseStateON",
                "LabelSenseStateOFF",
                "iAnalogPowerRealValue",
                "LabelPowerRealValue",
                "LabelPowerUnit",
                "LabelRegulationMode",
                "iLedRX",
                "iLedTX",
                "LabelLedRX",
                "LabelLedTX",
                "LabelPCControlNotice",
                "LabelStatusBarRecording"};
    }
    return {};
}

QHash<QString, QRect> MainLayout::Rects(double W, double H) {
    QHash<QString, QRect> result;
    for (const NamedRect& named : layOut(W, H))
        result.insert(named.first, named.second);
    return result;
}

QRect MainLayout::Rect(const QString& objectName, double W, double H) {
    for (const NamedRect& named : layOut(W, H)) {
        if (named.first == objectName)
            return named.second;
    }
    return QRect();
}

QStringList MainLayout::ControlNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const NamedRect& named : layOut(DesignWidth, DesignHeight))
            list.append(named.first);
        return list;
    }();
    return names;
}

int MainLayout::FontPixelSize(FontRole role, double H) {
    double perHeight = 0.0125; // 13 px on the design
    switch (role) {
    case FontRole::Caption:
        perHeight = 0.0125;
        break;
    case FontRole::Notice:
        perHeight = 0.0114;
        break;
    case FontRole::Status:
        perHeight = 0.0123;
        break;
    case FontRole::Tab:
        perHeight = 0.0133;
        break;
    case FontRole::Unit:
        perHeight = 0.019;
        break;
    case FontRole::Section:
        perHeight = 0.0105;
        break;
    }
    // Below 8 px the texts become unreadable; the label widths are chosen to hold them at 8 px
    // on the smallest window.
    return std::max(8, RoundHalfToEven(perHeight * H));
}

QPoint MainLayout::InitialWindowPosition(QSize screen, QSize window) {
    if (screen.width() <= 1024 || screen.height() <= 768)
        return QPoint(0, 0);
    return QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

} // namespace qs
