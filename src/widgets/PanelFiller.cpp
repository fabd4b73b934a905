/*
 * Holds the arithmetic for panels laid out in fractions of their size, and PanelFiller, which
 * covers its panel through a zero-margin layout. On each resize it derives a caption pixel size
 * from its height, capped by width times the design ratio, passes that font to SetFontThroughout,
 * then calls layOut. layOutLines puts rows of caption and field pairs on one shared column grid.
 * SizePageTexts gives a panel's direct children one pixel size, except seven-segment displays.
 */
#include "widgets/PanelFiller.h"

#include "widgets/SevenSegmentDisplay.h"
#include "widgets/StyledFont.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qs {

QRect FractionRect(double left, double top, double width, double height, const QSize& size) {
    // Edges are rounded separately and widths are taken from the rounded far edge, so neighbours
    // meet without gaps: left 0.1, width 0.25 on 100 px gives x 10, width 25, and the next box
    // starts at 35.
    const int x = int(std::lround(left * size.width()));
    const int y = int(std::lround(top * size.height()));
    return QRect(x, y, int(std::lround((left + width) * size.width())) - x,
                 int(std::lround((top + height) * size.height())) - y);
}

int CaptionPixelSize(double captionPerHeight, int height) {
    return std::max(8, int(std::lround(captionPerHeight * height)));
}

int TextHeight(const QSize& size, double designHeightPerWidth) {
    // A panel stretched taller than its design ratio keeps the text height that its width allows.
    return std::min(size.height(), int(std::lround(size.width() * designHeightPerWidth)));
}

PanelFiller::PanelFiller(QWidget* panel, double captionPerHeight, double designHeightPerWidth)
    : QWidget(panel), m_captionPerHeight(captionPerHeight), m_designHeightPerWidth(designHeightPerWidth) {
    // The page panels have no layout of their own: this one keeps the filler on the whole panel.
    auto* fill = new QVBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);
    setGeometry(panel->rect());
}

QRect PanelFiller::frac(double left, double top, double w, double h) const {
    return FractionRect(left, top, w, h, size());
}

int PanelFiller::captionPixelSize() const {
    return CaptionPixelSize(m_captionPerHeight, TextHeight(size(), m_designHeightPerWidth));
}

void PanelFiller::layOutLines(const QVector<int>& tops, int height, const QVector<QVector<LinePair>>& lines) {
    if (lines.isEmpty() || lines.first().isEmpty())
        return;
    const int columns = int(lines.first().size());
    const int gap = std::max(2, width() / 100);
    // Per column: the widest caption text and the widest field of all lines.
    QVector<int> fieldWidths(columns, 0);
    QVector<int> captionNeeds(columns, 0);
    for (const QVector<LinePair>& line : lines) {
        for (int c = 0; c < columns && c < line.size(); ++c) {
            const LinePair& pair = line[c];
            int field = pair.fieldWidth;
            if (auto* box = qobject_cast<QComboBox*>(pair.field)) {
                int widest = 0;
                for (int i = 0; i < box->count(); ++i)
                    widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
                // A combo box is widened to its longest item plus one font height and 18 px.
                field = std::max(field, widest + box->fontMetrics().height() + 18);
            }
            fieldWidths[c] = std::max(fieldWidths[c], field);
            captionNeeds[c] = std::max(captionNeeds[c], pair.caption->sizeHint().width());
        }
    }
    int used = gap * (2 * columns - 1);
    int needs = 0;
    for (int c = 0; c < columns; ++c) {
        used += fieldWidths[c];
        needs += captionNeeds[c];
    }
    const int spare = width() - used - needs;
    QVector<int> captionX(columns), captionW(columns), fieldX(columns), fieldW(columns);
    int x = 0;
    for (int c = 0; c < columns; ++c) {
        // Spare room is shared out evenly; a shortfall is taken in proportion to the texts.
        const int caption =
            std::max(0, spare >= 0 ? captionNeeds[c] + spare / columns
                                   : captionNeeds[c] + spare * captionNeeds[c] / std::max(1, needs));
        captionX[c] = x;
        captionW[c] = caption;
        x += caption + gap;
        fieldX[c] = x;
        // The last field runs to the right edge and takes up what integer division left over.
        fieldW[c] = c + 1 == columns ? width() - x : fieldWidths[c];
        x += fieldW[c] + gap;
    }
    for (int l = 0; l < lines.size() && l < tops.size(); ++l) {
        for (int c = 0; c < columns && c < lines[l].size(); ++c) {
            lines[l][c].caption->setGeometry(captionX[c], tops[l], captionW[c], height);
            lines[l][c].field->setGeometry(fieldX[c], tops[l], fieldW[c], height);
        }
    }
}

void PanelFiller::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QFont f = font();
    f.setPixelSize(captionPixelSize());
    SetFontThroughout(this, f);
    layOut();
}

void SizePageTexts(QWidget* panel, double panelHeightFraction) {
    // About 11 px on the 704 px design.
    constexpr double TextPerPageHeight = 0.0155;
    // The panel height is scaled up to the page height, with the fraction floored at 0.01; a 176
    // px panel at 0.25 gives 704 and 11 px.
    const double pageHeight = panel->height() / std::max(panelHeightFraction, 0.01);
    const int pixels = std::max(9, int(std::lround(pageHeight * TextPerPageHeight)));
    for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<SevenSegmentDisplay*>(child))
            continue;
        QFont font = child->font();
        font.setPixelSize(pixels);
        child->setFont(font);
    }
}

} // namespace qs
