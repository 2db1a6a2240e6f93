#pragma once

#include "DevicePage.h"

struct DeviceEntry;

// The option settings page: the connection timers, the search password and, in extended
// mode, the connection password of TCP Server mode. Works on the block of the entry it is
// given, in place.
class DlgOption final : public DevicePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgOption)

public:
    explicit DlgOption(QWidget *parent = nullptr);

    void EnableControls(bool enable) override;
    void LoadFromBlock(const DeviceEntry &entry) override;
    bool StoreToBlock(DeviceEntry &entry, bool reportErrors) override;
    void normalizeTexts(DeviceInfoBlock &block) const override;

    // For the network page, whose operation mode decides over the connection password.
    bool isConnectPasswordChecked() const;
    void enableConnectPasswordCheck(bool enable);
    void enableConnectPasswordControls(bool enable);

protected:
    // The connection-password controls.
    void ShowExtendedControls(bool on) override;

private:
    void onShowCharacters(int checkId, int editId);
    void onConnectPasswordEnabled();
};
