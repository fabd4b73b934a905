/*
 * Maps a stored port name to a device path: COMn in any letter case becomes /dev/ttyS(n-1), a bare
 * name goes into /dev, and anything with a slash, or empty, stays as it is.
 */
#include "link/PortName.h"

#include <QRegularExpression>

namespace qs {

QString ResolvePortName(const QString& name) {
    const QString trimmed = name.trimmed();
    static const QRegularExpression comPattern(QStringLiteral("^COM([0-9]+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch com = comPattern.match(trimmed);
    if (com.hasMatch()) {
        const int number = com.captured(1).toInt();
        // COM0 fails this test and falls through, becoming /dev/COM0.
        if (number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')))
        return trimmed;
    return QStringLiteral("/dev/") + trimmed;
}

} // namespace qs
