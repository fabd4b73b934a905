#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace qs {

// Writes every measurement reply to a CSV file as it arrives, independent of the plots: one line
// per reply (UTC time, seconds since the recording started, V, A, W, DVM; the reply's own value
// fresh, the others the latest known; then the counters, the inferred mode and an event column),
// an empty line of values where the link was down. Each line
// goes to the kernel in one write, so a killed program leaves whole lines only; the data reach the
// disk at most a second later. Files are named by their start time and a new one begins when one
// reaches the rotation size. QtCore only: tests drive it without a window.
class MeasurementRecorder : public QObject {
    Q_OBJECT
public:
    explicit MeasurementRecorder(QObject* parent = nullptr);
    ~MeasurementRecorder() override;

    // What the header names. Another supply while a file holds lines starts a new file.
    void SetSupply(const QString& model, const QString& identification);

    // Starts recording into `folder` (created when missing); a file that reaches `rotateBytes`
    // is followed by a new one. False when no file can be written there: see ErrorPath and
    // ErrorReason.
    bool Start(const QString& folder, qint64 rotateBytes);
    void Stop();
    bool IsRecording() const { return m_file.isOpen(); }

    QString FilePath() const { return m_file.fileName(); }
    qint64 FileSize() const { return m_size; }
    QString ErrorPath() const { return m_errorPath; }
    QString ErrorReason() const { return m_errorReason; }

    void AddVoltage(double volts);
    void AddCurrent(double amperes, double watts);
    void AddDvm(double volts);
    // What the counter columns show on each line (taken when the line is written).
    struct Counts {
        double ampereHours = 0;
        double wattHours = 0;
        double onSeconds = 0;
        QString mode; // "CV", "CC" or empty
    };
    void SetCountsSource(std::function<Counts()> source) { m_counts = std::move(source); }
    // An event (a trip, a charge's end) as a line of its own: the times, empty values and the
    // text in the last column, quoted, so every CSV reader takes it as a row.
    void AddEvent(const QString& text);
    // Called where the live plot may break its curves: after an outage, the line of times only.
    void MarkBreak(bool commOnline, bool suppressPlotGap, quint8 expectedReplyType);

    // "QS500 2026-12-13 010203.csv" for a start at that UTC time.
    static QString FileNameFor(const QDateTime& startUtc);
    // Numbers as the file writes them: "." and no grouping, whatever the locale.
    static QString FormatValue(double value);

signals:
    // A file began, grew (at most once a second) or the recording ended.
    void fileChanged();
    // Writing failed and the recording stopped.
    void failed(const QString& path, const QString& reason);

private:
    enum Column { Volts, Amperes, Watts, DvmVolts, ColumnCount };
    bool openFile();
    void writeLine(bool gap, const QString& event = QString());
    bool writeBytes(const QByteArray& bytes);
    void syncIfDue();
    void sync();
    void fail();
    QByteArray header() const;

    QFile m_file;
    QString m_folder;
    qint64 m_rotateBytes = 0;
    qint64 m_size = 0;
    int m_lines = 0; // lines of values in the current file, the header not counted
    bool m_lastWasGap = true;
    bool m_supplyChanged = false;
    QString m_model;
    QString m_identification;
    double m_values[ColumnCount] = {};
    bool m_known[ColumnCount] = {};
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceSync;
    bool m_dirty = false;
    QTimer* m_syncTimer = nullptr;
    QString m_errorPath;
    QString m_errorReason;
    std::function<Counts()> m_counts;
};

} // namespace qs
