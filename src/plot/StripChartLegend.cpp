// The strip chart's legend: the channels' titles, or the statistics table of the points they hold.

#include "plot/StripChart.h"

#include "plot/ChannelGraph.h"
#include "plot/ChannelLegendItem.h"
#include "plot/PlotTitle.h"
#include "plot/RingGraphData.h"
#include "plot/RunningSummary.h"
#include "plot/StripChartLook.h"

#include <cmath>
#include <limits>

namespace qs {

using namespace StripChartLook;

// Empties the legend and drops the statistics rows, whose cells went with it. It then fills either
// the plain one-column list of visible channels or the table. The table has captions in row 0,
// then one row per visible channel with its legend item in column 0 and four blank value cells
// that refreshStatistics fills. Setting pending makes the next frame fill those cells.
void StripChart::rebuildLegend() {
    for (QCPLayoutElement* element : legend->elements(false)) {
        if (element)
            legend->remove(element);
    }
    // Collapses the emptied rows and columns, so the new grid starts at row 0, column 0.
    legend->simplify();
    m_statisticsRows.clear();

    // In channel order, whatever order the channels were shown in.
    if (m_statisticsCaptions.isEmpty()) {
        legend->setWrap(0);
        for (QCPGraph* graph : m_graphs) {
            if (graph->visible())
                legend->addItem(new ChannelLegendItem(legend, graph));
        }
        return;
    }

    auto addCell = [this](int row, int column, const QString& text) {
        auto* cell = new PlotTitle(this, text, legend->font());
        cell->setLayer(legend->layer());
        cell->setTextColor(kTextColour);
        cell->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
        cell->setMargins(QMargins(6, 0, 0, 0));
        legend->addElement(row, column, cell);
        return cell;
    };
    for (int column = 0; column < m_statisticsCaptions.size(); ++column)
        addCell(0, column, m_statisticsCaptions[column]);
    int row = 1;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!m_graphs[ch]->visible())
            continue;
        legend->addElement(row, 0, new ChannelLegendItem(legend, m_graphs[ch]));
        StatisticsRow cells{ch, {}};
        for (int column = 0; column < int(cells.cells.size()); ++column)
            cells.cells[column] = addCell(row, column + 1, QString());
        m_statisticsRows.push_back(cells);
        ++row;
    }
    m_statisticsPending = true;
}

// Captions are cut to five and padded with empty strings to five. Three captions, for example, get
// two blank columns. An empty list stays empty and gives the plain legend. An unchanged set
// rebuilds nothing.
void StripChart::setStatisticsLegend(const QStringList& captions) {
    // A title column and four value columns.
    QStringList columns = captions.mid(0, 5);
    if (!columns.isEmpty()) {
        while (columns.size() < 5)
            columns.append(QString());
    }
    if (columns == m_statisticsCaptions)
        return;
    m_statisticsCaptions = columns;
    rebuildLegend();
    requestReplot();
}

// Walks back from the end past NaN points (empty or null) to the newest real value. Max, min, sum
// and count come from the running summary. Example: values 1, 2, 3 give newest 3, max 3, min 1,
// mean 2. Cells stay blank while the channel has no counted value. Returns true only if some
// cell's text changed.
bool StripChart::refreshStatistics() {
    bool changed = false;
    for (const StatisticsRow& row : m_statisticsRows) {
        const RingGraphData& data = points(row.channel);
        const Extent extent = summary(row.channel).extent(data, 0, data.size());
        double newest = std::numeric_limits<double>::quiet_NaN();
        for (auto it = data.constEnd(); it != data.constBegin() && std::isnan(newest);)
            newest = (--it)->value;
        const int decimals = m_decimals[kChannels[row.channel].axis];
        const double values[] = {newest, extent.max, extent.min,
                                 extent.count ? extent.sum / extent.count : 0.0};
        for (int i = 0; i < int(row.cells.size()); ++i) {
            const QString text = extent.count ? ValueText(values[i], decimals) : QString();
            if (row.cells[i]->text() != text) {
                row.cells[i]->setText(text);
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace qs
