#pragma once

#include "SystemError.h"

#include <QString>
#include <QtGlobal>
#include <atomic>

// A file written whole or not at all: the bytes go to a new file beside the target,
// which takes the target's name only once they are all on disk. The target must be a
// regular file or absent; a device, a named pipe, a link or a folder there is refused
// before anything is made, and whatever was at the name stays on any failure.
class SaveFile final
{
public:
    SaveFile() = default;
    // Removes the new file unless it was committed.
    ~SaveFile();
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // ownerOnly: the new file is readable by its owner only from its creation on;
    // otherwise it takes the target's permissions, or the usual ones for a new file.
    bool open(const QString &path, bool ownerOnly);
    // A raised flag ends a wait that a signal interrupts, as a failure.
    void setStopFlag(const std::atomic<int> *stop) { m_stop = stop; }
    bool write(const char *data, qint64 length);
    // Puts the written bytes on disk and in the target's place.
    bool commit();

    // Of the last failure.
    quint32 errorCode() const { return m_error; }
    // The target is there and is no regular file.
    bool notRegular() const { return m_notRegular; }
    QString errorText() const
    {
        return m_notRegular ? QStringLiteral("not a regular file")
                            : SystemError::messageText(m_error);
    }

private:
    void discard();
    void fail(quint32 code) { m_error = code; }
    bool stopRequested() const { return m_stop && m_stop->load() != 0; }

    const std::atomic<int> *m_stop = nullptr;
    qintptr m_handle = -1;
    QString m_path;
    QString m_newPath;
    bool m_notRegular = false;
    quint32 m_error = 0;
};
