/*
 * Runs the simulator as a child process in the device namespace and reads back what it received
 * from a log in a temporary folder. start() blocks until the child has printed READY, the log
 * readers open the file afresh on each call, and stop() ends the child and keeps its stderr, so
 * that standardError() still answers once the process object is gone. An object holds at most one
 * child: start() stops an earlier one first, and the destructor stops the last.
 */
#include "SimProcess.h"

#include "NetLab.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

SimProcess::SimProcess() : m_folder(QDir::tempPath() + QStringLiteral("/nq48-sim-XXXXXX")) {}

SimProcess::~SimProcess()
{
    stop();
}

bool SimProcess::addDeviceAddress(const QString &address)
{
    return NetLab::deviceIp({QStringLiteral("addr"), QStringLiteral("replace"),
                             address + QStringLiteral("/24"), QStringLiteral("dev"),
                             NetLab::deviceInterface()});
}

bool SimProcess::start(const QStringList &deviceSpecs, const QStringList &extraArguments,
                       int timeoutMs)
{
    // Must come before the clearing below: stop() appends the old child's stderr to m_stderr,
    // which would otherwise turn up in the new run's text.
    stop();
    m_error.clear();
    m_stderr.clear();
    // Each run starts with an empty log.
    QFile::remove(logFile());
    QStringList arguments = extraArguments;
    arguments << QStringLiteral("--log") << logFile();
    for (const QString &spec : deviceSpecs)
        arguments << QStringLiteral("--device") << spec;
    m_process =
        NetLab::startInDevice(NetLab::builtProgram(QStringLiteral("sim/nq48-sim")), arguments);

    QByteArray output;
    const QDeadlineTimer deadline(timeoutMs);
    // Under Wine the simulator runs through the host bridge, and one started right after
    // another has stopped sometimes ends at once without a word: it gets a second start.
    bool retried = false;
    // The output is collected over all reads, so a READY split between two of them is still found.
    while (!output.contains("READY\n")) {
        if (m_process->state() == QProcess::NotRunning) {
            // Text read here ends up in errorText() only; standardError() does not return it
            // again.
            const QString error = QString::fromLocal8Bit(m_process->readAllStandardError());
            if (!retried && error.trimmed().isEmpty() && !deadline.hasExpired()) {
                retried = true;
                QTest::qWait(500);
                QFile::remove(logFile());
                m_process = NetLab::startInDevice(
                    NetLab::builtProgram(QStringLiteral("sim/nq48-sim")), arguments);
                // Only the second child's READY counts. The deadline is not renewed, so both
                // starts share timeoutMs.
                output.clear();
                continue;
            }
            m_error = QStringLiteral("nq48-sim ended before READY: %1").arg(error);
            return false;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("nq48-sim did not print READY within %1 ms").arg(timeoutMs);
            stop();
            return false;
        }
        // A short slice, so that an ended child or a passed deadline is noticed soon.
        m_process->waitForReadyRead(50);
        output += m_process->readAllStandardOutput();
    }
    return true;
}

bool SimProcess::stop()
{
    if (!m_process)
        return true;
    bool clean = true;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        // A child that had to be killed does not report NormalExit, so stop() returns false for
        // it.
        clean = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    }
    // Has to be read before reset() destroys the process and its buffers.
    m_stderr += m_process->readAllStandardError();
    m_process.reset();
    return clean;
}

bool SimProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString SimProcess::standardError()
{
    if (m_process)
        m_stderr += m_process->readAllStandardError();
    return QString::fromLocal8Bit(m_stderr);
}

QString SimProcess::logFile() const
{
    return m_folder.filePath(QStringLiteral("sim-log.jsonl"));
}

QList<QJsonObject> SimProcess::logLines(const QString &tag) const
{
    QList<QJsonObject> lines;
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &text : file.readAll().split('\n')) {
        // A line still being written has no newline yet and does not parse.
        const QJsonDocument document = QJsonDocument::fromJson(text);
        if (!document.isObject())
            continue;
        const QJsonObject line = document.object();
        // Only a null tag selects every line; an empty but non-null one matches lines without a
        // tag.
        if (tag.isNull() || line.value(QStringLiteral("tag")).toString() == tag)
            lines << line;
    }
    return lines;
}

bool SimProcess::waitForLog(const QString &tag, int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The log is checked before the deadline, so lines already there count even with a timeout of
    // 0.
    while (logLines(tag).size() < count) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QByteArray SimProcess::bytesOf(const QJsonObject &line)
{
    return QByteArray::fromHex(line.value(QStringLiteral("hex")).toString().toLatin1());
}
