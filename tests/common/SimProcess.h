#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The device simulator nq48-sim, run in the lab's device namespace for one test.
// Its log (one JSON object per received datagram or stream) tells the test exactly
// what the tool sent.
class SimProcess
{
public:
    SimProcess();
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Puts ADDRESS (dotted, /24) on the device namespace's interface; an address
    // already there counts as success.
    static bool addDeviceAddress(const QString &address);

    // Starts the simulator with one --device for each entry of deviceSpecs and an
    // empty log, and waits for READY. The extra arguments go first (for example
    // --state FILE). False, with errorText(), when it does not come up in time.
    bool start(const QStringList &deviceSpecs, const QStringList &extraArguments = {},
               int timeoutMs = 10000);
    // SIGTERM, then a kill if it does not end within a few seconds. True when it
    // ended by itself with status 0 (or was not running).
    bool stop();
    bool isRunning() const;
    QString errorText() const { return m_error; }
    // Whatever the simulator wrote to stderr so far.
    QString standardError();

    QString logFile() const;
    // Every log line so far, parsed; with a tag, only the lines of that tag.
    QList<QJsonObject> logLines(const QString &tag = QString()) const;
    // Waits until at least count lines of the tag are logged.
    bool waitForLog(const QString &tag, int count, int timeoutMs = 5000) const;
    // The bytes that a log line carries.
    static QByteArray bytesOf(const QJsonObject &line);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    QByteArray m_stderr;
};
