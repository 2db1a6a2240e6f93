#include "AddressSheet.h"

#include "core/net/Ipv4Network.h"
#include "core/os/RawFile.h"

#include <QHash>
#include <QStringList>

namespace {

// The cells of one CSV line: commas separate, double quotes may enclose a cell (a quote
// inside doubled). nullopt for a quote left open.
std::optional<QStringList> cellsOf(const QString &line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells << cell.trimmed();
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (quoted)
        return std::nullopt;
    cells << cell.trimmed();
    return cells;
}

} // namespace

std::optional<AddressSheet> AddressSheet::parse(const QByteArray &text, QString &error)
{
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF")) // the byte order mark spreadsheets write
        bytes.remove(0, 3);
    const QString whole = QString::fromUtf8(bytes);
    if (whole.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD")) {
        error = QStringLiteral("the sheet is not UTF-8 text");
        return std::nullopt;
    }
    const QStringList lines = whole.split(QLatin1Char('\n'));

    AddressSheet sheet;
    QHash<QString, int> macLines;
    QHash<quint32, int> addressLines;
    bool firstRow = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int lineNumber = int(n + 1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const auto fail = [&](const QString &what) {
            error = QStringLiteral("line %1: %2").arg(lineNumber).arg(what);
            return std::nullopt;
        };
        const auto cells = cellsOf(line);
        if (!cells)
            return fail(QStringLiteral("a quote is left open"));
        const bool header = firstRow && !MacAddress::parse(cells->first());
        firstRow = false;
        if (header)
            continue;
        if (cells->size() < 4 || cells->size() > 5)
            return fail(QStringLiteral("%1 cells; a row is MAC,IP address,subnet mask,gateway"
                                       "[,local port]")
                            .arg(cells->size()));
        Row row;
        row.line = lineNumber;
        const auto mac = MacAddress::parse(cells->at(0));
        if (!mac)
            return fail(QStringLiteral("'%1' is not a MAC address").arg(cells->at(0)));
        if (mac->isZero() || mac->isBroadcast())
            return fail(QStringLiteral("%1 names no unit").arg(cells->at(0)));
        row.mac = *mac;
        const char *const names[] = {"ipAddress", "subnetMask", "defaultGateway"};
        Ipv4Address *const targets[] = {&row.ipAddress, &row.subnetMask, &row.defaultGateway};
        for (int c = 0; c < 3; ++c) {
            const auto address = Ipv4Address::parse(cells->at(c + 1));
            if (!address)
                return fail(QStringLiteral("%1 '%2' is not a dotted IPv4 address")
                                .arg(QLatin1String(names[c]), cells->at(c + 1)));
            *targets[c] = *address;
        }
        const quint32 ip = row.ipAddress.toUInt32();
        const auto prefix = Ipv4Network::prefixOf(row.subnetMask);
        if (!prefix || *prefix == 0 || *prefix > 30)
            return fail(QStringLiteral("subnetMask '%1' is not a usable mask").arg(cells->at(2)));
        const Ipv4Network subnet(row.ipAddress, *prefix);
        if ((ip >> 24) == 0 || (ip >> 24) == 127 || (ip >> 28) >= 14 ||
            row.ipAddress == subnet.first() || row.ipAddress == subnet.last())
            return fail(QStringLiteral("ipAddress '%1' cannot be a unit's address in %2")
                            .arg(cells->at(1), subnet.toString()));
        if (row.defaultGateway.toUInt32() != 0 &&
            (!subnet.contains(row.defaultGateway) || row.defaultGateway == row.ipAddress))
            return fail(QStringLiteral("defaultGateway '%1' is not another address of %2")
                            .arg(cells->at(3), subnet.toString()));
        if (cells->size() == 5 && !cells->at(4).isEmpty()) {
            bool ok = false;
            const uint port = cells->at(4).toUInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return fail(QStringLiteral("localPort '%1' is not a number from 1 to 65535")
                                .arg(cells->at(4)));
            row.localPort = quint16(port);
        }
        if (const auto seen = macLines.constFind(row.mac.toString()); seen != macLines.cend())
            return fail(
                QStringLiteral("%1 is on line %2 already").arg(row.mac.toString()).arg(*seen));
        if (const auto seen = addressLines.constFind(ip); seen != addressLines.cend())
            return fail(QStringLiteral("%1 is on line %2 already")
                            .arg(row.ipAddress.toString())
                            .arg(*seen));
        macLines.insert(row.mac.toString(), lineNumber);
        addressLines.insert(ip, lineNumber);
        sheet.m_rows.push_back(row);
    }
    if (sheet.m_rows.empty()) {
        error = QStringLiteral("the sheet has no rows");
        return std::nullopt;
    }
    return sheet;
}

std::optional<AddressSheet> AddressSheet::read(const QString &path, const std::atomic<int> *stop,
                                               QString &error)
{
    RawFile file;
    file.setStopFlag(stop);
    std::optional<QByteArray> bytes;
    if (file.open(path))
        bytes = file.readUpTo(MaxFileSize + 1);
    if (!bytes) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorText());
        return std::nullopt;
    }
    if (bytes->size() > MaxFileSize) {
        error = QStringLiteral("%1 is too large to be an address sheet").arg(path);
        return std::nullopt;
    }
    auto sheet = parse(*bytes, error);
    if (!sheet)
        error = QStringLiteral("%1: %2").arg(path, error);
    return sheet;
}

const AddressSheet::Row *AddressSheet::find(const MacAddress &mac) const
{
    for (const Row &row : m_rows) {
        if (row.mac == mac)
            return &row;
    }
    return nullptr;
}

std::vector<MacAddress> AddressSheet::macs() const
{
    std::vector<MacAddress> list;
    list.reserve(m_rows.size());
    for (const Row &row : m_rows)
        list.push_back(row.mac);
    return list;
}
