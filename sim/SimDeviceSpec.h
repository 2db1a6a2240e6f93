#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// One simulated unit as given on the command line: identity, factory values and the
// fault switches that make it misbehave on purpose.
struct SimDeviceSpec
{
    std::array<quint8, 6> mac{};
    quint32 address = 0; // first dotted part in the high byte
    // The address the unit's block reports, when not the one it answers from: a unit set
    // to an address outside the segment, or to one another unit has. 0: address.
    quint32 blockAddress = 0;
    quint8 firmwareMajor = 1;
    quint8 firmwareMinor = 23;
    quint8 deviceType = 2;
    QByteArray password = QByteArray(8, ' '); // 8-byte wire form

    bool broadcastOnly = false;
    bool silent = false;
    bool refusesFirmware = false; // answers, but takes no firmware stream
    bool refusesWrites = false;   // answers a search, but never a configuration write
    // Confirms a write as sent but keeps this field as it was (its nq48ctl name).
    QString forgetsField;
    int lateMs = 0;
    int answerCycle = 0; // 0: every request
    bool shortAnswers = false;
    int extraBytes = 0;
    int prefixBytes = 0;
    std::optional<std::array<quint8, 6>> setiMac;
    std::optional<std::array<quint8, 6>> reokMac;
    bool junk = false;
    bool oversize = false;
    int pinsIntervalMs = 0; // 0: no pin state reports
    int pinsLength = 8;

    // count=N: N units from this one, with consecutive MACs and addresses from its own.
    int count = 1;

    // The k-th unit of the count (0: this one).
    SimDeviceSpec unit(int k) const;

    // Parses "mac=..,ip=..,fw=1.23,..."; on failure returns nullopt and sets error. A
    // count that would run past the last MAC or IPv4 address is refused.
    static std::optional<SimDeviceSpec> parse(const QString &text, QString *error);
    static std::optional<std::array<quint8, 6>> parseMac(const QString &text);
    static QString macText(const std::array<quint8, 6> &mac);
};
