/*
 * Sets a StripChart's channel, axis and plot titles from fixed bilingual tables. The enlarged plot
 * gets channel titles with units, and the DVM variants of the titles are used when the DVM channel
 * is shown.
 */
#include "plot/PlotTexts.h"

#include "plot/StripChart.h"

namespace qs {

namespace {
const BilingualText kMainTitles[] = {
    {"电压", "Voltage"}, {"电流", "Current"}, {"功率", "Power"}, {"DVM", "DVM"}};
const BilingualText kEnlargedTitles[] = {
    {"电压(V)", "Voltage(V)"}, {"电流(A)", "Current(A)"}, {"功率(W)", "Power(W)"}, {"DVM(V)", "DVM(V)"}};
const BilingualText kTimeAxis{"时间(S)", "Time(S)"};
const BilingualText kVoltageAxisWithDvm{"电压/DVM 值 (V)", "Voltage/DVM Value (V)"};
const BilingualText kVoltageAxis{"电压值 (V)", "Voltage Value (V)"};
const BilingualText kCurrentAxis{"电流值 (A)", "Current Value (A)"};
const BilingualText kPowerAxis{"功率值 (W)", "Power Value (W)"};
const BilingualText kTitleWithDvm{"电压/电流/功率/DVM", "Voltage/Current/Power/DVM"};
const BilingualText kTitle{"电压/电流/功率", "Voltage/Current/Power"};
} // namespace

void ApplyPlotTexts(StripChart* plot, UiLanguage language, bool dvmShown, bool enlarged) {
    if (!plot)
        return;
    const BilingualText* titles = enlarged ? kEnlargedTitles : kMainTitles;
    // Both title tables hold four entries, so ChannelCount must not be more than four.
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch)
        plot->setChannelTitle(ch, titles[ch].in(language));
    // Channel 3 is the DVM entry in the tables. Its title is still set while it is hidden.
    plot->setChannelVisible(3, dvmShown);
    plot->setTimeAxisTitle(kTimeAxis.in(language));
    // Axis 0 carries both voltage and DVM, so its title names DVM only when that trace is shown.
    plot->setAxisTitle(0, (dvmShown ? kVoltageAxisWithDvm : kVoltageAxis).in(language));
    plot->setAxisTitle(1, kCurrentAxis.in(language));
    plot->setAxisTitle(2, kPowerAxis.in(language));
    plot->setPlotTitle((dvmShown ? kTitleWithDvm : kTitle).in(language));
}

} // namespace qs
