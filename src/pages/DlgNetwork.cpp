#include "DlgNetwork.h"

#include "DlgOption.h"
#include "core/protocol/DeviceFieldRules.h"
#include "core/protocol/DeviceTable.h"
#include "widgets/controls/IpAddressControl.h"
#include "widgets/platform/NumberReader.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/StringTable.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
const QString msgLocalPort = QStringLiteral(
    QT_TRANSLATE_NOOP("DevicePage", "[%s]－「ポート番号」の指定が無効または範囲外です。"));
const QString msgLocalIp = QStringLiteral(
    QT_TRANSLATE_NOOP("DevicePage", "[%s]－「ローカル IP アドレス」の指定に問題があります。"));
const QString msgSubnetMask = QStringLiteral(
    QT_TRANSLATE_NOOP("DevicePage", "[%s]－「サブネットマスク」の指定に問題があります。"));
const QString msgServerPort = QStringLiteral(QT_TRANSLATE_NOOP(
    "DevicePage", "[%s] －「ポート番号」（オペレーションモード）の指定が無効または範囲外です。"));

using Rules = DeviceFieldRules;

// A port: the whole text a number in the port's range.
std::optional<quint16> readPort(const Rules::Rule &rule, const QString &text)
{
    const std::optional<quint32> value = NumberReader::readWhole(text);
    // The range is checked on the 32-bit value, before the cast: 65537 cut to 16 bits first would
    // come out as port 1.
    if (!value || !Rules::inRange(rule, *value))
        return std::nullopt;
    return quint16(*value);
}

IpAddressControl *addressControl(const DialogBuilder &controls, int id)
{
    return controls.control<IpAddressControl>(id);
}
} // namespace

DlgNetwork::DlgNetwork(QWidget *parent) : DevicePage(networkPageTemplate(), IDS_TAB_NETWORK, parent)
{
    const QFont pageFont = UiFonts::derive(dialogFont(), 10, 600, true);
    for (const int id :
         {IDC_NET_LOCAL_IP, IDC_NET_LOCAL_PORT, IDC_NET_SUBNET_MASK, IDC_NET_GATEWAY,
          IDC_NET_SERVER_IP, IDC_NET_SERVER_PORT, IDC_NET_REMOTE_PEER_IP, IDC_NET_DNS_SERVER})
        controlWidget(id)->setFont(pageFont);

    // The domain name goes to the device as single bytes: printable ASCII only.
    auto *domain = control<QLineEdit>(IDC_NET_DOMAIN_NAME);
    domain->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), domain));

    // QAbstractButton does not emit clicked for setChecked(), so loading a device does not run
    // these handlers and the mode handlers can pass byUser as true.
    const auto onClick = [this](int id, auto handler) {
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    onClick(IDC_NET_MANUAL, [this] { SelectAddressMode(AddressMode::Manual); });
    onClick(IDC_NET_DHCP, [this] { SelectAddressMode(AddressMode::Dhcp); });
    onClick(IDC_NET_TCP_SERVER, [this] { SelectOperationMode(OperationMode::TcpServer, true); });
    onClick(IDC_NET_TCP_CLIENT, [this] { SelectOperationMode(OperationMode::TcpClient, true); });
    onClick(IDC_NET_MIXED, [this] { SelectOperationMode(OperationMode::Mixed, true); });

    // A virtual call from the base constructor would not reach this class's override, so the page
    // applies the starting mode itself.
    ShowExtendedControls(extendedMode());
}

// Only keeps the pointer: the option page's controls first follow the mode at the next
// SelectOperationMode() call. The QPointer turns null by itself if that page is destroyed.
void DlgNetwork::setOptionPage(DlgOption *optionPage)
{
    m_pOptionPage = optionPage;
}

// Shared by the clicks and LoadFromBlock(). With DHCP the address, mask and gateway are locked but
// keep their contents, so going back to manual shows them again.
void DlgNetwork::SelectAddressMode(AddressMode mode)
{
    const bool manual = mode == AddressMode::Manual;
    setChecked(IDC_NET_MANUAL, manual);
    setChecked(IDC_NET_DHCP, !manual);
    enableControls({IDC_NET_LOCAL_IP_LABEL, IDC_NET_SUBNET_MASK_LABEL, IDC_NET_GATEWAY_LABEL,
                    IDC_NET_LOCAL_IP, IDC_NET_SUBNET_MASK, IDC_NET_GATEWAY},
                   manual);
}

// Sets the three radio buttons, then the fields that depend on them, on both pages. A click on TCP
// client opens the server address and port and locks the connection password; a click on TCP
// server does the reverse. With byUser false both groups end up locked.
void DlgNetwork::SelectOperationMode(OperationMode mode, bool byUser)
{
    setChecked(IDC_NET_TCP_SERVER, mode == OperationMode::TcpServer);
    setChecked(IDC_NET_TCP_CLIENT, mode == OperationMode::TcpClient);
    setChecked(IDC_NET_MIXED, mode == OperationMode::Mixed);

    const bool server = mode == OperationMode::TcpServer;
    // Loading a device leaves the server fields and the connection password locked; a click
    // on a mode opens what that mode uses.
    enableControls({IDC_NET_SERVER_IP_LABEL, IDC_NET_SERVER_IP, IDC_NET_SERVER_PORT_LABEL,
                    IDC_NET_SERVER_PORT},
                   !server && byUser);
    // Until the option page is set, a mode change affects this page alone.
    if (m_pOptionPage) {
        m_pOptionPage->enableConnectPasswordCheck(server && byUser);
        m_pOptionPage->enableConnectPasswordControls(server && byUser &&
                                                     m_pOptionPage->isConnectPasswordChecked());
    }
}

// Enabling the page does not open everything: the address fields also need the manual button
// checked and the server fields the TCP client button, so the buttons have to be right before this
// runs. Disabling makes StoreToBlock() pass over the fields handled here.
void DlgNetwork::EnableControls(bool enable)
{
    enableControls({IDC_NET_MANUAL, IDC_NET_DHCP}, enable);
    enableControls({IDC_NET_LOCAL_IP_LABEL, IDC_NET_SUBNET_MASK_LABEL, IDC_NET_GATEWAY_LABEL,
                    IDC_NET_LOCAL_IP, IDC_NET_SUBNET_MASK, IDC_NET_GATEWAY},
                   enable && isChecked(IDC_NET_MANUAL));
    enableControls({IDC_NET_LOCAL_PORT_LABEL, IDC_NET_LOCAL_PORT, IDC_NET_TCP_SERVER,
                    IDC_NET_TCP_CLIENT, IDC_NET_MIXED},
                   enable);
    enableControls({IDC_NET_SERVER_IP_LABEL, IDC_NET_SERVER_PORT_LABEL, IDC_NET_SERVER_IP,
                    IDC_NET_SERVER_PORT},
                   enable && isChecked(IDC_NET_TCP_CLIENT));
}

void DlgNetwork::ShowExtendedControls(bool on)
{
    for (const int id :
         {IDC_NET_UDP_MODE, IDC_NET_REMOTE_PEER_LABEL, IDC_NET_REMOTE_PEER_IP, IDC_NET_MIXED}) {
        controlWidget(id)->setVisible(on);
        controlWidget(id)->setEnabled(on);
    }
    showControls({IDC_NET_DNS_CONNECT, IDC_NET_DNS_SERVER_LABEL, IDC_NET_DNS_SERVER,
                  IDC_NET_DOMAIN_NAME_LABEL, IDC_NET_DOMAIN_NAME},
                 on);
}

void DlgNetwork::LoadFromBlock(const DeviceEntry &entry)
{
    const DeviceInfoBlock &block = entry.block;
    // An invalid block changes nothing, so the page goes on showing what it had.
    if (!block.isValid())
        return;
    using B = DeviceInfoBlock;

    SelectAddressMode(block.flag(B::dhcpEnabled) ? AddressMode::Dhcp : AddressMode::Manual);
    setText(IDC_NET_LOCAL_PORT, QString::number(block.number(B::localPort)));
    addressControl(m_controls, IDC_NET_LOCAL_IP)->setBytes(block.address(B::ipAddress));
    addressControl(m_controls, IDC_NET_SUBNET_MASK)->setBytes(block.address(B::subnetMask));
    addressControl(m_controls, IDC_NET_GATEWAY)->setBytes(block.address(B::defaultGateway));

    // A mode the page does not know leaves the radio buttons as they are.
    switch (block.byte(B::operationMode.offset)) {
    case B::ModeTcpServer:
        SelectOperationMode(OperationMode::TcpServer, false);
        break;
    case B::ModeTcpClient:
        SelectOperationMode(OperationMode::TcpClient, false);
        break;
    case B::ModeMixed:
        SelectOperationMode(OperationMode::Mixed, false);
        break;
    // The enabled states stay as well, since SelectOperationMode() is not called.
    default:
        break;
    }

    setText(IDC_NET_SERVER_PORT, QString::number(block.number(B::serverPort)));
    addressControl(m_controls, IDC_NET_SERVER_IP)->setBytes(block.address(B::serverIpAddress));
    setChecked(IDC_NET_UDP_MODE, block.flag(B::udpMode));
    addressControl(m_controls, IDC_NET_REMOTE_PEER_IP)
        ->setBytes(block.address(B::remotePeerIpAddress));
    setChecked(IDC_NET_DNS_CONNECT, block.flag(B::dnsConnect));
    addressControl(m_controls, IDC_NET_DNS_SERVER)->setBytes(block.address(B::dnsServer));
    setText(IDC_NET_DOMAIN_NAME, block.readText(B::domainName));
}

bool DlgNetwork::StoreToBlock(DeviceEntry &entry, bool reportErrors)
{
    DeviceInfoBlock &block = entry.block;
    if (!block.isValid())
        return true; // nothing to store into
    using B = DeviceInfoBlock;
    // Runs before the checks, so even a refused store may already have changed the domain name
    // bytes.
    normalizeTexts(block);

    if (isControlEnabled(IDC_NET_LOCAL_PORT)) {
        const auto port = readPort(Rules::of(B::localPort), text(IDC_NET_LOCAL_PORT));
        if (!port)
            return refuse(reportErrors, msgLocalPort, QMessageBox::Warning, IDC_NET_LOCAL_PORT);
        block.setNumber(B::localPort, *port);
    }

    // EnableControls() switches this button together with the rest of the page, so it stands for
    // the page here: while it is locked, the addresses and the operation mode all stay as the
    // block has them.
    if (isControlEnabled(IDC_NET_DHCP)) {
        if (isChecked(IDC_NET_DHCP)) {
            // The block keeps its own address, mask and gateway, and what those fields show is not
            // checked.
            block.setFlag(B::dhcpEnabled, true);
        } else {
            block.setFlag(B::dhcpEnabled, false);
            if (isControlEnabled(IDC_NET_LOCAL_IP)) {
                const auto address = addressControl(m_controls, IDC_NET_LOCAL_IP)->bytes();
                if (!Rules::addressAllowed(Rules::of(B::ipAddress), address))
                    return refuse(reportErrors, msgLocalIp, QMessageBox::Warning, IDC_NET_LOCAL_IP);
                block.setAddress(B::ipAddress, address);
            }
            if (isControlEnabled(IDC_NET_SUBNET_MASK)) {
                const auto *mask = addressControl(m_controls, IDC_NET_SUBNET_MASK);
                if (!Rules::addressAllowed(Rules::of(B::subnetMask), mask->bytes()))
                    return refuse(reportErrors, msgSubnetMask, QMessageBox::Warning,
                                  IDC_NET_SUBNET_MASK);
                block.setAddress(B::subnetMask, mask->bytes());
            }
            // Unlike the address and the mask, the gateway is written without a rule check, so it
            // cannot refuse the store.
            if (isControlEnabled(IDC_NET_GATEWAY))
                block.setAddress(B::defaultGateway,
                                 addressControl(m_controls, IDC_NET_GATEWAY)->bytes());
        }

        if (isControlEnabled(IDC_NET_TCP_SERVER) && isControlEnabled(IDC_NET_TCP_CLIENT)) {
            // With none of the three buttons checked the mode byte is left alone.
            if (isChecked(IDC_NET_TCP_SERVER)) {
                block.setByte(B::operationMode.offset, B::ModeTcpServer);
            } else if (isChecked(IDC_NET_TCP_CLIENT) || isChecked(IDC_NET_MIXED)) {
                block.setByte(B::operationMode.offset,
                              isChecked(IDC_NET_TCP_CLIENT) ? B::ModeTcpClient : B::ModeMixed);
                // Loading locks the server fields, so the mode can be written while the block's
                // server address and port stay as they are, until a click or EnableControls()
                // opens the fields.
                if (isControlEnabled(IDC_NET_SERVER_IP))
                    block.setAddress(B::serverIpAddress,
                                     addressControl(m_controls, IDC_NET_SERVER_IP)->bytes());
                if (isControlEnabled(IDC_NET_SERVER_PORT)) {
                    const auto port = readPort(Rules::of(B::serverPort), text(IDC_NET_SERVER_PORT));
                    if (!port)
                        return refuse(reportErrors, msgServerPort, QMessageBox::Warning,
                                      IDC_NET_SERVER_PORT);
                    block.setNumber(B::serverPort, *port);
                }
            }
        }
    }

    // These controls are read whatever their enabled state. With UDP mode off the block keeps its
    // remote peer address.
    if (extendedMode()) {
        const bool udp = isChecked(IDC_NET_UDP_MODE);
        block.setFlag(B::udpMode, udp);
        if (udp)
            block.setAddress(B::remotePeerIpAddress,
                             addressControl(m_controls, IDC_NET_REMOTE_PEER_IP)->bytes());
        block.setFlag(B::dnsConnect, isChecked(IDC_NET_DNS_CONNECT));
        block.setAddress(B::dnsServer, addressControl(m_controls, IDC_NET_DNS_SERVER)->bytes());
        // White space at both ends is dropped: " host " is stored as "host".
        block.writeText(B::domainName, fieldBytes(text(IDC_NET_DOMAIN_NAME).trimmed()));
    }
    return true;
}

// Part of every store into a valid block, so the domain name is normalized outside extended mode
// too, where it is not rewritten from the control.
void DlgNetwork::normalizeTexts(DeviceInfoBlock &block) const
{
    block.normalizeText(DeviceInfoBlock::domainName);
}
