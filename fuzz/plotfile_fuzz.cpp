// Reads any bytes as a plot file. What was read must also write and read back unchanged: a value
// the reader takes but the writer cannot give back would lose points on the next save.

#include "plot/PlotFile.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

namespace {

bool samePoint(const qs::PlotPoint& a, const qs::PlotPoint& b) {
    if (a.kind != b.kind)
        return false;
    const auto same = [](double u, double v) {
        return u == v || (std::isnan(u) && std::isnan(v)) ||
               QByteArray::number(u, 'g', 15) == QByteArray::number(v, 'g', 15);
    };
    return same(a.x, b.x) && (a.kind != qs::PlotPointKind::Value || same(a.y, b.y));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    qs::PlotPointStore read;
    QString error;
    if (!qs::ReadPlotText(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), read,
                          &error) &&
        error.isEmpty())
        std::abort(); // a failure always names its cause

    const QString path = dir.filePath(QStringLiteral("round.plt"));
    if (!qs::WritePlotFile(path, read, read.channelCount(), {}, QStringLiteral(","), &error))
        std::abort();
    qs::PlotPointStore again;
    if (!qs::ReadPlotFile(path, again, &error))
        std::abort();
    for (int ch = 0; ch < read.channelCount(); ++ch) {
        if (again.pointCount(ch) != read.pointCount(ch))
            std::abort();
        for (int i = 0; i < read.pointCount(ch); ++i) {
            if (!samePoint(read.point(ch, i), again.point(ch, i)))
                std::abort();
        }
    }
    return 0;
}
