#pragma once

#include "core/net/MacAddress.h"
#include "core/protocol/SearchOperation.h"
#include "widgets/builder/DialogBuilder.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>

class CMACAddrEdit;
class PasswordEdit;
class PasswordVault;
class QCheckBox;
class QLineEdit;

// The search password, asked before a search, and the narrowing of the search to one
// device, optionally to one MAC address. Remembers the password (protected in the
// password vault), whether it is shown, and whether it is remembered.
//
//     DlgPassword dialog(this);
//     dialog.setMacAddress(mac);
//     dialog.setOneDevice(oneDevice);
//     dialog.setSearchMac(searchMac);
//     if (dialog.exec() == IDC_OK)
//         ... dialog.password(), oneDevice(), searchMac(), macAddress()
class DlgPassword final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgPassword)

public:
    static constexpr int PASSWORD_LENGTH = SearchOperation::PasswordLength;
    // Stands under SavePassword while the password itself is in the vault; longer than
    // any password, so it is never mistaken for one.
    static constexpr auto VAULT_MARKER = "{vault:v1}";
    // The vault entry of the remembered password.
    static constexpr auto VAULT_KEY = "SavePassword";
    static const QColor BACKGROUND_COLOR;
    static const QColor CAPTION_COLOR;

    // vault: null for PasswordVault::defaultVault(); not owned.
    explicit DlgPassword(QWidget *parent = nullptr, PasswordVault *vault = nullptr);

    // Inputs, set before exec().
    void setMacAddress(const MacAddress &mac) { m_macAddress = mac; }
    void setOneDevice(int oneDevice) { m_nOneDevice = oneDevice; }
    void setSearchMac(int searchMac) { m_nSearchMac = searchMac; }

    // Results after IDC_OK. The password is the 8 bytes that go on the wire: the typed text
    // left-aligned and filled with blanks.
    QByteArray password() const { return m_password; }
    int oneDevice() const { return m_nOneDevice; }
    int searchMac() const { return m_nSearchMac; }
    MacAddress macAddress() const { return m_macAddress; }

    // Runs the opening steps, then the modal loop: IDC_OK or IDC_CANCEL.
    int exec() override;
    void accept() override;
    void reject() override;

protected:
    void setVisible(bool visible) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void OnInitDialog();
    void OnOneDevice();
    void OnMacFilter();
    void OnShowCharacters();
    void OnForget();
    void OnOK();
    QString rememberedPassword() const;
    void rememberPassword(const QString &text);
    void refuseField(QWidget *field, const QString &message);

    DialogBuilder m_controls;
    PasswordVault *m_pVault;
    PasswordEdit *m_pPassword = nullptr;
    CMACAddrEdit *m_pMac = nullptr;
    QCheckBox *m_pShow = nullptr;
    QCheckBox *m_pSave = nullptr;
    QCheckBox *m_pOneDevice = nullptr;
    QCheckBox *m_pMacFilter = nullptr;
    QLineEdit *m_pInitialFocus = nullptr;

    MacAddress m_macAddress;
    int m_nOneDevice = 0;
    int m_nSearchMac = 0;
    QByteArray m_password;
};
