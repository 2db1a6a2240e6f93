#pragma once

#include "DevicePage.h"

#include <QPointer>

struct DeviceEntry;
class DlgOption;

// The network settings page: address mode, the device's address, mask, gateway and port,
// the operation mode with the server to connect to, and in extended mode UDP mode, remote
// peer, DNS server and domain name. Works on the block of the entry it is given, in place.
class DlgNetwork final : public DevicePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgNetwork)

public:
    enum class AddressMode { Manual, Dhcp };
    enum class OperationMode { TcpServer, TcpClient, Mixed };

    explicit DlgNetwork(QWidget *parent = nullptr);

    // The option page whose connection-password controls follow the operation mode; the
    // owner sets it once both pages exist.
    void setOptionPage(DlgOption *optionPage);

    void EnableControls(bool enable) override;
    void LoadFromBlock(const DeviceEntry &entry) override;
    bool StoreToBlock(DeviceEntry &entry, bool reportErrors) override;
    void normalizeTexts(DeviceInfoBlock &block) const override;

    void SelectAddressMode(AddressMode mode);
    void SelectOperationMode(OperationMode mode, bool byUser);

protected:
    void ShowExtendedControls(bool on) override;

private:
    QPointer<DlgOption> m_pOptionPage;
};
