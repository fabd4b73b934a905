/*
 * Caches the legend entry's minimum size, asking the base class again only when the plottable's
 * name, the font, the legend's icon size or padding, or the item's margins differ from the last
 * measurement.
 */
#include "plot/ChannelLegendItem.h"

namespace qs {

QSize ChannelLegendItem::minimumOuterSizeHint() const {
    const QString name = mPlottable ? mPlottable->name() : QString();
    const QFont font = getFont();
    const QSize icon = mParentLegend->iconSize();
    const int padding = mParentLegend->iconTextPadding();
    if (!m_measured || name != m_name || font != m_font || icon != m_icon || padding != m_padding ||
        mMargins != m_margins) {
        m_measured = true;
        m_name = name;
        m_font = font;
        m_icon = icon;
        m_padding = padding;
        m_margins = mMargins;
        m_size = QCPPlottableLegendItem::minimumOuterSizeHint();
    }
    return m_size;
}

} // namespace qs
