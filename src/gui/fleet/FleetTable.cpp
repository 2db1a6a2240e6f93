/*
 * Keeps a sortable, filterable table of units in which rows move but the first cell of each
 * carries the unit's index in the device table. fill() rebuilds the rows and carries the ticks
 * over, setFilter() hides rows, and chosen() counts a unit only if it is both ticked and visible.
 * The clipboard text and the CSV both draw on exportedRows(), so they hold the same rows. Single
 * ticks reach chosenChanged() through itemChanged; bulk changes block the table's signals and emit
 * it once at the end.
 */
#include "FleetTable.h"

#include "widgets/res/StringTable.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QTableWidget>

namespace {

using B = DeviceInfoBlock;

// The unit's index in the device table, on the first cell of its row.
constexpr int IndexRole = Qt::UserRole;
// What a cell sorts by when its text would sort wrongly (numbers, addresses).
constexpr int SortRole = Qt::UserRole + 1;

// A cell that sorts by its key where it has one.
class SortedItem final : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Keys are used only when both cells have one. Ports 9 and 10 compare as numbers and so stay
    // in that order, where their texts would put "10" first. The MAC and mode columns set no key
    // and sort by text, ignoring case.
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant mine = data(SortRole);
        const QVariant theirs = other.data(SortRole);
        if (mine.isValid() && theirs.isValid())
            return mine.toLongLong() < theirs.toLongLong();
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

QString modeText(quint8 mode)
{
    switch (mode) {
    case B::ModeTcpServer:
        return QStringLiteral("TCP Server");
    case B::ModeTcpClient:
        return QStringLiteral("TCP Client");
    case B::ModeMixed:
        return QStringLiteral("Mixed");
    default:
        return QString::number(mode);
    }
}

// Quotes only a field that holds a comma, a quote or a line break. The inner quotes are doubled
// before the outer ones are added, or those would be doubled too: a"b,c becomes "a""b,c".
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// The table is the parent, so this object is deleted along with it.
FleetTable::FleetTable(QTableWidget *table) : QObject(table), m_table(table)
{
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(columnTitles());
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(ColumnNo, Qt::AscendingOrder);
    m_table->installEventFilter(this);
    // itemChanged comes for changes in any cell; only the first column has the check boxes.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == ColumnNo)
            emit chosenChanged();
    });
}

QStringList FleetTable::columnTitles()
{
    return {StringTable::load(IDS_LIST_COLUMN_NO),        StringTable::load(IDS_FLEET_COLUMN_MAC),
            StringTable::load(IDS_FLEET_COLUMN_IP),       StringTable::load(IDS_FLEET_COLUMN_MASK),
            StringTable::load(IDS_FLEET_COLUMN_FIRMWARE), StringTable::load(IDS_FLEET_COLUMN_TYPE),
            StringTable::load(IDS_FLEET_COLUMN_MODE),     StringTable::load(IDS_FLEET_COLUMN_PORT),
            StringTable::load(IDS_FLEET_COLUMN_PC)};
}

// The order must match columnTitles() and the Column constants, since fill() picks cells by column
// number. The number shown is one more than the index: the unit at index 0 reads "1".
QStringList FleetTable::cellTexts(int index, const DeviceEntry &entry)
{
    const DeviceInfoBlock &block = entry.block;
    return {QString::number(index + 1),
            entry.macAddress.toString(),
            entry.ipAddress.toString(),
            block.addressValue(B::subnetMask).toString(),
            QStringLiteral("%1.%2").arg(entry.firmwareMajor).arg(entry.firmwareMinor),
            QString::number(block.byte(B::deviceType.offset)),
            modeText(block.byte(B::operationMode.offset)),
            QString::number(block.number(B::localPort)),
            entry.hostIpAddress.toString()};
}

void FleetTable::fill(const std::vector<DeviceEntry> &entries, int count)
{
    // Ticks are remembered by MAC, because after a new search the same index can belong to another
    // unit. A unit missing from the new entries loses its tick.
    QSet<QString> wasChosen;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *first = m_table->item(row, ColumnNo);
        if (first && first->checkState() == Qt::Checked)
            wasChosen.insert(m_table->item(row, ColumnMac)->text());
    }
    // Without this, each check state set below would emit chosenChanged() on a half-filled table.
    // It blocks the table's signals only, so this object's own emit at the end still goes out.
    const QSignalBlocker blocker(m_table);
    // With sorting on, setting a cell of the sort column could move its row at once, and the
    // remaining cells would land in another unit's row.
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    // A count beyond the entries is cut to their number, and a negative one to 0: 5 with 3 entries
    // gives 3 rows.
    const int rows = qBound(0, count, int(entries.size()));
    m_table->setRowCount(rows);
    for (int index = 0; index < rows; ++index) {
        const DeviceEntry &entry = entries[std::size_t(index)];
        const QStringList cells = cellTexts(index, entry);
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new SortedItem(cells[column]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            switch (column) {
            case ColumnNo:
                item->setData(SortRole, index);
                item->setData(IndexRole, index);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(wasChosen.contains(cells[ColumnMac]) ? Qt::Checked
                                                                         : Qt::Unchecked);
                break;
            case ColumnIp:
                // The 64-bit key keeps addresses in the upper half of the 32-bit range positive,
                // so they sort after the lower ones.
                item->setData(SortRole, qint64(entry.ipAddress.toUInt32()));
                break;
            case ColumnMask:
                item->setData(SortRole, qint64(entry.block.addressValue(B::subnetMask).toUInt32()));
                break;
            case ColumnFirmware:
                // Orders by major, then minor, as long as the minor stays below 256: 1.9 gives 265
                // and 1.10 gives 266, though as text 1.10 would come first.
                item->setData(SortRole, entry.firmwareMajor * 256 + entry.firmwareMinor);
                break;
            case ColumnType:
                item->setData(SortRole, entry.block.byte(B::deviceType.offset));
                break;
            case ColumnPort:
                item->setData(SortRole, entry.block.number(B::localPort));
                break;
            case ColumnPc:
                item->setData(SortRole, qint64(entry.hostIpAddress.toUInt32()));
                break;
            default:
                break;
            }
            m_table->setItem(index, column, item);
        }
    }
    // Turning sorting back on sorts the new rows at once by the column and direction the header
    // shows.
    m_table->setSortingEnabled(true);
    m_table->resizeColumnsToContents();
    // The Space key works on the current row, so a filled table is given one if it has none.
    if (rows > 0 && !m_table->currentItem())
        m_table->setCurrentCell(0, ColumnNo);
    emit chosenChanged();
}

// A row stays visible if any of its cells contains the trimmed text, the number column included;
// an empty text shows all rows. Hidden rows keep their ticks, but chosen() leaves them out, so the
// choice can change here without a tick being touched.
void FleetTable::setFilter(const QString &text)
{
    const QString wanted = text.trimmed();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        bool shown = wanted.isEmpty();
        for (int column = 0; column < ColumnCount && !shown; ++column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            shown = item && item->text().contains(wanted, Qt::CaseInsensitive);
        }
        m_table->setRowHidden(row, !shown);
    }
    emit chosenChanged();
}

void FleetTable::setAllChecked(bool checked)
{
    {
        const QSignalBlocker blocker(m_table);
        for (int row = 0; row < m_table->rowCount(); ++row) {
            // Ticking passes over hidden rows, so units the user can't see aren't chosen. Clearing
            // reaches them too, so no old tick comes back when the filter is lifted.
            if (checked && m_table->isRowHidden(row))
                continue;
            m_table->item(row, ColumnNo)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_table->viewport()->update();
    emit chosenChanged();
}

// Looks the row up by the stored index, since sorting may have moved it; an index not in the table
// changes nothing. The table's signals aren't blocked here, so a changed tick reports itself
// through itemChanged.
void FleetTable::setChecked(int index, bool checked)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (indexOfRow(row) == index)
            m_table->item(row, ColumnNo)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

int FleetTable::rowCount() const
{
    return m_table->rowCount();
}

int FleetTable::shownCount() const
{
    int shown = 0;
    for (int row = 0; row < m_table->rowCount(); ++row)
        shown += m_table->isRowHidden(row) ? 0 : 1;
    return shown;
}

// Gives -1 for a row without a first cell, as 0 is a valid index.
int FleetTable::indexOfRow(int row) const
{
    const QTableWidgetItem *first = m_table->item(row, ColumnNo);
    return first ? first->data(IndexRole).toInt() : -1;
}

// The indexes come in the order of the rows on screen, not in ascending order: ticked rows sorted
// as units 2, 0, 1 give 2, 0, 1.
QList<int> FleetTable::chosen() const
{
    QList<int> indexes;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (!m_table->isRowHidden(row) && m_table->item(row, ColumnNo)->checkState() == Qt::Checked)
            indexes << indexOfRow(row);
    }
    return indexes;
}

QList<QStringList> FleetTable::exportedRows() const
{
    // Because chosen() ignores hidden rows, a tick behind the filter doesn't narrow the export.
    // With two of five visible rows ticked those two are exported; with none ticked, all five are.
    // The titles come first in either case.
    const bool chosenOnly = !chosen().isEmpty();
    QList<QStringList> rows{columnTitles()};
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->isRowHidden(row) ||
            (chosenOnly && m_table->item(row, ColumnNo)->checkState() != Qt::Checked))
            continue;
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << m_table->item(row, column)->text();
        rows << cells;
    }
    return rows;
}

QString FleetTable::text() const
{
    QString out;
    for (const QStringList &cells : exportedRows())
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

QString FleetTable::csv() const
{
    QString out;
    for (const QStringList &cells : exportedRows()) {
        QStringList fields;
        for (const QString &cell : cells)
            fields << csvField(cell);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

bool FleetTable::eventFilter(QObject *watched, QEvent *event)
{
    // Space toggles the check box of the current row, whichever cell of it is current.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Space with a modifier key is left to the table.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            const int row = m_table->currentRow();
            if (row >= 0 && !m_table->isRowHidden(row)) {
                QTableWidgetItem *first = m_table->item(row, ColumnNo);
                // The change raises itemChanged, which in turn emits chosenChanged().
                first->setCheckState(first->checkState() == Qt::Checked ? Qt::Unchecked
                                                                        : Qt::Checked);
            }
            // The key is consumed even if no row could be toggled; passed on, it could make the
            // table toggle the same check box back.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
