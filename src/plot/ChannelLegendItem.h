#pragma once

#include <QFont>
#include <QMargins>
#include <QSize>
#include <QString>

#include <qcustomplot.h>

namespace qs {

// A legend entry measured once per name and font instead of in every layout of every replot.
class ChannelLegendItem : public QCPPlottableLegendItem {
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    QSize minimumOuterSizeHint() const override;

private:
    mutable bool m_measured = false;
    mutable QString m_name;
    mutable QFont m_font;
    mutable QSize m_icon;
    mutable int m_padding = 0;
    mutable QMargins m_margins;
    mutable QSize m_size;
};

} // namespace qs
