#pragma once

#include <QFont>
#include <QMargins>
#include <QSize>
#include <QString>

#include <qcustomplot.h>

namespace qs {

// The plot title, measured once per text and font instead of in every layout of every replot.
class PlotTitle : public QCPTextElement {
public:
    using QCPTextElement::QCPTextElement;

protected:
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

private:
    void measure() const;

    mutable bool m_measured = false;
    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable QSize m_minimum;
    mutable QSize m_maximum;
};

} // namespace qs
