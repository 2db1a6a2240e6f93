#pragma once

#include "DevicePage.h"

struct DeviceEntry;

// The serial settings page: speed, data bits, parity, stop bits and flow control, the
// conditions that make the device send serial data to the network, and in extended mode
// the debug mode, the serial configuration mode and its trigger code. Works on the block
// of the entry it is given, in place.
class DlgSerial final : public DevicePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgSerial)

public:
    explicit DlgSerial(QWidget *parent = nullptr);

    void EnableControls(bool enable) override;
    void LoadFromBlock(const DeviceEntry &entry) override;
    bool StoreToBlock(DeviceEntry &entry, bool reportErrors) override;

protected:
    void ShowExtendedControls(bool on) override;
};
