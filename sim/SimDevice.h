#pragma once

#include "SimDeviceSpec.h"

#include "core/protocol/DeviceInfoBlock.h"

#include <QHash>
#include <QHostAddress>

// The state of one simulated unit: its factory block, the block in force, and what
// its fault switches need to remember between requests.
class SimDevice
{
public:
    explicit SimDevice(const SimDeviceSpec &spec);

    const SimDeviceSpec &spec() const { return m_spec; }
    QString macText() const { return SimDeviceSpec::macText(m_spec.mac); }
    QByteArray macBytes() const;
    const DeviceInfoBlock &block() const { return m_block; }
    const DeviceInfoBlock &factoryBlock() const { return m_factory; }

    // True when the request reaches this unit's address or the address its block
    // now reports.
    bool ownsAddress(quint32 address) const;
    bool matchesPassword(const QByteArray &password) const;

    // Counts a request the unit would act on; false when a fault switch drops it.
    bool admit(const QByteArray &tag, bool broadcast);

    // A configuration write: takes the sent fields, keeps its own identity bytes.
    // The SETI answer to the write.
    QByteArray applyConfiguration(const QByteArray &block);
    void resetToFactory();
    // A stored block from an earlier run; identity bytes stay the unit's own.
    bool restore(const QByteArray &block);

    // Answer datagrams as the fault switches shape them.
    QByteArray blockAnswer(const char *tag) const;
    QByteArray resetAnswer() const;
    QByteArray pinReport();

    QHostAddress lastPeer() const { return m_lastPeer; }
    void setLastPeer(const QHostAddress &peer) { m_lastPeer = peer; }

    qint64 firmwareAnnouncedAt() const { return m_firmwareAnnouncedAt; }
    void setFirmwareAnnouncedAt(qint64 ms) { m_firmwareAnnouncedAt = ms; }

private:
    QByteArray shaped(QByteArray answer, int shortLength) const;
    void keepIdentity(QByteArray &bytes) const;

    SimDeviceSpec m_spec;
    DeviceInfoBlock m_factory;
    DeviceInfoBlock m_block;
    QHash<QByteArray, int> m_requestCounts;
    QHostAddress m_lastPeer;
    qint64 m_firmwareAnnouncedAt = 0;
    quint8 m_pinCounter = 0;
};
