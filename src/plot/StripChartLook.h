#pragma once

// What the strip chart's own parts (curves, legend, cursors) share of its look; private to the
// strip chart's sources.

#include "plot/StripChart.h"
#include "widgets/InstrumentColors.h"

#include <QColor>
#include <QLatin1Char>
#include <QString>

namespace qs::StripChartLook {

struct ChannelInfo {
    const char* name;
    const char* title;
    int axis;
    QColor colour;
};

inline const ChannelInfo kChannels[StripChart::ChannelCount] = {
    {"Channel V", "Voltage", 0, InstrumentColor::Voltage},
    {"Channel C", "Current", 1, InstrumentColor::Current},
    {"Channel P", "Power", 2, InstrumentColor::Power},
    {"Channel DVM", "DVM", 0, InstrumentColor::Dvm},
};

inline const QColor kFrameColour(0x17, 0x1c, 0x24);
inline const QColor kTextColour(0xd5, 0xdb, 0xe3);

// A value with a fixed number of decimals; a value that rounds to zero shows no minus sign (the
// noise of a reading at zero would otherwise flicker between "0.0000" and "-0.0000").
inline QString ValueText(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) &&
        text.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        text.remove(0, 1);
    return text;
}

} // namespace qs::StripChartLook
