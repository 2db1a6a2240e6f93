/*
 * Warns about a device's old firmware, unless the index is invalid or the user has silenced the
 * notice. exec() prepares the text first and enters the modal loop only if that succeeds; both
 * ways of closing meet in closeWith().
 */
#include "DlgNoticeOldFw.h"

#include "core/protocol/ExchangeContext.h"
#include "widgets/res/NoticeOldFwTemplate.h"
#include "widgets/res/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Outlives the dialogs, so a tick in one holds for those created later.
bool noticeSilenced = false;

} // namespace

DlgNoticeOldFw::DlgNoticeOldFw(const ExchangeContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("DlgNoticeOldFw"));
    m_controls.build(this, noticeOldFwTemplate());
    m_pSilence = m_controls.control<QCheckBox>(IDC_OLDFW_SILENCE);
    connect(m_controls.control<QPushButton>(IDC_OK), &QPushButton::clicked, this,
            &DlgNoticeOldFw::accept);
    connect(m_controls.control<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this,
            &DlgNoticeOldFw::reject);
}

bool DlgNoticeOldFw::isSilenced()
{
    return noticeSilenced;
}

void DlgNoticeOldFw::setSilenced(bool silenced)
{
    noticeSilenced = silenced;
}

int DlgNoticeOldFw::exec()
{
    if (!OnInitDialog()) {
        setResult(IDC_CANCEL);
        return IDC_CANCEL;
    }
    return QDialog::exec();
}

bool DlgNoticeOldFw::OnInitDialog()
{
    // Tested before the table is read, as the default index of -1 names no entry.
    if (!m_context.isDeviceIndex(m_nDevice) || noticeSilenced)
        return false;
    DialogBuilder::setStandardIcon(m_controls.control<QLabel>(IDC_OLDFW_ICON),
                                   QMessageBox::Warning);
    const DeviceEntry &entry = m_context.DeviceTable[std::size_t(m_nDevice)];
    // The values must keep the order of the text's placeholders. Devices count from 1 for the
    // user: index 0 is shown as 1.
    QVariantList values{m_nDevice + 1};
    for (const quint8 byte : entry.macAddress.bytes())
        values.append(byte);
    values << entry.firmwareMajor << entry.firmwareMinor << DeviceEntry::CurrentFirmwareMajor
           << DeviceEntry::CurrentFirmwareMinor;
    m_controls.control<QLabel>(IDC_OLDFW_TEXT)
        ->setText(StringTable::format(IDS_OLD_FIRMWARE_NOTICE, values));
    QApplication::beep();
    m_controls.widget(IDC_CANCEL)->setFocus();
    return true;
}

void DlgNoticeOldFw::closeWith(int result)
{
    // The box counts with either button, and also on Escape, which arrives through reject().
    noticeSilenced = m_pSilence->isChecked();
    done(result);
}

void DlgNoticeOldFw::accept()
{
    closeWith(IDC_OK);
}

void DlgNoticeOldFw::reject()
{
    closeWith(IDC_CANCEL);
}
