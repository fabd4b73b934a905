#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

enum class PlotPointKind : quint8 { Value, Null, Empty };

// A null and an empty point both break the line; they are kept apart because files keep them apart.
struct PlotPoint {
    double x = 0;
    double y = 0;
    PlotPointKind kind = PlotPointKind::Value;
};

// What a plot offers to a writer and takes from a reader; the plot itself implements it.
class PlotData {
public:
    virtual ~PlotData() = default;
    virtual int channelCount() const = 0;
    virtual int pointCount(int channel) const = 0;
    virtual PlotPoint point(int channel, int index) const = 0;
    // Appended after what the channel holds.
    virtual void addPoint(int channel, const PlotPoint& point) = 0;
};

// Points held in memory, channel by channel: a file's contents on their way to a plot, and what
// tests, benchmarks and tools read into.
class PlotPointStore : public PlotData {
public:
    explicit PlotPointStore(int channels = 4) : m_channels(channels) {}

    int channelCount() const override { return int(m_channels.size()); }
    int pointCount(int channel) const override { return int(m_channels.at(channel).size()); }
    PlotPoint point(int channel, int index) const override { return m_channels.at(channel).at(index); }
    void addPoint(int channel, const PlotPoint& point) override { m_channels[channel].append(point); }

    QVector<PlotPoint>& channel(int channel) { return m_channels[channel]; }

private:
    QVector<QVector<PlotPoint>> m_channels;
};

// The plot file (*.plt): a header line of "<title>(X)" and "<title>(Y)" columns per channel, then
// one line per point index up to the longest channel with X and Y per channel in the general
// number format with `decimalSeparator`; Y is "Null" or "Empty" for those points and a channel
// that has run out gives two empty columns. Tab separated, CR LF, UTF-8. Written to a scratch file
// renamed over `path`, so a failure keeps the old file; then false with `error` set to the cause.
bool WritePlotFile(const QString& path, const PlotData& data, int channels, const QStringList& titles,
                   const QString& decimalSeparator, QString* error);

// Adds the points of a plot file to `data`, after what it holds. Reads what WritePlotFile writes
// under either decimal separator, comma-separated files, and the shared-X layout whose header
// begins with "(X)". Stops at the first damaged line with false and `error` naming the line; the
// points before it stay added.
bool ReadPlotFile(const QString& path, PlotData& data, QString* error);
// The same on a file's bytes.
bool ReadPlotText(const QByteArray& text, PlotData& data, QString* error);

// The same points for spreadsheets and scripts: "<title> time (s),<title>" per channel, "."
// decimals, empty cells for missing points, "" for null and empty points; LF, UTF-8. Fails as
// WritePlotFile does.
bool WritePlotCsv(const QString& path, const PlotData& data, int channels, const QStringList& titles,
                  QString* error);

} // namespace qs
