#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qs {

// One serial device as the system lists it.
struct SerialDevice {
    QString ttyName;        // "ttyS0", "ttyUSB0"
    quint16 vendorId = 0;   // USB vendor id, 0 when unknown
    QString systemLocation; // "/dev/ttyUSB0"; empty: /dev/<ttyName>
};

// Where the kind and the stable name of a port are looked up; a test points these at a tree of
// its own.
struct PortDiscoveryRoots {
    QString sysfsRoot = QStringLiteral("/sys");
    QString byIdFolder = QStringLiteral("/dev/serial/by-id");
};

// The serial ports present, as the system's serial port enumeration reports them.
QList<SerialDevice> PresentSerialDevices();

// The kind of a port as an entry suffix: "" for a motherboard port, " (PCI)", " (FTDI)" or
// " (USB)" (also for a bus that cannot be told).
QString PortKindSuffix(const SerialDevice& device, const PortDiscoveryRoots& roots = {});

// The port name as a user types it: "COM1" for /dev/ttyS0, the /dev/serial/by-id/ link of an
// adapter that has one, else the bare device name ("ttyACM0"). ResolvePortName turns each back.
QString UserPortName(const SerialDevice& device, const PortDiscoveryRoots& roots = {});

// The entries of the port list, name + kind suffix, sorted ("COM2" before "COM10").
QStringList PortEntries(const QList<SerialDevice>& devices, const PortDiscoveryRoots& roots = {});

// The entries for the ports present on this machine.
QStringList EnumComPorts();

} // namespace qs
