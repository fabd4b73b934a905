#pragma once

#include <QVector>

#include <qcustomplot.h>

namespace qs {

// The value axes' ranges, widened so that zero lies at the same height on each of them: with
// zero at a different height on each axis a trace near zero on one axis looks negative against
// the zero line of another. Only when every range holds zero and reaches above it, and the
// common zero stays in the lower half of the view (any higher squeezes the other traces into
// a sliver); otherwise the ranges come back as they are. A range only ever grows downwards: its
// top stays where it was, so nothing in view leaves it.
QVector<QCPRange> AlignedZeros(const QVector<QCPRange>& ranges);

} // namespace qs
