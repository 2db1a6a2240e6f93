#pragma once

#include "DeviceInfoBlock.h"
#include "DeviceOperation.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QByteArray>
#include <array>

// The search: "FOND" with the password by broadcast from each usable PC address (or
// the one the context selects), each "IAMI" answer a new entry of the context's device
// table. run() empties the table first and sets DeviceCount after.
class SearchOperation final : public DeviceOperation
{
public:
    // The search password on the wire, as the unit keeps it; also the most a user can
    // give.
    static constexpr int PasswordLength = DeviceInfoBlock::searchPassword.width;

    // password: the first 8 bytes count, padded with blanks. oneDevice: stop at the
    // first device accepted; a MAC address other than zero then takes only that device.
    explicit SearchOperation(const QByteArray &password = {}, bool oneDevice = false,
                             const MacAddress &target = MacAddress());

    int exchange(ExchangeContext &context, OperationObserver &observer) override;
    // The search from one PC address; the devices it stores add to foundCount().
    int searchFrom(ExchangeContext &context, Ipv4Address hostAddress);

    // The search password in its 8-byte wire form.
    const std::array<char, PasswordLength> &password() const { return m_password; }
    bool oneDevice() const { return m_oneDevice; }
    const MacAddress &target() const { return m_target; }
    // Devices stored by the exchange so far. A stand-in that fills the table sets it.
    int foundCount() const { return m_foundCount; }
    void setFoundCount(int count) { m_foundCount = count; }

protected:
    void begin(ExchangeContext &context) override;
    void end(ExchangeContext &context) override;

private:
    int scanAddress(ExchangeContext &context, Ipv4Address host, int &stored);

    std::array<char, PasswordLength> m_password;
    bool m_oneDevice;
    MacAddress m_target;
    int m_foundCount = 0;
};
