/*
 * Keeps a widget the size of its panel and scales the panel's contents with it. The panel's resize
 * events are filtered to resize the filler. Each resize of the filler sets a font proportional to
 * its height and then calls the subclass's layOut. frac turns fractions of the filler into pixel
 * rectangles, and layOutLine shares a row's width among caption and field pairs.
 */
#include "list/PanelFiller.h"

#include <QComboBox>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace qs {

PanelFiller::PanelFiller(QWidget* panel, double captionPerHeight)
    : QWidget(panel), m_captionPerHeight(captionPerHeight) {
    // The filter follows the panel's resizes, and setGeometry fills the panel from the start.
    panel->installEventFilter(this);
    setGeometry(panel->rect());
}

QRect PanelFiller::frac(double left, double top, double w, double h) const {
    const int x = int(std::lround(left * width()));
    const int y = int(std::lround(top * height()));
    // Both edges are rounded, not the width, so rectangles that meet in fractions also meet in
    // pixels. At a width of 1000, left 0.28 and w 0.32 give x 280 and a width of 320.
    return QRect(x, y, int(std::lround((left + w) * width())) - x, int(std::lround((top + h) * height())) - y);
}

int PanelFiller::captionPixelSize() const {
    // At a height of 500 and a share of about 0.0242, the size is 12 px. Very small panels still
    // get 8 px.
    return std::max(8, int(std::lround(m_captionPerHeight * height())));
}

void PanelFiller::layOutLine(int top, int height, const QVector<LinePair>& pairs) {
    if (pairs.isEmpty())
        return;
    const int gap = std::max(2, width() / 100);
    QVector<int> fieldWidths;
    QVector<int> captionNeeds;
    // With n pairs there are 2n - 1 gaps, between each caption and its field and between pairs,
    // and none after the last field.
    int used = gap * (2 * int(pairs.size()) - 1);
    int needs = 0;
    for (const LinePair& pair : pairs) {
        int field = pair.fieldWidth;
        if (auto* box = qobject_cast<QComboBox*>(pair.field)) {
            int widest = 0;
            for (int i = 0; i < box->count(); ++i)
                widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
            // A combo box is widened to fit its widest item. The font height plus 18 px adds room
            // for the drop-down button.
            field = std::max(field, widest + box->fontMetrics().height() + 18);
        }
        const int caption = pair.caption->sizeHint().width();
        fieldWidths.append(field);
        captionNeeds.append(caption);
        used += field;
        needs += caption;
    }
    const int spare = width() - used - needs;
    int x = 0;
    for (int i = 0; i < pairs.size(); ++i) {
        // Spare room is shared out evenly; a shortfall is taken in proportion to the texts.
        const int caption = spare >= 0 ? captionNeeds[i] + spare / int(pairs.size())
                                       : captionNeeds[i] + spare * captionNeeds[i] / std::max(1, needs);
        pairs[i].caption->setGeometry(x, top, std::max(0, caption), height);
        x += std::max(0, caption) + gap;
        // The last field takes whatever width is left, so the line always reaches the right edge.
        const int field = i + 1 == pairs.size() ? width() - x : fieldWidths[i];
        pairs[i].field->setGeometry(x, top, field, height);
        x += field + gap;
    }
}

bool PanelFiller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void PanelFiller::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QFont f = font();
    // The font is set before layOut, because layOutLine measures captions and list items in the
    // new font.
    f.setPixelSize(captionPixelSize());
    setFont(f);
    layOut();
}

} // namespace qs
