// The strip chart's data cursors: their lines and tracer, their hints and what the hints read.

#include "plot/StripChart.h"

#include "plot/ChannelGraph.h"
#include "plot/RingGraphData.h"
#include "plot/StripChartLook.h"

#include <algorithm>
#include <cmath>

namespace qs {

using namespace StripChartLook;

namespace {

// Decimals of the time shown by the cursors.
constexpr int kTimeDecimals = 3;
// Units of the cursors' read-outs: the time axis, then the value axes.
const char kTimeUnit[] = "s";
// Indexed by a channel's value axis (kChannels[].axis), not by its channel, so the DVM channel,
// which sits on axis 0, reads out in volts like the voltage channel.
const char* const kValueUnits[StripChart::ValueAxisCount] = {"V", "A", "W"};

} // namespace

// Cursors 0 and 1 each get two straight lines and no tracer, and cursor 2 gets a tracer and no
// lines. That is why the code below null-checks lines and tracer. Every cursor gets a hint, and
// everything starts hidden. With interpolation off, the tracer sits on a held point, never between
// two.
void StripChart::setUpCursors() {
    for (int c = 0; c < CursorCount; ++c) {
        Cursor& cursor = m_cursors[c];
        if (c == 2) {
            cursor.tracer = new QCPItemTracer(this);
            cursor.tracer->setStyle(QCPItemTracer::tsCircle);
            cursor.tracer->setSize(9);
            cursor.tracer->setInterpolating(false);
            cursor.tracer->setVisible(false);
        } else {
            for (auto*& line : cursor.lines) {
                line = new QCPItemStraightLine(this);
                line->setVisible(false);
            }
        }
        cursor.hint = new QCPItemText(this);
        // Over the legend, which may lie where a hint is drawn.
        cursor.hint->setLayer(QStringLiteral("overlay"));
        cursor.hint->setColor(kTextColour);
        cursor.hint->setBrush(QColor(kFrameColour.red(), kFrameColour.green(), kFrameColour.blue(), 220));
        cursor.hint->setPadding(QMargins(4, 2, 4, 2));
        cursor.hint->setFont(legend->font());
        cursor.hint->setVisible(false);
        if (c == 2) {
            // The tracer's hint is anchored to the tracer, 8 pixels right and 8 pixels up from it,
            // with its bottom-left corner there, so it moves along with the tracer without being
            // placed again.
            cursor.hint->position->setParentAnchor(cursor.tracer->position);
            cursor.hint->position->setCoords(8, -8);
            cursor.hint->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        }
        // Both depend on the cursor's channel, which is 0 here, and placing needs the axes, so the
        // lines start at 50 % and 60 % of the view at setup.
        styleCursor(c);
        placeCursor(c);
    }
}

void StripChart::styleCursor(int c) {
    Cursor& cursor = m_cursors[c];
    // The channel's own colour, 30 % lighter, so the cursor is told apart from the curve it
    // measures.
    const QColor colour = kChannels[cursor.channel].colour.lighter(130);
    for (auto* line : cursor.lines) {
        if (line)
            line->setPen(QPen(colour, 1, Qt::DashLine));
    }
    if (cursor.tracer)
        cursor.tracer->setPen(QPen(colour, 1.5));
    cursor.hint->setPen(QPen(colour, 1));
}

// For example, a cursor on channel 3 (DVM) uses value axis 0, and one on channel 2 uses axis 2.
QCPAxis* StripChart::cursorValueAxis(int c) const {
    return m_valueAxes[kChannels[m_cursors[c].channel].axis];
}

void StripChart::placeCursor(int c) {
    Cursor& cursor = m_cursors[c];
    const QCPRange keys = xAxis->range();
    QCPAxis* values = cursorValueAxis(c);
    if (c == 2) {
        // The tracer takes only a key, the middle of the time axis. Its value comes from the
        // attached graph's point when its position is updated.
        cursor.tracer->setGraphKey(keys.center());
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const double at = 0.5 + 0.1 * i;
        QCPItemStraightLine* line = cursor.lines[i];
        line->point1->setAxes(xAxis, values);
        line->point2->setAxes(xAxis, values);
        if (c == 0) {
            const double y = values->range().lower + values->range().size() * at;
            line->point1->setCoords(0, y);
            line->point2->setCoords(1, y);
        } else {
            const double x = keys.lower + keys.size() * at;
            line->point1->setCoords(x, 0);
            line->point2->setCoords(x, 1);
        }
    }
    // The hint beside the second line: at the right edge for Y, at the top for X.
    QCPItemPosition* hint = cursor.hint->position;
    hint->setAxes(xAxis, values);
    if (c == 0) {
        // X is a fraction of the axis rect, which updateCursorHints sets to 0.99, and Y is the
        // line's value, so the hint sits just above the higher line at the right edge.
        hint->setTypeX(QCPItemPosition::ptAxisRectRatio);
        hint->setTypeY(QCPItemPosition::ptPlotCoords);
        cursor.hint->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
    } else {
        hint->setTypeX(QCPItemPosition::ptPlotCoords);
        hint->setTypeY(QCPItemPosition::ptAxisRectRatio);
        cursor.hint->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

// Hidden cursors are skipped. Each call moves an X or Y hint to the larger of its two lines, so
// the hint follows whichever line is currently higher or later after a drag. Each call also
// rewrites the hint's text.
void StripChart::updateCursorHints() {
    for (int c = 0; c < CursorCount; ++c) {
        Cursor& cursor = m_cursors[c];
        if (!cursor.visible)
            continue;
        if (c == 2) {
            // A tracer on a curve without points has nothing to show.
            // (QCustomPlot complains of a tracer on an empty graph: it gets its graph once there are
            // points.)
            const bool hasPoints = !points(cursor.channel).isEmpty();
            // The graph is attached only once its channel has points. The tracer and hint are
            // hidden while the channel is empty.
            if (hasPoints && cursor.tracer->graph() != m_graphs[cursor.channel])
                cursor.tracer->setGraph(m_graphs[cursor.channel]);
            cursor.tracer->setVisible(hasPoints);
            cursor.hint->setVisible(hasPoints);
            if (!hasPoints)
                continue;
        } else if (c == 0) {
            cursor.hint->position->setCoords(
                0.99, std::max(cursor.lines[0]->point1->value(), cursor.lines[1]->point1->value()));
        } else {
            cursor.hint->position->setCoords(
                std::max(cursor.lines[0]->point1->key(), cursor.lines[1]->point1->key()), 0.01);
        }
        cursor.hint->setText(cursorText(c));
    }
}

// Invalid or unchanged requests do nothing. Showing a cursor places it afresh in the current view,
// so it never comes back off-screen at the spot where it was hidden.
void StripChart::setCursorVisible(int c, bool visible) {
    if (!validCursor(c) || m_cursors[c].visible == visible)
        return;
    Cursor& cursor = m_cursors[c];
    cursor.visible = visible;
    if (visible)
        placeCursor(c);
    for (auto* line : cursor.lines) {
        if (line)
            line->setVisible(visible);
    }
    if (cursor.tracer)
        cursor.tracer->setVisible(visible);
    cursor.hint->setVisible(visible);
    requestReplot();
}

bool StripChart::isCursorVisible(int c) const {
    return validCursor(c) && m_cursors[c].visible;
}

void StripChart::setCursorChannel(int c, int ch) {
    if (!validCursor(c) || !validChannel(ch) || m_cursors[c].channel == ch)
        return;
    // This must be read before the channel changes, because it compares the old channel's axis
    // with the new one's.
    const bool sameAxis = kChannels[ch].axis == kChannels[m_cursors[c].channel].axis;
    m_cursors[c].channel = ch;
    styleCursor(c);
    // Y lines on another axis: their values belong to the old one.
    if (c == 0 && !sameAxis)
        placeCursor(c);
    // A hidden cursor changes nothing on screen, so there is no redraw.
    if (m_cursors[c].visible)
        requestReplot();
}

int StripChart::cursorChannel(int c) const {
    return validCursor(c) ? m_cursors[c].channel : -1;
}

// Returns an empty string for an invalid cursor, or for the tracer on an empty channel. The
// differences are absolute, so it does not matter which line is higher. For example, Y lines at 5
// and 6 on axis 0 with 3 decimals give "ΔY = 1.000 V".
QString StripChart::cursorText(int c) const {
    if (!validCursor(c))
        return QString();
    const Cursor& cursor = m_cursors[c];
    const int axis = kChannels[cursor.channel].axis;
    auto value = [this, axis](double y) {
        return QStringLiteral("%1 %2").arg(ValueText(y, m_decimals[axis]), QLatin1String(kValueUnits[axis]));
    };
    auto time = [](double x) {
        return QStringLiteral("%1 %2").arg(ValueText(x, kTimeDecimals), QLatin1String(kTimeUnit));
    };
    switch (c) {
    case 0:
        return QStringLiteral("\u0394Y = %1")
            .arg(value(std::abs(cursor.lines[1]->point1->value() - cursor.lines[0]->point1->value())));
    case 1:
        return QStringLiteral("\u0394X = %1")
            .arg(time(std::abs(cursor.lines[1]->point1->key() - cursor.lines[0]->point1->key())));
    default:
        if (points(cursor.channel).isEmpty())
            return QString();
        // The tracer finds the point nearest to its key when drawn; find it now.
        if (cursor.tracer->graph() != m_graphs[cursor.channel])
            cursor.tracer->setGraph(m_graphs[cursor.channel]);
        cursor.tracer->updatePosition();
        return QStringLiteral("%1, %2").arg(time(cursor.tracer->position->key()),
                                            value(cursor.tracer->position->value()));
    }
}

void StripChart::setValueDecimals(int axis, int decimals) {
    if (!validAxis(axis))
        return;
    // The value is clamped to 0..12, so 20 becomes 12 and -1 becomes 0. Only a real change marks
    // the statistics for refresh, and only while the statistics legend is on.
    decimals = std::clamp(decimals, 0, 12);
    if (m_decimals[axis] == decimals)
        return;
    m_decimals[axis] = decimals;
    m_statisticsPending = !m_statisticsCaptions.isEmpty();
    requestReplot();
}

} // namespace qs
