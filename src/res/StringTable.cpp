/*
 * Finds a text by its number in a table built on first use.
 */
#include "StringTable.h"

#include <QHash>

QString StringTable::load(int id)
{
    static const QHash<int, QString> table{
        {IDS_SOCKET_INIT_FAILED, QStringLiteral("Windows ソケットの初期化に失敗しました。")},
        {IDS_APP_TITLE, QStringLiteral("Pluvo NQ48 Configuration Tool")},
    };
    return table.value(id);
}
