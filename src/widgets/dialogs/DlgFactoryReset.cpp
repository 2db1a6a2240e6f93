/*
 * Lets the user confirm or change one MAC address, using m_macAddress both as the starting value
 * and as the result. exec() loads the controls from that member before the modal loop starts.
 * accept() writes the member back only after the typed address has passed its check, so a refused
 * or cancelled entry leaves it as it was.
 */
#include "DlgFactoryReset.h"

#include "core/protocol/DeviceTable.h"

#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/FactoryResetTemplate.h"
#include "widgets/res/StringTable.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

DlgFactoryReset::DlgFactoryReset(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgFactoryReset"));
    m_controls.build(this, factoryResetTemplate());
    m_pMac = m_controls.control<CMACAddrEdit>(IDC_FRESET_MAC);
    connect(m_controls.control<QPushButton>(IDC_OK), &QPushButton::clicked, this,
            &DlgFactoryReset::accept);
    connect(m_controls.control<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this,
            &DlgFactoryReset::reject);
}

int DlgFactoryReset::exec()
{
    // Runs at each exec(), so a dialog used twice opens the second time with the address last set
    // or accepted.
    OnInitDialog();
    return QDialog::exec();
}

void DlgFactoryReset::OnInitDialog()
{
    DialogBuilder::setStandardIcon(m_controls.control<QLabel>(IDC_FRESET_ICON),
                                   QMessageBox::Information);
    m_controls.control<QLabel>(IDC_FRESET_PROMPT)
        ->setText(
            StringTable::format(IDS_FACTORY_RESET_PROMPT, {DeviceEntry::CurrentFirmwareMajor,
                                                           DeviceEntry::CurrentFirmwareMinor}));
    m_pMac->setFont(
        UiFonts::derive(m_controls.dialogFont(), QStringLiteral("Consolas"), 12.5, 600, true));
    m_pMac->setMacAddress(m_macAddress);
    m_pMac->setCursorPosition(0);
    m_pMac->setFocus();
}

void DlgFactoryReset::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing hands the focus over as if tabbed to, which selects the whole field.
    if (visible) {
        m_pMac->setFocus();
        m_pMac->setCursorPosition(0);
    }
}

void DlgFactoryReset::accept()
{
    const MacAddress mac = m_pMac->GetMacAddress();
    // Returning without done() keeps the modal loop running, and the typed text stays in the field
    // for correction.
    if (!mac.isUnitAddress()) {
        MessageBoxService::appBox(StringTable::load(IDS_INVALID_MAC_ADDRESS), QMessageBox::Warning,
                                  QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    m_macAddress = mac;
    done(IDC_OK);
}

void DlgFactoryReset::reject()
{
    // QDialog also sends Escape and the window's close button here, so these end with IDC_CANCEL
    // as well.
    done(IDC_CANCEL);
}
