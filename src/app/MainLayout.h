#pragma once

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace qs {

// Text kinds of the main window's frame; each has its own size relative to the window height.
enum class FontRole { Caption, Notice, Status, Tab, Unit, Section };

// Areas the background draws behind groups of controls: the DVM read-out's window, the plot's
// bezel, the plate of the knobs and displays, the plate of the switches and the power display.
enum class Section { DvmWindow, PlotBezel, OutputPlate, ControlPlate };

// Geometry of the main window's controls. Every value is a fraction of the background's
// stretched size W x H (the design is 1530 x 1055 pixels), rounded half to even, so the whole
// window scales with its size. No widgets here: the window applies the rectangles by objectName.
class MainLayout {
public:
    static constexpr int DesignWidth = 1530;
    static constexpr int DesignHeight = 1055;

    // The rectangle of a control of the main window; an invalid QRect for an unknown name.
    static QRect Rect(const QString& objectName, double W, double H);
    // All rectangles at once, by objectName.
    static QHash<QString, QRect> Rects(double W, double H);
    // The controls Rect knows, in layout order.
    static QStringList ControlNames();

    // The area of a section at W x H; its controls keep clear of its edges.
    static QRect SectionRect(Section section, double W, double H);
    // The controls that lie in a section.
    static QStringList SectionControls(Section section);

    static int FontPixelSize(FontRole role, double H);

    // Top-left corner of the window before it is maximised: small screens get the top-left
    // corner, larger ones a centred window.
    static QPoint InitialWindowPosition(QSize screen, QSize window);
};

} // namespace qs
