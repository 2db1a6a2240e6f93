#pragma once

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/protocol/Journal.h"
#include "core/protocol/SearchReport.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class ExchangeContext;
class NQ48ConfigToolDlg;
class QString;
struct DeviceEntry;

// The device commands of the main window (search, settings write, firmware update, pin
// monitor, factory reset) and what they remember between runs: the password of the last
// search and the device of the last firmware update, which the search that follows an
// update finds again. Each command runs its dialogs modally on the window and leaves the
// window in the state its outcome calls for.
class MainCommands final
{
    Q_DISABLE_COPY_MOVE(MainCommands)

public:
    // Both outlive the commands.
    MainCommands(NQ48ConfigToolDlg &window, ExchangeContext &context);
    ~MainCommands();

    void OnSearch();
    void OnWriteSettings();
    void OnFirmwareUpdate();
    void OnPinMonitor();
    void OnFactoryReset();
    // What the last search did and why a unit may be missing ("検索の詳細").
    void OnSearchReport();
    // The user's journal of writes, firmware updates and resets ("作業記録").
    void OnJournal();

    // The firmware file at path, read and checked as the firmware command does; nullopt
    // after telling the user why it cannot be sent.
    std::optional<QByteArray> readFirmwareFile(const QString &path);

    // The system's text for an error code, in a box of its own without owner.
    static void ShowWin32Error(quint32 code);

    // 8 characters of the last successful search; empty when there is none.
    const QByteArray &lastPassword() const { return m_strLastPassword; }
    void setLastPassword(const QByteArray &password) { m_strLastPassword = password; }
    // The next search uses the last password without asking.
    bool reusePassword() const { return m_bReusePassword; }
    void setReusePassword(bool reuse) { m_bReusePassword = reuse; }
    // The next search looks for lastMac() only.
    bool searchLastMac() const { return m_bSearchLastMac; }
    const MacAddress &lastMac() const { return m_lastMac; }
    // The firmware file while the firmware command runs; empty otherwise.
    const QByteArray &firmwareImage() const { return m_pFirmwareImage; }
    qint32 firmwareFileSize() const { return m_nFirmwareFileSize; }
    // What the last search did, for the question why a unit was not found.
    const SearchReport &lastSearchReport() const { return m_lastSearchReport; }

private:
    bool ChooseHostAddress(Ipv4Address &hostAddress);
    bool LoadFirmwareFile(const QString &path);
    void FreeFirmwareImage();
    // The DeviceTable index shown on the pages, or -1 when no device is shown.
    int selectedDevice() const;
    // The entry shown on the pages; null, after telling the user to select a device, when
    // none is shown.
    DeviceEntry *selectedEntryOrAsk();
    // Tells, the first time only, that a unit behind a router gets by unicast what the
    // settings would broadcast (wouldBroadcast).
    void noteUnicastOnce(const DeviceEntry &entry, bool wouldBroadcast);
    // Adds the record to the journal, after the operation's own message; a journal that
    // cannot be written is told of in a box of its own.
    void journal(const Journal::Record &record);

    NQ48ConfigToolDlg &m_window;
    ExchangeContext &m_context;
    QByteArray m_pFirmwareImage;
    qint32 m_nFirmwareFileSize = 0;
    QByteArray m_strLastPassword;
    bool m_bReusePassword = false;
    bool m_bSearchLastMac = false;
    MacAddress m_lastMac;
    SearchReport m_lastSearchReport;
    // A unit behind a router is told of once that it gets unicasts only.
    bool m_unicastNoted = false;
};
