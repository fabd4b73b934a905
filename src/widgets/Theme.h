#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;
class QStyle;

namespace qs {

// The program's one dark look: the colours, the palette, the style sheet and the style that
// draws what a style sheet cannot (check marks, message-box icons). Every window takes it from
// the application; nothing else sets colours of its own but the instruments' quantity colours.
namespace Theme {

// Backgrounds, darkest first.
inline const QColor Field(0x14, 0x18, 0x1d);        // edit fields, lists, grids
inline const QColor StatusStrip(0x0f, 0x12, 0x15);  // the status line along the bottom
inline const QColor Window(0x1e, 0x23, 0x2a);       // dialogs, the main window's body
inline const QColor PageCard(0x2b, 0x31, 0x39);     // the page card under the page panels (top)
inline const QColor Button(0x2b, 0x32, 0x3b);       // buttons, headers, menus
inline const QColor ButtonTop(0x3a, 0x46, 0x54);    // a button's lit top
inline const QColor DisabledFill(0x22, 0x27, 0x2e); // a disabled button or field

// Texts: each reads on every background above at 4.5 : 1 or more.
inline const QColor Text(0xe6, 0xeb, 0xf0);
inline const QColor Caption(0xc9, 0xd3, 0xdc);   // labels
inline const QColor Secondary(0xa9, 0xb8, 0xc6); // status line, tabs not shown
inline const QColor Title(0x8f, 0xc4, 0xee);     // a panel's title
inline const QColor Notice(0xf0, 0xb9, 0x5a);    // the PC-control notice, the keypad's cancel
inline const QColor DisabledText(0x94, 0x9e, 0xa8);
inline const QColor Placeholder(0x94, 0x9e, 0xa8);
inline const QColor Failure(0xff, 0x9b, 0x8f); // a failed check's message
inline const QColor Success(0x8f, 0xd6, 0x94);

// Frames: a control's edge shows at 3 : 1 against the background it stands on.
inline const QColor Frame(0x6f, 0x7f, 0x91);
inline const QColor DisabledFrame(0x4d, 0x58, 0x65);
inline const QColor Focus(0x8f, 0xd0, 0xff);
inline const QColor Accent(0x2f, 0x8f, 0xd8);
inline const QColor Highlight(0x1f, 0x6f, 0xb0); // selection; white text on it

// A run's verdict: white text on these, read from the bench.
inline const QColor PassedFill(0x1e, 0x7d, 0x36);
inline const QColor FailedFill(0xb3, 0x26, 0x1e);

// Charts: the plotting area, its grid and its axes.
inline const QColor ChartArea(0x06, 0x08, 0x0b);
inline const QColor ChartGrid(0x3b, 0x45, 0x52);
inline const QColor ChartAxis(0x6b, 0x77, 0x86);

// Banded grid rows: dark money green and dark yellow, so the bands read on the dark window.
inline const QColor Band1(0x21, 0x36, 0x29);
inline const QColor Band2(0x36, 0x34, 0x1f);

// Rows a combo box's list shows at once before it scrolls.
constexpr int ComboVisibleItems = 20;

// Contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

QPalette Palette();
QString StyleSheet();
// Fusion with the theme's indicators and message-box icons; combo lists scroll.
QStyle* CreateStyle();
// Style, palette and style sheet on the whole application.
void Apply(QApplication& app);

} // namespace Theme

} // namespace qs
