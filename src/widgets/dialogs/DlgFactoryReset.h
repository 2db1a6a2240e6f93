#pragma once

#include "core/net/MacAddress.h"
#include "widgets/builder/DialogBuilder.h"

#include <QDialog>

class CMACAddrEdit;

// "NQ48 の初期化": asks for the MAC address of the device to reset to factory settings.
//
//     DlgFactoryReset dialog(this);
//     dialog.setMacAddress(selectedMac);   // zeros without a selected device
//     if (dialog.exec() == IDC_OK)
//         ... dialog.macAddress()
class DlgFactoryReset final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgFactoryReset)

public:
    explicit DlgFactoryReset(QWidget *parent = nullptr);

    // The address shown at opening; after IDC_OK the address typed.
    void setMacAddress(const MacAddress &mac) { m_macAddress = mac; }
    MacAddress macAddress() const { return m_macAddress; }

    // Runs the opening steps, then the modal loop: IDC_OK or IDC_CANCEL.
    int exec() override;
    void accept() override;
    void reject() override;

protected:
    void setVisible(bool visible) override;

private:
    void OnInitDialog();

    DialogBuilder m_controls;
    CMACAddrEdit *m_pMac = nullptr;
    MacAddress m_macAddress;
};
