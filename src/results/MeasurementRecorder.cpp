#include "results/MeasurementRecorder.h"

#include "results/OutageBreak.h"

#include <QDir>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace qs {

namespace {
// The disk gets the data at most this long after they were written.
constexpr qint64 SyncIntervalMs = 1000;
// More files of one second's name than this means something else is wrong.
constexpr int MaxNameTries = 1000;

// A header field must stay on its line.
QString oneLine(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .trimmed();
}
} // namespace

MeasurementRecorder::MeasurementRecorder(QObject* parent) : QObject(parent), m_syncTimer(new QTimer(this)) {
    m_syncTimer->setSingleShot(true);
    connect(m_syncTimer, &QTimer::timeout, this, &MeasurementRecorder::sync);
}

MeasurementRecorder::~MeasurementRecorder() {
    // Its owner may be half gone: the file is closed whole, and nobody told.
    blockSignals(true);
    Stop();
}

QString MeasurementRecorder::FileNameFor(const QDateTime& startUtc) {
    return QStringLiteral("QS500 %1.csv").arg(startUtc.toUTC().toString(QStringLiteral("yyyy-MM-dd HHmmss")));
}

QString MeasurementRecorder::FormatValue(double value) {
    if (!std::isfinite(value))
        return QString();
    // QString::number ignores the locale; six decimals hold every resolution a supply reports.
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void MeasurementRecorder::SetSupply(const QString& model, const QString& identification) {
    const QString m = oneLine(model), id = oneLine(identification);
    if (m == m_model && id == m_identification)
        return;
    m_model = m;
    m_identification = id;
    // The header of a file with lines names the supply they came from.
    if (m_lines > 0)
        m_supplyChanged = true;
}

bool MeasurementRecorder::Start(const QString& folder, qint64 rotateBytes) {
    Stop();
    m_folder = folder;
    m_rotateBytes = rotateBytes;
    m_errorPath.clear();
    m_errorReason.clear();
    for (bool& known : m_known)
        known = false;
    m_lastWasGap = true;
    m_sinceStart.start();
    return openFile();
}

void MeasurementRecorder::Stop() {
    if (!m_file.isOpen())
        return;
    sync();
    m_file.close();
    m_syncTimer->stop();
    emit fileChanged();
}

bool MeasurementRecorder::openFile() {
    if (m_file.isOpen()) {
        sync();
        m_file.close();
    }
    QDir().mkpath(m_folder);
    const QString name = FileNameFor(QDateTime::currentDateTimeUtc());
    for (int n = 1; n <= MaxNameTries; ++n) {
        // A file that filled within a second gives its successor the same second.
        const QString path =
            QDir(m_folder).filePath(n == 1 ? name : name.chopped(4) + QStringLiteral(" (%1).csv").arg(n));
        if (QFile::exists(path))
            continue;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_errorPath = path;
            m_errorReason = m_file.errorString();
            return false;
        }
        m_size = 0;
        m_lines = 0;
        m_supplyChanged = false;
        m_dirty = false;
        m_sinceSync.start();
        emit fileChanged();
        return true;
    }
    m_errorPath = QDir(m_folder).filePath(name);
    m_errorReason = QString::fromLocal8Bit(std::strerror(EEXIST));
    return false;
}

QByteArray MeasurementRecorder::header() const {
    QByteArray text;
    text += "# Supply: " + m_model.toUtf8() + '\n';
    text += "# Identification: " + m_identification.toUtf8() + '\n';
    text += "# Program: QS500 " QS500_VERSION "\n";
    text += "UTC time,Seconds since start (s),Voltage (V),Current (A),Power (W),DVM (V),"
            "Charge (Ah),Energy (Wh),Output on (s),Mode (inferred),Event\n";
    return text;
}

void MeasurementRecorder::AddVoltage(double volts) {
    m_values[Volts] = volts;
    m_known[Volts] = true;
    writeLine(false);
}

void MeasurementRecorder::AddCurrent(double amperes, double watts) {
    m_values[Amperes] = amperes;
    m_values[Watts] = watts;
    m_known[Amperes] = m_known[Watts] = true;
    writeLine(false);
}

void MeasurementRecorder::AddDvm(double volts) {
    m_values[DvmVolts] = volts;
    m_known[DvmVolts] = true;
    writeLine(false);
}

void MeasurementRecorder::MarkBreak(bool commOnline, bool suppressPlotGap, quint8 expectedReplyType) {
    if (!IsRecording() || m_lastWasGap || !ReplyEndsOutage(commOnline, suppressPlotGap, expectedReplyType))
        return;
    // What was known before the outage says nothing about the supply after it.
    for (bool& known : m_known)
        known = false;
    writeLine(true);
}

void MeasurementRecorder::AddEvent(const QString& text) {
    if (IsRecording())
        writeLine(false, text.isEmpty() ? QStringLiteral("event") : text);
}

void MeasurementRecorder::writeLine(bool gap, const QString& event) {
    if (!IsRecording())
        return;
    const qint64 ms = m_sinceStart.elapsed();
    QByteArray line;
    line.reserve(96);
    line += QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    line += ',';
    line += QByteArray::number(ms / 1000) + '.' + QByteArray::number(ms % 1000).rightJustified(3, '0');
    const bool eventLine = !event.isEmpty();
    for (int column = 0; column < ColumnCount; ++column) {
        line += ',';
        if (!gap && !eventLine && m_known[column])
            line += FormatValue(m_values[column]).toLatin1();
    }
    if (m_counts && !gap) {
        const Counts counts = m_counts();
        line += ',' + FormatValue(counts.ampereHours).toLatin1() + ',' +
                FormatValue(counts.wattHours).toLatin1() + ',' + FormatValue(counts.onSeconds).toLatin1() +
                ',' + counts.mode.toLatin1() + ',';
    } else {
        line += ",,,,,";
    }
    if (eventLine)
        line += '"' + oneLine(event).replace(QLatin1Char('"'), QLatin1String("\"\"")).toUtf8() + '"';
    line += '\n';
    if (m_lines > 0 && (m_supplyChanged || m_size + line.size() > m_rotateBytes) && !openFile()) {
        fail();
        return;
    }
    // The header goes out with the first line, once the supply is known.
    if (!writeBytes(m_size == 0 ? header() + line : line))
        return;
    ++m_lines;
    if (!eventLine)
        m_lastWasGap = gap;
    syncIfDue();
}

bool MeasurementRecorder::writeBytes(const QByteArray& bytes) {
    // The file is unbuffered: one write() of the whole line, so the kernel never holds half of it.
    const qint64 written = m_file.write(bytes);
    if (written > 0)
        m_size += written;
    if (written != bytes.size()) {
        m_errorPath = m_file.fileName();
        m_errorReason = m_file.errorString();
        fail();
        return false;
    }
    m_dirty = true;
    return true;
}

void MeasurementRecorder::syncIfDue() {
    if (!m_dirty)
        return;
    const qint64 since = m_sinceSync.elapsed();
    if (since >= SyncIntervalMs)
        sync();
    else if (!m_syncTimer->isActive())
        m_syncTimer->start(int(SyncIntervalMs - since));
}

void MeasurementRecorder::sync() {
    m_syncTimer->stop();
    if (!m_file.isOpen() || !m_dirty)
        return;
    m_file.flush();
    // EINVAL: a file that cannot be synced (a pipe, a special file) has nothing to lose.
    const int error = ::fdatasync(m_file.handle()) == 0 ? 0 : errno;
    if (error != 0 && error != EINVAL) {
        m_errorPath = m_file.fileName();
        m_errorReason = QString::fromLocal8Bit(std::strerror(error));
        fail();
        return;
    }
    m_dirty = false;
    m_sinceSync.start();
    emit fileChanged();
}

void MeasurementRecorder::fail() {
    m_file.close();
    m_syncTimer->stop();
    m_dirty = false;
    emit failed(m_errorPath, m_errorReason);
    emit fileChanged();
}

} // namespace qs
