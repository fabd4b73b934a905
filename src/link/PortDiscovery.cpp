/*
 * Lists the serial ports Qt reports and turns each into a port-list entry: the name a user types
 * plus a suffix telling the port's kind. PresentSerialDevices gathers the devices, and PortEntries
 * calls UserPortName and PortKindSuffix for each, drops repeats and sorts with digit runs compared
 * by value. The kind comes from sysfs links and the stable name from the by-id folder, both found
 * below PortDiscoveryRoots, so a test can point them at a tree of its own.
 */
#include "link/PortDiscovery.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace qs {

namespace {

constexpr quint16 FtdiVendorId = 0x0403;

// The last path component of where a sysfs link leads; empty when it leads nowhere.
QString linkTargetName(const QString& path) {
    // canonicalFilePath is empty when the link dangles; symLinkTarget still gives where it points,
    // and an empty target yields an empty name.
    const QFileInfo info(path);
    QString target = info.canonicalFilePath();
    if (target.isEmpty())
        target = info.symLinkTarget();
    return QFileInfo(target).fileName();
}

QString deviceFolder(const SerialDevice& device, const PortDiscoveryRoots& roots) {
    return roots.sysfsRoot + QStringLiteral("/class/tty/") + device.ttyName + QStringLiteral("/device");
}

QString systemLocation(const SerialDevice& device) {
    return device.systemLocation.isEmpty() ? QStringLiteral("/dev/") + device.ttyName : device.systemLocation;
}

// Digits compare by value, so COM2 sorts before COM10; otherwise case-insensitive text order.
QString sortKey(const QString& entry) {
    // Each digit run is padded to ten places and the text around it is lowercased: "COM2" becomes
    // "com0000000002" and "COM10" becomes "com0000000010", so plain string order puts COM2 first.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QString key;
    int from = 0;
    for (const QRegularExpressionMatch& run : digits.globalMatch(entry)) {
        key += entry.mid(from, run.capturedStart() - from).toLower();
        key += run.captured().rightJustified(10, QLatin1Char('0'));
        from = run.capturedEnd();
    }
    return key + entry.mid(from).toLower();
}

} // namespace

QList<SerialDevice> PresentSerialDevices() {
    QList<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device;
        device.ttyName = info.portName();
        device.systemLocation = info.systemLocation();
        device.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        devices << device;
    }
    return devices;
}

QString PortKindSuffix(const SerialDevice& device, const PortDiscoveryRoots& roots) {
    const QString folder = deviceFolder(device, roots);
    QString bus = linkTargetName(folder + QStringLiteral("/subsystem"));
    // Newer kernels put serial-base devices between a port and the bus it sits on.
    QString ancestor = QFileInfo(folder).canonicalFilePath();
    // Climbs at most four parent folders while the bus still reads serial-base, and stops early if
    // a path cannot be resolved.
    for (int level = 0; bus == QLatin1String("serial-base") && level < 4 && !ancestor.isEmpty(); ++level) {
        ancestor = QFileInfo(ancestor).absolutePath();
        bus = linkTargetName(ancestor + QStringLiteral("/subsystem"));
    }
    // Platform and pnp buses mean a motherboard port, which gets no suffix.
    if (bus == QLatin1String("platform") || bus == QLatin1String("pnp"))
        return QString();
    if (bus == QLatin1String("pci"))
        return QStringLiteral(" (PCI)");
    // Either the vendor id Qt reported or the name of the bound driver is enough to mark the
    // adapter.
    if (device.vendorId == FtdiVendorId ||
        linkTargetName(folder + QStringLiteral("/driver")) == QLatin1String("ftdi_sio"))
        return QStringLiteral(" (FTDI)");
    // usb, usb-serial, and whatever cannot be told: the port is then most likely an adapter.
    return QStringLiteral(" (USB)");
}

QString UserPortName(const SerialDevice& device, const PortDiscoveryRoots& roots) {
    static const QRegularExpression motherboard(QStringLiteral("^ttyS([0-9]+)$"));
    const QRegularExpressionMatch com = motherboard.match(device.ttyName);
    // ttyS numbers count from 0 and COM numbers from 1, so ttyS3 gives COM4.
    if (com.hasMatch())
        return QStringLiteral("COM%1").arg(com.captured(1).toInt() + 1);
    // The by-id name stays the same when the adapter moves to another socket.
    const QDir byId(roots.byIdFolder);
    for (const QFileInfo& link :
         byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // Entries come in name order, so the first link that leads to this tty wins.
        if (link.isSymLink() && QFileInfo(link.symLinkTarget()).fileName() == device.ttyName)
            return link.absoluteFilePath();
    }
    const QString location = systemLocation(device);
    // A device in /dev shows as its bare name; one elsewhere keeps its full path.
    return location == QStringLiteral("/dev/") + device.ttyName ? device.ttyName : location;
}

QStringList PortEntries(const QList<SerialDevice>& devices, const PortDiscoveryRoots& roots) {
    QStringList entries;
    for (const SerialDevice& device : devices) {
        const QString entry = UserPortName(device, roots) + PortKindSuffix(device, roots);
        // Two devices that give the same entry appear once, and the first one's place is kept.
        if (!entries.contains(entry))
            entries << entry;
    }
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return sortKey(a) < sortKey(b); });
    return entries;
}

QStringList EnumComPorts() {
    return PortEntries(PresentSerialDevices());
}

} // namespace qs
