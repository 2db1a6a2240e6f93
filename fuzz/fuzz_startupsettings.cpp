// The settings store as start-up reads it: any file contents, then the key table read
// and repaired.
#include "core/settings/SettingsStore.h"
#include "core/settings/ToolSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir *folder = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    // The store syncs to disk on every repair: in memory-backed /dev/shm that costs
    // nothing, on a disk it limits the run to a few inputs a second.
    folder = QDir(QStringLiteral("/dev/shm")).exists()
                 ? new QTemporaryDir(QStringLiteral("/dev/shm/nq48-fuzz-XXXXXX"))
                 : new QTemporaryDir;
    std::atexit([] { delete folder; });
    SettingsStore::redirectTo(folder->filePath(QStringLiteral("NQ48ConfigTool.conf")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = SettingsStore::redirectedTo();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    ToolSettingValues values;
    loadToolSettings(values);
    // What start-up keeps is usable: counts of at least 1, a pause from 1 to 500 ms.
    if (values.MaxSendCmdLoopCount < 1 || values.MaxRecvLoopCount < 1 ||
        values.RecvDelay_msec < 1 || values.RecvDelay_msec > 500)
        __builtin_trap();
    for (const ToolSettingKey *key : SettingKey::All) {
        if (key->kind == ToolSettingKey::Kind::Integer)
            key->read();
        else
            key->readText();
    }
    return 0;
}
