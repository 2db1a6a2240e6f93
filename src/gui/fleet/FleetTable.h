#pragma once

#include "core/protocol/DeviceTable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;

// The fleet window's table of the units of the last search: one row per unit with the
// columns a person sorts and filters by, a check box in the first column for choosing
// the units an operation works on. The rows keep their unit's index in the device
// table, whatever the sort order.
class FleetTable final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FleetTable)

public:
    enum Column : int {
        ColumnNo,
        ColumnMac,
        ColumnIp,
        ColumnMask,
        ColumnFirmware,
        ColumnType,
        ColumnMode,
        ColumnPort,
        ColumnPc,
        ColumnCount
    };

    // The table (a report view of the dialog builder) outlives this object, its child.
    explicit FleetTable(QTableWidget *table);

    // The first count entries; the units chosen before (by MAC) stay chosen.
    void fill(const std::vector<DeviceEntry> &entries, int count);
    // Shows only the rows with a cell that holds the text (any case); empty shows all.
    void setFilter(const QString &text);
    // Every row shown, or (checked false) every row.
    void setAllChecked(bool checked);
    void setChecked(int index, bool checked);

    int rowCount() const;
    int shownCount() const;
    // The device table indexes of the rows checked and shown, in the order of the table.
    QList<int> chosen() const;
    // The device table index of a row as now sorted.
    int indexOfRow(int row) const;

    // The column titles and then the chosen rows, or every row shown when none is
    // chosen, in the order shown: tab-separated lines, or CSV lines (RFC 4180, CRLF).
    QString text() const;
    QString csv() const;

    static QStringList columnTitles();
    // The cells of a unit, as the table shows them.
    static QStringList cellTexts(int index, const DeviceEntry &entry);

signals:
    void chosenChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows that text() and csv() hold, each as its cells.
    QList<QStringList> exportedRows() const;

    QTableWidget *m_table;
};
