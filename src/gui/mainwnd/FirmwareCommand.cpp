#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"

#include "core/net/MacAddress.h"
#include "core/os/RawFile.h"
#include "core/os/SystemError.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FirmwareFile.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/ResultCodes.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DevicePages.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

#include <QCoreApplication>

namespace {

// ShowWin32Error() keeps one character fewer than this, 1023.
constexpr int ErrorTextLength = 1024;

} // namespace

void MainCommands::OnFirmwareUpdate()
{
    DeviceEntry *selected = selectedEntryOrAsk();
    if (!selected)
        return;
    DeviceEntry &entry = *selected;

    const QString path = FileDialogService::getOpenFileName(
        &m_window, {StringTable::load(IDS_SELECT_FIRMWARE_FILE), QStringLiteral("."),
                    QStringLiteral("nq48_*.bin"),
                    QCoreApplication::translate("MainCommands", "NQ48 firm data file (nq48_*.bin)"),
                    QStringLiteral("bin")});
    if (path.isEmpty())
        return;

    bool searchFollows = false;
    if (LoadFirmwareFile(path)) {
        if (!FirmwareFile::hasMagic(m_pFirmwareImage)) {
            MessageBoxService::windowBox(&m_window, StringTable::load(IDS_INVALID_FIRMWARE_FILE),
                                         QMessageBox::Critical);
        } else {
            const QString question =
                StringTable::load(IDS_CONFIRM_FIRMWARE_UPDATE) +
                QCoreApplication::translate("MainCommands", "\n\nMACアドレス [") +
                entry.macAddress.toString() + QStringLiteral("]\n\n") +
                StringTable::load(IDS_CONFIRM_PROCEED);
            if (MessageBoxService::windowBox(&m_window, question, QMessageBox::Question,
                                             QMessageBox::Yes | QMessageBox::No) ==
                QMessageBox::Yes) {
                m_lastMac = entry.macAddress;
                noteUnicastOnce(entry, m_context.settings.USE_BC_FUP == 1);
                // The announcement carries the block as the pages show it.
                DeviceEntry announced = entry;
                m_window.pages().normalizeTexts(announced.block);
                FirmwareOperation transfer(announced, FirmwareFile::image(m_pFirmwareImage));
                DlgProcess process(m_context, transfer,
                                   {DlgProcess::Look::Transfer,
                                    StringTable::load(IDS_WRITING_FIRMWARE),
                                    StringTable::load(IDS_FIRMWARE_UPDATE_NOTE) +
                                        QStringLiteral("\n") + StringTable::load(IDS_ESC_TO_ABORT)},
                                   &m_window);
                const int returned = process.exec();
                Journal::Record record = Journal::firmwareRecord(
                    entry, FirmwareFile::image(m_pFirmwareImage).size(), process.resultCode());

                if (returned == IDC_OK && process.resultCode() == RESULT_OK) {
                    MessageBoxService::windowBox(&m_window, StringTable::load(IDS_FIRMWARE_UPDATED),
                                                 QMessageBox::Information);
                    WaitService::hold(WaitService::HOLD_AFTER_SUCCESS_MS);
                } else {
                    QString text;
                    if (process.resultCode() == RESULT_ABORTED)
                        text = StringTable::load(IDS_FIRMWARE_ABORTED);
                    else if (process.resultCode() == RESULT_ERR_CONNECT)
                        text = StringTable::load(IDS_FIRMWARE_UPDATE_FAILED) +
                               QStringLiteral("\n") + StringTable::load(IDS_CANNOT_CONNECT);
                    else
                        text = StringTable::load(IDS_FIRMWARE_UPDATE_FAILED);
                    MessageBoxService::windowBox(&m_window, text, QMessageBox::Warning);
                    WaitService::hold(WaitService::HOLD_AFTER_FAILURE_MS);
                }
                journal(record);
                searchFollows = true;
            }
        }
    }
    FreeFirmwareImage();

    if (searchFollows) {
        // The device comes back from the update: find it again with the last password.
        m_bReusePassword = true;
        m_bSearchLastMac = true;
        OnSearch();
    }
}

std::optional<QByteArray> MainCommands::readFirmwareFile(const QString &path)
{
    std::optional<QByteArray> bytes;
    if (LoadFirmwareFile(path)) {
        if (FirmwareFile::hasMagic(m_pFirmwareImage))
            bytes = m_pFirmwareImage;
        else
            MessageBoxService::windowBox(&m_window, StringTable::load(IDS_INVALID_FIRMWARE_FILE),
                                         QMessageBox::Critical);
    }
    FreeFirmwareImage();
    return bytes;
}

// Reads the whole file into m_pFirmwareImage. False, after the messages, when the
// file cannot be opened, is too big to hold or cannot be read to its end.
bool MainCommands::LoadFirmwareFile(const QString &path)
{
    FreeFirmwareImage();
    FirmwareFile file;
    switch (file.load(path)) {
    case FirmwareFile::Status::Loaded:
        m_pFirmwareImage = file.bytes();
        m_nFirmwareFileSize = qint32(file.size());
        return true;
    case FirmwareFile::Status::OpenFailed:
    case FirmwareFile::Status::Stopped:
        if (file.cause() == RawFile::CauseFileNotFound)
            MessageBoxService::windowBox(
                &m_window,
                StringTable::formatPattern(QStringLiteral("File %s not found! \n"), {path}),
                QMessageBox::NoIcon);
        ShowWin32Error(file.errorCode());
        MessageBoxService::windowBox(
            &m_window,
            StringTable::formatPattern(QStringLiteral(" IDS_FILE_LOAD_ERROR  %s"), {path}) +
                QStringLiteral("\n\n") +
                StringTable::formatPattern(QStringLiteral("\n  (m_cause=%d)"), {file.cause()}),
            QMessageBox::Critical);
        return false;
    case FirmwareFile::Status::NotRegular:
        // A device or named pipe is no firmware file, whatever it would deliver.
        MessageBoxService::windowBox(&m_window, StringTable::load(IDS_INVALID_FIRMWARE_FILE),
                                     QMessageBox::Critical);
        return false;
    case FirmwareFile::Status::TooLarge:
        MessageBoxService::windowBox(
            &m_window,
            StringTable::load(IDS_INVALID_FIRMWARE_FILE) + QStringLiteral("\n\n") +
                QCoreApplication::translate("MainCommands", "ファイルが大きすぎます（%1 バイト）。")
                    .arg(file.size()),
            QMessageBox::Critical);
        return false;
    case FirmwareFile::Status::OutOfMemory:
        MessageBoxService::windowBox(
            &m_window,
            StringTable::load(IDS_INVALID_FIRMWARE_FILE) + QStringLiteral("\n\n") +
                QCoreApplication::translate(
                    "MainCommands", "ファイルを読み込むためのメモリが不足しています（%1 バイト）。")
                    .arg(file.size()),
            QMessageBox::Critical);
        return false;
    case FirmwareFile::Status::ReadFailed:
    case FirmwareFile::Status::Changed:
        // Sending what was read with zeros in place of the rest would write a corrupt
        // image to the device.
        if (file.errorCode() != 0)
            ShowWin32Error(file.errorCode());
        MessageBoxService::windowBox(
            &m_window,
            StringTable::load(IDS_INVALID_FIRMWARE_FILE) +
                QCoreApplication::translate("MainCommands",
                                            "\n\nファイルを最後まで読み込めませんでした。"),
            QMessageBox::Critical);
        return false;
    }
    return false;
}

void MainCommands::FreeFirmwareImage()
{
    // Assigning an empty array gives up this reference to the buffer; the memory goes once no
    // other copy shares it.
    m_pFirmwareImage = QByteArray();
    m_nFirmwareFileSize = 0;
}

void MainCommands::ShowWin32Error(quint32 code)
{
    // The Japanese tool's own English (and its spelling) stays as it was; the English tool
    // says it in its own words.
    const QString withCode =
        QCoreApplication::translate("MainCommands", "%s\n Win32 ErrorCode : %u");
    QString text;
    if (SystemError::isTimeout(code)) {
        text = StringTable::formatPattern(
            withCode, {QCoreApplication::translate("MainCommands", "Time out  occured"), code});
    } else if (const QString message = SystemError::messageText(code); !message.isEmpty()) {
        text = StringTable::formatPattern(withCode, {message, code});
    } else {
        text = StringTable::formatPattern(
            QCoreApplication::translate("MainCommands", " Win32  ErrorCode：%u"), {code});
    }
    MessageBoxService::show(nullptr,
                            {QCoreApplication::translate("MainCommands", "ErrorInfomation"),
                             text.left(ErrorTextLength - 1), QMessageBox::Information,
                             QMessageBox::Ok, QMessageBox::NoButton});
}
