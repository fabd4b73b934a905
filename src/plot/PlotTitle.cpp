/*
 * Caches the text element's size hints. They are measured again only when the text, font or
 * margins differ from those last measured.
 */
#include "plot/PlotTitle.h"

namespace qs {

QSize PlotTitle::minimumOuterSizeHint() const {
    measure();
    return m_minimum;
}

QSize PlotTitle::maximumOuterSizeHint() const {
    measure();
    return m_maximum;
}

void PlotTitle::measure() const {
    if (m_measured && m_text == mText && m_font == mFont && m_margins == mMargins)
        return;
    m_measured = true;
    m_text = mText;
    m_font = mFont;
    m_margins = mMargins;
    m_minimum = QCPTextElement::minimumOuterSizeHint();
    m_maximum = QCPTextElement::maximumOuterSizeHint();
}

} // namespace qs
