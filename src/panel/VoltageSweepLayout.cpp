/*
 * Computes the voltage-sweep page's geometry as rectangles keyed by objectName, each from
 * fractions of a panel w by h. PanelRects places the title, four label-and-field rows on the left,
 * and a read-out area with the buttons on the right. SweepingRects lays out the inside of that
 * read-out area the same way. The font helpers turn the caption fraction into a pixel size for a
 * given panel.
 */
#include "panel/VoltageSweepLayout.h"

#include "widgets/PanelFiller.h"

namespace qs {

namespace VoltageSweepLayout {

namespace {

// The panel is 0.232 of the window height; captions are 0.0125 of it.
constexpr double PanelHeightFraction = 0.232;
constexpr double PanelWidthFraction = 0.282;
constexpr double CaptionFontFraction = 0.0125;

constexpr double Margin = 0.03;
constexpr double LabelWidth = 0.22;
// 0.26: fields start just past the labels and end at 0.58, short of the right column at 0.60.
constexpr double FieldLeft = Margin + LabelWidth + 0.01;
constexpr double FieldWidth = 0.32;
constexpr double RowTop = 0.17;
// Row tops fall at 0.17, 0.37, 0.57 and 0.77, and the last row ends at 0.93.
constexpr double RowPitch = 0.20;
constexpr double RowHeight = 0.16;
constexpr double RightLeft = 0.60;
// 0.37, so the right column ends at the same margin as the title.
constexpr double RightWidth = 1.0 - Margin - RightLeft;
constexpr double ButtonWidth = 0.18;

// Hands the fractions and the panel size on to FractionRect.
QRect rect(double left, double top, double width, double height, int w, int h) {
    return FractionRect(left, top, width, height, QSize(w, h));
}

} // namespace

QHash<QString, QRect> PanelRects(int w, int h) {
    QHash<QString, QRect> r;
    r.insert(QStringLiteral("LabelVoltageSweep"), rect(Margin, 0.02, 1.0 - 2 * Margin, 0.12, w, h));
    const char* labels[] = {"bsLabelVoltageSweepStart", "bsLabelVoltageSweepStop", "bsLabelVoltageSweepStep",
                            "bsLabelVoltageSweepDelay"};
    const char* fields[] = {"iAnalogVoltageSweepStart", "iAnalogVoltageSweepStop", "iAnalogVoltageSweepStep",
                            "iAnalogVoltageSweepDelay"};
    for (int row = 0; row < 4; ++row) {
        const double top = RowTop + row * RowPitch;
        r.insert(QLatin1String(labels[row]), rect(Margin, top, LabelWidth, RowHeight, w, h));
        r.insert(QLatin1String(fields[row]), rect(FieldLeft, top, FieldWidth, RowHeight, w, h));
    }
    // The read-outs take the right column above the buttons; the buttons share the last row.
    const double buttonTop = RowTop + 3 * RowPitch;
    // buttonTop is 0.77, the Delay row's top, so the read-outs span 0.17 to 0.73 with a 0.04 gap
    // above the buttons.
    r.insert(QStringLiteral("PanelVoltageSweeping"),
             rect(RightLeft, RowTop, RightWidth, buttonTop - RowTop - 0.04, w, h));
    // Run and Pause share a place: one shows while idle, the other while sweeping.
    const QRect first = rect(RightLeft, buttonTop, ButtonWidth, RowHeight, w, h);
    r.insert(QStringLiteral("PanelButtonVoltageRun"), first);
    r.insert(QStringLiteral("PanelButtonVoltagePause"), first);
    // Stop sits at 0.79 to 0.97, leaving 0.01 between it and Run/Pause at 0.60 to 0.78.
    r.insert(QStringLiteral("PanelButtonVoltageStop"),
             rect(1.0 - Margin - ButtonWidth, buttonTop, ButtonWidth, RowHeight, w, h));
    return r;
}

QHash<QString, QRect> SweepingRects(int w, int h) {
    QHash<QString, QRect> r;
    // Two counts on a line each, label left and value right; then the voltage, label over display.
    constexpr double Line = 0.22;
    constexpr double ValueWidth = 0.36;
    // Labels take the left 0.64 and values the right 0.36. The voltage label starts at 0.44, and
    // the display fills from 0.68 to the bottom.
    r.insert(QStringLiteral("bsLabelVoltageSweepStepCount"), rect(0, 0, 1.0 - ValueWidth, Line, w, h));
    r.insert(QStringLiteral("bsLabelVoltageSweepStepCountValue"),
             rect(1.0 - ValueWidth, 0, ValueWidth, Line, w, h));
    r.insert(QStringLiteral("bsLabelVoltageSweepStepNow"), rect(0, Line, 1.0 - ValueWidth, Line, w, h));
    r.insert(QStringLiteral("bsLabelVoltageSweepStepNowValue"),
             rect(1.0 - ValueWidth, Line, ValueWidth, Line, w, h));
    r.insert(QStringLiteral("bsLabelVoltageSweepVoltageStepNow"), rect(0, 2 * Line, 1.0, Line, w, h));
    r.insert(QStringLiteral("iAnalogVoltageSweepStepNow"),
             rect(0, 3 * Line + 0.02, 1.0, 1.0 - 3 * Line - 0.02, w, h));
    return r;
}

double CaptionPerPanelHeight() {
    // 0.0125 / 0.232, about 0.054 of the panel height.
    return CaptionFontFraction / PanelHeightFraction;
}

double DesignHeightPerWidth() {
    // The panel's height over its width as designed: about 0.567 with these numbers.
    return PanelHeightFraction * 1055 / (PanelWidthFraction * 1530);
}

int FontPixelSize(QSize panel) {
    // Passes the caption's share of the panel height and the design proportion on to the shared
    // text-size helpers.
    return CaptionPixelSize(CaptionPerPanelHeight(), TextHeight(panel, DesignHeightPerWidth()));
}

} // namespace VoltageSweepLayout

} // namespace qs
